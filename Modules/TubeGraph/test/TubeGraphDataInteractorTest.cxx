// The tube graph interactor in the four standard windows (offscreen): Shift and a left click on a
// tube of the 3-D window select tubes as the activation mode says, or choose a new root, as the
// action mode says; and the ray picking it is built on.
#include "QorvaStdMultiWidget.h"
#include "orvaDispatcher.h"
#include "orvaRenderWindowTesting.h"
#include "orvaRenderingManager.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaTubeGraphDataInteractor.h"
#include "orvaTubeGraphPicking.h"
#include "orvaTubeGraphProperty.h"

#include "TubeGraphTestData.h"

#include "nubModuleRegistry.h"

#include <QTest>

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

using orva::TubeGraphDataInteractor;
using orva::TubeGraphProperty;
using tubegraphtest::Tube;
using Activation = TubeGraphDataInteractor::ActivationMode;
using Action = TubeGraphDataInteractor::ActionMode;

/** Tubes as a set, each with its smaller id first. */
std::set<Tube> Sorted(const std::vector<Tube> & tubes)
{
  std::set<Tube> sorted;
  for (const Tube & tube : tubes)
  {
    sorted.insert(tube.first < tube.second ? tube : Tube(tube.second, tube.first));
  }
  return sorted;
}

orva::Point3D At(double x, double y, double z)
{
  orva::Point3D point;
  point[0] = x;
  point[1] = y;
  point[2] = z;
  return point;
}

/** The small graph in the four windows, the 3-D camera looking straight down on it. */
class TubeGraphInteraction : public ::testing::Test
{
protected:
  void SetUp() override
  {
    node->SetName("tubes");
    node->SetData(graph);
    storage->Add(node);
    widget.resize(800, 600);
    widget.SetDataStorage(storage);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
    vtkCamera * camera = Window("3d")->GetRenderer()->GetVtkRenderer()->GetActiveCamera();
    camera->SetFocalPoint(15.0, -5.0, 0.0);
    camera->SetPosition(15.0, -5.0, 150.0);
    camera->SetViewUp(0.0, 1.0, 0.0);

    const nub::Module * module = nub::ModuleRegistry::GetModule("OrvaTubeGraph");
    ASSERT_TRUE(module);
    ASSERT_TRUE(interactor->LoadStateMachine("TubeGraphInteraction.xml", module));
    ASSERT_TRUE(interactor->SetEventConfig("TubeGraphConfig.xml", module));
    interactor->SetDataNode(node);
  }

  QorvaRenderWindow * Window(const char * name) const { return widget.GetRenderWindow(QString::fromLatin1(name)); }

