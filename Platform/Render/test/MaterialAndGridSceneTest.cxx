// Without a display: what the surface mapper makes of a node's material and shader, what the
// grid mappers make of a grid node's representation, scalars and transfer function, transfer
// functions and their presets, and a preview window fitted to its own storage.
#include "QorvaRenderWindow.h"
#include "QorvaStdMultiWidget.h"
#include "orvaProperties.h"
#include "orvaShaderProperty.h"
#include "orvaSurfaceMaterial.h"
#include "orvaSurfaceVtkMapper3D.h"
#include "orvaTransferFunctionPresets.h"
#include "orvaTransferFunctionProperty.h"
#include "orvaUnstructuredGrid.h"
#include "orvaUnstructuredGridVtkMapper2D.h"
#include "orvaUnstructuredGridVtkMapper3D.h"

#include "RenderTestData.h"
#include "tarvicGridFixture.h"

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataSetMapper.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPolyDataMapper.h>
#include <vtkProjectedTetrahedraMapper.h>
#include <vtkProperty.h>
#include <vtkShaderProperty.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridVolumeRayCastMapper.h>
#include <vtkUnstructuredGridVolumeZSweepMapper.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

namespace
{

using rendertest::AddNode;
using rendertest::ProcessEvents;

/** The mapper drawing `node` in a window, once the window's scene is up to date. */
template <typename TMapper>
TMapper * PreparedMapperOf(QorvaRenderWindow * window, const orva::DataNode * node)
{
  // Changes to a node's properties are carried over to the VTK objects here, not when they are
  // set. The tests therefore call this again after each change, often ignoring the result, and go
  // on using the mapper they already hold.
  window->GetRenderer()->PrepareRender();
  return rendertest::MapperOf<TMapper>(window, node);
}

// Gives null when the key is missing or holds a property of another type. Most callers dereference
// the result at once, so a renamed key or a changed property type crashes the test instead of
// failing an expectation.
template <typename TProperty>
TProperty * PropertyOf(orva::DataNode * node, const char * key)
{
  return dynamic_cast<TProperty *>(node->GetProperty(key));
}

// The widget gets a size and a storage but is not shown; the tests bring a window up to date
// themselves through PreparedMapperOf.
class MaterialAndGridScene : public ::testing::Test
{
protected:
  void SetUp() override
  {
    widget.resize(800, 600);
    widget.SetDataStorage(storage);
  }

  QorvaRenderWindow * Window(const char * name) const { return widget.GetRenderWindow(QString::fromLatin1(name)); }

