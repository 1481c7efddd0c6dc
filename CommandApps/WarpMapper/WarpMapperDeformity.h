#ifndef WarpMapperDeformity_h
#define WarpMapperDeformity_h

#include <vector>

namespace tolv
{
class CMSGNode;
}

namespace warpmapper
{

/** The signed deformity of a model at every reference vertex i, in index order:
 *  d_i = n_i . (q_i - p_i), with p_i the reference vertex, q_i vertex i of the model and n_i the
 *  reference's unit vertex normal (ComputeVertexNormals must have run on the reference). Positive
 *  values lie on the side the normal points to. The model must have the reference's vertex count. */
std::vector<double> MeasureDeformity(const tolv::CMSGNode & reference, const tolv::CMSGNode & model);

} // namespace warpmapper

#endif