  /** Shift and a left click in the window at a world point. */
  void ClickAt(const orva::Point3D & world, const char * window = "3d", Qt::KeyboardModifiers modifiers = Qt::ShiftModifier)
  {
    QorvaRenderWindow * target = Window(window);
    tarvic::testing::Click(target, tarvic::testing::DisplayPosition(target, world), modifiers);
  }
  /** Shift and a left click in the 3-D window on the middle of a tube. */
  void Pick(const Tube & tube)
  {
    const orva::Point3D a = graph->GetVertex(tube.first).GetTubeElement().coordinates;
    const orva::Point3D b = graph->GetVertex(tube.second).GetTubeElement().coordinates;
    ClickAt(At((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0.0));
  }

  TubeGraphProperty * Property() const
  {
    return dynamic_cast<TubeGraphProperty *>(graph->GetProperty(TubeGraphProperty::Key));
  }
  std::set<Tube> Active() const { return Property() ? Sorted(Property()->GetActiveTubes()) : std::set<Tube>(); }

  orva::TubeGraph::Pointer graph = tubegraphtest::MakeSmallGraph();
  orva::DataNode::Pointer node = orva::DataNode::New();
  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  TubeGraphDataInteractor::Pointer interactor = TubeGraphDataInteractor::New();
  QorvaStdMultiWidget widget;
};

TEST_F(TubeGraphInteraction, EachActivationModeSelectsItsTubes)
{
  struct Case
  {
    Activation mode;
    std::vector<Tube> picks;
    std::set<Tube> active;
  };
  const Case cases[] = {
    { TubeGraphDataInteractor::None, { Tube(2, 3) }, {} },
    { TubeGraphDataInteractor::Single, { Tube(2, 3) }, { Tube(2, 3) } },
    { TubeGraphDataInteractor::Single, { Tube(2, 3), Tube(4, 5) }, { Tube(4, 5) } },
    { TubeGraphDataInteractor::Single, { Tube(2, 3), Tube(2, 3) }, {} }, // the one selected tube again
    { TubeGraphDataInteractor::ToRoot, { Tube(4, 5) }, { Tube(0, 1), Tube(1, 2), Tube(2, 4), Tube(4, 5) } },
    { TubeGraphDataInteractor::ToPeriphery, { Tube(1, 2) }, { Tube(1, 2), Tube(2, 3), Tube(2, 4), Tube(4, 5) } },
    { TubeGraphDataInteractor::ToPeriphery, { Tube(4, 5), Tube(2, 3) }, { Tube(2, 3) } },
    { TubeGraphDataInteractor::Points, { Tube(0, 1) }, { Tube(0, 1) } },
    { TubeGraphDataInteractor::Points, { Tube(0, 1), Tube(4, 5) }, { Tube(0, 1), Tube(1, 2), Tube(2, 4), Tube(4, 5) } },
    { TubeGraphDataInteractor::Points, { Tube(2, 3), Tube(4, 5), Tube(0, 1) }, { Tube(0, 1) } }, // a third starts anew
    { TubeGraphDataInteractor::Multiple, { Tube(2, 3), Tube(4, 5), Tube(0, 1), Tube(2, 3) }, { Tube(0, 1), Tube(4, 5) } },
  };
  for (const Action action : { TubeGraphDataInteractor::AttributationMode, TubeGraphDataInteractor::EditMode })
  {
    interactor->SetActionMode(action);
    for (const Case & c : cases)
    {
      if (Property())
      {
        Property()->DeactivateAllTubes();
      }
      interactor->SetActivationMode(c.mode);
      interactor->ResetPickedTubes();
      for (const Tube & tube : c.picks)
      {
        Pick(tube);
      }
      EXPECT_EQ(Active(), c.active) << "action " << action << ", activation " << c.mode << ", " << c.picks.size()
                                    << " picks";
      if (c.mode != TubeGraphDataInteractor::None)
      {
        EXPECT_EQ(interactor->GetLastPickedTube(), c.picks.back());
      }
    }
  }
  // The graph had no property: the first pick made one and set it on the graph.
  EXPECT_TRUE(Property());
}

TEST_F(TubeGraphInteraction, AnnotatingSelectsOneTubeAndReadingSelectsNothing)
{
  interactor->SetActivationMode(TubeGraphDataInteractor::Multiple);
  interactor->SetActionMode(TubeGraphDataInteractor::AnnotationMode);
  Pick(Tube(2, 3));
  Pick(Tube(4, 5));
  EXPECT_EQ(Active(), std::set<Tube>{ Tube(4, 5) });

  interactor->SetActivationMode(TubeGraphDataInteractor::None);
  Pick(Tube(2, 3));
  EXPECT_EQ(Active(), std::set<Tube>{ Tube(4, 5) });

  interactor->SetActivationMode(TubeGraphDataInteractor::ToRoot);
  interactor->SetActionMode(TubeGraphDataInteractor::InformationMode);
  Pick(Tube(2, 3));
  EXPECT_EQ(Active(), std::set<Tube>{ Tube(4, 5) });
  EXPECT_EQ(interactor->GetLastPickedTube(), orva::TubeGraph::ErrorTube());
}

TEST_F(TubeGraphInteraction, ChoosingARootMakesThePickedTubeTheRootWithItsOpenEndFirst)
{
  interactor->SetActivationMode(TubeGraphDataInteractor::Single);
  interactor->SetActionMode(TubeGraphDataInteractor::RootMode);
  Pick(Tube(4, 5));
  EXPECT_EQ(graph->GetRootTube(), Tube(5, 4)); // 5 ends the vessel
  EXPECT_EQ(Active(), std::set<Tube>{}) << "choosing the root selects nothing";
  Pick(Tube(2, 4));
  EXPECT_EQ(graph->GetRootTube(), Tube(4, 2)); // no open end: the end nearer the old root first

  // The path to the root now runs to the new root.
  interactor->SetActionMode(TubeGraphDataInteractor::AttributationMode);
  interactor->SetActivationMode(TubeGraphDataInteractor::ToRoot);
  Pick(Tube(0, 1));
  EXPECT_EQ(Active(), (std::set<Tube>{ Tube(0, 1), Tube(1, 2), Tube(2, 4) }));
}

TEST_F(TubeGraphInteraction, OnlyShiftClicksOnShownTubesOfTheThreeDWindowPick)
{
  interactor->SetActivationMode(TubeGraphDataInteractor::Multiple);
  const orva::Point3D onTube = At(25.0, 0.0, 0.0);
  ClickAt(onTube, "3d", Qt::NoModifier); // navigation
  ClickAt(onTube, "axial");              // a slice window
  ClickAt(At(25.0, -5.0, 0.0));          // between two tubes
  EXPECT_EQ(Active(), std::set<Tube>{});
  ClickAt(At(25.0, 1.4, 0.0)); // beside the wall, within the tolerance
  EXPECT_EQ(Active(), std::set<Tube>{ Tube(2, 3) });

  // A tube whose label is hidden is not drawn and cannot be picked.
  auto group = std::make_unique<TubeGraphProperty::LabelGroup>("Vessel Type");
  group->AddLabel("Vein", TubeGraphProperty::MakeColor(0, 0, 255), false);
  Property()->AddLabelGroup(std::move(group), 0);
  TubeGraphProperty::LabelGroup * vessels = Property()->GetLabelGroupByName("Vessel Type");
  Property()->SetLabelOfTube(Tube(4, 5), vessels, Property()->GetLabelByName(vessels, "Vein"));
  Pick(Tube(4, 5));
  EXPECT_EQ(Active(), std::set<Tube>{ Tube(2, 3) });
}

TEST_F(TubeGraphInteraction, ResettingOrChangingAModeForgetsTheFirstPointOfAPath)
{
  interactor->SetActivationMode(TubeGraphDataInteractor::Points);
  Pick(Tube(0, 1));
  ASSERT_EQ(interactor->GetCurrentState(), "PathStarted");
  interactor->ResetPickedTubes();
  EXPECT_EQ(interactor->GetLastPickedTube(), orva::TubeGraph::ErrorTube());
  EXPECT_EQ(Active(), std::set<Tube>{ Tube(0, 1) }) << "the selection stays";
  Pick(Tube(4, 5));
  EXPECT_EQ(Active(), std::set<Tube>{ Tube(4, 5) }) << "a new first point";

  interactor->SetActionMode(TubeGraphDataInteractor::EditMode);
  EXPECT_EQ(interactor->GetCurrentState(), "Ready");
  Pick(Tube(2, 3));
  Pick(Tube(0, 1));
  EXPECT_EQ(Active(), (std::set<Tube>{ Tube(0, 1), Tube(1, 2), Tube(2, 3) }));

  // Values outside the modes are refused.
  interactor->SetActivationMode(static_cast<Activation>(6));
  interactor->SetActionMode(static_cast<Action>(-1));
  EXPECT_EQ(interactor->GetActivationMode(), TubeGraphDataInteractor::Points);
  EXPECT_EQ(interactor->GetActionMode(), TubeGraphDataInteractor::EditMode);
}

TEST(TubeGraphPicking, ARayMeetsTheNearestShownTubeWithinItsRadiusAndTheTolerance)
{
  orva::TubeGraph::Pointer graph = tubegraphtest::MakeSmallGraph();
  const orva::Vector3D down = At(0.0, 0.0, -1.0) - At(0.0, 0.0, 0.0);
  struct Case
  {
    orva::Point3D origin;
    orva::Vector3D direction;
    double tolerance;
    Tube expected;
  };
  const Tube none = orva::TubeGraph::ErrorTube();
  const Case cases[] = {
    { At(5.0, 0.9, 50.0), down, 0.0, Tube(0, 1) }, // inside the wall (radius 1)
    { At(5.0, 1.5, 50.0), down, 0.0, none },       // beside it
    { At(5.0, 1.5, 50.0), down, 0.6, Tube(0, 1) }, // beside it, within the tolerance
    { At(5.0, 0.0, -50.0), down, 0.0, none },      // the tube lies behind the origin
    { At(20.0, -5.0, 50.0), down, 0.0, Tube(2, 4) },
    // Along the x axis from the left: the first tube met is the nearest.
    { At(-50.0, 0.0, 0.0), At(1.0, 0.0, 0.0) - At(0.0, 0.0, 0.0), 0.0, Tube(0, 1) },
    { At(5.0, 0.0, 50.0), At(0.0, 0.0, 0.0) - At(0.0, 0.0, 0.0), 0.0, none }, // no direction
  };
  for (const Case & c : cases)
  {
    const orva::TubePick pick = orva::PickTubeOnRay(*graph, nullptr, c.origin, c.direction, c.tolerance);
    EXPECT_EQ(Sorted({ pick.tube }), Sorted({ c.expected })) << c.origin << " " << c.direction;
  }
  const orva::TubePick fromLeft = orva::PickTubeOnRay(*graph, nullptr, At(-50.0, 0.0, 0.0),
                                                      At(1.0, 0.0, 0.0) - At(0.0, 0.0, 0.0), 0.0);
  EXPECT_NEAR(fromLeft.depth, 49.0, 1e-9) << "entered at the wall around vertex 0";

  // A hidden tube lets the ray through to the one behind it.
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  auto group = std::make_unique<TubeGraphProperty::LabelGroup>("Status");
  group->AddLabel("hidden", TubeGraphProperty::MakeColor(0, 0, 0), false);
  property->AddLabelGroup(std::move(group), 0);
  TubeGraphProperty::LabelGroup * status = property->GetLabelGroupByName("Status");
  property->SetLabelOfTube(Tube(0, 1), status, property->GetLabelByName(status, "hidden"));
  EXPECT_EQ(
    Sorted({ orva::PickTubeOnRay(*graph, property, At(-50.0, 0.0, 0.0), At(1.0, 0.0, 0.0) - At(0.0, 0.0, 0.0), 0.0).tube }),
    Sorted({ Tube(1, 2) }));
}

} // namespace
