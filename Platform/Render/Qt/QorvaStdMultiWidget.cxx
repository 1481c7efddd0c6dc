/*
 * Builds three slice windows and a 3-D window in a two by two grid and keeps them working
 * together. Signals of the windows drive it: a position selected in one moves the slices of all
 * 2-D windows, a double click toggles maximising, and activation is tracked and announced. The
 * cross position is not stored but computed from the current slice planes. Windows and frames are
 * kept in parallel lists in the order of the Specs table, on which several methods rely.
 */
#include "QorvaStdMultiWidget.h"

#include "orvaColorProperty.h"

#include <vnl/algo/vnl_determinant.h>

#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

#include <cmath>
#include <string>

namespace
{

struct WindowSpec
{
  const char * name;
  orva::IRenderWindow::MapperId mapper;
  orva::SliceNavigationController::ViewDirection direction;
  float red, green, blue;
  int row, column;
};

// The three slice windows have to stay first, with differing directions: GetCrossPosition takes
// windows 0 to 2 as its planes. The order also decides the aliases, from "stdmulti.widget1" for
// axial to "stdmulti.widget4" for 3d.
const WindowSpec Specs[] = {
  { "axial", orva::IRenderWindow::Standard2D, orva::SliceNavigationController::Axial, 1.0f, 0.0f, 0.0f, 0, 0 },
  { "sagittal", orva::IRenderWindow::Standard2D, orva::SliceNavigationController::Sagittal, 0.0f, 1.0f, 0.0f, 0, 1 },
  { "coronal", orva::IRenderWindow::Standard2D, orva::SliceNavigationController::Coronal, 0.2f, 0.4f, 1.0f, 1, 0 },
  { "3d", orva::IRenderWindow::Standard3D, orva::SliceNavigationController::Axial, 1.0f, 0.85f, 0.0f, 1, 1 },
};

} // namespace

QorvaStdMultiWidget::QorvaStdMultiWidget(QWidget * parent, orva::RenderingManager * manager)
  : QWidget(parent)
  , m_Layout(new QGridLayout(this))
{
  setObjectName(QStringLiteral("QorvaStdMultiWidget"));
  m_Layout->setContentsMargins(0, 0, 0, 0);
  m_Layout->setSpacing(2);
  std::vector<orva::BaseRenderer *> sliceRenderers;
  int position = 0;
  for (const WindowSpec & spec : Specs)
  {
    auto * frame = new QFrame(this);
    frame->setObjectName(QString::fromLatin1(spec.name) + QStringLiteral(".frame"));
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 2px solid rgb(%2, %3, %4); }")
                           .arg(frame->objectName())
                           .arg(int(spec.red * 255))
                           .arg(int(spec.green * 255))
                           .arg(int(spec.blue * 255)));
    auto * frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    orva::BaseRenderer::Pointer renderer = orva::BaseRenderer::New(spec.name, spec.mapper);
    renderer->GetSliceNavigationController()->SetDefaultViewDirection(spec.direction);
    renderer->SetDecorationColor(orva::ColorProperty::MakeColor(spec.red, spec.green, spec.blue));
    renderer->AddAlias("stdmulti.widget" + std::to_string(++position));
    // The window takes its own reference to the renderer, which keeps the plain pointers in
    // sliceRenderers valid after the local smart pointer is gone.
    auto * window = new QorvaRenderWindow(frame, QString::fromLatin1(spec.name), renderer, manager);
    frameLayout->addWidget(window);
    m_Layout->addWidget(frame, spec.row, spec.column);
    m_Windows << window;
    m_Frames << frame;
    if (renderer->Is2D())
    {
      sliceRenderers.push_back(renderer);
    }
    connect(window, &QorvaRenderWindow::Activated, this, &QorvaStdMultiWidget::SetActive);
    connect(window, &QorvaRenderWindow::DoubleClicked, this,
            [this](QorvaRenderWindow * clicked) { SetMaximized(m_Maximized == clicked ? nullptr : clicked); });
    connect(window, &QorvaRenderWindow::WorldPositionSelected, this, &QorvaStdMultiWidget::MoveCrossToPosition);
  }
  // Needs a second pass, since the list of slice renderers is complete only now. A slice window is
  // linked to the two others, the 3-D window to all three.
  for (QorvaRenderWindow * window : m_Windows)
  {
    std::vector<orva::BaseRenderer *> linked;
    for (orva::BaseRenderer * renderer : sliceRenderers)
    {
      if (renderer != window->GetRenderer())
      {
        linked.push_back(renderer);
      }
    }
    window->GetRenderer()->SetLinkedRenderers(linked);
  }
  // Set directly, so no ActiveRenderWindowChanged is sent for the initial window.
  m_Active = m_Windows.first();
}

