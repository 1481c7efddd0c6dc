/*
 * Connects a Qt widget, a VTK render window and a renderer with its event dispatcher. The
 * constructor makes either an OpenGL display or a plain black one, and the same event filter
 * serves both, so interaction also works without drawing. Input goes from the display through
 * eventFilter and Dispatch to the renderer's dispatcher; redraws go from RequestUpdate through the
 * event loop to Render. The destructor undoes the registrations, since renderer and manager are
 * reference counted and can outlive the widget.
 */
#include "QorvaRenderWindow.h"

#include "orvaDispatcher.h"
#include "orvaQtInteractionEvent.h"

#include <QVTKOpenGLNativeWidget.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QVBoxLayout>

namespace
{

// Tries what a window would need: a context in the widget's default format that can be made
// current on an offscreen surface. The two platforms named first are turned down without trying.
bool ProbeOpenGL()
{
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
  {
    return false;
  }
  QOpenGLContext context;
  context.setFormat(QVTKOpenGLNativeWidget::defaultFormat());
  if (!context.create())
  {
    return false;
  }
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  const bool current = surface.isValid() && context.makeCurrent(&surface);
  if (current)
  {
    context.doneCurrent();
  }
  return current;
}

} // namespace

bool QorvaRenderWindow::IsOpenGLAvailable()
{
  // Probed once; the first answer holds for the whole process, so the first call has to come after
  // the QGuiApplication exists.
  static const bool available = ProbeOpenGL();
  return available;
}

QorvaRenderWindow::QorvaRenderWindow(QWidget * parent, const QString & name, orva::BaseRenderer * renderer,
                                     orva::RenderingManager * manager)
  : QWidget(parent)
  , m_Renderer(renderer != nullptr ? renderer : orva::BaseRenderer::New(name.toStdString()).GetPointer())
  , m_Manager(manager != nullptr ? manager : orva::RenderingManager::GetInstance())
{
  setObjectName(name);
  auto * layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (IsOpenGLAvailable())
  {
    // Owned by this widget as its Qt parent; it stays null without OpenGL, which the other methods
    // test for.
    m_OpenGL = new QVTKOpenGLNativeWidget(this);
    m_OpenGL->setFormat(QVTKOpenGLNativeWidget::defaultFormat());
    auto window = vtkSmartPointer<vtkGenericOpenGLRenderWindow>::New();
    m_OpenGL->setRenderWindow(window);
    // Navigation is ours: VTK's interactor gets no mouse or key events and has no style.
    if (m_OpenGL->interactor() != nullptr)
    {
      m_OpenGL->interactor()->SetInteractorStyle(nullptr);
    }
    m_Renderer->SetVtkRenderWindow(window);
    m_Display = m_OpenGL;
  }
  else
  {
    m_Display = new QWidget(this);
    m_Display->setAutoFillBackground(true);
    QPalette palette = m_Display->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_Display->setPalette(palette);
  }
  m_Display->setObjectName(name + QStringLiteral(".display"));
  m_Display->setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends move events only while a button is held down.
  m_Display->setMouseTracking(false);
  // The display receives the input, not this widget, so its events are caught here by a filter.
  m_Display->installEventFilter(this);
  layout->addWidget(m_Display);
  setMinimumSize(64, 64);

  m_Renderer->SetRenderWindowInterface(this);
  m_Manager->AddRenderWindow(this);

  orva::DisplayInteractor * navigation = m_Renderer->GetDispatcher()->GetDisplayInteractor();
  // The listeners capture `this`. Their tokens are stored in the order position, double click,
  // camera, and the destructor removes them by the same indices.
  m_NavigationListeners = { navigation->PositionSelected.AddListener(
                              [this](const orva::Point3D & position) { emit WorldPositionSelected(position); }),
                            navigation->DoubleClicked.AddListener([this]() { emit DoubleClicked(this); }),
                            navigation->CameraMoved.AddListener([this]() { m_CameraMovedByUser = true; }) };
}

QorvaRenderWindow::~QorvaRenderWindow()
{
  orva::DisplayInteractor * navigation = m_Renderer->GetDispatcher()->GetDisplayInteractor();
  navigation->PositionSelected.RemoveListener(m_NavigationListeners[0]);
  navigation->DoubleClicked.RemoveListener(m_NavigationListeners[1]);
  navigation->CameraMoved.RemoveListener(m_NavigationListeners[2]);
  m_Manager->RemoveRenderWindow(this);
  // The process's manager may have been replaced meanwhile (it takes the windows over).
  orva::RenderingManager::GetInstance()->RemoveRenderWindow(this);
  // This body runs before Qt deletes the child widgets, so the renderer lets go of the VTK window
  // while its OpenGL widget still exists.
  m_Renderer->SetRenderWindowInterface(nullptr);
  m_Renderer->SetVtkRenderWindow(nullptr);
}

