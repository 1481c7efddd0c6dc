/*
 * Checks how update and view requests travel from the process-wide rendering manager to its
 * registered windows, using windows that draw nothing and just count calls. The fixture owns one
 * 2D and one 3D window; a test registers what it needs, sends a request and compares the counters.
 * The view tests fill a storage with points and images, and the box that reaches a window shows
 * which data was taken in. Because the manager outlives a single test, windows have to be
 * unregistered before the fixture goes, and a substituted manager has to be taken out again.
 */
#include "orvaDataNode.h"
#include "orvaImage.h"
#include "orvaNodePredicateDataType.h"
#include "orvaPointSet.h"
#include "orvaReferenceGeometry.h"
#include "orvaRenderingManager.h"
#include "orvaStandaloneDataStorage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/** A render window that records what it was asked to do. */
class RecordingWindow : public orva::IRenderWindow
{
public:
  RecordingWindow(const std::string & name, MapperId mapper)
    : m_Name(name)
    , m_Mapper(mapper)
  {
  }
  std::string GetName() const override { return m_Name; }
  MapperId GetMapperId() const override { return m_Mapper; }
  void RequestUpdate() override { ++requests; }
  void ForceImmediateUpdate() override { ++immediate; }
  void InitializeView(const orva::BaseGeometry * geometry, bool resetCamera) override
  {
    ++initialisations;
    lastReset = resetCamera;
    hadGeometry = geometry != nullptr;
    // A null geometry leaves lastBox at its earlier value, so hadGeometry has to be checked before
    // the box means anything.
    if (geometry)
    {
      // The box is kept by value, so it can be compared after the call without the geometry still
      // existing.
      lastBox = geometry->GetBoundingBoxInWorld();
    }
  }

  int requests = 0, immediate = 0, initialisations = 0;
  bool lastReset = false, hadGeometry = false;
  orva::BoundsArray lastBox{};

private:
  std::string m_Name;
  MapperId m_Mapper;
};

/** Registers windows with the process's manager for one test and removes them again. */
class RenderingManagerTest : public ::testing::Test
{
protected:
  // The manager holds pointers to members of this fixture, so they must be gone before the fixture
  // is destroyed. Both windows are removed even if the test registered one or none; removing an
  // unknown window therefore has to be harmless.
  void TearDown() override
  {
    for (auto * window : { &axial, &threeD })
    {
      orva::RenderingManager::GetInstance()->RemoveRenderWindow(window);
    }
  }
  // GoogleTest builds a new fixture for each test, so the counters start at zero every time.
  RecordingWindow axial{ "axial", orva::IRenderWindow::Standard2D };
  RecordingWindow threeD{ "3d", orva::IRenderWindow::Standard3D };
};

TEST_F(RenderingManagerTest, WithoutWindowsRequestsDoNothing)
{
  orva::RenderingManager::Pointer manager = orva::RenderingManager::GetInstance();
  // Holds only if the tests that ran before in this process took their windows out again.
  EXPECT_TRUE(manager->GetAllRegisteredRenderWindows().empty());
  manager->RequestUpdateAll(orva::RenderingManager::REQUEST_UPDATE_ALL);
  auto storage = orva::StandaloneDataStorage::New();
  EXPECT_FALSE(manager->InitializeViewsByBoundingObjects(storage)); // nothing to show
  EXPECT_FALSE(manager->InitializeViewsByBoundingObjects(nullptr));
  EXPECT_EQ(manager.GetPointer(), orva::RenderingManager::GetInstance());
}

