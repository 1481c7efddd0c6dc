#ifndef sylvIWorkbenchPart_h
#define sylvIWorkbenchPart_h

#include "sylvIWorkbenchPartSite.h"

#include <QIcon>

class QWidget;

namespace sylv
{

/** A view or an editor: the workbench creates it by class name, gives it its site, lets it build
 *  its widgets once on a parent widget that the workbench owns, and gives it the focus when the
 *  user activates it. */
class IWorkbenchPart : public virtual Object
{
public:
  sylvObjectMacro(sylv::IWorkbenchPart)

    /** Builds the part's widgets on `parent` (owned by the workbench); called once. */
    virtual void CreatePartControl(QWidget * parent) = 0;
  virtual IWorkbenchPartSite::Pointer GetSite() const = 0;
  virtual QString GetPartName() const = 0;
  virtual QString GetTitleToolTip() const = 0;
  virtual QIcon GetTitleImage() const = 0;
  /** Gives the keyboard focus to the part's main widget. */
  virtual void SetFocus() = 0;
};

} // namespace sylv

#endif
