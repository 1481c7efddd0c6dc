#ifndef orvaIRenderWindowPart_h
#define orvaIRenderWindowPart_h

#include "orvaIRenderWindow.h"
#include "orvaRenderingManager.h"

#include <QMap>
#include <QObject>
#include <QString>

namespace orva
{

/** A workbench part (the render window editor in the editor area) that shows render windows by
 *  name ("axial", "sagittal", "coronal", "3d"). Views reach it through
 *  QorvaAbstractView::GetRenderWindowPart, which finds the editor implementing this interface. */
class IRenderWindowPart
{
public:
  /** How GetRenderWindowPart may reach a part. */
  enum Strategy
  {
    NONE = 0x00,           // only a part that is open already
    BRING_TO_FRONT = 0x01, // bring the part to the front of the editor area
    ACTIVATE = 0x02,       // make it the active part
    OPEN = 0x04            // open the default editor when no part is open
  };

  virtual ~IRenderWindowPart() = default;

  /** The render window the user works in (the first one when none has the focus); null when the
   *  part has none. */
  virtual IRenderWindow * GetActiveRenderWindow() const = 0;
  /** The render windows by name, in the map's (name) order. */
  virtual QMap<QString, IRenderWindow *> GetRenderWindows() const = 0;
  /** The render window of that name, or null. */
  virtual IRenderWindow * GetRenderWindow(const QString & name) const = 0;
  /** The rendering manager the part's windows are registered with. */
  virtual RenderingManager * GetRenderingManager() const = 0;
  /** Asks the part's windows of a kind for a redraw. */
  virtual void RequestUpdate(RenderingManager::RequestType type = RenderingManager::REQUEST_UPDATE_ALL) = 0;
  virtual void ForceImmediateUpdate(RenderingManager::RequestType type = RenderingManager::REQUEST_UPDATE_ALL) = 0;
};

} // namespace orva

Q_DECLARE_INTERFACE(orva::IRenderWindowPart, "org.orva.ui.IRenderWindowPart")

#endif
