#ifndef tolvCMSGNode_h
#define tolvCMSGNode_h

#include "tolvMeshType.h"

#include <boost/numeric/ublas/matrix_sparse.hpp>
#include <itkMapContainer.h>
#include <itkMatrix.h>
#include <itkVector.h>
#include <vtkSmartPointer.h>

#include <string>
#include <utility>
#include <vector>

class vtkPolyData;

namespace tolv
{

/** One surface of the surface graph: a triangle mesh with a point-for-point polydata copy, the
 *  per-vertex maps the deformation works on (normals, external forces, contact vectors,
 *  deformation state, plane constraints, neighbour rings), the edge map, the Laplacian matrix and
 *  a few per-node parameters.
 *
 *  Created with new by its owner and never copied. Reading the file may fail: then the node has no
 *  mesh (HasMesh() is false, GetReadError() says why), GetNumberOfPoints() is 0 and the per-vertex
 *  operations do nothing. */
class CMSGNode
{
public:
  using MeshType = tolv::MeshType;
  /** A mesh point; itk::Mesh<double, 3> keeps its coordinates in single precision. */
  using PointType = MeshType::PointType;
  using DoublePointType = itk::Point<double, 3>;
  using VectorType = itk::Vector<double, 3>;
  using MatrixType = itk::Matrix<double, 3, 3>;
  using SparseMatrixType = boost::numeric::ublas::compressed_matrix<double>;
  using VertexIdType = unsigned long;

  struct NormalMapElement
  {
    VectorType normal{ 0.0 };         ///< unit vertex normal (ComputeVertexNormals)
    VectorType previousNormal{ 0.0 }; ///< normal before the last recomputation (StorePreviousNormals)
    VectorType weights{ 1.0 };        ///< 1, 1, 1 when created
    double agreement = 0.0;           ///< how well the normal agrees with the neighbours' (ComputeNormalAgreement)
    int triangleCount = 0;            ///< triangles that use the vertex, counted when the map is created
  };

  struct ExtMapElement
  {
    VectorType force{ 0.0 };  ///< external force, a displacement in physical units
    VectorType vector{ 0.0 }; ///< not used by the deformation
    double scalar = 0.0;      ///< not used by the deformation
  };

  struct CloseExtMapElement
  {
    VectorType vector{ 0.0 }; ///< from the vertex to its contact point on another surface
  };

  struct DeformationMapElement
  {
    double displacement = 0.0;       ///< length of the vertex's last displacement
    DoublePointType position{ 0.0 }; ///< the vertex's position after its last displacement
  };

  struct PlaneConstraintElement
  {
  };

  /** One ring entry of a vertex: a neighbour, the ring it was first reached on and its two side
   *  neighbours (vertices adjacent to it on the same ring), -1 while not found. */
  struct NeighborRing
  {
    int neighbor = -1;
    int level = 0;
    int firstSide = -1;
    int secondSide = -1;
  };

  using NormalMapType = itk::MapContainer<VertexIdType, NormalMapElement>;
  using ExtMapType = itk::MapContainer<VertexIdType, ExtMapElement>;
  using CloseExtMapType = itk::MapContainer<VertexIdType, CloseExtMapElement>;
  using DeformationMapType = itk::MapContainer<VertexIdType, DeformationMapElement>;
  using PlaneConstraintMapType = itk::MapContainer<VertexIdType, PlaneConstraintElement>;
  using NeighborRingListType = std::vector<NeighborRing>;
  using NeighborRingMapType = itk::MapContainer<VertexIdType, NeighborRingListType>;
  /** A vertex pair, stored once in the orientation in which it was first added. */
  using EdgeType = std::pair<unsigned int, unsigned int>;
  using EdgeMapType = itk::MapContainer<EdgeType, unsigned int>;

  /** Reads the file (type code 0 STL, 1 OBJ, 2 legacy VTK polydata) and builds the node. */
  CMSGNode(const std::string & fileName, int typeCode);
  virtual ~CMSGNode();
  CMSGNode(const CMSGNode &) = delete;
  CMSGNode & operator=(const CMSGNode &) = delete;

