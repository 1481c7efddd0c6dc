#ifndef sylvObjectBrowserView_h
#define sylvObjectBrowserView_h

#include "sylvQtViewPart.h"

namespace sylv
{

/** The view "Object Browser". Browsing the framework's live objects needs a framework built with
 *  the tracing of objects and smart pointers, which this workbench's framework is not: the view
 *  shows a hint saying so, and nothing else. It keeps the memento it is initialised with, saves
 *  nothing, and takes no focus. */
class ObjectBrowserView : public QtViewPart
{
  Q_OBJECT

public:
  /** Not the id plugin.xml gives the view ("org.sylvar.ui.views.objectbrowser"); nothing reads it. */
  static const QString ViewId;

  ObjectBrowserView();
  ~ObjectBrowserView() override;

  void Init(const IViewSite::Pointer & site, const IMemento::Pointer & memento = IMemento::Pointer()) override;
  void SaveState(const IMemento::Pointer & memento) override;
  void SetFocus() override;

protected:
  void CreateViewControls(QWidget * parent) override;

private:
  IMemento::Pointer m_StateMemento;
};

} // namespace sylv

#endif
