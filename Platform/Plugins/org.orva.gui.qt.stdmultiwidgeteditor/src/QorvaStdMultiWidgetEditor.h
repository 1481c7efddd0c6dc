#ifndef QorvaStdMultiWidgetEditor_h
#define QorvaStdMultiWidgetEditor_h

#include "orvaIRenderWindowPart.h"
#include "sylvEditorPart.h"

#include <QPointer>

class QorvaStdMultiWidget;

/** The workbench's render window part: the editor "org.orva.editors.stdmultiwidget" showing the
 *  four standard windows ("axial", "sagittal", "coronal", "3d") of the data storage its input
 *  names (a DataStorageEditorInput; the active storage when the page gives no input). When it
 *  opens on a storage that holds data already, its windows are initialised to that data. */
class QorvaStdMultiWidgetEditor : public sylv::QtEditorPart, public orva::IRenderWindowPart
{
  Q_OBJECT
  Q_INTERFACES(orva::IRenderWindowPart)

public:
  static const QString EDITOR_ID;

  QorvaStdMultiWidgetEditor();
  ~QorvaStdMultiWidgetEditor() override;

  void Init(const sylv::IEditorSite::Pointer & site, const sylv::IEditorInput::Pointer & input) override;
  void SetFocus() override;

  orva::IRenderWindow * GetActiveRenderWindow() const override;
  QMap<QString, orva::IRenderWindow *> GetRenderWindows() const override;
  orva::IRenderWindow * GetRenderWindow(const QString & name) const override;
  orva::RenderingManager * GetRenderingManager() const override;
  void RequestUpdate(orva::RenderingManager::RequestType type) override;
  void ForceImmediateUpdate(orva::RenderingManager::RequestType type) override;

  /** The four windows (null before the editor has built its controls). */
  QorvaStdMultiWidget * GetStdMultiWidget() const;

protected:
  void CreateQtPartControl(QWidget * parent) override;

private:
  /** The windows a request of that type reaches. */
  QList<orva::IRenderWindow *> WindowsOf(orva::RenderingManager::RequestType type) const;

  QPointer<QorvaStdMultiWidget> m_MultiWidget;
};

#endif
