#ifndef sylvIWorkbenchWindowConfigurer_h
#define sylvIWorkbenchWindowConfigurer_h

#include "sylvIDropTargetListener.h"
#include "sylvIWorkbenchConfigurer.h"
#include "sylvShell.h"

#include <QPoint>
#include <QStringList>

namespace sylv
{

class IActionBarConfigurer;
class IWorkbenchWindow;

/** What a window advisor may configure on its window. Settings read when the window is made
 *  (title, bars, initial size, drop transfers) are set in WorkbenchWindowAdvisor::PreWindowOpen. */
class IWorkbenchWindowConfigurer : public virtual Object
{
public:
  sylvObjectMacro(sylv::IWorkbenchWindowConfigurer)

    virtual SmartPointer<IWorkbenchWindow> GetWindow() = 0;
  virtual IWorkbenchConfigurer::Pointer GetWorkbenchConfigurer() = 0;
  virtual SmartPointer<IActionBarConfigurer> GetActionBarConfigurer() = 0;

  /** The window title (the application name until set). */
  virtual QString GetTitle() = 0;
  virtual void SetTitle(const QString & title) = 0;

  virtual bool GetShowMenuBar() const = 0;
  virtual void SetShowMenuBar(bool show) = 0;
  virtual bool GetShowToolBar() const = 0;
  virtual void SetShowToolBar(bool show) = 0;
  virtual bool GetShowStatusLine() const = 0;
  virtual void SetShowStatusLine(bool show) = 0;

  /** Width (x) and height (y) of a new window (not of one restored from the previous session). */
  virtual QPoint GetInitialSize() const = 0;
  virtual void SetInitialSize(QPoint size) = 0;

  /** Accepts drags that carry one of these MIME types (for example "text/uri-list"). */
  virtual void AddEditorAreaTransfer(const QStringList & transferTypes) = 0;
  virtual QStringList GetEditorAreaTransfers() const = 0;
  /** The listener that receives the accepted drags (not owned; it must outlive the window). */
  virtual void ConfigureEditorAreaDropListener(IDropTargetListener * listener) = 0;
  virtual IDropTargetListener * GetDropTargetListener() const = 0;

  virtual Object::Pointer GetData(const QString & key) const = 0;
  virtual void SetData(const QString & key, const Object::Pointer & data) = 0;

  /** The window's default contents: menu bar (when shown), the page area and the status line
   *  (when shown). WorkbenchWindowAdvisor::CreateWindowContents calls it. */
  virtual void CreateDefaultContents(const Shell::Pointer & shell) = 0;
};

} // namespace sylv

#endif
