/*
 * Keeps one triangle surface as both an ITK mesh and a VTK polydata, along with maps keyed by
 * vertex id. The constructor reads the file and derives the cell links, the normal map and the
 * polydata from the mesh; later edits go to both forms so they stay aligned. The map getters
 * return smart pointers to the node's own containers, so callers such as
 * CMSGImageFactorDecision_SurfaceNormal write their results straight into the node. A failed read
 * leaves the mesh null, which the point methods treat as zero points.
 */
#include "tolvCMSGNode.h"

#include "tolvMeshConversion.h"
#include "tolvMeshFiles.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace tolv
{

// The maps and the polydata are created before the file is read, so they exist even when reading
// fails. The edge map stays null here.
CMSGNode::CMSGNode(const std::string & fileName, int typeCode)
{
  m_VectorA.Fill(0.0);
  m_VectorB.Fill(0.0);
  m_VectorC.Fill(0.0);
  m_VectorD.Fill(0.0);
  m_Matrix.Fill(0.0);
  m_NormalMap = NormalMapType::New();
  m_ExtMap = ExtMapType::New();
  m_CloseExtMap = CloseExtMapType::New();
  m_DeformationMap = DeformationMapType::New();
  m_PlaneConstraintMap = PlaneConstraintMapType::New();
  m_NeighborRingMap = NeighborRingMapType::New();
  m_PolyData = vtkSmartPointer<vtkPolyData>::New();

  if (ReadMesh(fileName, typeCode, m_Mesh, &m_ReadError))
  {
    m_Mesh->BuildCellLinks();
    InitializeNormalMap();
    MeshToPolyData(m_Mesh, m_PolyData);
  }
  m_SecondIntegerValue = 0;
}

CMSGNode::~CMSGNode() = default;

CMSGNode::VectorType CMSGNode::GetVectorA() const
{
  return m_VectorA;
}
void CMSGNode::SetVectorA(const VectorType & vector)
{
  m_VectorA = vector;
}
CMSGNode::VectorType CMSGNode::GetVectorB() const
{
  return m_VectorB;
}
void CMSGNode::SetVectorB(const VectorType & vector)
{
  m_VectorB = vector;
}
int CMSGNode::GetIntegerValue() const
{
  return m_IntegerValue;
}
void CMSGNode::SetIntegerValue(int value)
{
  m_IntegerValue = value;
}
CMSGNode::MatrixType CMSGNode::GetMatrix() const
{
  return m_Matrix;
}
void CMSGNode::SetMatrix(const MatrixType & matrix)
{
  m_Matrix = matrix;
}
CMSGNode::MeshType::Pointer CMSGNode::GetMesh() const
{
  return m_Mesh;
}
void CMSGNode::SetObjectValueMode(int mode)
{
  m_ObjectValueMode = mode;
}
void CMSGNode::SetGamma(double gamma)
{
  m_Gamma = gamma;
}
double CMSGNode::GetGamma() const
{
  return m_Gamma;
}
void CMSGNode::SetDoubleValue(double value)
{
  m_DoubleValue = value;
}
double CMSGNode::GetDoubleValue() const
{
  return m_DoubleValue;
}
// Returns a copy of the whole sparse matrix, so keep the result instead of calling this
// repeatedly.
CMSGNode::SparseMatrixType CMSGNode::GetLaplacianMatrix() const
{
  return m_LaplacianMatrix;
}
CMSGNode::SparseMatrixType CMSGNode::GetSecondMatrix() const
{
  return m_SecondMatrix;
}
CMSGNode::NormalMapType::Pointer CMSGNode::GetNormalMap() const
{
  return m_NormalMap;
}
int CMSGNode::GetNeighborRingLevel() const
{
  return m_NeighborRingLevel;
}
void CMSGNode::SetText(const std::string & text)
{
  m_Text = text;
}
std::string CMSGNode::GetText() const
{
  return m_Text;
}
void CMSGNode::SetVectorC(const VectorType & vector)
{
  m_VectorC = vector;
}
void CMSGNode::SetVectorD(const VectorType & vector)
{
  m_VectorD = vector;
}
CMSGNode::VectorType CMSGNode::GetVectorC() const
{
  return m_VectorC;
}
CMSGNode::VectorType CMSGNode::GetVectorD() const
{
  return m_VectorD;
}
CMSGNode::EdgeMapType::Pointer CMSGNode::GetEdgeMap() const
{
  return m_EdgeMap;
}
void CMSGNode::SetRange(double range)
{
  m_Range = range;
}
double CMSGNode::GetRange() const
{
  return m_Range;
}
CMSGNode::ExtMapType::Pointer CMSGNode::GetExtMap() const
{
  return m_ExtMap;
}
CMSGNode::CloseExtMapType::Pointer CMSGNode::GetCloseExtMap() const
{
  return m_CloseExtMap;
}
CMSGNode::DeformationMapType::Pointer CMSGNode::GetDeformationMap() const
{
  return m_DeformationMap;
}
CMSGNode::PlaneConstraintMapType::Pointer CMSGNode::GetPlaneConstraintMap() const
{
  return m_PlaneConstraintMap;
}
CMSGNode::NeighborRingMapType::Pointer CMSGNode::GetNeighborRingMap() const
{
  return m_NeighborRingMap;
}
// Stored without a check. ComputeLaplacianMatrix reads it when called with
// StoredLaplacianWeightType, throws if it is not 0 to 7, and overwrites it with the code used
// after a successful run.
void CMSGNode::SetLaplacianWeightType(int weightType)
{
  m_LaplacianWeightType = weightType;
}
void CMSGNode::SetLaplacianParameter(double parameter)
{
  m_LaplacianParameter = parameter;
}
void CMSGNode::SetSecondText(const std::string & text)
{
  m_SecondText = text;
}
void CMSGNode::SetSecondIntegerValue(int value)
{
  m_SecondIntegerValue = value;
}
int CMSGNode::GetSecondIntegerValue() const
{
  return m_SecondIntegerValue;
}

unsigned long CMSGNode::GetNumberOfPoints() const
{
  if (!m_Mesh || !m_Mesh->GetPoints())
  {
    return 0;
  }
  return m_Mesh->GetPoints()->Size();
}

bool CMSGNode::GetPoint(VertexIdType id, PointType & point) const
{
  // Also covers a node without a mesh: its count is 0, so no id passes and m_Mesh is not
  // dereferenced.
  if (id >= GetNumberOfPoints())
  {
    return false;
  }
  point = m_Mesh->GetPoints()->ElementAt(id);
  return true;
}

bool CMSGNode::SetPoint(VertexIdType id, const PointType & point)
{
  if (id >= GetNumberOfPoints())
  {
    return false;
  }
  m_Mesh->SetPoint(id, point);
  vtkPoints * points = m_PolyData->GetPoints();
  points->SetPoint(static_cast<vtkIdType>(id), point[0], point[1], point[2]);
  // vtkPoints::SetPoint does not update the modification time, so without this call VTK filters
  // could keep using results from the old coordinates.
  points->Modified();
  return true;
}

void CMSGNode::GetPolyData(vtkSmartPointer<vtkPolyData> & output, bool fromMesh) const
{
  if (!fromMesh)
  {
    // This is the node's own object, not a copy, so changes made through it show up in the node.
    output = m_PolyData;
  }
  else if (m_Mesh)
  {
    MeshToPolyData(m_Mesh, output);
  }
  else
  {
    output = vtkSmartPointer<vtkPolyData>::New();
  }
}

void CMSGNode::ReverseTriangles()
{
  if (!m_Mesh || !m_Mesh->GetCells())
  {
    return;
  }
  for (auto it = m_Mesh->GetCells()->Begin(); it != m_Mesh->GetCells()->End(); ++it)
  {
    auto * cell = it.Value();
    if (cell->GetNumberOfPoints() == 3)
    {
      const auto * ids = cell->GetPointIds();
      // Both ids are saved first because ids points into the cell itself: after the first
      // SetPointId, ids[1] would already hold the new value. A triangle (4, 7, 9) becomes (4, 9,
      // 7).
      const MeshType::PointIdentifier second = ids[1];
      const MeshType::PointIdentifier third = ids[2];
      cell->SetPointId(1, third);
      cell->SetPointId(2, second);
    }
  }
  m_Mesh->BuildCellLinks();
  MeshToPolyData(m_Mesh, m_PolyData);
}

void CMSGNode::AddObjectValue(double value)
{
  m_ObjectValues.push_back(value);
}

// Fractions are cut off and the result starts at 0, so negative values never count and an empty
// list gives 0. For 0.5, 3.7 and 3.2 the result goes 0, 3, 3.
unsigned int CMSGNode::GetMaxObjectValue() const
{
  unsigned int result = 0;
  for (const double value : m_ObjectValues)
  {
    if (value > result)
    {
      result = static_cast<unsigned int>(value);
    }
  }
  return result;
}

// Mode 0 needs an exact match with a listed value, and mode 1, the default, ignores the list and
// tests the bounds. Any other mode rejects every value, so a search along the normals finds no
// target.
bool CMSGNode::IsObjectValue(double value) const
{
  switch (m_ObjectValueMode)
  {
    case 0:
      for (const double listed : m_ObjectValues)
      {
        if (value == listed)
        {
          return true;
        }
      }
      return false;
    case 1:
      // Both bounds are included: with the initial 0.1 and 1.0, a voxel of 1 is inside while 0 and
      // 2 are outside.
      return m_ObjectValueLowerBound <= value && value <= m_ObjectValueUpperBound;
    default:
      return false;
  }
}

void CMSGNode::InitializeNormalMap()
{
  // A new container replaces the old one, so a pointer obtained earlier from GetNormalMap() no
  // longer refers to the node's map. Normals start again at zero.
  m_NormalMap = NormalMapType::New();
  const unsigned long n = GetNumberOfPoints();
  auto & elements = m_NormalMap->CastToSTLContainer();
  for (unsigned long i = 0; i < n; ++i)
  {
    elements.emplace_hint(elements.end(), i, NormalMapElement());
  }
  if (!m_Mesh || !m_Mesh->GetCells())
  {
    return;
  }
  // The keys run from 0 to n - 1 in order, so position i holds the element of vertex i. This
  // spares a map lookup per triangle corner, and the pointers stay valid because std::map does not
  // move its elements.
  std::vector<NormalMapElement *> byVertex;
  byVertex.reserve(n);
  for (auto & entry : elements)
  {
    byVertex.push_back(&entry.second);
  }
  for (auto it = m_Mesh->GetCells()->Begin(); it != m_Mesh->GetCells()->End(); ++it)
  {
    const auto * cell = it.Value();
    if (cell->GetNumberOfPoints() < 3)
    {
      continue;
    }
    const auto * ids = cell->PointIdsBegin();
    for (int k = 0; k < 3; ++k)
    {
      // An id beyond the point count has no entry in byVertex, so it is skipped.
      if (ids[k] < n)
      {
        ++byVertex[ids[k]]->triangleCount;
      }
    }
  }
}

// Clears the existing container in place, then records each vertex at its current position with no
// displacement. Without a mesh the count is 0 and the map ends up empty.
void CMSGNode::InitializeDeformationMap()
{
  m_DeformationMap->Initialize();
  const unsigned long n = GetNumberOfPoints();
  for (unsigned long i = 0; i < n; ++i)
  {
    DeformationMapElement element;
    element.displacement = 0.0;
    element.position = DoublePointType(m_Mesh->GetPoints()->ElementAt(i));
    m_DeformationMap->InsertElement(i, element);
  }
}

// CMSGImageFactorDecision_SurfaceNormal keeps a force that is already stored unless the vertex
// meets its own surface, so clear the map first when forces must be searched afresh.
void CMSGNode::ClearExtMap()
{
  m_ExtMap->Initialize();
}

void CMSGNode::ClearCloseExtMap()
{
  m_CloseExtMap->Initialize();
}

// Call this before the normals are recomputed; afterwards the old values are gone and both fields
// would hold the same normal.
void CMSGNode::StorePreviousNormals()
{
  if (!m_Mesh || !m_NormalMap)
  {
    return;
  }
  for (auto & entry : m_NormalMap->CastToSTLContainer())
  {
    entry.second.previousNormal = entry.second.normal;
  }
}

bool CMSGNode::ReadMesh(const std::string & fileName, int typeCode, MeshType::Pointer & output, std::string * error)
{
  std::string message;
  MeshType::Pointer mesh = ReadMeshFile(fileName, typeCode, message);
  if (!mesh)
  {
    if (error)
    {
      *error = message;
    }
    return false;
  }
  // Assigned only once reading has succeeded, so a failure cannot replace the caller's mesh.
  output = mesh;
  return true;
}

bool CMSGNode::SaveMesh(const std::string & fileName, int typeCode, std::string * error) const
{
  std::string message;
  if (WriteMeshFile(m_Mesh, fileName, typeCode, message))
  {
    return true;
  }
  if (error)
  {
    *error = message;
  }
  return false;
}

} // namespace tolv
