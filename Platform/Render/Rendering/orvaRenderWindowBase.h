#ifndef orvaRenderWindowBase_h
#define orvaRenderWindowBase_h

#include "orvaBaseRenderer.h"
#include "orvaIRenderWindow.h"

namespace orva
{

/** A render window with its renderer: what the rendering manager asks of a window (name, mapper
 *  id, re-initialisation) answered by the renderer, and the renderer's controllers at hand. The
 *  window itself decides when and how it redraws. */
class RenderWindowBase : public IRenderWindow
{
public:
  virtual BaseRenderer * GetRenderer() const = 0;

  SliceNavigationController * GetSliceNavigationController() const
  {
    return this->GetRenderer()->GetSliceNavigationController();
  }
  CameraRotationController * GetCameraRotationController() const
  {
    return this->GetRenderer()->GetCameraRotationController();
  }

  std::string GetName() const override { return this->GetRenderer()->GetName(); }
  MapperId GetMapperId() const override { return this->GetRenderer()->GetMapperID(); }
  void InitializeView(const BaseGeometry * geometry, bool resetCamera) override
  {
    this->GetRenderer()->InitializeView(geometry, resetCamera);
  }
};

} // namespace orva

#endif
