#ifndef tolvCMSGEdge_h
#define tolvCMSGEdge_h

namespace tolv
{

class CMSGNode;

/** A coupling of two surfaces of the surface graph; the graph owns it, not the nodes. */
class CMSGEdge
{
public:
  CMSGEdge(CMSGNode * firstNode = nullptr, CMSGNode * secondNode = nullptr);
  virtual ~CMSGEdge();
  CMSGEdge(const CMSGEdge &) = delete;
  CMSGEdge & operator=(const CMSGEdge &) = delete;

  virtual void SetActive(bool active);
  virtual bool IsActive() const;
  virtual int GetValue() const;
  virtual void SetValue(int value);

  CMSGNode * GetFirstNode() const { return m_FirstNode; }
  CMSGNode * GetSecondNode() const { return m_SecondNode; }

private:
  CMSGNode * m_FirstNode;
  CMSGNode * m_SecondNode;
  bool m_Active = false;
  int m_Value = 0;
};

} // namespace tolv

#endif
