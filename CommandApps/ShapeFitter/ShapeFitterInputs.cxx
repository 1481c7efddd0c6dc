/*
 * Reads and checks what a fit starts from, the template mesh and the mask image, and words the
 * reason when one of them cannot be used. PrepareTemplate has the template described once by
 * DescribeTemplateShape, then tests that description step by step and stops at the first problem;
 * ClosedSurfaceProblem holds the tests of closedness, size and volume. The order of the tests
 * matters, since later ones mean something only once earlier ones have passed. A template that
 * passes may still be changed, as its triangles can be reversed in the node.
 */
#include "ShapeFitterInputs.h"
#include "ShapeFitterTemplateShape.h"

#include "tolvCMSGNode.h"
#include "tolvImageFiles.h"
#include "tolvMeshFiles.h"
#include "tolvOneLine.h"
#include "tolvPhysicalRange.h"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace shapefitter
{

using tolv::Quoted;

int TemplateTypeCode(const std::string & fileName)
{
  std::string extension = std::filesystem::path(fileName).extension().string();
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char outside ASCII can have.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".obj")
  {
    return tolv::MeshFileOBJ;
  }
  if (extension == ".vtk")
  {
    return tolv::MeshFileLegacyVTK;
  }
  // A name without an extension ends here too, as does one with an unknown extension; neither is
  // an error at this point.
  return tolv::MeshFileSTL;
}

namespace
{

/** A surface of less roundness (36 pi V^2 / A^3) than this encloses no volume a fit can use: a
 *  plate of 100 mm a hundredth of a millimetre thick has 1.4e-7, one of 3 mm 0.013. */
constexpr double SmallestRoundness = 1e-6;

std::string EdgeText(const TemplateShape::Edge & edge)
{
  return "the edge between vertices " + std::to_string(edge[0]) + " and " + std::to_string(edge[1]);
}

// A stream keeps six significant digits, where std::to_string keeps six decimals: a volume of 1e-7
// would read 0.000000 with the latter.
template <typename T>
std::string Text(T value)
{
  std::ostringstream text;
  text << value;
  return text.str();
}

/** Why the triangles of a template are no closed, oriented surface of an object of a physical
 *  size, or the volume it encloses cannot be told: empty when they are one. */
std::string ClosedSurfaceProblem(const TemplateShape & shape, const std::string & name)
{
  const tolv::SurfaceVolume & volume = shape.volume;
  // Faults of single triangles come before faults of edges. A repeated triangle also adds to the
  // count at its edges, so testing edges first could report a non-manifold edge and hide the real
  // cause.
  if (shape.degenerateTriangle != TemplateShape::None)
  {
    return "triangle " + std::to_string(shape.degenerateTriangle) + " of the template " + name +
           " names one vertex twice, so it is no triangle";
  }
  if (shape.duplicateTriangles[1] != TemplateShape::None)
  {
    return "triangle " + std::to_string(shape.duplicateTriangles[1]) + " of the template " + name + " repeats triangle " +
           std::to_string(shape.duplicateTriangles[0]) +
           " (the same three vertices): its faces are doubled, and a doubled surface cannot be fitted";
  }
  if (shape.nonManifoldEdge[0] != TemplateShape::None)
  {
    return EdgeText(shape.nonManifoldEdge) + " of the template " + name + " belongs to " +
           std::to_string(shape.nonManifoldCount) +
           " triangles: the template is non-manifold, and the surface of an object has two triangles at every edge";
  }
  if (shape.openEdge[0] != TemplateShape::None)
  {
    return "the template " + name + " is not closed: " + EdgeText(shape.openEdge) +
           " belongs to one triangle only, so it encloses no volume";
  }
  if (shape.inconsistentEdge[0] != TemplateShape::None)
  {
    return "the triangles of the template " + name + " are not wound consistently: the two triangles at " +
           EdgeText(shape.inconsistentEdge) + " run it the same way";
  }
  const double size = volume.Size();
  // The negated form also refuses a size that is not a number, which would slip through a pair of
  // "too small" and "too large" tests.
  if (!(size >= tolv::SmallestSurfaceSize && size <= tolv::LargestSurfaceSize))
  {
    return "the template " + name + " spans " + Text(size) +
           " mm (the diagonal of its bounding box), outside the physical range of " + Text(tolv::SmallestSurfaceSize) +
           " to " + Text(tolv::LargestSurfaceSize) + " mm";
  }
  // Roundness has no unit, so one limit serves templates of every size: a sphere has 1 and a cube
  // about 0.52, whatever their dimensions.
  if (!(volume.Roundness() >= SmallestRoundness))
  {
    return "the template " + name + " encloses no volume a fit can use (" + Text(std::abs(volume.volume)) + " mm^3 within " +
           Text(volume.area) + " mm^2 of surface): it is flat";
  }
  if (volume.GetFacing() == tolv::SurfaceVolume::Facing::Undecided)
  {
    return "cannot tell which way the triangles of the template " + name + " face: the volume they enclose (" +
           Text(volume.volume) + " mm^3) is lost in the rounding of its terms";
  }
  return {};
}

} // namespace

