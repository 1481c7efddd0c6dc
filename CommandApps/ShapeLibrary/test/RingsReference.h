#ifndef RingsReference_h
#define RingsReference_h

#include "tolvCMSGNode.h"

namespace ringsreference
{

/** The ring construction done step by step the plain way: the edge map, the adjacency matrix
 *  A, the rings of A, A^2, ... A^level from sparse products, then the side neighbours. The node
 *  must be fresh (no ring entries yet). */
void BuildNeighborRingsStepByStep(tolv::CMSGNode & node, int level, bool buildIndexMap);

/** Expects equal edge maps (pairs and ids) and equal ring entries (side neighbours included). */
void ExpectSameRings(const tolv::CMSGNode & actual, const tolv::CMSGNode & expected);

} // namespace ringsreference

#endif
