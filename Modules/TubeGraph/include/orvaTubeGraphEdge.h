#ifndef orvaTubeGraphEdge_h
#define orvaTubeGraphEdge_h

#include "orvaTubeElement.h"

#include <vector>

namespace orva
{

/** An edge of a tube graph: one tube, sampled along its centre line between its two vertices.
 *  The elements run from the vertex the edge was added from towards the other one, ends
 *  excluded (the vertices hold those); a straight tube may have none. */
class TubeGraphEdge
{
public:
  TubeGraphEdge() = default;
  explicit TubeGraphEdge(std::vector<TubeElement> elements)
    : m_Elements(std::move(elements))
  {
  }

  const std::vector<TubeElement> & GetElementVector() const { return m_Elements; }
  void SetElementVector(std::vector<TubeElement> elements) { m_Elements = std::move(elements); }
  void AddTubeElement(const TubeElement & element) { m_Elements.push_back(element); }
  std::size_t GetNumberOfElements() const { return m_Elements.size(); }

private:
  std::vector<TubeElement> m_Elements;
};

} // namespace orva

#endif
