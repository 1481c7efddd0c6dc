// Drawing tube graphs without a display: the lines and their colours, the tube surfaces, and the
// mappers the renderers make for tube graph nodes in 3-D and 2-D windows.
#include "TubeGraphTestData.h"

#include "orvaBaseRenderer.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaTubeGraphPolyData.h"
#include "orvaTubeGraphProperty.h"
#include "orvaTubeGraphVtkMapper2D.h"
#include "orvaTubeGraphVtkMapper3D.h"

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

namespace
{

using orva::TubeGraphProperty;
using tubegraphtest::Tube;

/** The colour of the cell drawn for a tube, or black when none is drawn. */
std::array<int, 3> ColourOfTube(vtkPolyData * polyData, const Tube & tube)
{
  // SafeDownCast gives null when the array is missing or of another type; the loop is then skipped
  // and the result is black.
  auto * colours = vtkUnsignedCharArray::SafeDownCast(polyData->GetCellData()->GetArray("Colors"));
  for (vtkIdType cell = 0; colours != nullptr && cell < polyData->GetNumberOfCells(); ++cell)
  {
    // The first matching cell decides. On a tube surface many cells belong to one tube, and the
    // direction in which the tube is named does not matter.
    if (orva::TubeGraph::IsSameTube(orva::GetTubeOfCell(polyData, cell), tube))
    {
      // Three values per cell lie one after the other, so cell 2 has its red, green and blue at 6,
      // 7 and 8.
      return { colours->GetValue(3 * cell), colours->GetValue(3 * cell + 1), colours->GetValue(3 * cell + 2) };
    }
  }
  // Black can stand for "not drawn" because no tube in these tests is expected to be black.
  return { 0, 0, 0 };
}

/** A graph with a property: tube (1,2) labelled "Artery", tube (4,5) active. */
orva::TubeGraph::Pointer LabelledGraph()
{
  orva::TubeGraph::Pointer graph = tubegraphtest::MakeSmallGraph();
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  auto group = std::make_unique<TubeGraphProperty::LabelGroup>("Vessel Type");
  group->AddLabel("Artery", TubeGraphProperty::MakeColor(255, 0, 0));
  property->AddLabelGroup(std::move(group), 0);
  // The move above left the unique_ptr empty, so the group is looked up again in the property that
  // now owns it.
  TubeGraphProperty::LabelGroup * vessels = property->GetLabelGroupByName("Vessel Type");
  property->SetLabelOfTube(Tube(2, 1), vessels, vessels->labels[0].get());
  property->SetTubeActive(Tube(4, 5), true);
  graph->SetProperty(TubeGraphProperty::Key, property);
  return graph;
}

// Null when the graph has no property under the key or one of another type. The raw pointer is not
// an owner; the graph has to stay alive while it is used.
TubeGraphProperty * PropertyOf(orva::TubeGraph * graph)
{
  return dynamic_cast<TubeGraphProperty *>(graph->GetProperty(TubeGraphProperty::Key));
}

TEST(TubeGraphLines, OneLinePerVisibleTubeWithItsRadiiColourAndDescriptor)
{
  orva::TubeGraph::Pointer graph = LabelledGraph();
  vtkSmartPointer<vtkPolyData> lines = orva::MakeTubeGraphLines(*graph, PropertyOf(graph));
  EXPECT_EQ(lines->GetNumberOfLines(), 5);
  EXPECT_EQ(lines->GetNumberOfPoints(), 15);
  ASSERT_TRUE(lines->GetPointData()->GetScalars());
  EXPECT_STREQ(lines->GetPointData()->GetScalars()->GetName(), "Radius");
  EXPECT_DOUBLE_EQ(lines->GetPointData()->GetScalars()->GetTuple1(0), 1.0);
  EXPECT_EQ(orva::GetTubeOfCell(lines, 3), Tube(4, 2));
  // Five lines have the cells 0 to 4. Index 5 is just past the end and must give the error tube
  // instead of reading beyond the data.
  EXPECT_EQ(orva::GetTubeOfCell(lines, 5), orva::TubeGraph::ErrorTube());
  EXPECT_EQ(ColourOfTube(lines, Tube(1, 2)), (std::array<int, 3>{ 255, 0, 0 }));
  // The active tube is magenta, while tube (0,1), neither active nor labelled, has the default
  // grey.
  EXPECT_EQ(ColourOfTube(lines, Tube(4, 5)), (std::array<int, 3>{ 255, 0, 255 }));
  EXPECT_EQ(ColourOfTube(lines, Tube(0, 1)), (std::array<int, 3>{ 170, 170, 169 }));

  // Hidden labels leave their tubes out; without a property every tube is drawn in grey.
  TubeGraphProperty * property = PropertyOf(graph);
  property->SetLabelVisibility(property->GetLabelGroups()[0]->labels[0].get(), false);
  // The lines are built anew, as the poly data made before does not follow the property. Of the
  // five tubes only (1,2) has the hidden label, which leaves four.
  lines = orva::MakeTubeGraphLines(*graph, property);
  EXPECT_EQ(lines->GetNumberOfLines(), 4);
  EXPECT_EQ(ColourOfTube(lines, Tube(1, 2)), (std::array<int, 3>{ 0, 0, 0 }));
  lines = orva::MakeTubeGraphLines(*graph, nullptr);
  EXPECT_EQ(lines->GetNumberOfLines(), 5);
  // The same tube was magenta above. Activation is kept in the property, so without one it is grey
  // like the rest.
  EXPECT_EQ(ColourOfTube(lines, Tube(4, 5)), (std::array<int, 3>{ 170, 170, 169 }));
}

// Puts a labelled graph into a node and the node into a storage. Each test then makes a renderer
// for its kind of window and reads the mapper's output after PrepareRender, without drawing
// anything.
class TubeGraphMapperTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    graph = LabelledGraph();
    node->SetData(graph);
    storage->Add(node);
  }

  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  orva::DataNode::Pointer node = orva::DataNode::New();
  orva::TubeGraph::Pointer graph;
};

