#ifndef UGVisVolumeObserver_h
#define UGVisVolumeObserver_h

#include "orvaBoolProperty.h"
#include "orvaPropertyObserver.h"

class QorvaUGVisualizationView;

/** Watches the "volumerendering" property of the grid the view shows: the view learns when volume
 *  rendering is switched on or off elsewhere, and when the property goes away. */
class UGVisVolumeObserver : public orva::PropertyView
{
public:
  UGVisVolumeObserver(orva::BoolProperty * property, QorvaUGVisualizationView * view);
  ~UGVisVolumeObserver() override;

protected:
  void PropertyChanged() override;
  void PropertyRemoved() override;

private:
  QorvaUGVisualizationView * m_View;
  orva::BoolProperty * m_BoolProperty;
};

#endif
