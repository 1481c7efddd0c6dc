#ifndef orvaStatusBar_h
#define orvaStatusBar_h

#include <string>

namespace orva
{

/** What shows the status bar's messages (QorvaStatusBar on a window's QStatusBar). */
class StatusBarImplementation
{
public:
  virtual ~StatusBarImplementation() = default;

  /** Shows a message; `timeoutMs` 0 keeps it until the next one. */
  virtual void DisplayText(const char * text, int timeoutMs) = 0;
  virtual void DisplayErrorText(const char * text) = 0;
  virtual void DisplayWarningText(const char * text, int timeoutMs) = 0;
  virtual void DisplayGreyValueText(const char * text) = 0;
  virtual void Clear() = 0;
  virtual void SetSizeGripEnabled(bool enable) = 0;
};

/** The process's status bar, for code that wants to tell the user something in passing. Messages
 *  go to the implementation set last (nowhere while there is none). GUI thread only. */
class StatusBar
{
public:
  static StatusBar * GetInstance();

  void SetImplementation(StatusBarImplementation * implementation);
  StatusBarImplementation * GetImplementation() const { return m_Implementation; }

  void DisplayText(const char * text, int timeoutMs = 0);
  void DisplayErrorText(const char * text);
  void DisplayWarningText(const char * text, int timeoutMs = 0);
  /** The value under the mouse in a render window. */
  void DisplayGreyValueText(const char * text);
  void Clear();
  void SetSizeGripEnabled(bool enable);

private:
  StatusBarImplementation * m_Implementation = nullptr;
};

} // namespace orva

#endif
