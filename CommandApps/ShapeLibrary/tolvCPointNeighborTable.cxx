/*
 * Collects for each point of a polydata the other points that share a cell with it, packed into
 * one array with row offsets. The cells are walked once to count and once to file them under their
 * points; each point's cells then yield its neighbours in the order of first meeting. The table is
 * a snapshot and does not follow later changes of the polydata.
 */
#include "tolvCPointNeighborTable.h"

#include <vtkPolyData.h>

#include <algorithm>

namespace tolv
{

CPointNeighborTable::CPointNeighborTable(vtkPolyData * polyData)
{
  const std::size_t n = static_cast<std::size_t>(polyData->GetNumberOfPoints());
  const vtkIdType numberOfCells = polyData->GetNumberOfCells();

  // Calls visit(point, cell) for every point of every cell, in cell order.
  const auto forEachCellPoint = [&](auto && visit) {
    for (vtkIdType c = 0; c < numberOfCells; ++c)
    {
      vtkIdType size = 0;
      const vtkIdType * points = nullptr;
      polyData->GetCellPoints(c, size, points);
      for (vtkIdType k = 0; k < size; ++k)
      {
        if (points[k] >= 0 && static_cast<std::size_t>(points[k]) < n)
        {
          visit(static_cast<std::size_t>(points[k]), c);
        }
      }
    }
  };

  // The cells of every point, in cell order (the order of the polydata's cell links).
  std::vector<std::size_t> cellOffsets(n + 1, 0);
  // Counting one place up lets the running sum turn counts into row starts: 2, 0, 3 become 0, 2,
  // 2, 5.
  forEachCellPoint([&](std::size_t p, vtkIdType) { ++cellOffsets[p + 1]; });
  for (std::size_t i = 0; i < n; ++i)
  {
    cellOffsets[i + 1] += cellOffsets[i];
  }
  std::vector<vtkIdType> pointCells(cellOffsets.back());
  std::vector<std::size_t> filled(cellOffsets.begin(), cellOffsets.end() - 1);
  forEachCellPoint([&](std::size_t p, vtkIdType c) {
    // A point named twice by one cell is listed there once.
    if (filled[p] == cellOffsets[p] || pointCells[filled[p] - 1] != c)
    {
      pointCells[filled[p]++] = c;
    }
  });

  m_Offsets.assign(n + 1, 0);
  m_Neighbors.reserve(cellOffsets.back() * 2);
  for (std::size_t i = 0; i < n; ++i)
  {
    const std::size_t rowBegin = m_Neighbors.size();
    // The row is read up to filled[i], not to the next offset, because repeated points leave
    // unused places at its end.
    for (std::size_t k = cellOffsets[i]; k < filled[i]; ++k)
    {
      vtkIdType size = 0;
      const vtkIdType * points = nullptr;
      polyData->GetCellPoints(pointCells[k], size, points);
      for (vtkIdType q = 0; q < size; ++q)
      {
        const long long id = points[q];
        if (id != static_cast<long long>(i) && std::find(m_Neighbors.begin() + static_cast<std::ptrdiff_t>(rowBegin),
                                                         m_Neighbors.end(), id) == m_Neighbors.end())
        {
          // Ids are stored without a range test, so readers must check them.
          m_Neighbors.push_back(id);
        }
      }
    }
    m_Offsets[i + 1] = m_Neighbors.size();
  }
}

} // namespace tolv
