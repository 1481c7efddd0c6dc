#include "ShapeFitterInputs.h"
#include "ShapeFitterTemplateShape.h"

#include "tolvCMSGNode.h"
#include "tolvImageFiles.h"
#include "tolvMeshFiles.h"
#include "tolvOneLine.h"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace shapefitter
{

using tolv::Quoted;

int TemplateTypeCode(const std::string & fileName)
{
  std::string extension = std::filesystem::path(fileName).extension().string();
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
  return tolv::MeshFileSTL;
}

bool PrepareTemplate(tolv::CMSGNode & node, const std::string & fileName, std::string & message)
{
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
  if (shape.closed && shape.consistent && shape.signedVolume < 0)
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
  if (!tolv::ReadValueMask<MaskImageType>(fileName, tolv::ImageGridNeed::SolidVolume, objectValue, image, reason))
  {
    message = "cannot read the mask " + Quoted(fileName) + ": " + reason;
    return false;
  }
  return true;
}

bool HasObjectVoxel(const MaskImageType * mask, unsigned short value)
{
  const unsigned short * begin = mask->GetBufferPointer();
  const unsigned short * end = begin + mask->GetBufferedRegion().GetNumberOfPixels();
  return std::find(begin, end, value) != end;
}

bool AllPointsFinite(const tolv::MeshType * mesh)
{
  const auto * points = mesh->GetPoints();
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
