// The tube graph's visualisation information: active tubes, label groups and the labels of tubes,
// annotations, how tubes are drawn, and what the property does with things that are not its own.
#include "TubeGraphTestData.h"

#include "orvaTubeGraphProperty.h"

#include <gtest/gtest.h>

namespace
{

using orva::TubeGraphProperty;
using tubegraphtest::Tube;
using Tubes = std::vector<Tube>;
using LabelGroup = TubeGraphProperty::LabelGroup;

// Components are given on the 0 to 255 scale. Going through MakeColor lets the expected colours
// compare equal to those the property hands back.
orva::Color Rgb(float r, float g, float b)
{
  return TubeGraphProperty::MakeColor(r, g, b);
}

// A fresh group on each call, so two results carry the same names and colours but are different
// objects. The tests use the second one as a group the property does not own.
std::unique_ptr<LabelGroup> VesselTypes()
{
  auto group = std::make_unique<LabelGroup>("Vessel Type");
  group->AddLabel("Undefined", Rgb(170, 170, 169));
  group->AddLabel("Artery", Rgb(255, 0, 0));
  group->AddLabel("Portal Vein", Rgb(0, 0, 125));
  return group;
}

std::unique_ptr<LabelGroup> Resection()
{
  auto group = std::make_unique<LabelGroup>("Resection Status");
  group->AddLabel("to be resected", Rgb(255, 0, 0));
  group->AddLabel("area at risk", Rgb(255, 255, 0));
  return group;
}

TEST(TubeGraphProperty, ActiveTubesKeepTheirOrderWhateverTheOrderOfTheirIds)
{
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  const itk::ModifiedTimeType start = property->GetMTime();
  // No graph is involved here: the property takes tube ids as they come and does not ask whether
  // such a tube exists.
  property->SetTubeActive(Tube(2, 1), true);
  // Tube(1, 2) is the already active Tube(2, 1) with its ids swapped, so only two of these three
  // are new. The earlier entry keeps its place and its spelling, which gives (2,1), (4,5), (0,1).
  property->SetTubesActive({ Tube(4, 5), Tube(1, 2), Tube(0, 1) });
  EXPECT_GT(property->GetMTime(), start);
  EXPECT_EQ(property->GetActiveTubes(), (Tubes{ { 2, 1 }, { 4, 5 }, { 0, 1 } }));
  EXPECT_TRUE(property->IsTubeActive(Tube(5, 4)));

  // Calls that change nothing must leave the modification time alone. The first repeats an active
  // tube, the second switches off one that was never active.
  const itk::ModifiedTimeType before = property->GetMTime();
  property->SetTubeActive(Tube(1, 2), true); // already active: no change
  property->SetTubeActive(Tube(3, 2), false);
  EXPECT_EQ(property->GetMTime(), before);

  property->SetTubeActive(Tube(5, 4), false);
  EXPECT_EQ(property->GetActiveTubes(), (Tubes{ { 2, 1 }, { 0, 1 } }));
  property->DeactivateAllTubes();
  EXPECT_EQ(property->GetNumberOfActiveTubes(), 0u);
  EXPECT_FALSE(property->IsTubeActive(Tube(1, 2)));
}

TEST(TubeGraphProperty, LabelGroupsAreOwnedOrderedAndFoundByName)
{
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  property->AddLabelGroup(VesselTypes(), 0);
  // Inserted at position 0 again, this group pushes "Vessel Type" back to position 1.
  property->AddLabelGroup(Resection(), 0);
  property->AddLabelGroup(std::make_unique<LabelGroup>("Segments (Portal)"), 99); // beyond the end: appended
  // A null group is ignored, so the count below stays at three.
  property->AddLabelGroup(nullptr, 0);
  ASSERT_EQ(property->GetNumberOfLabelGroups(), 3u);
  std::vector<std::string> names;
  for (const LabelGroup * group : property->GetLabelGroups())
  {
    names.push_back(group->name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{ "Resection Status", "Vessel Type", "Segments (Portal)" }));

  LabelGroup * vessels = property->GetLabelGroupByName("Vessel Type");
  ASSERT_TRUE(vessels);
  TubeGraphProperty::Label * artery = property->GetLabelByName(vessels, "Artery");
  ASSERT_TRUE(artery);
  EXPECT_EQ(artery->color, Rgb(255, 0, 0));
  EXPECT_TRUE(artery->isVisible);

  // Failed lookups answer null.
  EXPECT_FALSE(property->GetLabelGroupByName("vessel type"));
  // Names are compared with their case, for labels as well as for groups.
  EXPECT_FALSE(property->GetLabelByName(vessels, "artery"));
  EXPECT_FALSE(property->GetLabelByName(nullptr, "Artery"));
  // This group has the same name and labels as the owned one. It is still refused, because a group
  // is recognised by its address and not by its name.
  const std::unique_ptr<LabelGroup> stranger = VesselTypes();
  EXPECT_FALSE(property->GetLabelByName(stranger.get(), "Artery"));

  property->RemoveLabelGroup(property->GetLabelGroupByName("Resection Status"));
  // Neither the stranger nor null removes anything. Only "Resection Status" goes, which leaves two
  // of the three groups.
  property->RemoveLabelGroup(stranger.get());
  property->RemoveLabelGroup(nullptr);
  EXPECT_EQ(property->GetNumberOfLabelGroups(), 2u);
  // The pointer fetched earlier still names the same group: removing a neighbour moves a group up
  // in the list but does not replace the object.
  EXPECT_EQ(property->GetLabelGroups().front(), vessels);
}

TEST(TubeGraphProperty, LabelsGoToTheActiveTubesAndDecideHowTubesAreDrawn)
{
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  property->AddLabelGroup(VesselTypes(), 0);
  property->AddLabelGroup(Resection(), 1);
  LabelGroup * vessels = property->GetLabelGroupByName("Vessel Type");
  LabelGroup * resection = property->GetLabelGroupByName("Resection Status");
  TubeGraphProperty::Label * artery = property->GetLabelByName(vessels, "Artery");
  TubeGraphProperty::Label * risk = property->GetLabelByName(resection, "area at risk");

  // A tube without activation or label falls back to the default colour.
  EXPECT_EQ(property->GetColorOfTube(Tube(1, 2)), TubeGraphProperty::GetDefaultTubeColor());
  property->SetTubesActive({ Tube(1, 2), Tube(2, 3) });
  EXPECT_EQ(property->GetColorOfTube(Tube(2, 1)), TubeGraphProperty::GetActivationColor());
  property->SetLabelForActivatedTubes(vessels, artery);
  property->SetLabelForActivatedTubes(vessels, risk); // a label of another group: nothing
  // Labels outlive the activation that assigned them. Switching the tubes off also keeps the
  // activation colour out of the colour checks that follow.
  property->DeactivateAllTubes();
  EXPECT_EQ(property->GetLabelOfTube(Tube(2, 1), vessels), artery);
  EXPECT_FALSE(property->GetLabelOfTube(Tube(2, 1), resection));
  EXPECT_FALSE(property->GetLabelOfTube(Tube(0, 1), vessels));
  EXPECT_EQ(property->GetColorOfTube(Tube(2, 1)), Rgb(255, 0, 0));

  // The last group where a tube has a label colours it; a hidden label hides it.
  property->SetLabelOfTube(Tube(3, 2), resection, risk);
  // Tube (2,3) now has "Artery" in group 0 and "area at risk" in group 1. The later group wins, so
  // it is yellow, while (1,2) with only "Artery" stays red.
  EXPECT_EQ(property->GetColorOfTube(Tube(2, 3)), Rgb(255, 255, 0));
  EXPECT_EQ(property->GetColorOfTube(Tube(1, 2)), Rgb(255, 0, 0));
  // Tubes refer to their label rather than keeping a colour of their own, so recolouring the label
  // recolours its tubes at once.
  property->SetLabelColor(artery, Rgb(200, 10, 10));
  EXPECT_EQ(property->GetColorOfTube(Tube(1, 2)), Rgb(200, 10, 10));
  property->SetLabelVisibility(artery, false);
  EXPECT_FALSE(property->IsTubeVisible(Tube(1, 2)));
  // Visibility does not follow the rule for colours: (2,3) is coloured by the visible "area at
  // risk", yet its hidden "Artery" label is enough to hide it.
  EXPECT_FALSE(property->IsTubeVisible(Tube(2, 3)));
  EXPECT_TRUE(property->IsTubeVisible(Tube(0, 1)));

  // Labels of a label group go with it.
  property->RemoveLabelGroup(vessels);
  // The hidden label went with its group, so the tube shows again. The pointers vessels and artery
  // are dangling from here on and must not be used.
  EXPECT_TRUE(property->IsTubeVisible(Tube(1, 2)));
  EXPECT_EQ(property->GetColorOfTube(Tube(1, 2)), TubeGraphProperty::GetDefaultTubeColor());
  EXPECT_EQ(property->GetColorOfTube(Tube(2, 3)), Rgb(255, 255, 0));
  // A null label takes away the tube's label in that group.
  property->SetLabelOfTube(Tube(2, 3), resection, nullptr);
  EXPECT_EQ(property->GetColorOfTube(Tube(2, 3)), TubeGraphProperty::GetDefaultTubeColor());
}

TEST(TubeGraphProperty, LabelsAndGroupsThatAreNotItsOwnChangeNothing)
{
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  property->AddLabelGroup(VesselTypes(), 0);
  // One tube has to be active, or SetLabelForActivatedTubes would have nothing to label and the
  // test would pass for the wrong reason.
  property->SetTubeActive(Tube(0, 1), true);
  std::unique_ptr<LabelGroup> stranger = VesselTypes();
  // Index 1 is "Artery", the second label VesselTypes() adds; its red is checked again at the end.
  TubeGraphProperty::Label * foreign = stranger->labels[1].get();

  // Taken after the set-up, so that a change by any of the calls below would show as a newer time.
  const itk::ModifiedTimeType before = property->GetMTime();
  property->SetLabelForActivatedTubes(stranger.get(), foreign);
  property->SetLabelForActivatedTubes(nullptr, nullptr);
  property->SetLabelVisibility(foreign, false);
  property->SetLabelColor(foreign, Rgb(1, 2, 3));
  property->SetLabelOfTube(Tube(0, 1), stranger.get(), foreign);
  property->RemoveAnnotation(nullptr);
  EXPECT_EQ(property->GetMTime(), before);
  EXPECT_TRUE(foreign->isVisible);
  EXPECT_EQ(foreign->color, Rgb(255, 0, 0));
  EXPECT_FALSE(property->GetLabelOfTube(Tube(0, 1), stranger.get()));
}

TEST(TubeGraphProperty, AnnotationsAreOwnedAndFoundByName)
{
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  auto annotation = std::make_unique<TubeGraphProperty::Annotation>();
  annotation->name = "Stenosis";
  annotation->description = "narrowed by half";
  annotation->tube = Tube(12, 15);
  // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. It stays
  // valid while the property holds the annotation, and not after RemoveAnnotation.
  TubeGraphProperty::Annotation * kept = annotation.get();
  property->AddAnnotation(std::move(annotation));
  property->AddAnnotation(nullptr);
  ASSERT_EQ(property->GetAnnotations().size(), 1u);
  EXPECT_EQ(property->GetAnnotationByName("Stenosis"), kept);
  EXPECT_EQ(kept->tube, Tube(12, 15));
  EXPECT_FALSE(property->GetAnnotationByName("stenosis"));
  property->RemoveAnnotation(kept);
  EXPECT_TRUE(property->GetAnnotations().empty());
}

TEST(TubeGraphProperty, ForgottenTubesLoseActivationLabelsAndAnnotations)
{
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  property->AddLabelGroup(VesselTypes(), 0);
  LabelGroup * vessels = property->GetLabelGroupByName("Vessel Type");
  property->SetTubesActive({ Tube(0, 1), Tube(1, 2), Tube(2, 3) });
  property->SetLabelForActivatedTubes(vessels, property->GetLabelByName(vessels, "Portal Vein"));
  // The annotations name their tubes with the ids swapped against the activation above, so
  // forgetting has to match tubes in either order. Their names become "on 2" and "on 3".
  for (const Tube & tube : { Tube(2, 1), Tube(3, 2) })
  {
    auto annotation = std::make_unique<TubeGraphProperty::Annotation>();
    annotation->name = "on " + std::to_string(tube.first);
    annotation->tube = tube;
    property->AddAnnotation(std::move(annotation));
  }

  // Tube (8,9) is unknown to the property and is passed over without stopping the rest from being
  // forgotten.
  property->ForgetTubes({ Tube(2, 1), Tube(8, 9) });
  EXPECT_EQ(property->GetActiveTubes(), (Tubes{ { 0, 1 }, { 2, 3 } }));
  EXPECT_FALSE(property->GetLabelOfTube(Tube(1, 2), vessels));
  EXPECT_TRUE(property->GetLabelOfTube(Tube(2, 3), vessels));
  ASSERT_EQ(property->GetAnnotations().size(), 1u);
  EXPECT_EQ(property->GetAnnotations().front()->name, "on 3");

  // Forgetting only unknown tubes is no change and must not touch the modification time.
  const itk::ModifiedTimeType before = property->GetMTime();
  property->ForgetTubes({ Tube(8, 9) });
  EXPECT_EQ(property->GetMTime(), before);
}

TEST(TubeGraphProperty, CopiesAreDeepAndEqualUntilOneChanges)
{
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  property->AddLabelGroup(VesselTypes(), 0);
  LabelGroup * vessels = property->GetLabelGroupByName("Vessel Type");
  property->SetTubeActive(Tube(4, 5), true);
  property->SetLabelForActivatedTubes(vessels, property->GetLabelByName(vessels, "Artery"));
  // The text is a plain count of each kind, with no singular form.
  EXPECT_EQ(property->GetValueAsString(), "1 label groups, 1 active tubes, 0 annotations");

  // Clone() hands back a base class pointer, hence the cast. The smart pointer copy takes its own
  // reference before the temporary result is released at the end of the statement.
  TubeGraphProperty::Pointer copy = dynamic_cast<TubeGraphProperty *>(property->Clone().GetPointer());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(*copy == *property);
  LabelGroup * copiedVessels = copy->GetLabelGroupByName("Vessel Type");
  ASSERT_NE(copiedVessels, vessels);
  // The copied tube must point to the label inside the copied group. A pointer carried over from
  // the source would break as soon as the source dropped its group.
  EXPECT_EQ(copy->GetLabelOfTube(Tube(5, 4), copiedVessels), copy->GetLabelByName(copiedVessels, "Artery"));

  // Only the copy is recoloured: equality has to notice a label's colour, and the source must keep
  // its red.
  copy->SetLabelColor(copy->GetLabelByName(copiedVessels, "Artery"), Rgb(1, 1, 1));
  EXPECT_FALSE(*copy == *property);
  EXPECT_EQ(property->GetLabelByName(vessels, "Artery")->color, Rgb(255, 0, 0));

  // A group copied by value has labels of its own.
  const LabelGroup groupCopy(*vessels);
  EXPECT_NE(groupCopy.labels[0].get(), vessels->labels[0].get());
  EXPECT_EQ(groupCopy.labels[0]->name, "Undefined");

  // Assigning replaces everything (the groups and labels handed out before are gone).
  EXPECT_TRUE(property->AssignProperty(*copy));
  EXPECT_TRUE(*copy == *property);
  // Assignment copies the groups as well: both properties are equal in value, but neither holds
  // the other's objects.
  EXPECT_NE(property->GetLabelGroupByName("Vessel Type"), copiedVessels);
}

TEST(TubeGraphProperty, LivesOnTheGraphUnderItsKey)
{
  EXPECT_STREQ(TubeGraphProperty::Key, "Tube Graph.Visualization Information");
  orva::TubeGraph::Pointer graph = tubegraphtest::MakeSmallGraph();
  // A new graph carries no such property, so code that reads it has to expect null until one is
  // set.
  EXPECT_FALSE(dynamic_cast<TubeGraphProperty *>(graph->GetProperty(TubeGraphProperty::Key)));
  graph->SetProperty(TubeGraphProperty::Key, TubeGraphProperty::New());
  EXPECT_TRUE(dynamic_cast<TubeGraphProperty *>(graph->GetProperty("Tube Graph.Visualization Information")));
}

} // namespace
