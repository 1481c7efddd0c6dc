#ifndef WarpMapperComputeDeformity_h
#define WarpMapperComputeDeformity_h

#include "WarpMapperModelLists.h"

#include <string>
#include <vector>

namespace tolv
{
class CMSGNode;
}

namespace warpmapper
{

/** The reference surface of a run: its node, with unit vertex normals, and the path it came from. */
struct Reference
{
  const tolv::CMSGNode & node;
  std::string path;
};

/** Measures one model: reads its aligned and its unaligned surface by `meshKind`, fills `row` with
 *  the deformity at every reference vertex, writes the reference and the unaligned surface with
 *  those values as point scalars to the entry's "Deformity_" and "Ori_Deformity_" names, and prints
 *  the largest and smallest vertex index visited ("max index", "min index"). Returns false, with
 *  `reason` naming the file, when a surface cannot be read, has another vertex count than the
 *  reference, or cannot be written. */
bool ComputeDeformity(const ModelEntry & entry, const Reference & reference, int meshKind, std::vector<double> & row,
                      std::string & reason);

} // namespace warpmapper

#endif