TEST_F(TubeGraphMapperTest, ThreeDimensionalWindowsDrawTubesOrLinesAndFollowTheProperty)
{
  orva::BaseRenderer::Pointer renderer = orva::BaseRenderer::New("tube graph 3d", orva::IRenderWindow::Standard3D);
  renderer->SetDataStorage(storage);
  renderer->PrepareRender();
  auto * mapper = dynamic_cast<orva::TubeGraphVtkMapper3D *>(renderer->GetMapper(node));
  ASSERT_TRUE(mapper);
  EXPECT_TRUE(mapper->GetActor()->GetVisibility());

  // Tubes: surfaces around the lines that still tell which tube each cell belongs to.
  mapper->GetVtkMapper()->GetInputAlgorithm()->Update();
  vtkPolyData * tubes = mapper->GetVtkMapper()->GetInput();
  // A tube surface may come as polygons or as triangle strips, so both are counted. More than five
  // cells means more than one per tube.
  EXPECT_GT(tubes->GetNumberOfPolys() + tubes->GetNumberOfStrips(), 5);
  EXPECT_EQ(ColourOfTube(tubes, Tube(1, 2)), (std::array<int, 3>{ 255, 0, 0 }));
  double bounds[6];
  tubes->GetBounds(bounds);
  // VTK orders the bounds as minimum and maximum of x, y and z, so index 5 is the largest z. The
  // tolerance leaves room for a round wall made of flat sides.
  EXPECT_NEAR(bounds[5], 1.0, 0.05); // the wall, a radius above the centre lines

  // A change of the property is drawn at the next render.
  TubeGraphProperty * property = PropertyOf(graph);
  property->DeactivateAllTubes();
  renderer->PrepareRender();
  // No window draws here, so nothing pulls data through the VTK pipeline. It has to be run by hand
  // before the input is read, or the old cells could still be there.
  mapper->GetVtkMapper()->GetInputAlgorithm()->Update();
  EXPECT_EQ(ColourOfTube(mapper->GetVtkMapper()->GetInput(), Tube(4, 5)), (std::array<int, 3>{ 170, 170, 169 }));

  // Centre lines on request; "visible" hides.
  node->SetBoolProperty(orva::TubeGraphVtkMapper3D::DrawTubesKey, false);
  node->SetFloatProperty("line width", 3.0f);
  renderer->PrepareRender();
  // A comparison of pointers: the mapper gets the very lines object, with no tube surface built in
  // between.
  EXPECT_EQ(mapper->GetVtkMapper()->GetInput(), mapper->GetPolyData().GetLines());
  EXPECT_EQ(mapper->GetVtkMapper()->GetInput()->GetNumberOfLines(), 5);
  node->SetVisibility(false);
  renderer->PrepareRender();
  // Hiding acts on the actor, so the same mapper is asked again after another PrepareRender.
  EXPECT_FALSE(mapper->GetActor()->GetVisibility());
}

// Looks along the axial direction at the graph's own geometry, so the slice shown lies within the
// graph's bounds and has tubes to cut.
TEST_F(TubeGraphMapperTest, SliceWindowsDrawTheOutlinesOfTheTubesOnTheSlice)
{
  orva::BaseRenderer::Pointer renderer = orva::BaseRenderer::New("tube graph axial", orva::IRenderWindow::Standard2D);
  renderer->SetDataStorage(storage);
  renderer->GetSliceNavigationController()->SetDefaultViewDirection(orva::SliceNavigationController::Axial);
  renderer->InitializeView(graph->GetGeometry(), true);
  renderer->PrepareRender();
  auto * mapper = dynamic_cast<orva::TubeGraphVtkMapper2D *>(renderer->GetMapper(node));
  ASSERT_TRUE(mapper);
  ASSERT_TRUE(mapper->GetActor()->GetVisibility());
  mapper->GetVtkMapper()->GetInputAlgorithm()->Update();
  vtkPolyData * outlines = mapper->GetVtkMapper()->GetInput();
  EXPECT_GT(outlines->GetNumberOfLines(), 0);
  // The lookup needs both the colour and the tube descriptor of a cell, so this also shows that
  // the cell data survive the cut through the surfaces.
  EXPECT_EQ(ColourOfTube(outlines, Tube(1, 2)), (std::array<int, 3>{ 255, 0, 0 }));
}

} // namespace