TEST_F(RenderingManagerTest, RequestsReachTheWindowsOfTheirKind)
{
  auto * manager = orva::RenderingManager::GetInstance();
  manager->AddRenderWindow(&axial);
  manager->AddRenderWindow(&threeD);
  // A second entry would show twice: in the size below, and as two requests from a single
  // RequestUpdateAll.
  manager->AddRenderWindow(&axial); // once only
  EXPECT_EQ(manager->GetAllRegisteredRenderWindows().size(), 2u);

  manager->RequestUpdateAll(); // request type 0: all windows
  EXPECT_EQ(axial.requests, 1);
  EXPECT_EQ(threeD.requests, 1);
  // The 2D request raises axial from 1 to 2 and leaves threeD at 1; the forced 3D update counts in
  // immediate and not in requests.
  manager->RequestUpdateAll(orva::RenderingManager::REQUEST_UPDATE_2DWINDOWS);
  manager->ForceImmediateUpdateAll(orva::RenderingManager::REQUEST_UPDATE_3DWINDOWS);
  EXPECT_EQ(axial.requests, 2);
  EXPECT_EQ(threeD.requests, 1);
  EXPECT_EQ(threeD.immediate, 1);

  manager->RemoveRenderWindow(&axial);
  // Asking for an unregistered window directly must be ignored as well: axial stays at 2, while
  // the following call takes threeD from 1 to 2.
  manager->RequestUpdate(&axial); // no longer registered
  manager->RequestUpdateAll();
  EXPECT_EQ(axial.requests, 2);
  EXPECT_EQ(threeD.requests, 2);
}

TEST_F(RenderingManagerTest, ReinitialisesToTheVisibleDataOfAStorage)
{
  auto * manager = orva::RenderingManager::GetInstance();
  manager->AddRenderWindow(&axial);
  manager->AddRenderWindow(&threeD);

  auto storage = orva::StandaloneDataStorage::New();
  // Returns the node after it was added, so a caller can still set the properties that keep it out
  // of the box.
  auto addPoint = [&](double x, double y, double z) {
    auto points = orva::PointSet::New();
    orva::Point3D p;
    p[0] = x;
    p[1] = y;
    p[2] = z;
    points->InsertPoint(p);
    auto node = orva::DataNode::New();
    node->SetData(points);
    storage->Add(node);
    return node;
  };
  addPoint(0, 0, 0);
  addPoint(10, 20, 30);
  // This point and the next lie far outside the other two, so either one slipping in would show: x
  // would start at -100, or y would end at 500.
  addPoint(-100, 0, 0)->SetBoolProperty("includeInBoundingBox", false);
  addPoint(0, 500, 0)->SetVisibility(false);

  EXPECT_TRUE(manager->InitializeViewsByBoundingObjects(storage));
  for (const RecordingWindow * window : { &axial, &threeD })
  {
    EXPECT_EQ(window->initialisations, 1);
    EXPECT_TRUE(window->hadGeometry);
    EXPECT_TRUE(window->lastReset);
    // The order is min and max per axis: (0, 0, 0) and (10, 20, 30) give x 0 to 10, y 0 to 20, z 0
    // to 30.
    EXPECT_EQ(window->lastBox, (orva::BoundsArray{ { 0, 10, 0, 20, 0, 30 } }));
    EXPECT_EQ(window->requests, 1); // re-initialising also redraws
  }
  // Without a geometry the result is false, yet the windows of the requested kind are still
  // initialised: threeD goes from 1 to 2, axial stays at 1.
  EXPECT_FALSE(manager->InitializeViews(nullptr, orva::RenderingManager::REQUEST_UPDATE_3DWINDOWS, false));
  EXPECT_EQ(threeD.initialisations, 2);
  EXPECT_FALSE(threeD.hadGeometry);
  EXPECT_EQ(axial.initialisations, 1);
}

