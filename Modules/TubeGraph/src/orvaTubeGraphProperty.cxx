/*
 * Keeps how the tubes of a graph are shown: the active tubes, the groups of labels given to tubes,
 * and the annotations. From these it derives each tube's colour and visibility for drawing and
 * picking. Tubes are looked up by a key that ignores direction. Groups own their labels, while the
 * assignments from tube to label hold plain pointers into them, so the two must be changed
 * together. Changes made through the methods call Modified(), from which users of the property see
 * that they must rebuild.
 */
#include "orvaTubeGraphProperty.h"

#include <algorithm>
#include <sstream>

namespace orva
{
namespace
{

/** The objects a list owns, as plain pointers in its order. */
template <typename T>
std::vector<T *> Pointers(const std::vector<std::unique_ptr<T>> & owned)
{
  std::vector<T *> pointers;
  for (const auto & object : owned)
  {
    pointers.push_back(object.get());
  }
  return pointers;
}

/** The first object of the list with that name, or null. */
template <typename T>
T * FirstNamed(const std::vector<std::unique_ptr<T>> & owned, const std::string & name)
{
  const auto it = std::find_if(owned.begin(), owned.end(),
                               [&](const std::unique_ptr<T> & object) { return object->name == name; });
  return it == owned.end() ? nullptr : it->get();
}

} // namespace

// The graph's property is stored and looked up under this text.
const char * const TubeGraphProperty::Key = "Tube Graph.Visualization Information";

// Makes new Label objects, so pointers to the labels of the other group do not refer to the copy;
// Assign() translates them by position.
TubeGraphProperty::LabelGroup::LabelGroup(const LabelGroup & other)
  : name(other.name)
{
  for (const auto & label : other.labels)
  {
    labels.push_back(std::make_unique<Label>(*label));
  }
}

TubeGraphProperty::LabelGroup & TubeGraphProperty::LabelGroup::operator=(const LabelGroup & other)
{
  if (this != &other)
  {
    // The copy is complete before this group changes, so a failed allocation leaves it intact. The
    // assignment below must find a move assignment; without one it would call this operator again
    // without end.
    LabelGroup copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TubeGraphProperty::Label * TubeGraphProperty::LabelGroup::AddLabel(const std::string & labelName, const Color & labelColor,
                                                                   bool visible)
{
  auto label = std::make_unique<Label>();
  label->name = labelName;
  label->color = labelColor;
  label->isVisible = visible;
  // The list holds pointers, so a label keeps its address when the list grows. The returned
  // pointer is not an owner.
  labels.push_back(std::move(label));
  return labels.back().get();
}

Color TubeGraphProperty::MakeColor(float red, float green, float blue)
{
  Color color;
  color[0] = red;
  color[1] = green;
  color[2] = blue;
  return color;
}

Color TubeGraphProperty::GetDefaultTubeColor()
{
  return MakeColor(170.0f, 170.0f, 169.0f);
}

Color TubeGraphProperty::GetActivationColor()
{
  return MakeColor(255.0f, 0.0f, 255.0f);
}

TubeGraphProperty::TubeKey TubeGraphProperty::KeyOf(const TubeDescriptorType & tube)
{
  // Puts the smaller vertex first: (7,4) and (4,7) both give (4,7).
  return tube.first <= tube.second ? tube : TubeKey(tube.second, tube.first);
}

bool TubeGraphProperty::IsTubeActive(const TubeDescriptorType & tube) const
{
  return m_ActiveTubeKeys.count(KeyOf(tube)) != 0;
}

void TubeGraphProperty::SetTubeActive(const TubeDescriptorType & tube, bool active)
{
  const TubeKey key = KeyOf(tube);
  // The insertion fails for a tube that is already active. It then keeps its place and the
  // direction it was first given in: after (4,7), activating (7,4) changes nothing.
  if (active && m_ActiveTubeKeys.insert(key).second)
  {
    m_ActiveTubes.push_back(tube);
    this->Modified();
  }
  else if (!active && this->Deactivate(key))
  {
    this->Modified();
  }
}

void TubeGraphProperty::SetTubesActive(const std::vector<TubeDescriptorType> & tubes)
{
  // Collects the changes so that a whole path causes one modification instead of one per tube.
  bool changed = false;
  for (const TubeDescriptorType & tube : tubes)
  {
    if (m_ActiveTubeKeys.insert(KeyOf(tube)).second)
    {
      m_ActiveTubes.push_back(tube);
      changed = true;
    }
  }
  if (changed)
  {
    this->Modified();
  }
}

void TubeGraphProperty::DeactivateAllTubes()
{
  if (!m_ActiveTubes.empty())
  {
    m_ActiveTubes.clear();
    m_ActiveTubeKeys.clear();
    this->Modified();
  }
}

std::vector<TubeGraphProperty::LabelGroup *> TubeGraphProperty::GetLabelGroups() const
{
  return Pointers(m_LabelGroups);
}

TubeGraphProperty::LabelGroup * TubeGraphProperty::GetLabelGroupByName(const std::string & name) const
{
  return FirstNamed(m_LabelGroups, name);
}

TubeGraphProperty::Label * TubeGraphProperty::GetLabelByName(const LabelGroup * group, const std::string & name) const
{
  // The group is compared by address before it is used, so null or a pointer to a group that was
  // removed gives null.
  return this->IndexOf(group) < 0 ? nullptr : FirstNamed(group->labels, name);
}

void TubeGraphProperty::AddLabelGroup(std::unique_ptr<LabelGroup> group, unsigned int position)
{
  if (!group)
  {
    return;
  }
  // A position past the end appends. The position matters for drawing, as later groups win in
  // GetColorOfTube().
  const std::size_t at = std::min<std::size_t>(position, m_LabelGroups.size());
  m_LabelGroups.insert(m_LabelGroups.begin() + static_cast<std::ptrdiff_t>(at), std::move(group));
  this->Modified();
}

void TubeGraphProperty::RemoveLabelGroup(LabelGroup * group)
{
  const int index = this->IndexOf(group);
  if (index < 0)
  {
    return;
  }
  // The assignments go first, because they point to labels that die with the group. Left behind,
  // they would be followed by IsTubeVisible(). The caller's pointer is invalid afterwards.
  m_TubeLabels.erase(group);
  m_LabelGroups.erase(m_LabelGroups.begin() + index);
  this->Modified();
}

void TubeGraphProperty::SetLabelForActivatedTubes(LabelGroup * group, Label * label)
{
  int groupIndex = -1;
  // A label that is found has a group index of 0 or more, so an unknown group, whose index is -1,
  // can never match it. A label of another group is refused.
  if (m_ActiveTubes.empty() || this->IndexOf(label, groupIndex) < 0 || groupIndex != this->IndexOf(group))
  {
    return;
  }
  std::map<TubeKey, Label *> & labels = m_TubeLabels[group];
  // The map holds one label per tube, so an earlier label of this group is replaced; labels from
  // other groups stay.
  for (const TubeKey & key : m_ActiveTubeKeys)
  {
    labels[key] = label;
  }
  this->Modified();
}

void TubeGraphProperty::SetLabelVisibility(Label * label, bool isVisible)
{
  int groupIndex = -1;
  // Ownership is checked before the label is read, so null and labels of other properties are
  // ignored. The group index is only needed for the call.
  if (this->IndexOf(label, groupIndex) >= 0 && label->isVisible != isVisible)
  {
    label->isVisible = isVisible;
    this->Modified();
  }
}

void TubeGraphProperty::SetLabelColor(Label * label, const Color & color)
{
  int groupIndex = -1;
  if (this->IndexOf(label, groupIndex) >= 0 && label->color != color)
  {
    label->color = color;
    this->Modified();
  }
}

TubeGraphProperty::Label * TubeGraphProperty::GetLabelOfTube(const TubeDescriptorType & tube, const LabelGroup * group) const
{
  const auto labels = m_TubeLabels.find(group);
  if (labels == m_TubeLabels.end())
  {
    return nullptr;
  }
  const auto it = labels->second.find(KeyOf(tube));
  return it == labels->second.end() ? nullptr : it->second;
}

void TubeGraphProperty::SetLabelOfTube(const TubeDescriptorType & tube, LabelGroup * group, Label * label)
{
  if (this->IndexOf(group) < 0)
  {
    return;
  }
  // Null takes the label of this group off the tube; without one there is nothing to change.
  if (label == nullptr)
  {
    const auto labels = m_TubeLabels.find(group);
    if (labels != m_TubeLabels.end() && labels->second.erase(KeyOf(tube)) != 0)
    {
      this->Modified();
    }
    return;
  }
  int groupIndex = -1;
  // The label must belong to the given group, since the positions used by TubeLabelIndices() come
  // from the label's own group.
  if (this->IndexOf(label, groupIndex) >= 0 && groupIndex == this->IndexOf(group))
  {
    m_TubeLabels[group][KeyOf(tube)] = label;
    this->Modified();
  }
}

std::vector<TubeGraphProperty::Annotation *> TubeGraphProperty::GetAnnotations() const
{
  return Pointers(m_Annotations);
}

TubeGraphProperty::Annotation * TubeGraphProperty::GetAnnotationByName(const std::string & name) const
{
  return FirstNamed(m_Annotations, name);
}

void TubeGraphProperty::AddAnnotation(std::unique_ptr<Annotation> annotation)
{
  if (annotation)
  {
    m_Annotations.push_back(std::move(annotation));
    this->Modified();
  }
}

void TubeGraphProperty::RemoveAnnotation(Annotation * annotation)
{
  // Matched by address, not by name, as names may occur twice. The annotation is destroyed, so the
  // caller's pointer is invalid afterwards.
  const auto it = std::find_if(m_Annotations.begin(), m_Annotations.end(),
                               [&](const std::unique_ptr<Annotation> & a) { return a.get() == annotation; });
  if (it != m_Annotations.end())
  {
    m_Annotations.erase(it);
    this->Modified();
  }
}

Color TubeGraphProperty::GetColorOfTube(const TubeDescriptorType & tube) const
{
  // Activation outranks labels. Among labels the last group decides: with a red label from group 0
  // and a blue one from group 1, the tube is blue. A tube without labels gets the default colour.
  if (this->IsTubeActive(tube))
  {
    return GetActivationColor();
  }
  for (auto group = m_LabelGroups.rbegin(); group != m_LabelGroups.rend(); ++group)
  {
    if (const Label * label = this->GetLabelOfTube(tube, group->get()))
    {
      return label->color;
    }
  }
  return GetDefaultTubeColor();
}

bool TubeGraphProperty::IsTubeVisible(const TubeDescriptorType & tube) const
{
  const TubeKey key = KeyOf(tube);
  // One hidden label in any group hides the tube, even if it is active or visible labels from
  // other groups apply. Tubes without labels are visible.
  for (const auto & entry : m_TubeLabels)
  {
    const auto it = entry.second.find(key);
    if (it != entry.second.end() && !it->second->isVisible)
    {
      return false;
    }
  }
  return true;
}

void TubeGraphProperty::ForgetTubes(const std::vector<TubeDescriptorType> & tubes)
{
  bool changed = false;
  for (const TubeDescriptorType & tube : tubes)
  {
    const TubeKey key = KeyOf(tube);
    // The call stands before "|| changed" here and below; the other way round, the first change
    // would skip the remaining removals.
    changed = this->Deactivate(key) || changed;
    for (auto & entry : m_TubeLabels)
    {
      changed = entry.second.erase(key) != 0 || changed;
    }
    const auto annotated = std::remove_if(m_Annotations.begin(), m_Annotations.end(),
                                          [&](const std::unique_ptr<Annotation> & a) { return KeyOf(a->tube) == key; });
    // Must be compared before the erase, which invalidates the iterator.
    changed = changed || annotated != m_Annotations.end();
    m_Annotations.erase(annotated, m_Annotations.end());
  }
  if (changed)
  {
    this->Modified();
  }
}

std::string TubeGraphProperty::GetValueAsString() const
{
  std::ostringstream text;
  text << m_LabelGroups.size() << " label groups, " << m_ActiveTubes.size() << " active tubes, " << m_Annotations.size()
       << " annotations";
  return text.str();
}

bool TubeGraphProperty::Deactivate(const TubeKey & key)
{
  // The key set and the ordered list describe the same tubes, so both are changed here. The set
  // answers quickly whether the list needs a search at all.
  if (m_ActiveTubeKeys.erase(key) == 0)
  {
    return false;
  }
  m_ActiveTubes.erase(std::remove_if(m_ActiveTubes.begin(), m_ActiveTubes.end(),
                                     [&](const TubeDescriptorType & tube) { return KeyOf(tube) == key; }),
                      m_ActiveTubes.end());
  return true;
}

int TubeGraphProperty::IndexOf(const LabelGroup * group) const
{
  for (std::size_t i = 0; i < m_LabelGroups.size(); ++i)
  {
    if (m_LabelGroups[i].get() == group)
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int TubeGraphProperty::IndexOf(const Label * label, int & groupIndex) const
{
  // Compares addresses only and never reads the label, so it can be asked about any pointer. Both
  // indices are -1 if no group owns it.
  for (std::size_t g = 0; g < m_LabelGroups.size(); ++g)
  {
    const auto & labels = m_LabelGroups[g]->labels;
    for (std::size_t l = 0; l < labels.size(); ++l)
    {
      if (labels[l].get() == label)
      {
        groupIndex = static_cast<int>(g);
        return static_cast<int>(l);
      }
    }
  }
  groupIndex = -1;
  return -1;
}

std::map<std::pair<int, TubeGraphProperty::TubeKey>, int> TubeGraphProperty::TubeLabelIndices() const
{
  // Replaces pointers by positions, which mean the same in a copy. If tube (4,7) carries the third
  // label of the first group, the entry is {0, (4,7)} to 2.
  std::map<std::pair<int, TubeKey>, int> indices;
  for (const auto & entry : m_TubeLabels)
  {
    for (const auto & tubeLabel : entry.second)
    {
      int groupIndex = -1;
      const int labelIndex = this->IndexOf(tubeLabel.second, groupIndex);
      indices[{ groupIndex, tubeLabel.first }] = labelIndex;
    }
  }
  return indices;
}

bool TubeGraphProperty::IsEqual(const BaseProperty & property) const
{
  // The cast is unchecked: the argument must be a TubeGraphProperty.
  const auto & other = static_cast<const TubeGraphProperty &>(property);
  // Active tubes are compared with their order and direction, so the same tubes activated in
  // another order count as different. The tubes of annotations are compared without direction.
  if (m_LabelGroups.size() != other.m_LabelGroups.size() || m_Annotations.size() != other.m_Annotations.size() ||
      m_ActiveTubes != other.m_ActiveTubes)
  {
    return false;
  }
  for (std::size_t g = 0; g < m_LabelGroups.size(); ++g)
  {
    const LabelGroup & a = *m_LabelGroups[g];
    const LabelGroup & b = *other.m_LabelGroups[g];
    if (a.name != b.name || a.labels.size() != b.labels.size())
    {
      return false;
    }
    for (std::size_t l = 0; l < a.labels.size(); ++l)
    {
      if (a.labels[l]->name != b.labels[l]->name || a.labels[l]->isVisible != b.labels[l]->isVisible ||
          a.labels[l]->color != b.labels[l]->color)
      {
        return false;
      }
    }
  }
  for (std::size_t i = 0; i < m_Annotations.size(); ++i)
  {
    const Annotation & a = *m_Annotations[i];
    const Annotation & b = *other.m_Annotations[i];
    if (a.name != b.name || a.description != b.description || KeyOf(a.tube) != KeyOf(b.tube))
    {
      return false;
    }
  }
  return this->TubeLabelIndices() == other.TubeLabelIndices();
}

void TubeGraphProperty::Assign(const BaseProperty & property)
{
  const auto & other = static_cast<const TubeGraphProperty &>(property);
  // Without this test the clearing below would destroy the source.
  if (this == &other)
  {
    return;
  }
  m_LabelGroups.clear();
  for (const auto & group : other.m_LabelGroups)
  {
    m_LabelGroups.push_back(std::make_unique<LabelGroup>(*group));
  }
  m_TubeLabels.clear();
  // The groups and labels were copied in their order, so the positions from the other property
  // find the matching copies here. The pointers themselves would still lead into the other
  // property.
  for (const auto & entry : other.TubeLabelIndices())
  {
    LabelGroup * group = m_LabelGroups[static_cast<std::size_t>(entry.first.first)].get();
    m_TubeLabels[group][entry.first.second] = group->labels[static_cast<std::size_t>(entry.second)].get();
  }
  m_ActiveTubes = other.m_ActiveTubes;
  m_ActiveTubeKeys = other.m_ActiveTubeKeys;
  m_Annotations.clear();
  for (const auto & annotation : other.m_Annotations)
  {
    m_Annotations.push_back(std::make_unique<Annotation>(*annotation));
  }
}

} // namespace orva
