/*
 * Switches an actor between VTK's own fragment shader and a toon variant, as a node's properties
 * ask. The names listed here also fill the enumeration of ShaderProperty, and ApplyShader compares
 * the chosen name with its own literals, so a new shader needs both places.
 */
#include "orvaShaderRepository.h"

#include "orvaDataNode.h"
#include "orvaIntProperty.h"
#include "orvaShaderProperty.h"

#include <vtkActor.h>
#include <vtkShaderProperty.h>
#include <vtkUniforms.h>

#include <algorithm>

namespace orva
{

ShaderProperty::ShaderProperty()
{
  IdType id = 0;
  for (const std::string & name : ShaderRepository::GetShaderNames())
  {
    this->AddEnum(name, id++);
  }
}

namespace
{

const char * const ToonTag = "//VTK::Light::Impl";
// After VTK's lighting: the lit colour falls into `bands` flat steps.
const char * const ToonCode = "//VTK::Light::Impl\n"
                              "  gl_FragData[0].rgb = floor(gl_FragData[0].rgb * toonBands + 0.5) / toonBands;\n";

} // namespace

std::vector<std::string> ShaderRepository::GetShaderNames()
{
  return { "fixed", "toon" };
}

void ShaderRepository::ApplyShader(const DataNode * node, const BaseRenderer * renderer, vtkActor * actor)
{
  const auto * shader = node != nullptr ? dynamic_cast<const ShaderProperty *>(node->GetProperty("shader", renderer))
                                        : nullptr;
  const std::string name = shader != nullptr ? shader->GetValueAsString() : std::string("fixed");
  vtkShaderProperty * program = actor->GetShaderProperty();
  if (name != "toon")
  {
    if (program->HasFragmentShaderCode() || program->GetNumberOfShaderReplacements() > 0)
    {
      program->ClearAllShaderReplacements();
    }
    return;
  }
  // Added once, while the uniform below is set on every call, so a changed band count takes
  // effect.
  if (program->GetNumberOfShaderReplacements() == 0)
  {
    program->AddFragmentShaderReplacement(ToonTag, true, ToonCode, false);
  }
  int bands = 4;
  node->GetIntProperty("shader.toon.bands", bands, renderer);
  program->GetFragmentCustomUniforms()->SetUniformf("toonBands", static_cast<float>(std::max(bands, 2)));
}

void ShaderRepository::AddDefaultProperties(DataNode * node)
{
  node->AddProperty("shader.toon.bands", IntProperty::New(4));
}

} // namespace orva