TEST_F(RenderingManagerTest, ReinitialisesInTheFrameOfTheFirstVisibleImageWidenedToWholeVoxels)
{
  auto * manager = orva::RenderingManager::GetInstance();
  manager->AddRenderWindow(&axial);
  auto storage = orva::StandaloneDataStorage::New();
  auto addNode = [&](orva::BaseData * data) {
    auto node = orva::DataNode::New();
    node->SetData(data);
    storage->Add(node);
    return node;
  };
  // A point beyond the image, and an image turned by 90 degrees about z with 2 mm voxels.
  auto points = orva::PointSet::New();
  // In the turned image, index x runs along world +y and index y along world -x, in steps of 2 mm.
  // World (3, -4.5, 1) thus becomes index (-4.5 / 2, -3 / 2, 1 / 2).
  orva::Point3D outside;
  outside[0] = 3.0;
  outside[1] = -4.5;
  outside[2] = 1.0;
  points->InsertPoint(outside);
  addNode(points);
  auto image = orva::Image::New();
  // With voxel centres at whole indices, 4 x 3 x 2 voxels span -0.5 to 3.5, -0.5 to 2.5 and -0.5
  // to 1.5. The point pulls x down to the edge at -2.5 and y to -1.5, which is already an edge; z
  // does not grow.
  const unsigned int sizes[3] = { 4, 3, 2 };
  image->Initialize(orva::PixelType(), 3, sizes);
  orva::Matrix3D turn;
  turn.Fill(0.0);
  turn(0, 1) = -1.0;
  turn(1, 0) = 1.0;
  turn(2, 2) = 1.0;
  orva::Vector3D spacing;
  spacing.Fill(2.0);
  image->GetGeometry(0)->SetDirection(turn);
  image->GetGeometry(0)->SetSpacing(spacing);
  orva::DataNode::Pointer hidden = addNode(image->Clone());
  hidden->SetVisibility(false); // a hidden image gives no frame
  addNode(image);

  orva::BaseGeometry::Pointer frame = orva::ComputeVisibleReferenceGeometry3D(*storage);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetDirection(), turn);
  EXPECT_EQ(frame->GetSpacing(), spacing);
  // The point lies at index (-2.25, -1.5, 0.5): the bounds grow to the voxel edges around it.
  EXPECT_EQ(frame->GetBounds(), (orva::BoundsArray{ { -2.5, 3.5, -1.5, 2.5, -0.5, 1.5 } }));

  // The views must get the same frame as the free function computes, so both are compared by their
  // world box.
  EXPECT_TRUE(manager->InitializeViewsByBoundingObjects(storage));
  EXPECT_EQ(axial.lastBox, frame->GetBoundingBoxInWorld());

  // Without an image the frame is the world box of the data.
  storage->Remove(storage->GetNode(orva::NodePredicateDataType::New("Image")));
  // GetNode gives one node at a time and the storage holds two images, the hidden copy and the
  // visible one, hence the second removal.
  storage->Remove(storage->GetNode(orva::NodePredicateDataType::New("Image")));
  frame = orva::ComputeVisibleReferenceGeometry3D(*storage);
  ASSERT_TRUE(frame);
  // A single point gives a box without extent, min equal to max on each axis, and that still
  // counts as a valid frame.
  EXPECT_EQ(frame->GetBounds(), (orva::BoundsArray{ { 3.0, 3.0, -4.5, -4.5, 1.0, 1.0 } }));
  EXPECT_EQ(frame->GetSpacing()[0], 1.0);
}

TEST_F(RenderingManagerTest, AReplacedManagerKeepsTheWindows)
{
  class CountingManager : public orva::RenderingManager
  {
  public:
    static Pointer Make()
    {
      Pointer manager = new CountingManager;
      // The object comes out of new with a reference of its own; dropping it once the smart
      // pointer holds another leaves that pointer as sole owner.
      manager->UnRegister();
      return manager;
    }
    void RequestUpdateAll(RequestType type) override
    {
      ++calls;
      // Passing the call on keeps the windows served, so the test can check both the count here
      // and the request that arrives at threeD.
      RenderingManager::RequestUpdateAll(type);
    }
    int calls = 0;
  };
  // Registered with the old manager and never again, so any request that reaches threeD later
  // proves that SetInstance carried the list over.
  orva::RenderingManager::GetInstance()->AddRenderWindow(&threeD);
  auto replacement = CountingManager::Make();
  orva::RenderingManager::SetInstance(replacement);
  orva::RenderingManager::GetInstance()->RequestUpdateAll();
  EXPECT_EQ(static_cast<CountingManager *>(replacement.GetPointer())->calls, 1);
  EXPECT_EQ(threeD.requests, 1);
  // Null drops the replacement, and the next GetInstance yields another manager that still knows
  // the window. This also keeps later tests from running on the counting class.
  orva::RenderingManager::SetInstance(nullptr);
  EXPECT_NE(orva::RenderingManager::GetInstance(), replacement.GetPointer());
  EXPECT_TRUE(orva::RenderingManager::GetInstance()->IsRegistered(&threeD));
}

} // namespace
