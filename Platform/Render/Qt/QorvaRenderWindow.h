#ifndef QorvaRenderWindow_h
#define QorvaRenderWindow_h

#include "orvaRenderWindowBase.h"
#include "orvaRenderingManager.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <vector>

class QVTKOpenGLNativeWidget;
class vtkRenderWindow;

/** A render window widget: draws its orva::BaseRenderer with VTK into an OpenGL widget
 *  (QVTKOpenGLNativeWidget) and lets the user navigate with the mouse.
 *
 *  In 2-D windows the left button selects the position under the mouse (WorldPositionSelected;
 *  dragging follows it), the wheel and the arrow and page keys step through the slices (with
 *  Ctrl the wheel zooms), the middle button pans and the right button zooms. In 3-D windows the
 *  left button rotates, the middle button pans, the right button and the wheel zoom. A
 *  double click asks to maximise the window (DoubleClicked). Shift and the left button are left
 *  to other interactions.
 *
 *  Every mouse, wheel and key event goes as an orva::InteractionEvent to the renderer's
 *  orva::Dispatcher: data interactors of the shown nodes first, then the navigation above
 *  (orva::DisplayInteractor), then the interaction-event observers (such as a recorder).
 *
 *  Where no OpenGL window can be made (the "offscreen" and "minimal" Qt platforms, or no OpenGL
 *  context) the window keeps its renderer, its scene and its navigation but draws nothing.
 *
 *  The window registers with its rendering manager (the process's one unless given) while it
 *  lives; redraws asked for by RequestUpdate are merged into one, drawn from the event loop. */
class QorvaRenderWindow : public QWidget, public orva::RenderWindowBase
{
  Q_OBJECT

public:
  /** `renderer`: the renderer to draw (a new 2-D renderer named `name` when null). */
  explicit QorvaRenderWindow(QWidget * parent = nullptr, const QString & name = QStringLiteral("unnamed renderwindow"),
                             orva::BaseRenderer * renderer = nullptr, orva::RenderingManager * manager = nullptr);
  ~QorvaRenderWindow() override;

  /** Whether windows draw with OpenGL in this process (see above). */
  static bool IsOpenGLAvailable();

  orva::BaseRenderer * GetRenderer() const override { return m_Renderer; }
  void RequestUpdate() override;
  void ForceImmediateUpdate() override;
  void InitializeView(const orva::BaseGeometry * geometry, bool resetCamera) override;

  /** For a window whose renderer shows a data storage of its own (a preview): with `on`, requests
   *  to re-initialise (InitializeView, which the rendering manager sends to every registered
   *  window) fit the window to the visible data of that storage instead of the geometry they
   *  carry, and the window is fitted at once. Off by default. */
  void SetFitToOwnData(bool on);
  bool GetFitToOwnData() const { return m_FitToOwnData; }

  /** The VTK render window; null when the window draws nothing. */
  vtkRenderWindow * GetVtkRenderWindow() const;
  /** The widget the scene is shown in (it takes the mouse and keys). */
  QWidget * GetDisplayWidget() const { return m_Display; }
  /** The scene as drawn now; a null image when the window draws nothing. */
  QImage GrabFrame();
  /** Whether a redraw asked for by RequestUpdate is still to be drawn by the event loop. */
  bool IsUpdatePending() const { return m_UpdatePending; }

signals:
  /** The user selected a world position in a 2-D window. */
  void WorldPositionSelected(const orva::Point3D & position);
  /** The user pressed a button or key in the window. */
  void Activated(QorvaRenderWindow * window);
  void DoubleClicked(QorvaRenderWindow * window);

protected:
  bool eventFilter(QObject * watched, QEvent * event) override;

private:
  void Render();
  /** Hands a Qt event to the renderer's dispatcher; whether something took it. */
  bool Dispatch(const QEvent & event);

  orva::BaseRenderer::Pointer m_Renderer;
  orva::RenderingManager::Pointer m_Manager;
  QWidget * m_Display = nullptr;
  QVTKOpenGLNativeWidget * m_OpenGL = nullptr;
  bool m_UpdatePending = false;
  bool m_FitToOwnData = false;
  bool m_CameraMovedByUser = false;
  std::vector<std::size_t> m_NavigationListeners;
};

#endif