void QorvaRenderWindow::RequestUpdate()
{
  // Further requests made before the queued call runs are covered by it: ten calls in a row give
  // one Render.
  if (m_UpdatePending)
  {
    return;
  }
  m_UpdatePending = true;
  // Queued, so that a request from any thread is drawn from this window's event loop.
  QMetaObject::invokeMethod(
    this, [this]() { this->Render(); }, Qt::QueuedConnection);
}

void QorvaRenderWindow::ForceImmediateUpdate()
{
  this->Render();
}

void QorvaRenderWindow::InitializeView(const orva::BaseGeometry * geometry, bool resetCamera)
{
  if (resetCamera)
  {
    // A reset makes the view automatic again, so resizing a 2-D window refits it until the user
    // next moves the camera.
    m_CameraMovedByUser = false;
  }
  m_Renderer->SetDisplaySize(m_Display->width(), m_Display->height());
  // Declared outside the block because `geometry` becomes a plain pointer to it and is still used
  // by the base class call below.
  orva::BaseGeometry::Pointer own;
  if (m_FitToOwnData)
  {
    const orva::DataStorage * storage = m_Renderer->GetDataStorage();
    own = storage != nullptr ? storage->ComputeBoundingGeometry3D("visible") : nullptr;
    geometry = own;
  }
  orva::RenderWindowBase::InitializeView(geometry, resetCamera);
}

void QorvaRenderWindow::SetFitToOwnData(bool on)
{
  m_FitToOwnData = on;
  if (on)
  {
    // The null geometry does not matter here, as InitializeView replaces it by the bounds of the
    // window's own data.
    this->InitializeView(nullptr, true);
  }
}

void QorvaRenderWindow::Render()
{
  // Cleared before drawing, so a request made while the scene is being updated queues another
  // redraw instead of being lost.
  m_UpdatePending = false;
  m_Renderer->SetDisplaySize(m_Display->width(), m_Display->height());
  if (m_OpenGL != nullptr && m_OpenGL->isVisible() && m_OpenGL->isValid())
  {
    m_OpenGL->renderWindow()->Render(); // its start brings the scene up to date
    m_OpenGL->update();
  }
  else
  {
    // With nothing to draw on, or while hidden, the scene is still brought up to date.
    m_Renderer->PrepareRender();
  }
}

vtkRenderWindow * QorvaRenderWindow::GetVtkRenderWindow() const
{
  return m_OpenGL != nullptr ? m_OpenGL->renderWindow() : nullptr;
}

QImage QorvaRenderWindow::GrabFrame()
{
  if (m_OpenGL == nullptr || !m_OpenGL->isVisible())
  {
    return QImage();
  }
  // Drawn afresh first, so the image includes changes whose redraw is still pending.
  this->Render();
  return m_OpenGL->grabFramebuffer();
}

bool QorvaRenderWindow::eventFilter(QObject * watched, QEvent * event)
{
  // From here on, returning true stops the event, while false lets the display widget handle it as
  // usual.
  if (watched != m_Display)
  {
    return QWidget::eventFilter(watched, event);
  }
  switch (event->type())
  {
    case QEvent::Resize:
    {
      m_Renderer->SetDisplaySize(m_Display->width(), m_Display->height());
      // Refits 2-D views to the new size, but keeps a pan or zoom made by the user; 3-D cameras
      // are left alone.
      if (m_Renderer->Is2D() && !m_CameraMovedByUser)
      {
        m_Renderer->ResetCamera();
      }
      this->RequestUpdate();
      return false;
    }
    case QEvent::Show:
      this->RequestUpdate();
      return false;
    case QEvent::MouseButtonPress:
      // A press activates the window even if no interaction takes it, whereas a key does so only
      // once it was taken.
      emit Activated(this);
      m_Display->setFocus(Qt::MouseFocusReason);
      return this->Dispatch(*event);
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return this->Dispatch(*event);
    case QEvent::KeyPress:
    {
      const bool taken = this->Dispatch(*event);
      if (taken)
      {
        emit Activated(this);
      }
      return taken;
    }
    default:
      return false;
  }
}

bool QorvaRenderWindow::Dispatch(const QEvent & event)
{
  const orva::InteractionEvent::Pointer interaction = orva::MakeInteractionEvent(event, m_Renderer);
  // An event that yields no interaction event counts as not taken.
  return interaction && m_Renderer->GetDispatcher()->ProcessEvent(interaction);
}