  virtual VectorType GetVectorA() const;
  virtual void SetVectorA(const VectorType & vector);
  virtual VectorType GetVectorB() const;
  virtual void SetVectorB(const VectorType & vector);
  virtual int GetIntegerValue() const;
  virtual void SetIntegerValue(int value);
  virtual MatrixType GetMatrix() const;
  virtual void SetMatrix(const MatrixType & matrix);
  virtual MeshType::Pointer GetMesh() const;
  virtual void SetObjectValueMode(int mode);
  virtual void SetGamma(double gamma);
  virtual double GetGamma() const;
  virtual void SetDoubleValue(double value);
  virtual double GetDoubleValue() const;
  virtual SparseMatrixType GetLaplacianMatrix() const;
  virtual SparseMatrixType GetSecondMatrix() const;
  virtual NormalMapType::Pointer GetNormalMap() const;
  virtual int GetNeighborRingLevel() const;
  virtual void SetText(const std::string & text);
  virtual std::string GetText() const;
  virtual void SetVectorC(const VectorType & vector);
  virtual void SetVectorD(const VectorType & vector);
  virtual VectorType GetVectorC() const;
  virtual VectorType GetVectorD() const;
  /** None before the first BuildEdgeMap or BuildNeighborRings. */
  virtual EdgeMapType::Pointer GetEdgeMap() const;
  virtual void SetRange(double range);
  virtual double GetRange() const;
  virtual ExtMapType::Pointer GetExtMap() const;
  virtual CloseExtMapType::Pointer GetCloseExtMap() const;
  virtual DeformationMapType::Pointer GetDeformationMap() const;
  virtual PlaneConstraintMapType::Pointer GetPlaneConstraintMap() const;
  virtual NeighborRingMapType::Pointer GetNeighborRingMap() const;
  virtual void SetLaplacianWeightType(int weightType);
  virtual void SetLaplacianParameter(double parameter);
  virtual void SetSecondText(const std::string & text);
  virtual void SetSecondIntegerValue(int value);
  virtual int GetSecondIntegerValue() const;

  // Reading state.
  bool HasMesh() const { return m_Mesh.IsNotNull(); }
  /** Why the file could not be read; empty when it was. */
  const std::string & GetReadError() const { return m_ReadError; }

  // Points. The mesh and the polydata copy stay identical point for point.
  unsigned long GetNumberOfPoints() const;
  /** Copies point `id` into `point`; leaves it unchanged (and returns false) when there is none. */
  bool GetPoint(VertexIdType id, PointType & point) const;
  /** Sets point `id` of the mesh and of the polydata; ignored (returns false) for an id that is
   *  not below the point count. */
  bool SetPoint(VertexIdType id, const PointType & point);
  /** With `fromMesh`, a new polydata made from the current mesh; otherwise the stored copy. */
  void GetPolyData(vtkSmartPointer<vtkPolyData> & output, bool fromMesh) const;
  /** Turns every triangle the other way round (its second and third vertices swapped), in the
   *  mesh and in the polydata copy, so that its normal points the other way. */
  void ReverseTriangles();

  // Object values: the image values that count as inside the object.
  void AddObjectValue(double value);
  unsigned int GetMaxObjectValue() const;
  bool IsObjectValue(double value) const;

  // Map upkeep.
  void InitializeNormalMap();
  void InitializeDeformationMap();
  void ClearExtMap();
  void ClearCloseExtMap();
  void StorePreviousNormals();

