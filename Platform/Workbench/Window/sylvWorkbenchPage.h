#ifndef sylvWorkbenchPage_h
#define sylvWorkbenchPage_h

#include "sylvIWorkbenchPage.h"
#include "sylvPageLayout.h"
#include "sylvPartSite.h"

#include <QPointer>

#include <memory>
#include <vector>

class QMainWindow;
class QStackedWidget;

namespace sylv
{

class EditorArea;
class ViewDock;
class WorkbenchWindow;

/** The page of a workbench window. Views are docks of the window's QMainWindow (object name = view
 *  id); editors and an intro of role "editor" are tabs of the editor area, the window's central
 *  widget. Each open perspective remembers its views and the window's dock layout, so switching
 *  back shows it as the user left it. (The class is defined in sylvWorkbenchPage.cxx and, by what
 *  it handles, in sylvWorkbenchPageViews, -Perspectives, -Editors and -State.cxx.) */
class WorkbenchPage : public IWorkbenchPage
{
public:
  sylvObjectMacro(sylv::WorkbenchPage)

    /** `composite` is the window's central widget; the page puts its editor area and the window's
     *  empty contents (shown while no perspective is open; may be null) into it. */
    WorkbenchPage(WorkbenchWindow * window, QMainWindow * mainWindow, QStackedWidget * composite, QWidget * emptyContents);
  ~WorkbenchPage() override;

  IWorkbenchWindow::Pointer GetWorkbenchWindow() const override;

  IViewPart::Pointer ShowView(const QString & viewId) override;
  IViewPart::Pointer FindView(const QString & viewId) const override;
  QList<IViewPart::Pointer> GetViews() const override;
  void HideView(const IViewPart::Pointer & view) override;
  bool IsPartVisible(const IWorkbenchPart::Pointer & part) const override;
  void Activate(const IWorkbenchPart::Pointer & part) override;
  void BringToTop(const IWorkbenchPart::Pointer & part) override;
  IWorkbenchPart::Pointer GetActivePart() const override { return m_ActivePart.Lock(); }

  IPerspectiveDescriptor::Pointer GetPerspective() const override;
  void SetPerspective(const IPerspectiveDescriptor::Pointer & perspective) override;
  QList<IPerspectiveDescriptor::Pointer> GetOpenPerspectives() const override;
  void ResetPerspective() override;
  void ClosePerspective(const IPerspectiveDescriptor::Pointer & perspective, bool saveParts, bool closePage) override;

  IEditorPart::Pointer OpenEditor(const IEditorInput::Pointer & input, const QString & editorId,
                                  bool activate = true) override;
  QList<IEditorReference::Pointer> FindEditors(const IEditorInput::Pointer & input, const QString & editorId,
                                               int matchFlags) const override;
  QList<IEditorReference::Pointer> GetEditorReferences() const override;
  IEditorPart::Pointer GetActiveEditor() const override;
  bool CloseEditor(const IEditorPart::Pointer & editor, bool save) override;
  bool IsEditorAreaVisible() const override;

  WorkbenchWindow * GetWindowImpl() const { return m_Window; }
  EditorArea * GetEditorArea() const { return m_EditorArea; }
  /** The dock that shows a view, or null. */
  ViewDock * GetViewDock(const QString & viewId) const;
  QString GetActivePartId() const;

  /** Opens the registry's default editor (when there is one) on `input`. */
  void OpenDefaultEditor(const IEditorInput::Pointer & input);
  void SaveState(const IMemento::Pointer & memento);
  /** Opens the perspectives and views of a saved page; false when nothing could be restored. */
  bool RestoreState(const IMemento::Pointer & memento);
  /** Closes the intro, the views and the editors (the window closes). */
  void Dispose();

private:
  struct ViewHolder
  {
    QString id;
    IViewPart::Pointer part;
    PartSite::Pointer site;
    QPointer<ViewDock> dock;
  };

  struct EditorHolder
  {
    QString id;
    IEditorPart::Pointer part;
    PartSite::Pointer site;
    QPointer<QWidget> container;
  };

  struct PerspectiveRecord
  {
    IPerspectiveDescriptor::Pointer descriptor;
    QStringList viewIds;
    QByteArray layout;
    bool editorAreaVisible = true;
    bool fixed = false;
  };

  ViewHolder * FindHolder(const QString & id) const;
  ViewHolder * FindHolder(const IWorkbenchPart * part) const;
  EditorHolder * FindEditorHolder(const IWorkbenchPart * part) const;
  ViewHolder * CreateView(const QString & id, const IMemento::Pointer & memento);
  void DisposeView(const QString & id);
  void PlaceByDefault(ViewDock * dock);
  void ApplyLayout(const PageLayout::Pointer & layout, PerspectiveRecord & record);
  void ShowRecord(PerspectiveRecord & record);
  void SetDockFeatures(ViewDock * dock, bool fixed);
  PerspectiveRecord * Current();
  PerspectiveRecord * FindRecord(const QString & id);
  bool IsInOtherPerspective(const QString & viewId) const;
  void SetActive(const IWorkbenchPart::Pointer & part);
  void FocusChanged(QWidget * now);
  void ShowPage(bool hasPerspective);
  /** An empty widget of that object name, for a part to build its controls in. */
  static QWidget * NewContainer(const QString & name);

  WorkbenchWindow * m_Window;
  QPointer<QMainWindow> m_MainWindow;
  QPointer<QStackedWidget> m_Composite;
  EditorArea * m_EditorArea;
  QPointer<QWidget> m_EmptyContents;
  std::vector<std::unique_ptr<ViewHolder>> m_Views;
  std::vector<std::unique_ptr<EditorHolder>> m_Editors;
  QList<PerspectiveRecord> m_Perspectives;
  QString m_CurrentId;
  WeakPointer<IWorkbenchPart> m_ActivePart;
  QMetaObject::Connection m_FocusConnection;
};

} // namespace sylv

#endif
