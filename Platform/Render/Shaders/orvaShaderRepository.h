#ifndef orvaShaderRepository_h
#define orvaShaderRepository_h

#include <string>
#include <vector>

class vtkActor;

namespace orva
{

class BaseRenderer;
class DataNode;

/** The shaders surfaces can be drawn with, besides the fixed material ("fixed"):
 *  - "toon": the lit colour reduced to a few flat bands, like a cartoon; the node's int property
 *    "shader.toon.bands" (default 4, at least 2) gives their number.
 *  A shader's parameters are node properties named "shader.<shader>.<parameter>". The shaders
 *  replace parts of VTK's OpenGL fragment shader, so they take effect only where windows draw. */
class ShaderRepository
{
public:
  /** "fixed" first, then the shaders above. */
  static std::vector<std::string> GetShaderNames();

  /** Makes the actor draw with the shader that the node's "shader" names (its parameters from the
   *  node); "fixed", an unknown name or no "shader" property: no shader of ours. */
  static void ApplyShader(const DataNode * node, const BaseRenderer * renderer, vtkActor * actor);

  /** Adds the parameters of every shader that the node lacks, at their defaults. */
  static void AddDefaultProperties(DataNode * node);
};

} // namespace orva

#endif