  // Neighbour rings, edge map and normals.
  /** Rebuilds the edge map and the ring entries up to `ringLevel` (at least ring 1); with
   *  `buildIndexMap` also the side neighbours, dropping entries that have none. Stores the level. */
  void BuildNeighborRings(int ringLevel, bool buildIndexMap);
  /** A new edge map holding the edges of the mesh's triangles, in cell order. */
  void BuildEdgeMap();
  /** Enters the pair unless it (in either orientation) is already there. */
  void AddEdge(unsigned int a, unsigned int b);
  /** Adds to every vertex's ring list the partners j of the non-zero entries (i, j), j != i, of the
   *  ring matrix that it does not list yet, at `ringLevel`; every such pair enters the edge map. */
  void AddNeighborRing(const SparseMatrixType & ringMatrix, int ringLevel);
  /** Finds the two side neighbours of every ring entry and drops the entries that have none. */
  void BuildNeighborIndexMap();
  /** Unit vertex normals (mean of the unit normals of the triangles around each vertex), then
   *  ComputeNormalAgreement. */
  void ComputeVertexNormals();
  void ComputeNormalAgreement();

  // Laplacian.
  /** The code that stands for the stored weight type and parameter. */
  static constexpr int StoredLaplacianWeightType = 8;
  /** Whether `weightType` names one of the eight weightings (0 to 7). */
  static constexpr bool IsLaplacianWeightType(int weightType) { return weightType >= 0 && weightType <= 7; }
  /** Rebuilds the Laplacian for a weight-type code: 0 to 7 (the parameter is read by codes 4 and 6),
   *  or StoredLaplacianWeightType for the stored code and parameter; stores the code used.
   *  Codes 0 and 1 need the edge map, codes 2 to 7 the rings with side neighbours
   *  (BuildNeighborRings with `buildIndexMap`). Throws an itk::ExceptionObject, leaving the
   *  Laplacian empty and the stored code as it was, for any other code (also a stored one) and
   *  when the edge map or the rings are missing. */
  void ComputeLaplacianMatrix(int weightType, double parameter);
  int GetLaplacianWeightType() const { return m_LaplacianWeightType; }
  double GetLaplacianParameter() const { return m_LaplacianParameter; }

  // Mesh files.
  /** Reads a surface file by type code into `output`. Returns false, leaving `output` as it was and
   *  filling `error` when given, when nothing could be read (see ReadMeshFile). */
  static bool ReadMesh(const std::string & fileName, int typeCode, MeshType::Pointer & output,
                       std::string * error = nullptr);
  /** Writes the current mesh by type code (0 binary STL, 1 OBJ text, 2 binary legacy VTK).
   *  Returns false, filling `error` when given, when nothing could be written. */
  bool SaveMesh(const std::string & fileName, int typeCode, std::string * error = nullptr) const;

private:
  MeshType::Pointer m_Mesh;
  VectorType m_VectorA;
  VectorType m_VectorB;
  MatrixType m_Matrix;
  int m_IntegerValue = 0;
  std::vector<double> m_ObjectValues;
  double m_ObjectValueUpperBound = 1.0;
  double m_ObjectValueLowerBound = 0.1;
  int m_ObjectValueMode = 1;
  SparseMatrixType m_LaplacianMatrix;
  SparseMatrixType m_SecondMatrix;
  double m_Gamma = 0.5;
  double m_DoubleValue = 0.0;
  double m_Range = 10.0;
  int m_NeighborRingLevel = 1;
  NormalMapType::Pointer m_NormalMap;
  std::string m_Text;
  VectorType m_VectorC;
  VectorType m_VectorD;
  EdgeMapType::Pointer m_EdgeMap;
  int m_EdgeCounter = 0;
  ExtMapType::Pointer m_ExtMap;
  CloseExtMapType::Pointer m_CloseExtMap;
  DeformationMapType::Pointer m_DeformationMap;
  PlaneConstraintMapType::Pointer m_PlaneConstraintMap;
  NeighborRingMapType::Pointer m_NeighborRingMap;
  std::string m_SecondText;
  vtkSmartPointer<vtkPolyData> m_PolyData;
  int m_SecondIntegerValue = 0;
  int m_LaplacianWeightType = 0;
  double m_LaplacianParameter = 0.0;
  std::string m_ReadError;
};

} // namespace tolv

#endif
