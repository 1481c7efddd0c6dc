#ifndef sylvQtViewPart_h
#define sylvQtViewPart_h

#include "sylvViewPart.h"

namespace sylv
{

/** A view built from Qt widgets: the workbench's CreatePartControl hands the parent widget to
 *  CreateViewControls, where the view builds its widgets. */
class QtViewPart : public ViewPart
{
  Q_OBJECT

public:
  sylvObjectMacro(sylv::QtViewPart)

    void CreatePartControl(QWidget * parent) override;

protected:
  QtViewPart();

  /** Builds the view's widgets on `parent`; called once, before anything else reaches the view. */
  virtual void CreateViewControls(QWidget * parent) = 0;
};

} // namespace sylv

#endif
