#ifndef sylvIIntroPart_h
#define sylvIIntroPart_h

#include "sylvIMemento.h"
#include "sylvIWorkbenchPartSite.h"

#include <QIcon>

class QWidget;

namespace sylv
{

/** The welcome content of a product (bound to it in plugin.xml, point "org.sylvar.ui.intro"). The
 *  intro manager creates it by class name, calls Init, then CreatePartControl on a parent widget
 *  that it owns, and destroys it when the intro is closed or the window closes. */
class IIntroPart : public virtual Object
{
public:
  sylvObjectMacro(sylv::IIntroPart)

    virtual IIntroSite::Pointer GetIntroSite() const = 0;
  virtual void Init(const IIntroSite::Pointer & site, const IMemento::Pointer & memento) = 0;
  /** The intro was put into (true) or out of (false) its reduced standby form. */
  virtual void StandbyStateChanged(bool standby) = 0;
  virtual void SaveState(const IMemento::Pointer & memento) = 0;
  virtual void CreatePartControl(QWidget * parent) = 0;
  virtual void SetFocus() = 0;
  virtual QString GetPartName() const = 0;
  virtual QIcon GetTitleImage() const = 0;
};

} // namespace sylv

#endif
