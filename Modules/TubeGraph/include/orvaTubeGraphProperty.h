#ifndef orvaTubeGraphProperty_h
#define orvaTubeGraphProperty_h

#include "orvaBaseProperty.h"
#include "orvaTubeGraph.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orva
{

/** The visualisation information of a tube graph, kept on the graph (its data, not its node)
 *  under Key: label groups with their labels, which label each tube carries in each group, the
 *  active (selected) tubes and annotations of single tubes.
 *
 *  Tubes are tube descriptors of the graph and are compared whatever the order of their two ids.
 *  The property owns its groups, labels and annotations; the pointers it hands out stay valid
 *  until the object is removed (or the whole property is overwritten by AssignProperty, which
 *  copies another's). Operations given a group, label or annotation that is not this
 *  property's (or null) change nothing; lookups that find nothing answer null. Every change marks
 *  the property modified, which the graph's mappers follow.
 *
 *  How a tube is drawn: an active tube in GetActivationColor(); any other in the colour of its
 *  label in the last group (in the property's order) where it has one, else in
 *  GetDefaultTubeColor(). A tube is hidden when one of its labels is hidden. Colours are red,
 *  green and blue from 0 to 255. */
class TubeGraphProperty : public BaseProperty
{
public:
  using Self = TubeGraphProperty;
  using Superclass = BaseProperty;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using TubeDescriptorType = TubeGraph::TubeDescriptorType;

  /** The key of the property on the graph: "Tube Graph.Visualization Information". */
  static const char * const Key;

  /** A named, ordered set of labels, such as "Vessel Type" with "Artery", "Portal Vein" ... */
  struct LabelGroup
  {
    struct Label
    {
      std::string name;
      bool isVisible = true;
      Color color; // black
    };

    LabelGroup() = default;
    explicit LabelGroup(std::string groupName)
      : name(std::move(groupName))
    {
    }
    /** A copy with copies of the labels. */
    LabelGroup(const LabelGroup & other);
    LabelGroup & operator=(const LabelGroup & other);
    LabelGroup(LabelGroup &&) = default;
    LabelGroup & operator=(LabelGroup &&) = default;
    ~LabelGroup() = default;

    /** Appends a label and returns it. */
    Label * AddLabel(const std::string & labelName, const Color & labelColor, bool visible = true);

    std::string name;
    std::vector<std::unique_ptr<Label>> labels;
  };
  using Label = LabelGroup::Label;

  /** A note on one tube. */
  struct Annotation
  {
    std::string name;
    std::string description;
    TubeDescriptorType tube = TubeGraph::ErrorTube();
  };

  itkNewMacro(Self);
  itkTypeMacro(TubeGraphProperty, BaseProperty);

  static Color MakeColor(float red, float green, float blue);
  /** Grey (170, 170, 169): tubes that carry no label. */
  static Color GetDefaultTubeColor();
  /** Magenta (255, 0, 255): active tubes. */
  static Color GetActivationColor();

  // Active tubes.
  bool IsTubeActive(const TubeDescriptorType & tube) const;
  /** Activates a tube (appended to the active ones) or deactivates it. */
  void SetTubeActive(const TubeDescriptorType & tube, bool active);
  /** Activates each of these tubes that is not active yet, in order. */
  void SetTubesActive(const std::vector<TubeDescriptorType> & tubes);
  /** The active tubes in the order they were activated, each as it was given. */
  std::vector<TubeDescriptorType> GetActiveTubes() const { return m_ActiveTubes; }
  std::size_t GetNumberOfActiveTubes() const { return m_ActiveTubes.size(); }
  void DeactivateAllTubes();

  // Label groups and labels.
  std::vector<LabelGroup *> GetLabelGroups() const;
  unsigned int GetNumberOfLabelGroups() const { return static_cast<unsigned int>(m_LabelGroups.size()); }
  /** The first group of that name, or null. */
  LabelGroup * GetLabelGroupByName(const std::string & name) const;
  /** The first label of that name in one of this property's groups, or null. */
  Label * GetLabelByName(const LabelGroup * group, const std::string & name) const;
  /** Takes the group into the property at `position` (at the end when beyond it). */
  void AddLabelGroup(std::unique_ptr<LabelGroup> group, unsigned int position);
  /** Removes and frees the group, and forgets which of its labels the tubes carried. */
  void RemoveLabelGroup(LabelGroup * group);
  /** Gives every active tube this label of the group. */
  void SetLabelForActivatedTubes(LabelGroup * group, Label * label);
  void SetLabelVisibility(Label * label, bool isVisible);
  void SetLabelColor(Label * label, const Color & color);
  /** The label a tube carries in the group, or null. */
  Label * GetLabelOfTube(const TubeDescriptorType & tube, const LabelGroup * group) const;
  /** Gives a tube a label of the group (null: none). */
  void SetLabelOfTube(const TubeDescriptorType & tube, LabelGroup * group, Label * label);

  // Annotations.
  std::vector<Annotation *> GetAnnotations() const;
  /** The first annotation of that name, or null. */
  Annotation * GetAnnotationByName(const std::string & name) const;
  /** Takes the annotation into the property (after the others). */
  void AddAnnotation(std::unique_ptr<Annotation> annotation);
  /** Removes and frees the annotation. */
  void RemoveAnnotation(Annotation * annotation);

  // Drawing.
  Color GetColorOfTube(const TubeDescriptorType & tube) const;
  bool IsTubeVisible(const TubeDescriptorType & tube) const;

  /** Forgets tubes that left the graph: they are no longer active, carry no labels and lose
   *  their annotations. */
  void ForgetTubes(const std::vector<TubeDescriptorType> & tubes);

  /** "<n> label groups, <n> active tubes, <n> annotations". */
  std::string GetValueAsString() const override;

protected:
  TubeGraphProperty() = default;
  ~TubeGraphProperty() override = default;
  bool IsEqual(const BaseProperty & other) const override;
  void Assign(const BaseProperty & other) override;

private:
  using TubeKey = TubeDescriptorType; // smaller id first
  static TubeKey KeyOf(const TubeDescriptorType & tube);

  /** Takes a tube out of the active ones; returns whether it was one. */
  bool Deactivate(const TubeKey & key);
  /** Index of one of this property's groups, or -1. */
  int IndexOf(const LabelGroup * group) const;
  /** Index of a label of one of this property's groups (the group's index in `groupIndex`), or -1. */
  int IndexOf(const Label * label, int & groupIndex) const;
  /** The tubes' labels as (group index, tube) -> label index, to compare and copy. */
  std::map<std::pair<int, TubeKey>, int> TubeLabelIndices() const;

  std::vector<std::unique_ptr<LabelGroup>> m_LabelGroups;
  std::vector<TubeDescriptorType> m_ActiveTubes;
  std::set<TubeKey> m_ActiveTubeKeys;
  std::map<const LabelGroup *, std::map<TubeKey, Label *>> m_TubeLabels;
  std::vector<std::unique_ptr<Annotation>> m_Annotations;
};

} // namespace orva

#endif
