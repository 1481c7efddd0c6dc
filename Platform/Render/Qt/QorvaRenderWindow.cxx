#include "QorvaRenderWindow.h"

#include <QVTKOpenGLNativeWidget.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace
{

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
  m_Display->setMouseTracking(false);
  m_Display->installEventFilter(this);
  layout->addWidget(m_Display);
  setMinimumSize(64, 64);

  m_Renderer->SetRenderWindowInterface(this);
  m_Manager->AddRenderWindow(this);
}

QorvaRenderWindow::~QorvaRenderWindow()
{
  m_Manager->RemoveRenderWindow(this);
  // The process's manager may have been replaced meanwhile (it takes the windows over).
  orva::RenderingManager::GetInstance()->RemoveRenderWindow(this);
  m_Renderer->SetRenderWindowInterface(nullptr);
  m_Renderer->SetVtkRenderWindow(nullptr);
}

void QorvaRenderWindow::RequestUpdate()
{
  if (m_UpdatePending)
  {
    return;
  }
  m_UpdatePending = true;
  // Queued, so that a request from any thread is drawn from this window's event loop.
  QMetaObject::invokeMethod(this, [this]() { this->Render(); }, Qt::QueuedConnection);
}

void QorvaRenderWindow::ForceImmediateUpdate()
{
  this->Render();
}

void QorvaRenderWindow::InitializeView(const orva::BaseGeometry * geometry, bool resetCamera)
{
  if (resetCamera)
  {
    m_CameraMovedByUser = false;
  }
  m_Renderer->SetDisplaySize(m_Display->width(), m_Display->height());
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
    this->InitializeView(nullptr, true);
  }
}

void QorvaRenderWindow::Render()
{
  m_UpdatePending = false;
  m_Renderer->SetDisplaySize(m_Display->width(), m_Display->height());
  if (m_OpenGL != nullptr && m_OpenGL->isVisible() && m_OpenGL->isValid())
  {
    m_OpenGL->renderWindow()->Render(); // its start brings the scene up to date
    m_OpenGL->update();
  }
  else
  {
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
  this->Render();
  return m_OpenGL->grabFramebuffer();
}

bool QorvaRenderWindow::eventFilter(QObject * watched, QEvent * event)
{
  if (watched != m_Display)
  {
    return QWidget::eventFilter(watched, event);
  }
  switch (event->type())
  {
    case QEvent::Resize:
    {
      m_Renderer->SetDisplaySize(m_Display->width(), m_Display->height());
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
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
      return this->HandleMouse(event);
    case QEvent::Wheel:
      return this->HandleWheel(event);
    case QEvent::KeyPress:
      return this->HandleKey(event);
    default:
      return false;
  }
}

bool QorvaRenderWindow::HandleMouse(QEvent * event)
{
  auto * mouse = static_cast<QMouseEvent *>(event);
  const QPoint position = mouse->pos();
  switch (event->type())
  {
    case QEvent::MouseButtonDblClick:
      emit DoubleClicked(this);
      return true;
    case QEvent::MouseButtonPress:
    {
      emit Activated(this);
      m_Display->setFocus(Qt::MouseFocusReason);
      if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier))
      {
        return false; // left to other interactions
      }
      m_DragButton = mouse->button();
      m_LastPosition = position;
      if (m_DragButton == Qt::LeftButton && m_Renderer->Is2D())
      {
        this->SelectPosition(position);
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (mouse->button() == m_DragButton)
      {
        m_DragButton = Qt::NoButton;
        return true;
      }
      return false;
    case QEvent::MouseMove:
    {
      if (m_DragButton == Qt::NoButton)
      {
        return false;
      }
      const QPoint delta = position - m_LastPosition;
      m_LastPosition = position;
      if (m_DragButton == Qt::LeftButton)
      {
        if (m_Renderer->Is2D())
        {
          this->SelectPosition(position);
        }
        else
        {
          m_Renderer->Rotate(delta.x(), delta.y());
        }
      }
      else if (m_DragButton == Qt::MiddleButton)
      {
        m_CameraMovedByUser = true;
        m_Renderer->Pan(delta.x(), delta.y());
      }
      else if (m_DragButton == Qt::RightButton)
      {
        m_CameraMovedByUser = true;
        m_Renderer->Zoom(std::pow(1.01, -delta.y()), m_Display->width() / 2.0, m_Display->height() / 2.0);
      }
      return true;
    }
    default:
      return false;
  }
}

bool QorvaRenderWindow::HandleWheel(QEvent * event)
{
  auto * wheel = static_cast<QWheelEvent *>(event);
  m_WheelRemainder += wheel->angleDelta().y();
  const int notches = m_WheelRemainder / 120;
  m_WheelRemainder -= notches * 120;
  if (notches == 0)
  {
    return true;
  }
  const QPointF at = wheel->position();
  if (!m_Renderer->Is2D() || (wheel->modifiers() & Qt::ControlModifier))
  {
    m_CameraMovedByUser = true;
    m_Renderer->Zoom(std::pow(1.1, notches), at.x(), at.y());
    return true;
  }
  orva::Stepper * slice = this->GetSliceNavigationController()->GetSlice();
  for (int i = 0; i < std::abs(notches); ++i)
  {
    notches > 0 ? slice->Next() : slice->Previous();
  }
  return true;
}

bool QorvaRenderWindow::HandleKey(QEvent * event)
{
  auto * key = static_cast<QKeyEvent *>(event);
  if (!m_Renderer->Is2D())
  {
    return false;
  }
  orva::Stepper * slice = this->GetSliceNavigationController()->GetSlice();
  switch (key->key())
  {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
      emit Activated(this);
      slice->Next();
      return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      emit Activated(this);
      slice->Previous();
      return true;
    default:
      return false;
  }
}

void QorvaRenderWindow::SelectPosition(const QPoint & position)
{
  orva::Point3D world;
  if (m_Renderer->DisplayToWorld(position.x(), position.y(), world))
  {
    emit WorldPositionSelected(world);
  }
}
