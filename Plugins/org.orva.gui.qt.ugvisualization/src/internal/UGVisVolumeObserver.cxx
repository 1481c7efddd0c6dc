/*
 * Passes changes of the watched property on to the view's m_VolumeMode and then lets the view
 * update its editors; as a friend it reaches both private members.
 */
#include "UGVisVolumeObserver.h"

#include "QorvaUGVisualizationView.h"

UGVisVolumeObserver::UGVisVolumeObserver(orva::BoolProperty * property, QorvaUGVisualizationView * view)
  : orva::PropertyView(property)
  , m_View(view)
  , m_BoolProperty(property)
{
}

UGVisVolumeObserver::~UGVisVolumeObserver() = default;

void UGVisVolumeObserver::PropertyChanged()
{
  if (m_BoolProperty != nullptr)
  {
    m_View->m_VolumeMode = m_BoolProperty->GetValue();
    m_View->UpdateWidgetStates();
  }
}

void UGVisVolumeObserver::PropertyRemoved()
{
  m_View->m_VolumeMode = false;
  // Cleared so that a later PropertyChanged does not read the removed property.
  m_BoolProperty = nullptr;
  this->ForgetProperty();
  // The editors follow at once, as after any other change of volume rendering.
  m_View->UpdateWidgetStates();
}
