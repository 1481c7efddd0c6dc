/*
 * Builds a fixed set of label groups in the constructor and hands them out as plain pointers.
 * MakeGroup turns each table of names and colours into a group, the member vectors own the
 * results, and the getters pass them through Pointers, which copies addresses only. Nothing
 * changes the groups' number or order after construction.
 */
#include "orvaTubeGraphDefaultLabelGroups.h"

#include <initializer_list>
#include <utility>

namespace orva
{
namespace
{

// One row of a label table. Colours are written as whole numbers from 0 to 255; as constants they
// convert to float inside the braces, while an int variable there would not compile.
struct LabelEntry
{
  const char * name;
  float red;
  float green;
  float blue;
};

// Adds the labels in the order of the list, so the order of the rows in the constructor matters.
std::unique_ptr<TubeGraphProperty::LabelGroup> MakeGroup(const char * name, std::initializer_list<LabelEntry> labels)
{
  auto group = std::make_unique<TubeGraphProperty::LabelGroup>(name);
  for (const LabelEntry & label : labels)
  {
    group->AddLabel(label.name, TubeGraphProperty::MakeColor(label.red, label.green, label.blue));
  }
  return group;
}

// The returned vector belongs to the caller, but the groups it points to do not: the pointers
// dangle once the owning object is destroyed, and must not be deleted.
std::vector<TubeGraphProperty::LabelGroup *> Pointers(
  const std::vector<std::unique_ptr<TubeGraphProperty::LabelGroup>> & groups)
{
  std::vector<TubeGraphProperty::LabelGroup *> pointers;
  for (const auto & group : groups)
  {
    pointers.push_back(group.get());
  }
  return pointers;
}

} // namespace

TubeGraphDefaultLabelGroups::TubeGraphDefaultLabelGroups()
{
  m_LiverGroups.push_back(MakeGroup("Vessel Type", { { "Undefined", 170, 170, 169 },
                                                     { "Artery", 255, 0, 0 },
                                                     { "Hepatic Vein", 255, 0, 0 },
                                                     { "Portal Vein", 0, 0, 125 },
                                                     { "Bile Duct", 0, 255, 0 } }));
  m_LiverGroups.push_back(MakeGroup("Resection Status", { { "Undefined", 170, 170, 169 },
                                                          { "to be resected", 255, 0, 0 },
                                                          { "not to be resected", 0, 255, 0 },
                                                          { "area at risk", 255, 255, 0 } }));
  m_LiverGroups.push_back(MakeGroup("Segments (Portal)", { { "Undefined", 170, 170, 169 },
                                                           { "I", 95, 158, 160 },
                                                           { "II", 122, 197, 205 },
                                                           { "III", 0, 154, 205 },
                                                           { "IVa", 154, 192, 205 },
                                                           { "IVb", 104, 131, 139 },
                                                           { "V", 118, 238, 198 },
                                                           { "VI", 102, 205, 170 },
                                                           { "VII", 69, 139, 116 },
                                                           { "VIII", 46, 139, 87 } }));
}

TubeGraphDefaultLabelGroups::~TubeGraphDefaultLabelGroups() = default;

std::vector<TubeGraphProperty::LabelGroup *> TubeGraphDefaultLabelGroups::GetLiverGroups() const
{
  return Pointers(m_LiverGroups);
}

// The constructor puts nothing into m_LungGroups, so the result is an empty vector and callers'
// loops simply do not run.
std::vector<TubeGraphProperty::LabelGroup *> TubeGraphDefaultLabelGroups::GetLungGroups() const
{
  return Pointers(m_LungGroups);
}

} // namespace orva
