#ifndef ShapeFitterOutputNames_h
#define ShapeFitterOutputNames_h

#include <string>

namespace shapefitter
{

/** The files of a run: the prefix followed by a fixed suffix, joined as plain text (a prefix
 *  "dir/name" gives "dir/name_Model.stl", a prefix "dir/" gives "dir/_Model.stl"). */
struct OutputNames
{
  explicit OutputNames(const std::string & prefix)
    : volumeMesh(prefix + "_VolumeMesh.vtk")
    , templateMesh(prefix + "_Template.vtk")
    , initialized(prefix + "_Initialized.obj")
    , model(prefix + "_Model.stl")
    , transformationCsv(prefix + "_transformation_output.csv")
  {
  }

  std::string volumeMesh;        ///< the mask's surface (written when the template is initialised)
  std::string templateMesh;      ///< the template as read (written when the template is initialised)
  std::string initialized;       ///< the template after the initialisation (always)
  std::string model;             ///< the fitted surface (always)
  std::string transformationCsv; ///< handed to the deformation filter, which never writes it
};

} // namespace shapefitter

#endif
