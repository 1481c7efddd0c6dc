#ifndef QorvaDiffusionWebEnginePage_h
#define QorvaDiffusionWebEnginePage_h

#include <QWebEnginePage>

class QorvaDiffusionImagingAppIntroPart;

/** The welcome page's web page. It decides where each link leads:
 *  - "orva://<host with 'perspectives'>/<perspective id>[?query]" shows that perspective in the
 *    intro's window (slashes removed from the id, white space simplified; the query is not read)
 *    and brings the render window editor of the active data storage to the front;
 *  - "http" and "https" links open in the desktop's web browser;
 *  - the page's own "qrc" resources and "file" links load in the view;
 *  - every other scheme is refused.
 *  Schemes are compared whole. */
class QorvaDiffusionWebEnginePage : public QWebEnginePage
{
public:
  /** The render window editor that an "orva" link brings to the front. */
  static const QString RENDER_WINDOW_EDITOR_ID;

  QorvaDiffusionWebEnginePage(QObject * parent, QorvaDiffusionImagingAppIntroPart * introPart);
  ~QorvaDiffusionWebEnginePage() override;

  /** The intro part is going away: its links do nothing from now on. */
  void ForgetIntroPart();

protected:
  /** True when the view shall load the URL itself; false when it was handled here or refused. */
  bool acceptNavigationRequest(const QUrl & url, NavigationType type, bool isMainFrame) override;

private:
  bool ShowPerspective(const QUrl & url) const;
  void ActivateRenderWindowEditor() const;

  QorvaDiffusionImagingAppIntroPart * m_IntroPart;
};

#endif
