#ifndef QorvaExtWorkbenchWindowAdvisor_h
#define QorvaExtWorkbenchWindowAdvisor_h

#include "sylvWorkbenchAdvisor.h"
#include "sylvWorkbenchWindowAdvisor.h"

#include <QList>
#include <QString>

#include <memory>

class QorvaDefaultDropTargetListener;
class QMainWindow;

/** The platform's ordinary workbench window, built from settings given before the window opens:
 *  - title: the product name (else the application name), the versions when asked for, and the
 *    perspective shown ("Tarvic - Data Manager");
 *  - "&File": "&Open File...", "&Exit";
 *  - "&Window": "New Window", "Open Perspective" (minus the excluded perspectives), "Show View"
 *    (minus the excluded views, by name), "Reset Perspective", "Close Perspective",
 *    "Preferences...";
 *  - "&Help": "Welcome" (when the product has an intro), "About";
 *  - tool bars: "Main" (open file), "Perspectives" and "Views" (when shown);
 *  - status bar: messages, the progress bar (hidden while idle) and the memory indicator;
 *  - files dropped onto the window are loaded into the data storage. */
class QorvaExtWorkbenchWindowAdvisor : public sylv::WorkbenchWindowAdvisor
{
public:
  QorvaExtWorkbenchWindowAdvisor(sylv::WorkbenchAdvisor * workbenchAdvisor,
                                 sylv::IWorkbenchWindowConfigurer::Pointer configurer);
  ~QorvaExtWorkbenchWindowAdvisor() override;

  sylv::SmartPointer<sylv::ActionBarAdvisor> CreateActionBarAdvisor(
    sylv::SmartPointer<sylv::IActionBarConfigurer> configurer) override;
  void PreWindowOpen() override;
  void PostWindowCreate() override;
  QWidget * CreateEmptyWindowContents(QWidget * parent) override;

  void ShowViewToolbar(bool show) { m_ShowViewToolbar = show; }
  void ShowPerspectiveToolbar(bool show) { m_ShowPerspectiveToolbar = show; }
  void ShowVersionInfo(bool show) { m_ShowVersionInfo = show; }
  void ShowOrvaVersionInfo(bool show) { m_ShowOrvaVersionInfo = show; }
  void ShowViewMenuItem(bool show) { m_ShowViewMenuItem = show; }
  void ShowNewWindowMenuItem(bool show) { m_ShowNewWindowMenuItem = show; }
  void ShowClosePerspectiveMenuItem(bool show) { m_ShowClosePerspectiveMenuItem = show; }
  void ShowMemoryIndicator(bool show) { m_ShowMemoryIndicator = show; }
  void SetPerspectiveExcludeList(const QList<QString> & ids) { m_PerspectiveExcludeList = ids; }
  QList<QString> GetPerspectiveExcludeList() const { return m_PerspectiveExcludeList; }
  void SetViewExcludeList(const QList<QString> & ids) { m_ViewExcludeList = ids; }
  QList<QString> GetViewExcludeList() const { return m_ViewExcludeList; }
  void SetProductName(const QString & name) { m_ProductName = name; }
  /** A resource or file path of the window icon. */
  void SetWindowIcon(const QString & path) { m_WindowIcon = path; }

  /** The window title for a perspective label (empty: none shown). */
  QString ComposeTitle(const QString & perspectiveLabel) const;

private:
  void BuildMenus(QMainWindow * mainWindow);
  void BuildStatusBar(QMainWindow * mainWindow);
  void UpdateTitle();
  void ShowAbout();
  void OpenPreferences();

  sylv::WorkbenchAdvisor * m_WorkbenchAdvisor;
  std::unique_ptr<QorvaDefaultDropTargetListener> m_DropListener;
  bool m_ShowViewToolbar = true;
  bool m_ShowPerspectiveToolbar = false;
  bool m_ShowVersionInfo = true;
  bool m_ShowOrvaVersionInfo = true;
  bool m_ShowViewMenuItem = true;
  bool m_ShowNewWindowMenuItem = false;
  bool m_ShowClosePerspectiveMenuItem = true;
  bool m_ShowMemoryIndicator = true;
  QList<QString> m_PerspectiveExcludeList;
  QList<QString> m_ViewExcludeList;
  QString m_ProductName;
  QString m_WindowIcon;
};

#endif
