/*
 * Draws one grid through either of two props, an actor for its surface or a volume for its inside,
 * and Update shows at most one of them. Only the path being shown is updated; the other keeps its
 * old input and settings until it is needed. The volume path needs tetrahedra, so other grids go
 * through a filter first, and the test for this is remembered between updates.
 * SetDefaultProperties works on the node alone and needs no mapper.
 */
#include "orvaUnstructuredGridVtkMapper3D.h"

#include "orvaBaseRenderer.h"
#include "orvaBoolProperty.h"
#include "orvaColorProperty.h"
#include "orvaFloatProperty.h"
#include "orvaGridAppearance.h"
#include "orvaGridRepresentationProperty.h"
#include "orvaGridVolumeMapperProperty.h"
#include "orvaTransferFunctionProperty.h"
#include "orvaUnstructuredGrid.h"
#include "orvaVtkScalarModeProperty.h"

#include <vtkActor.h>
#include <vtkCellType.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataSetMapper.h>
#include <vtkDataSetTriangleFilter.h>
#include <vtkPiecewiseFunction.h>
#include <vtkProjectedTetrahedraMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridVolumeRayCastMapper.h>
#include <vtkUnstructuredGridVolumeZSweepMapper.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

namespace orva
{
namespace
{

vtkSmartPointer<vtkUnstructuredGridVolumeMapper> MakeVolumeMapper(unsigned int id)
{
  switch (id)
  {
    case GridVolumeMapper::RAYCAST:
      return vtkSmartPointer<vtkUnstructuredGridVolumeRayCastMapper>::New();
    case GridVolumeMapper::ZSWEEP:
      return vtkSmartPointer<vtkUnstructuredGridVolumeZSweepMapper>::New();
    // An id that matches neither case also ends here, so the result is never null.
    default:
      return vtkSmartPointer<vtkProjectedTetrahedraMapper>::New();
  }
}

} // namespace

UnstructuredGridVtkMapper3D::UnstructuredGridVtkMapper3D(DataNode * node, BaseRenderer * renderer)
  : Mapper(node, renderer)
  , m_Mapper(vtkSmartPointer<vtkDataSetMapper>::New())
  , m_Actor(vtkSmartPointer<vtkActor>::New())
  , m_Tetrahedra(vtkSmartPointer<vtkDataSetTriangleFilter>::New())
  , m_Volume(vtkSmartPointer<vtkVolume>::New())
{
  m_Actor->SetMapper(m_Mapper);
  m_Actor->SetVisibility(false);
  m_Volume->SetVisibility(false);
  // Drops the triangles, lines and vertices a mixed grid may contain, since the volume mappers
  // work on tetrahedra only.
  m_Tetrahedra->TetrahedraOnlyOn();
  auto volumeProperty = vtkSmartPointer<vtkVolumeProperty>::New();
  volumeProperty->SetInterpolationTypeToLinear();
  volumeProperty->ShadeOff();
  m_Volume->SetProperty(volumeProperty);
  renderer->GetVtkRenderer()->AddViewProp(m_Actor);
  renderer->GetVtkRenderer()->AddViewProp(m_Volume);
}

UnstructuredGridVtkMapper3D::~UnstructuredGridVtkMapper3D()
{
  this->GetRenderer()->GetVtkRenderer()->RemoveViewProp(m_Actor);
  this->GetRenderer()->GetVtkRenderer()->RemoveViewProp(m_Volume);
}

void UnstructuredGridVtkMapper3D::Update()
{
  const auto * data = dynamic_cast<const UnstructuredGrid *>(this->GetData());
  vtkUnstructuredGrid * grid = data != nullptr ? data->GetVtkUnstructuredGrid(0) : nullptr;
  const bool visible = grid != nullptr && this->IsVisible();
  // This already includes visible, so a hidden node switches both props off, and a visible one
  // shows the volume or the actor but not both.
  const bool volume = visible && this->GetDataNode()->IsOn("volumerendering", this->GetRenderer(), false);
  if (static_cast<bool>(m_Actor->GetVisibility()) != (visible && !volume))
  {
    m_Actor->SetVisibility(visible && !volume);
  }
  if (static_cast<bool>(m_Volume->GetVisibility()) != volume)
  {
    m_Volume->SetVisibility(volume);
  }
  if (volume)
  {
    this->UpdateVolume(grid);
  }
  else if (visible)
  {
    this->UpdateSurface(grid);
  }
}

void UnstructuredGridVtkMapper3D::UpdateSurface(vtkDataSet * grid)
{
  if (m_Mapper->GetInput() != grid)
  {
    m_Mapper->SetInputData(grid);
  }
  ApplyGridAppearance(*this, m_Mapper, m_Actor);
  vtkProperty * property = m_Actor->GetProperty();
  property->SetRepresentation(this->GetEnumerationId("grid representation", VTK_SURFACE));
  property->SetPointSize(this->GetFloat("pointsize", 2.0f));
}

// The grid must not be null; Update ensures this by calling here only when there is a grid to
// show.
void UnstructuredGridVtkMapper3D::UpdateVolume(vtkDataSet * grid)
{
  const auto id = static_cast<unsigned int>(this->GetEnumerationId("volumerendering.mapper", GridVolumeMapper::PT));
  // The mapper is made on the first volume rendering and again when the id changes. A new one has
  // no input, so this has to come before the input is connected below.
  if (!m_VolumeMapper || id != m_VolumeMapperId)
  {
    m_VolumeMapper = MakeVolumeMapper(id);
    m_VolumeMapperId = id;
    m_Volume->SetMapper(m_VolumeMapper);
  }
  auto * unstructured = vtkUnstructuredGrid::SafeDownCast(grid);
  // Looking through the cells of a big grid is slow, so the answer is kept until the grid or its
  // modification time changes. VTK takes these times from one global counter, so another grid at
  // the same address would be noticed too.
  if (unstructured != m_CheckedGrid || unstructured->GetMTime() != m_CheckedTime)
  {
    m_CheckedGrid = unstructured;
    m_CheckedTime = unstructured->GetMTime();
    m_OnlyTetrahedra = true;
    // Stops at the first cell of another type: with a hexahedron at index 2, three cells are
    // looked at. An empty grid counts as tetrahedra only.
    for (vtkIdType c = 0; c < unstructured->GetNumberOfCells() && m_OnlyTetrahedra; ++c)
    {
      m_OnlyTetrahedra = unstructured->GetCellType(c) == VTK_TETRA;
    }
  }
  if (m_OnlyTetrahedra)
  {
    // A pure tetrahedral grid skips the filter and the copy it would make. If the mapper was last
    // fed by the filter, its input is the filter's output, which differs from the grid, so this
    // also switches it back.
    if (m_VolumeMapper->GetInput() != grid)
    {
      m_VolumeMapper->SetInputData(unstructured);
    }
  }
  else
  {
    if (m_Tetrahedra->GetInput() != grid)
    {
      m_Tetrahedra->SetInputData(grid);
    }
    // Needs no check, as VTK ignores a connection that is already in place.
    m_VolumeMapper->SetInputConnection(m_Tetrahedra->GetOutputPort());
  }
  // Repeated on each update because a newly made mapper starts with VTK's default mode.
  m_VolumeMapper->SetScalarMode(this->GetEnumerationId("scalar mode", VTK_SCALAR_MODE_DEFAULT));

  vtkVolumeProperty * property = m_Volume->GetProperty();
  // Without a transfer function, the volume property keeps the functions it had.
  if (const TransferFunction * function = GetGridTransferFunction(*this))
  {
    property->SetColor(function->GetColorTransferFunction());
    property->SetScalarOpacity(function->GetScalarOpacityFunction());
    property->SetGradientOpacity(function->GetGradientOpacityFunction());
  }
}

vtkActor * UnstructuredGridVtkMapper3D::GetActor() const
{
  return m_Actor;
}

vtkDataSetMapper * UnstructuredGridVtkMapper3D::GetVtkMapper() const
{
  return m_Mapper;
}

vtkVolume * UnstructuredGridVtkMapper3D::GetVolume() const
{
  return m_Volume;
}

// Null until an Update has drawn the grid as a volume.
vtkUnstructuredGridVolumeMapper * UnstructuredGridVtkMapper3D::GetVolumeMapper() const
{
  return m_VolumeMapper;
}

void UnstructuredGridVtkMapper3D::SetDefaultProperties(DataNode * node)
{
  const auto * grid = dynamic_cast<const UnstructuredGrid *>(node->GetData());
  double range[2] = { 0.0, 1.0 };
  // Scalars are switched on by default only if the grid reports a range. Values from -10 to 50
  // give a transfer function over -10 to 50; a node without a grid gets one over 0 to 1 and plain
  // colour.
  const bool scalars = grid != nullptr && grid->GetScalarRange(range);
  node->AddProperty("grid representation", GridRepresentationProperty::New());
  node->AddProperty("volumerendering", BoolProperty::New(false));
  node->AddProperty("volumerendering.mapper", GridVolumeMapperProperty::New());
  node->AddProperty("scalar mode", VtkScalarModeProperty::New());
  node->AddProperty("scalar visibility", BoolProperty::New(scalars));
  node->AddProperty("outline polygons", BoolProperty::New(false));
  // SetProperty replaces what is there, so this check is what keeps a transfer function the node
  // already has.
  if (node->GetProperty("TransferFunction", nullptr, false) == nullptr)
  {
    TransferFunction::Pointer function = TransferFunction::New();
    function->InitializeByRange(range[0], range[1]);
    node->SetProperty("TransferFunction", TransferFunctionProperty::New(function));
  }
  node->AddProperty("color", ColorProperty::New(1.0f, 1.0f, 1.0f));
  node->AddProperty("opacity", FloatProperty::New(1.0f));
  node->AddProperty("line width", FloatProperty::New(1.0f));
  node->AddProperty("pointsize", FloatProperty::New(2.0f));
}

} // namespace orva
