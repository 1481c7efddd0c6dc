#ifndef sylvShell_h
#define sylvShell_h

#include "sylvObject.h"

#include <QIcon>
#include <QPointer>

class QMainWindow;
class QWidget;

namespace sylv
{

/** The top-level widget of a workbench window: a QMainWindow, which GetControl returns. */
class Shell : public Object
{
public:
  sylvObjectMacro(sylv::Shell)

    explicit Shell(QMainWindow * control);

  /** The window's QMainWindow; null once the window has closed. */
  QWidget * GetControl() const;
  void SetText(const QString & title);
  QString GetText() const;
  void SetImage(const QIcon & icon);
  QSize GetSize() const;
  void SetSize(int width, int height);
  void SetVisible(bool visible);
  bool IsVisible() const;

private:
  QPointer<QMainWindow> m_Control;
};

} // namespace sylv

#endif
