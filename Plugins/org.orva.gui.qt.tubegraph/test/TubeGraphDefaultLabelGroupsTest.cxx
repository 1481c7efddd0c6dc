// The standard label groups: the liver's three groups with every label and colour, none for the
// lung.
#include "orvaTubeGraphDefaultLabelGroups.h"

#include <gtest/gtest.h>

namespace
{

// Compares the groups that TubeGraphDefaultLabelGroups hands out with a table written out by hand,
// position by position, so a changed name, colour or order fails. An entry holds a label's name
// and its three channels as plain numbers, which go through MakeColor before they are compared.
struct Expected
{
  const char * label;
  float red;
  float green;
  float blue;
};

TEST(TubeGraphDefaultLabelGroups, LiverGroupsWithTheirLabelsAndColoursInOrder)
{
  const std::vector<std::pair<const char *, std::vector<Expected>>> table = {
    { "Vessel Type",
      { { "Undefined", 170, 170, 169 },
        { "Artery", 255, 0, 0 },
        { "Hepatic Vein", 255, 0, 0 },
        { "Portal Vein", 0, 0, 125 },
        { "Bile Duct", 0, 255, 0 } } },
    { "Resection Status",
      { { "Undefined", 170, 170, 169 },
        { "to be resected", 255, 0, 0 },
        { "not to be resected", 0, 255, 0 },
        { "area at risk", 255, 255, 0 } } },
    { "Segments (Portal)",
      { { "Undefined", 170, 170, 169 },
        { "I", 95, 158, 160 },
        { "II", 122, 197, 205 },
        { "III", 0, 154, 205 },
        { "IVa", 154, 192, 205 },
        { "IVb", 104, 131, 139 },
        { "V", 118, 238, 198 },
        { "VI", 102, 205, 170 },
        { "VII", 69, 139, 116 },
        { "VIII", 46, 139, 87 } } },
  };

  const orva::TubeGraphDefaultLabelGroups defaults;
  EXPECT_TRUE(defaults.GetLungGroups().empty());
  const std::vector<orva::TubeGraphProperty::LabelGroup *> liver = defaults.GetLiverGroups();
  // Stops the test on a different count, because the loop below indexes both lists with the same
  // g.
  ASSERT_EQ(liver.size(), table.size());
  for (std::size_t g = 0; g < table.size(); ++g)
  {
    EXPECT_EQ(liver[g]->name, table[g].first);
    // The inner loop indexes both label lists with l, so their lengths have to agree first; the
    // group's name is printed to tell which one differs.
    ASSERT_EQ(liver[g]->labels.size(), table[g].second.size()) << table[g].first;
    for (std::size_t l = 0; l < table[g].second.size(); ++l)
    {
      const orva::TubeGraphProperty::Label & label = *liver[g]->labels[l];
      const Expected & expected = table[g].second[l];
      EXPECT_EQ(label.name, expected.label);
      EXPECT_TRUE(label.isVisible) << expected.label;
      // Both sides have the form MakeColor gives, so the test does not depend on how a colour
      // stores its channels.
      EXPECT_EQ(label.color, orva::TubeGraphProperty::MakeColor(expected.red, expected.green, expected.blue))
        << expected.label;
    }
  }
  // Each object has groups of its own.
  EXPECT_NE(orva::TubeGraphDefaultLabelGroups().GetLiverGroups().front(), liver.front());
}

} // namespace