bool PrepareTemplate(tolv::CMSGNode & node, const std::string & fileName, std::string & message)
{
  // Without a mesh there is nothing to describe, so the node's own read error becomes the message.
  if (!node.HasMesh())
  {
    message = node.GetReadError();
    return false;
  }
  const TemplateShape shape = DescribeTemplateShape(node.GetMesh());
  if (shape.triangles == 0)
  {
    message = "the template " + Quoted(fileName) + " holds no triangles";
    return false;
  }
  // Tested before closedness: triangles that each carry their own vertices would otherwise be
  // reported as having open edges, which does not tell the user to merge the vertices.
  if (!shape.sharedEdges)
  {
    message = "the triangles of the template " + Quoted(fileName) +
              " share no edge (each has vertices of its own), so its surface has no Laplacian to keep its shape; "
              "merge its coincident vertices first";
    return false;
  }
  if (shape.lonelyVertex != TemplateShape::None)
  {
    message = "vertex " + std::to_string(shape.lonelyVertex) + " of the template " + Quoted(fileName) +
              " belongs to no triangle, so the Laplacian cannot place it";
    return false;
  }
  const std::string problem = ClosedSurfaceProblem(shape, Quoted(fileName));
  if (!problem.empty())
  {
    message = problem;
    return false;
  }
  // Facing can be acted on here because an undecided one has already been refused above. Reversing
  // changes the winding in the caller's node, so everything that uses the node afterwards sees
  // outward triangles.
  if (shape.volume.GetFacing() == tolv::SurfaceVolume::Facing::Inward)
  {
    BOOST_LOG_TRIVIAL(warning) << "the triangles of the template " << Quoted(fileName)
                               << " face inward; they are turned to face outward";
    node.ReverseTriangles();
  }
  return true;
}

bool ReadImage(const std::string & fileName, unsigned short objectValue, MaskImageType::Pointer & image,
               std::string & message)
{
  std::string reason;
  // The reader's own reason is kept and the file's name is put in front of it. A successful read
  // does not show that the object is there; HasObjectVoxel answers that.
  if (!tolv::ReadValueMask<MaskImageType>(fileName, tolv::ImageGridNeed::SolidVolume, objectValue, image, reason))
  {
    message = "cannot read the mask " + Quoted(fileName) + ": " + reason;
    return false;
  }
  return true;
}

// Scans the buffer as one contiguous run and stops at the first match. An empty buffer gives
// false, since begin equals end.
bool HasObjectVoxel(const MaskImageType * mask, unsigned short value)
{
  const unsigned short * begin = mask->GetBufferPointer();
  const unsigned short * end = begin + mask->GetBufferedRegion().GetNumberOfPixels();
  return std::find(begin, end, value) != end;
}

bool AllPointsFinite(const tolv::MeshType * mesh)
{
  const auto * points = mesh->GetPoints();
  // A mesh without a point container has no coordinate that could be infinite or not a number, so
  // it passes; this is no test for an empty mesh.
  if (!points)
  {
    return true;
  }
  for (auto it = points->Begin(); it != points->End(); ++it)
  {
    const auto & p = it.Value();
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
    {
      return false;
    }
  }
  return true;
}

} // namespace shapefitter
