#ifndef orvaTubeGraphDefaultLabelGroups_h
#define orvaTubeGraphDefaultLabelGroups_h

#include "orvaTubeGraphProperty.h"

#include <memory>
#include <vector>

namespace orva
{

/** The standard label groups a user can add to a tube graph: for the liver "Vessel Type",
 *  "Resection Status" and "Segments (Portal)" (Couinaud's segments), each starting with
 *  "Undefined"; none for the lung yet. The object owns the groups and frees them with itself:
 *  whoever wants one to keep takes a copy. */
class TubeGraphDefaultLabelGroups
{
public:
  using LabelGroup = TubeGraphProperty::LabelGroup;

  TubeGraphDefaultLabelGroups();
  virtual ~TubeGraphDefaultLabelGroups();
  TubeGraphDefaultLabelGroups(const TubeGraphDefaultLabelGroups &) = delete;
  TubeGraphDefaultLabelGroups & operator=(const TubeGraphDefaultLabelGroups &) = delete;

  /** The groups, in order; they belong to this object. */
  std::vector<LabelGroup *> GetLiverGroups() const;
  std::vector<LabelGroup *> GetLungGroups() const;

private:
  std::vector<std::unique_ptr<LabelGroup>> m_LungGroups;
  std::vector<std::unique_ptr<LabelGroup>> m_LiverGroups;
};

} // namespace orva

#endif
