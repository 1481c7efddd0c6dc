/*
 * Turns the material properties of a node into settings of the actor's vtkProperty, and gives
 * nodes the same properties at their defaults. The key list, the code that applies the keys and
 * the code that adds them each spell out the names, so a new key has to be entered in all three.
 */
#include "orvaSurfaceMaterial.h"

#include "orvaColorProperty.h"
#include "orvaFloatProperty.h"
#include "orvaMapper.h"
#include "orvaShaderProperty.h"
#include "orvaShaderRepository.h"
#include "orvaVtkInterpolationProperty.h"
#include "orvaVtkRepresentationProperty.h"

#include <vtkActor.h>
#include <vtkProperty.h>

namespace orva
{
namespace
{

// Used both as fallbacks when a key is missing and as the values added to nodes, so a node without
// the properties looks the same as one with untouched defaults.
const float DefaultLineWidth = 1.0f;
const float DefaultAmbient = 0.05f;
const float DefaultDiffuse = 0.9f;
const float DefaultSpecular = 0.2f;
const float DefaultSpecularPower = 20.0f;

/** The colour under `key` (white when missing). */
Color ColorOf(const DataNode * node, const BaseRenderer * renderer, const char * key)
{
  Color color = ColorProperty::MakeColor(1.0f, 1.0f, 1.0f);
  node->GetPropertyValue<ColorProperty>(key, color, renderer);
  return color;
}

} // namespace

const std::vector<std::string> & SurfaceMaterialKeys()
{
  static const std::vector<std::string> keys{ "shader",
                                              "material.representation",
                                              "color",
                                              "opacity",
                                              "material.wireframeLineWidth",
                                              "material.ambientCoefficient",
                                              "material.diffuseCoefficient",
                                              "material.ambientColor",
                                              "material.diffuseColor",
                                              "material.specularColor",
                                              "material.specularCoefficient",
                                              "material.specularPower",
                                              "material.interpolation" };
  return keys;
}

// The order after ApplySurfaceAppearance matters because vtkProperty's SetColor writes the
// ambient, diffuse and specular colours together: run later, it would wipe out the three colours
// set here. Opacity is left as that function set it.
void ApplySurfaceMaterial(const Mapper & mapper, vtkActor * actor)
{
  const DataNode * node = mapper.GetDataNode();
  const BaseRenderer * renderer = mapper.GetRenderer();
  vtkProperty * property = actor->GetProperty();

  double color[3] = { 1.0, 1.0, 1.0 };
  mapper.GetColor(color);
  const Color ambientTint = ColorOf(node, renderer, "material.ambientColor");
  const Color diffuseTint = ColorOf(node, renderer, "material.diffuseColor");
  const Color specular = ColorOf(node, renderer, "material.specularColor");
  // Tints multiply channel by channel: "color" (1, 0.5, 0) with a diffuse tint of (0.5, 1, 1)
  // gives (0.5, 0.5, 0). The specular colour is used as it is, so highlights on a red surface stay
  // white by default.
  property->SetAmbientColor(color[0] * ambientTint[0], color[1] * ambientTint[1], color[2] * ambientTint[2]);
  property->SetDiffuseColor(color[0] * diffuseTint[0], color[1] * diffuseTint[1], color[2] * diffuseTint[2]);
  property->SetSpecularColor(specular[0], specular[1], specular[2]);

  property->SetAmbient(mapper.GetFloat("material.ambientCoefficient", DefaultAmbient));
  property->SetDiffuse(mapper.GetFloat("material.diffuseCoefficient", DefaultDiffuse));
  property->SetSpecular(mapper.GetFloat("material.specularCoefficient", DefaultSpecular));
  property->SetSpecularPower(mapper.GetFloat("material.specularPower", DefaultSpecularPower));
  property->SetLineWidth(mapper.GetFloat("material.wireframeLineWidth", DefaultLineWidth));
  // The ids go to VTK unchanged, so the enumeration properties have to use VTK's own numbers, such
  // as 2 for VTK_SURFACE and 1 for VTK_GOURAUD.
  property->SetRepresentation(mapper.GetEnumerationId("material.representation", VTK_SURFACE));
  property->SetInterpolation(mapper.GetEnumerationId("material.interpolation", VTK_GOURAUD));

  ShaderRepository::ApplyShader(node, renderer, actor);
}

// The representation, interpolation and shader properties start at the defaults of their own
// classes, not at values named here. The fallbacks VTK_SURFACE and VTK_GOURAUD in
// ApplySurfaceMaterial have to agree with them.
void AddDefaultSurfaceMaterial(DataNode * node)
{
  node->AddProperty("shader", ShaderProperty::New());
  node->AddProperty("material.representation", VtkRepresentationProperty::New());
  node->AddProperty("color", ColorProperty::New(1.0f, 1.0f, 1.0f));
  node->AddProperty("opacity", FloatProperty::New(1.0f));
  node->AddProperty("material.wireframeLineWidth", FloatProperty::New(DefaultLineWidth));
  node->AddProperty("material.ambientCoefficient", FloatProperty::New(DefaultAmbient));
  node->AddProperty("material.diffuseCoefficient", FloatProperty::New(DefaultDiffuse));
  node->AddProperty("material.ambientColor", ColorProperty::New(1.0f, 1.0f, 1.0f));
  node->AddProperty("material.diffuseColor", ColorProperty::New(1.0f, 1.0f, 1.0f));
  node->AddProperty("material.specularColor", ColorProperty::New(1.0f, 1.0f, 1.0f));
  node->AddProperty("material.specularCoefficient", FloatProperty::New(DefaultSpecular));
  node->AddProperty("material.specularPower", FloatProperty::New(DefaultSpecularPower));
  node->AddProperty("material.interpolation", VtkInterpolationProperty::New());
  ShaderRepository::AddDefaultProperties(node);
}

} // namespace orva
