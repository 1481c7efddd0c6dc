#ifndef orvaTubeGraphVertex_h
#define orvaTubeGraphVertex_h

#include "orvaTubeElement.h"

namespace orva
{

/** A vertex of a tube graph: where tubes meet (a branching point) or end, with the diameter
 *  there. */
class TubeGraphVertex
{
public:
  TubeGraphVertex() = default;
  explicit TubeGraphVertex(const TubeElement & element)
    : m_Element(element)
  {
  }

  const TubeElement & GetTubeElement() const { return m_Element; }
  void SetTubeElement(const TubeElement & element) { m_Element = element; }

private:
  TubeElement m_Element;
};

} // namespace orva

#endif