QorvaStdMultiWidget::~QorvaStdMultiWidget()
{
  // Renderers can be held elsewhere and outlive this widget, so the links between them are cut
  // while all four windows still exist.
  for (QorvaRenderWindow * window : m_Windows)
  {
    window->GetRenderer()->SetLinkedRenderers({});
  }
}

void QorvaStdMultiWidget::SetDataStorage(orva::DataStorage * storage)
{
  for (QorvaRenderWindow * window : m_Windows)
  {
    window->GetRenderer()->SetDataStorage(storage);
  }
}

orva::DataStorage * QorvaStdMultiWidget::GetDataStorage() const
{
  // SetDataStorage gives all windows the same storage, so the first one can answer for them.
  return m_Windows.first()->GetRenderer()->GetDataStorage();
}

QorvaRenderWindow * QorvaStdMultiWidget::GetRenderWindow(const QString & name) const
{
  for (QorvaRenderWindow * window : m_Windows)
  {
    if (window->objectName() == name)
    {
      return window;
    }
  }
  return nullptr;
}

// Finds the point shared by the three slice planes. Returns false and leaves `position` untouched
// when a window has no slices or the planes do not meet in a single point.
bool QorvaStdMultiWidget::GetCrossPosition(orva::Point3D & position) const
{
  // Solve n_i . x = n_i . c_i for the three slices.
  orva::Matrix3D normals;
  orva::Vector3D offsets;
  for (unsigned int i = 0; i < 3; ++i)
  {
    const orva::SliceNavigationController * slices = m_Windows[static_cast<int>(i)]->GetSliceNavigationController();
    if (!slices->HasSlices())
    {
      return false;
    }
    const orva::Vector3D & normal = slices->GetPlaneNormal();
    const orva::Point3D centre = slices->GetCurrentPlaneCenter();
    for (unsigned int j = 0; j < 3; ++j)
    {
      normals(i, j) = normal[j];
    }
    // The plane's equation is n . x = n . c, so any point on the plane gives the same offset:
    // normal (0, 0, 1) and centre (10, 20, 5) give 5.
    offsets[i] = normal[0] * centre[0] + normal[1] * centre[1] + normal[2] * centre[2];
  }
  // With unit normals the determinant is 1 or -1 for perpendicular planes and approaches 0 as two
  // become parallel or all three share a direction; the system then has no usable solution.
  if (std::abs(vnl_determinant(normals.GetVnlMatrix())) < 1e-9)
  {
    return false;
  }
  const orva::Vector3D solution = orva::Matrix3D(normals.GetInverse()) * offsets;
  for (unsigned int j = 0; j < 3; ++j)
  {
    position[j] = solution[j];
  }
  return true;
}

void QorvaStdMultiWidget::MoveCrossToPosition(const orva::Point3D & position)
{
  for (QorvaRenderWindow * window : m_Windows)
  {
    // The 3-D window also has a slice controller, but it is no part of the cross and is left as it
    // is.
    if (window->GetRenderer()->Is2D())
    {
      window->GetSliceNavigationController()->SelectSliceByPoint(position);
    }
  }
}

void QorvaStdMultiWidget::SetMaximized(QorvaRenderWindow * window)
{
  m_Maximized = window;
  for (int i = 0; i < m_Windows.size(); ++i)
  {
    // Null shows every frame. The frame is hidden rather than the window inside it, so the grid
    // gives its space to the remaining one.
    m_Frames[i]->setVisible(window == nullptr || m_Windows[i] == window);
  }
  // Hidden windows are asked too; their Render only prepares the scene.
  RequestUpdateAll();
}

void QorvaStdMultiWidget::RequestUpdateAll()
{
  for (QorvaRenderWindow * window : m_Windows)
  {
    window->RequestUpdate();
  }
}

void QorvaStdMultiWidget::ForceImmediateUpdateAll()
{
  for (QorvaRenderWindow * window : m_Windows)
  {
    window->ForceImmediateUpdate();
  }
}

void QorvaStdMultiWidget::SetActive(QorvaRenderWindow * window)
{
  // Activated arrives with every mouse press, so the signal is sent on only when the window really
  // changes.
  if (window != m_Active)
  {
    m_Active = window;
    emit ActiveRenderWindowChanged(window);
  }
}
