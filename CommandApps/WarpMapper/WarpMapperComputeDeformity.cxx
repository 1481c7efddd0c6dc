/*
 * Measures one aligned model against the reference and writes the result as two coloured surfaces.
 * Both the aligned and the unaligned model are read and checked before anything is measured or
 * written. The same row of values is then attached to the reference's shape and to the unaligned
 * model's shape.
 */
#include "WarpMapperComputeDeformity.h"
#include "WarpMapperDeformity.h"
#include "WarpMapperDeformitySurfaces.h"
#include "WarpMapperMeshKinds.h"
#include "WarpMapperText.h"

#include "tolvCMSGNode.h"

#include <vtkPolyData.h>

#include <iostream>
#include <memory>

namespace warpmapper
{
namespace
{

// Returns null and fills the reason when the file gives no mesh or the vertex counts differ. Equal
// counts are required because values are carried from one surface to another by vertex index.
std::unique_ptr<tolv::CMSGNode> ReadModel(const std::string & role, const std::string & path, int meshKind,
                                          const Reference & reference, std::string & reason)
{
  auto node = std::make_unique<tolv::CMSGNode>(path, ModelFileMeshKind(path, meshKind));
  if (!node->HasMesh())
  {
    reason = "the " + role + " model: " + node->GetReadError();
    return nullptr;
  }
  const unsigned long n = reference.node.GetNumberOfPoints();
  if (node->GetNumberOfPoints() != n)
  {
    reason = "the " + role + " model " + Quoted(path) + " has " + std::to_string(node->GetNumberOfPoints()) +
             " vertices, the reference " + Quoted(reference.path) + " has " + std::to_string(n);
    return nullptr;
  }
  return node;
}

} // namespace

// On false the reason is set, but the row may already be filled, so callers should use it only on
// true.
bool ComputeDeformity(const ModelEntry & entry, const Reference & reference, int meshKind, std::vector<double> & row,
                      std::string & reason)
{
  const auto aligned = ReadModel("aligned", entry.alignedPath, meshKind, reference, reason);
  if (!aligned)
  {
    return false;
  }
  const auto unaligned = ReadModel("unaligned", entry.originalPath, meshKind, reference, reason);
  if (!unaligned)
  {
    return false;
  }
  vtkSmartPointer<vtkPolyData> referenceCopy;
  vtkSmartPointer<vtkPolyData> unalignedCopy;
  reference.node.GetPolyData(referenceCopy, true);
  unaligned->GetPolyData(unalignedCopy, true);

  row = MeasureDeformity(reference.node, *aligned);
  AttachDeformity(referenceCopy, row);
  AttachDeformity(unalignedCopy, row);
  // The second surface is not tried when the first fails; when the second fails, the first is
  // already written.
  if (!WriteDeformitySurface(referenceCopy, entry.outputs.deformity, reason) ||
      !WriteDeformitySurface(WithPointNormals(unalignedCopy), entry.outputs.oriDeformity, reason))
  {
    return false;
  }
  // Five values print 4 and 0, an empty row prints -1 and 100000.
  const long n = static_cast<long>(row.size());
  std::cout << "max index " << (n > 0 ? n - 1 : -1) << "\n"
            << "min index " << (n > 0 ? 0 : 100000) << std::endl;
  return true;
}

} // namespace warpmapper
