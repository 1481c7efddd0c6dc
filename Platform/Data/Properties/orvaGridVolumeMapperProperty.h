#ifndef orvaGridVolumeMapperProperty_h
#define orvaGridVolumeMapperProperty_h

#include "orvaEnumerationProperty.h"

namespace orva
{

/** The ids of the volume renderers of unstructured grids. */
namespace GridVolumeMapper
{
enum : EnumerationProperty::IdType
{
  RAYCAST = 1,
  PT = 2,
  ZSWEEP = 3
};
} // namespace GridVolumeMapper

/** The volume renderer of an unstructured grid ("volumerendering.mapper"): "Ray Cast" (1),
 *  "Projected Tetrahedra" (2) or "ZSweep" (3); "Projected Tetrahedra", the fastest, unless chosen
 *  otherwise. */
orvaDeclareEnumerationProperty(GridVolumeMapperProperty);

inline GridVolumeMapperProperty::GridVolumeMapperProperty()
{
  this->AddEnum("Ray Cast", GridVolumeMapper::RAYCAST);
  this->AddEnum("Projected Tetrahedra", GridVolumeMapper::PT);
  this->AddEnum("ZSweep", GridVolumeMapper::ZSWEEP);
  this->SetValue(GridVolumeMapper::PT);
}

} // namespace orva

#endif
