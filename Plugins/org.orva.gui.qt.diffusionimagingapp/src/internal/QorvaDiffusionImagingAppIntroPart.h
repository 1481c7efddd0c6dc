#ifndef QorvaDiffusionImagingAppIntroPart_h
#define QorvaDiffusionImagingAppIntroPart_h

#include "sylvIntroPart.h"

#include <QPointer>

class QWebEngineView;
class QorvaDiffusionWebEnginePage;

namespace Ui
{
class QorvaWelcomeScreenViewControls;
}

/** The welcome page of "ORVA Diffusion": the page of the plug-in's resources in a web view, whose
 *  "orva" links switch the workbench to a perspective (QorvaDiffusionWebEnginePage). While it is
 *  shown the intro is to be shown at the next start as well; closed by the user during work it is
 *  not, and when the welcome perspective is active the window switches to the diffusion work
 *  perspective. */
class QorvaDiffusionImagingAppIntroPart : public sylv::QtIntroPart
{
  Q_OBJECT

public:
  /** The page the web view shows. */
  static const QString WELCOME_PAGE_URL;
  /** The perspective a closed welcome page gives way to. */
  static const QString DIFFUSION_PERSPECTIVE_ID;

  /** Stores at once that the intro is to be shown at the next start. */
  QorvaDiffusionImagingAppIntroPart();
  /** Stores whether the intro is to be shown at the next start: only when it was still open as the
   *  workbench closed. */
  ~QorvaDiffusionImagingAppIntroPart() override;

  void StandbyStateChanged(bool standby) override;
  void SetFocus() override;

protected:
  /** Builds the form and the web view once; later calls do nothing. */
  void CreateViewControls(QWidget * parent) override;
  virtual void ConnectWidgets();

private:
  bool IsWorkbenchClosing() const;
  void LeaveWelcomePerspective() const;

  Ui::QorvaWelcomeScreenViewControls * m_Controls = nullptr;
  QWebEngineView * m_View = nullptr;
  QPointer<QorvaDiffusionWebEnginePage> m_Page;
};

#endif