  // The node is stored before the views are initialised, so that their bounds come from the ball
  // and the slice planes pass through it. The 2-D check below depends on that: a plane outside the
  // grid would cut no polygons.
  orva::DataNode::Pointer AddGrid()
  {
    auto grid = orva::UnstructuredGrid::New();
    grid->SetVtkUnstructuredGrid(tarvic::testing::TetrahedralBall());
    orva::DataNode::Pointer node = AddNode(storage, "ball grid", grid);
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
    return node;
  }

  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  // Destroyed before the storage it shows, because members go in reverse order of declaration.
  QorvaStdMultiWidget widget;
};

TEST_F(MaterialAndGridScene, SurfacesGetTheThirteenMaterialKeysAndAreDrawnWithThem)
{
  orva::DataNode::Pointer node = AddNode(storage, "ball", rendertest::MakeBall(0, 0, 0, 5));
  // The test sets none of these keys itself: they have to be there as soon as the node has been
  // added with its surface.
  for (const std::string & key : orva::SurfaceMaterialKeys())
  {
    EXPECT_TRUE(node->GetProperty(key)) << key;
  }
  EXPECT_EQ(orva::SurfaceMaterialKeys().size(), 13u);
  EXPECT_EQ(node->GetProperty("shader")->GetValueAsString(), "fixed");
  EXPECT_TRUE(node->GetProperty("shader.toon.bands"));

  node->SetColor(1.0f, 0.5f, 0.0f);
  // The mapper multiplies this with the node's colour component by component: (1, 0.5, 0) times
  // (0.5, 1, 1) gives (0.5, 0.5, 0). The first two components are checked below; they start out
  // different and end equal, so neither input alone would pass.
  PropertyOf<orva::ColorProperty>(node, "material.diffuseColor")->SetValue(orva::ColorProperty::MakeColor(0.5f, 1.0f, 1.0f));
  PropertyOf<orva::FloatProperty>(node, "material.specularCoefficient")->SetValue(0.7f);
  PropertyOf<orva::FloatProperty>(node, "material.specularPower")->SetValue(42.0f);
  PropertyOf<orva::FloatProperty>(node, "material.wireframeLineWidth")->SetValue(3.0f);
  PropertyOf<orva::EnumerationProperty>(node, "material.representation")->SetValue("Wireframe");
  PropertyOf<orva::EnumerationProperty>(node, "material.interpolation")->SetValue("Flat");
  auto * mapper = PreparedMapperOf<orva::SurfaceVtkMapper3D>(Window("3d"), node);
  ASSERT_TRUE(mapper);
  vtkProperty * property = mapper->GetActor()->GetProperty();
  EXPECT_DOUBLE_EQ(property->GetDiffuseColor()[0], 0.5); // "color" tinted by the diffuse colour
  EXPECT_DOUBLE_EQ(property->GetDiffuseColor()[1], 0.5);
  // The ambient colour keeps the node's full red of 1.0; the diffuse tint of 0.5 must not reach
  // it.
  EXPECT_DOUBLE_EQ(property->GetAmbientColor()[0], 1.0);
  // The properties hold floats and VTK holds doubles: 0.7f widened to double is not exactly 0.7,
  // hence the tolerance. The colours above are exact in binary and can be compared more strictly.
  EXPECT_NEAR(property->GetSpecular(), 0.7, 1e-6);
  EXPECT_NEAR(property->GetSpecularPower(), 42.0, 1e-6);
  EXPECT_NEAR(property->GetLineWidth(), 3.0, 1e-6);
  EXPECT_EQ(property->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_EQ(property->GetInterpolation(), VTK_FLAT);

  // The toon shader replaces a part of VTK's fragment shader while it is chosen.
  vtkShaderProperty * shader = mapper->GetActor()->GetShaderProperty();
  // The same vtkShaderProperty is watched through the switch to toon and back, so the counts 0, 1,
  // 0 show that the replacement is added once and taken out again rather than left behind.
  EXPECT_EQ(shader->GetNumberOfShaderReplacements(), 0);
  PropertyOf<orva::EnumerationProperty>(node, "shader")->SetValue("toon");
  PreparedMapperOf<orva::SurfaceVtkMapper3D>(Window("3d"), node);
  EXPECT_EQ(shader->GetNumberOfShaderReplacements(), 1);
  PropertyOf<orva::EnumerationProperty>(node, "shader")->SetValue("fixed");
  PreparedMapperOf<orva::SurfaceVtkMapper3D>(Window("3d"), node);
  EXPECT_EQ(shader->GetNumberOfShaderReplacements(), 0);
  EXPECT_EQ(orva::ShaderProperty::New()->GetEnumIds().size(), 2u);
}

TEST_F(MaterialAndGridScene, GridsAreDrawnInTheirRepresentationOrAsAVolume)
{
  orva::DataNode::Pointer node = AddGrid();
  // Defaults: the surface coloured by the point scalars through a transfer function over their range.
  EXPECT_EQ(node->GetProperty("grid representation")->GetValueAsString(), "Surface");
  EXPECT_EQ(node->GetProperty("volumerendering.mapper")->GetValueAsString(), "Projected Tetrahedra");
  // The last argument is the opposite of what is expected in each of these three checks, so a
  // property that is missing and falls back to it fails the test.
  EXPECT_TRUE(node->IsOn("scalar visibility", nullptr, false));
  EXPECT_FALSE(node->IsOn("volumerendering", nullptr, true));
  EXPECT_FALSE(node->IsOn("outline polygons", nullptr, true));
  auto * function = PropertyOf<orva::TransferFunctionProperty>(node, "TransferFunction");
  ASSERT_TRUE(function);
  EXPECT_NEAR(function->GetValue()->GetRange()[0], 0.0, 1e-9);
  EXPECT_NEAR(function->GetValue()->GetRange()[1], 10.0, 1e-6);

  auto * mapper = PreparedMapperOf<orva::UnstructuredGridVtkMapper3D>(Window("3d"), node);
  ASSERT_TRUE(mapper);
  EXPECT_TRUE(mapper->GetActor()->GetVisibility());
  EXPECT_FALSE(mapper->GetVolume()->GetVisibility());
  EXPECT_TRUE(mapper->GetVtkMapper()->GetScalarVisibility());
  // The pointers are compared, not the colours: the mapper has to use the node's own function, so
  // that an edit of it shows without being copied over.
  EXPECT_EQ(mapper->GetVtkMapper()->GetLookupTable(), function->GetValue()->GetColorTransferFunction());

  const struct
  {
    const char * name;
    int vtkRepresentation;
  } representations[] = { { "Points", VTK_POINTS }, { "Wireframe", VTK_WIREFRAME }, { "Surface", VTK_SURFACE } };
  // One mapper serves all three rounds. The list ends with Surface, so the node is back in its
  // default representation for the checks that follow.
  for (const auto & representation : representations)
  {
    PropertyOf<orva::EnumerationProperty>(node, "grid representation")->SetValue(representation.name);
    PreparedMapperOf<orva::UnstructuredGridVtkMapper3D>(Window("3d"), node);
    EXPECT_EQ(mapper->GetActor()->GetProperty()->GetRepresentation(), representation.vtkRepresentation)
      << representation.name;
  }
  PropertyOf<orva::EnumerationProperty>(node, "scalar mode")->SetValue("CellData");
  PreparedMapperOf<orva::UnstructuredGridVtkMapper3D>(Window("3d"), node);
  EXPECT_EQ(mapper->GetVtkMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);

  // Volume rendering hides the surface; each mapper id makes its own VTK volume mapper.
  PropertyOf<orva::BoolProperty>(node, "volumerendering")->SetValue(true);
  // Undoes the CellData of the step before, so that the volume is drawn from the point scalars
  // that the transfer function's range was taken from.
  PropertyOf<orva::EnumerationProperty>(node, "scalar mode")->SetValue("PointData");
  const struct
  {
    const char * name;
    // SafeDownCast gives null for an object of an unrelated class, so a predicate holds just when
    // the mapper is of the class it names.
    std::function<bool(vtkObject *)> isIt;
  } volumeMappers[] = {
    { "Ray Cast", [](vtkObject * o) { return vtkUnstructuredGridVolumeRayCastMapper::SafeDownCast(o) != nullptr; } },
    { "Projected Tetrahedra", [](vtkObject * o) { return vtkProjectedTetrahedraMapper::SafeDownCast(o) != nullptr; } },
    { "ZSweep", [](vtkObject * o) { return vtkUnstructuredGridVolumeZSweepMapper::SafeDownCast(o) != nullptr; } },
  };
  // Ray Cast comes first because Projected Tetrahedra is the default: the first round is then
  // already a change, and the second has to switch back to the default.
  for (const auto & volumeMapper : volumeMappers)
  {
    PropertyOf<orva::EnumerationProperty>(node, "volumerendering.mapper")->SetValue(volumeMapper.name);
    PreparedMapperOf<orva::UnstructuredGridVtkMapper3D>(Window("3d"), node);
    EXPECT_FALSE(mapper->GetActor()->GetVisibility());
    EXPECT_TRUE(mapper->GetVolume()->GetVisibility());
    EXPECT_TRUE(volumeMapper.isIt(mapper->GetVolumeMapper())) << volumeMapper.name;
  }
  // The volume shares the very objects of the node's transfer function, the colours as well as the
  // opacity, as the surface's lookup table does.
  EXPECT_EQ(mapper->GetVolume()->GetProperty()->GetRGBTransferFunction(), function->GetValue()->GetColorTransferFunction());
  EXPECT_EQ(mapper->GetVolume()->GetProperty()->GetScalarOpacity(), function->GetValue()->GetScalarOpacityFunction());

  // In a slice: the cut polygons, filled or as outlines.
  auto * slice = PreparedMapperOf<orva::UnstructuredGridVtkMapper2D>(Window("axial"), node);
  ASSERT_TRUE(slice);
  // Runs the VTK pipeline, so that the input's polygons can be counted without a rendered frame.
  slice->GetVtkMapper()->Update();
  EXPECT_GT(slice->GetVtkMapper()->GetInput()->GetNumberOfPolys(), 10);
  EXPECT_EQ(slice->GetActor()->GetProperty()->GetRepresentation(), VTK_SURFACE);
  node->SetBoolProperty("outline polygons", true);
  PreparedMapperOf<orva::UnstructuredGridVtkMapper2D>(Window("axial"), node);
  EXPECT_EQ(slice->GetActor()->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
}

TEST(TransferFunction, PresetsThresholdBellAndChangesReachTheNode)
{
  auto function = orva::TransferFunction::New();
  // The checks below build on this range: its ends are 10 and 20 and its middle is 15.
  function->InitializeByRange(10.0, 20.0);
  vtkColorTransferFunction * colour = function->GetColorTransferFunction();
  EXPECT_EQ(orva::GetColorPresetNames(), (std::vector<std::string>{ "Cool to warm", "Rainbow", "Greyscale", "Hot iron" }));
  ASSERT_TRUE(orva::ApplyColorPreset(*function, "Greyscale"));
  // Greyscale rises linearly over the range: (10 - 10) / 10 = 0, (15 - 10) / 10 = 0.5 and (20 -
  // 10) / 10 = 1. A different channel is read each time, so all three are covered.
  EXPECT_NEAR(colour->GetColor(10.0)[0], 0.0, 1e-9);
  EXPECT_NEAR(colour->GetColor(15.0)[1], 0.5, 1e-6);
  EXPECT_NEAR(colour->GetColor(20.0)[2], 1.0, 1e-9);
  // An unknown name is reported by the return value and leaves the colours alone: the top of the
  // range is still the white of Greyscale.
  EXPECT_FALSE(orva::ApplyColorPreset(*function, "Plaid"));
  EXPECT_NEAR(colour->GetColor(20.0)[2], 1.0, 1e-9);

  vtkPiecewiseFunction * opacity = function->GetScalarOpacityFunction();
  // A step at 14: the opacity is still 0 at 13.9, so the rise takes less than 0.1, and from 14 to
  // the end of the range it is 1.
  orva::ApplyThresholdOpacity(*function, 14.0);
  EXPECT_NEAR(opacity->GetValue(13.9), 0.0, 1e-6);
  EXPECT_NEAR(opacity->GetValue(14.0), 1.0, 1e-9);
  EXPECT_NEAR(opacity->GetValue(20.0), 1.0, 1e-9);
  // Here 4.0 is the whole width around 15, not the half: a half width of 4 would reach from 11 to
  // 19, and 12.0 and 18.5 would not be 0. The bell also replaces the threshold set before, which
  // had made 18.5 opaque.
  orva::ApplyBellOpacity(*function, 15.0, 4.0);
  EXPECT_NEAR(opacity->GetValue(15.0), 1.0, 1e-9);
  EXPECT_NEAR(opacity->GetValue(12.0), 0.0, 1e-9);
  EXPECT_NEAR(opacity->GetValue(18.5), 0.0, 1e-9);
  EXPECT_GT(opacity->GetValue(14.0), 0.3);

  // An edit of a function reaches the node; a copy of the property holds a copy of the function.
  auto node = orva::DataNode::New();
  // The property keeps this function itself, not a copy, which is why adding a point through
  // `opacity` below can reach the node.
  auto property = orva::TransferFunctionProperty::New(function);
  node->SetProperty("TransferFunction", property);
  // Read after the property has been set, because setting it may change the time as well; from
  // here on the new point is the one thing that can raise it.
  const unsigned long before = node->GetMTime();
  opacity->AddPoint(16.0, 0.25);
  EXPECT_GT(node->GetMTime(), before);
  orva::BaseProperty::Pointer copy = property->Clone();
  auto * copied = dynamic_cast<orva::TransferFunctionProperty *>(copy.GetPointer());
  ASSERT_TRUE(copied);
  // Different objects with equal content: the copy is taken after the point at 16 was added and so
  // contains it.
  EXPECT_NE(copied->GetValue(), function.GetPointer());
  EXPECT_TRUE(*copy == *property);
  // This point goes into the original alone. Had the clone shared the function, the two would
  // still be equal.
  opacity->AddPoint(17.0, 0.5);
  EXPECT_FALSE(*copy == *property);
}

TEST(PreviewWindow, FitsItselfToItsOwnStorageWhateverTheWorkbenchShows)
{
  QorvaRenderWindow preview;
  auto own = orva::StandaloneDataStorage::New();
  // A ball of radius 0.5 around the origin, so the upper x bound, entry 1 of the bounding box, is
  // 0.5.
  AddNode(own, "sphere", rendertest::MakeBall(0, 0, 0, 0.5));
  preview.GetRenderer()->SetDataStorage(own);
  preview.GetRenderer()->SetMapperID(orva::IRenderWindow::Standard3D);
  preview.SetFitToOwnData(true);
  ASSERT_TRUE(preview.GetRenderer()->GetWorldGeometry());
  EXPECT_NEAR(preview.GetRenderer()->GetWorldGeometry()->GetBoundingBoxInWorld()[1], 0.5, 1e-3);

  // The workbench re-initialises every window to its data: the preview stays on its sphere.
  auto shared = orva::StandaloneDataStorage::New();
  AddNode(shared, "far away", rendertest::MakeBall(300, 300, 300, 50));
  // If the preview followed this call, its upper x bound would become 300 + 50 = 350 instead of
  // staying at 0.5.
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(shared);
  EXPECT_NEAR(preview.GetRenderer()->GetWorldGeometry()->GetBoundingBoxInWorld()[1], 0.5, 1e-3);
  ProcessEvents();
}

} // namespace
