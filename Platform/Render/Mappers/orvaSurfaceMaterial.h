#ifndef orvaSurfaceMaterial_h
#define orvaSurfaceMaterial_h

#include <string>
#include <vector>

class vtkActor;

namespace orva
{

class DataNode;
class Mapper;

/** The thirteen keys of a surface's material, in the order an editor lists them: "shader",
 *  "material.representation", "color", "opacity", "material.wireframeLineWidth",
 *  "material.ambientCoefficient", "material.diffuseCoefficient", "material.ambientColor",
 *  "material.diffuseColor", "material.specularColor", "material.specularCoefficient",
 *  "material.specularPower", "material.interpolation". */
const std::vector<std::string> & SurfaceMaterialKeys();

/** Draws a 3-D surface's actor with its node's material (after ApplySurfaceAppearance, which sets
 *  "color" and "opacity"):
 *  - "material.representation" (VtkRepresentationProperty): points, wireframe or surface;
 *  - "material.wireframeLineWidth" (float): the width of lines in wireframe;
 *  - "material.ambientCoefficient", "material.diffuseCoefficient", "material.specularCoefficient",
 *    "material.specularPower" (floats): the lighting;
 *  - "material.ambientColor", "material.diffuseColor" (colours): tints of "color" (white keeps
 *    it); "material.specularColor": the colour of highlights;
 *  - "material.interpolation" (VtkInterpolationProperty): flat, Gouraud or Phong shading;
 *  - "shader" (ShaderProperty): the shader (ShaderRepository).
 *  A missing key counts as its default (AddDefaultSurfaceMaterial). */
void ApplySurfaceMaterial(const Mapper & mapper, vtkActor * actor);

/** Adds the material keys (and the shaders' parameters) that a surface node lacks, at their
 *  defaults: shader "fixed", representation "Surface", "color" white, "opacity" 1, line width 1,
 *  ambient 0.05, diffuse 0.9, specular 0.2 with power 20, white material colours, Gouraud. */
void AddDefaultSurfaceMaterial(DataNode * node);

} // namespace orva

#endif
