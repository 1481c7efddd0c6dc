#ifndef tolvCPointNeighborTable_h
#define tolvCPointNeighborTable_h

#include <cstddef>
#include <vector>

class vtkPolyData;

namespace tolv
{

/** GetPointNeighborIds for every point of a polydata at once, in one pass over its cells: the
 *  same ids in the same order, without a cell-link query per point. */
class CPointNeighborTable
{
public:
  explicit CPointNeighborTable(vtkPolyData * polyData);

  std::size_t GetNumberOfPoints() const { return m_Offsets.size() - 1; }
  const long long * Begin(std::size_t pointId) const { return m_Neighbors.data() + m_Offsets[pointId]; }
  const long long * End(std::size_t pointId) const { return m_Neighbors.data() + m_Offsets[pointId + 1]; }

private:
  std::vector<std::size_t> m_Offsets;
  std::vector<long long> m_Neighbors;
};

} // namespace tolv

#endif
