/*
 * Declares the settings store of one window and the small object through which its bars are
 * reached. The show flags, size and drop settings are plain values: their setters change no
 * widget, so they must be set before the code that reads them runs. SetTitle differs, since it
 * also updates an existing shell.
 */
#ifndef sylvWorkbenchWindowConfigurer_h
#define sylvWorkbenchWindowConfigurer_h

#include "sylvIActionBarConfigurer.h"
#include "sylvIWorkbenchWindowConfigurer.h"

#include <QHash>

namespace sylv
{

class WorkbenchWindow;

/** The configurer of one workbench window, handed to its window advisor. */
class WorkbenchWindowConfigurer : public IWorkbenchWindowConfigurer
{
public:
  sylvObjectMacro(sylv::WorkbenchWindowConfigurer)

    explicit WorkbenchWindowConfigurer(WorkbenchWindow * window);

  SmartPointer<IWorkbenchWindow> GetWindow() override;
  IWorkbenchConfigurer::Pointer GetWorkbenchConfigurer() override;
  SmartPointer<IActionBarConfigurer> GetActionBarConfigurer() override;
  QString GetTitle() override;
  void SetTitle(const QString & title) override;
  bool GetShowMenuBar() const override { return m_ShowMenuBar; }
  void SetShowMenuBar(bool show) override { m_ShowMenuBar = show; }
  bool GetShowToolBar() const override { return m_ShowToolBar; }
  void SetShowToolBar(bool show) override { m_ShowToolBar = show; }
  bool GetShowStatusLine() const override { return m_ShowStatusLine; }
  void SetShowStatusLine(bool show) override { m_ShowStatusLine = show; }
  QPoint GetInitialSize() const override { return m_InitialSize; }
  void SetInitialSize(QPoint size) override { m_InitialSize = size; }
  void AddEditorAreaTransfer(const QStringList & transferTypes) override;
  QStringList GetEditorAreaTransfers() const override { return m_Transfers; }
  // Replaces the previous listener; only one is kept.
  void ConfigureEditorAreaDropListener(IDropTargetListener * listener) override { m_DropListener = listener; }
  IDropTargetListener * GetDropTargetListener() const override { return m_DropListener; }
  // An unknown key gives a null pointer.
  Object::Pointer GetData(const QString & key) const override { return m_Data.value(key); }
  void SetData(const QString & key, const Object::Pointer & data) override;
  void CreateDefaultContents(const Shell::Pointer & shell) override;

private:
  // Weak, so holding the configurer does not keep the window alive; GetWindow returns null once it
  // is gone.
  WeakPointer<IWorkbenchWindow> m_Window;
  // Null until GetActionBarConfigurer is first called.
  SmartPointer<IActionBarConfigurer> m_ActionBarConfigurer;
  QString m_Title;
  // Read by CreateDefaultContents; a later change does not show or hide the menu bar by itself.
  bool m_ShowMenuBar = true;
  bool m_ShowToolBar = true;
  bool m_ShowStatusLine = true;
  // Width 1024 and height 768 unless the advisor sets another size.
  QPoint m_InitialSize{ 1024, 768 };
  QStringList m_Transfers;
  // Not owned; null while no listener is configured.
  IDropTargetListener * m_DropListener = nullptr;
  QHash<QString, Object::Pointer> m_Data;
};

/** The action-bar configurer of one window. */
class ActionBarConfigurer : public IActionBarConfigurer
{
public:
  sylvObjectMacro(sylv::ActionBarConfigurer)

    explicit ActionBarConfigurer(const IWorkbenchWindowConfigurer::Pointer & windowConfigurer);

  IWorkbenchWindowConfigurer::Pointer GetWindowConfigurer() override;
  QMenuBar * GetMenuBar() override;
  QMainWindow * GetMainWindow() override;

private:
  // Weak because the window configurer holds this object strongly; a strong pointer back would
  // form a cycle and neither would be freed.
  WeakPointer<IWorkbenchWindowConfigurer> m_WindowConfigurer;
};

} // namespace sylv

#endif
