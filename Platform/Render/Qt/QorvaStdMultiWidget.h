#ifndef QorvaStdMultiWidget_h
#define QorvaStdMultiWidget_h

#include "QorvaRenderWindow.h"

#include <QList>
#include <QWidget>

class QFrame;
class QGridLayout;

/** The standard four render windows in a 2 x 2 grid: "axial" (red) top left, "sagittal" (green)
 *  top right, "coronal" (blue) bottom left and "3d" (yellow) bottom right. Their renderers also
 *  answer to "stdmulti.widget1" to "stdmulti.widget4" in that order (BaseRenderer::GetByName).
 *
 *  The three slice windows are linked: each shows where the other two cut it (the crosshair),
 *  the 3-D window shows their slices in space, and selecting a position in one moves the
 *  others to it (MoveCrossToPosition). A double click in a window shows it alone; another double
 *  click brings the four back. All four show one data storage. */
class QorvaStdMultiWidget : public QWidget
{
  Q_OBJECT

public:
  explicit QorvaStdMultiWidget(QWidget * parent = nullptr, orva::RenderingManager * manager = nullptr);
  ~QorvaStdMultiWidget() override;

  void SetDataStorage(orva::DataStorage * storage);
  orva::DataStorage * GetDataStorage() const;

  /** The windows in the order axial, sagittal, coronal, 3d. */
  const QList<QorvaRenderWindow *> & GetRenderWindows() const { return m_Windows; }
  /** The window of that name, or null. */
  QorvaRenderWindow * GetRenderWindow(const QString & name) const;
  /** The window the user worked in last (axial until then). */
  QorvaRenderWindow * GetActiveRenderWindow() const { return m_Active; }

  /** Where the three slices cross; false when they do not meet in one point (no data yet). */
  bool GetCrossPosition(orva::Point3D & position) const;
  /** Moves every slice window to the slice through `position`. */
  void MoveCrossToPosition(const orva::Point3D & position);

  /** Shows one window alone (null: all four). */
  void SetMaximized(QorvaRenderWindow * window);
  QorvaRenderWindow * GetMaximized() const { return m_Maximized; }

  void RequestUpdateAll();
  void ForceImmediateUpdateAll();

signals:
  void ActiveRenderWindowChanged(QorvaRenderWindow * window);

private:
  void SetActive(QorvaRenderWindow * window);

  QList<QorvaRenderWindow *> m_Windows;
  QList<QFrame *> m_Frames;
  QGridLayout * m_Layout = nullptr;
  QorvaRenderWindow * m_Active = nullptr;
  QorvaRenderWindow * m_Maximized = nullptr;
};

#endif
