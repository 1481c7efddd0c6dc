#ifndef orvaIRenderWindow_h
#define orvaIRenderWindow_h

#include <string>

namespace orva
{

class BaseGeometry;

/** What the rendering manager needs of a render window. The workbench's render windows implement
 *  it and register themselves with the RenderingManager while they exist. */
class IRenderWindow
{
public:
  /** Which mappers a window draws with: slices (2-D) or the 3-D scene. */
  enum MapperId
  {
    Standard2D = 1,
    Standard3D = 2
  };

  virtual ~IRenderWindow() = default;

  virtual std::string GetName() const = 0;
  virtual MapperId GetMapperId() const = 0;
  /** Asks for a redraw (the window may draw later, for example from its event loop). */
  virtual void RequestUpdate() = 0;
  /** Draws now. */
  virtual void ForceImmediateUpdate() = 0;
  /** Makes the window show the world box of `geometry` (null: nothing to show); with `resetCamera`
   *  the camera is reset to it. */
  virtual void InitializeView(const BaseGeometry * geometry, bool resetCamera) = 0;
};

} // namespace orva

#endif
