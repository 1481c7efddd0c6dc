#ifndef orvaPropertyWatch_h
#define orvaPropertyWatch_h

#include "orvaPropertyObserver.h"

#include <functional>
#include <utility>

namespace orva
{

/** A PropertyEditor that hands its notifications to functions: how the property widgets follow
 *  the properties they are bound to. `Modify` runs an edit of the widget's own without telling
 *  the widget of it. */
class PropertyWatch : public PropertyEditor
{
public:
  PropertyWatch(BaseProperty * property, std::function<void()> changed, std::function<void()> removed)
    : PropertyEditor(property)
    , m_Changed(std::move(changed))
    , m_Removed(std::move(removed))
  {
  }

  template <typename TEdit>
  void Modify(TEdit edit)
  {
    this->BeginModifyProperty();
    edit();
    this->EndModifyProperty();
  }

protected:
  void PropertyChanged() override
  {
    if (m_Changed)
    {
      m_Changed();
    }
  }
  void PropertyRemoved() override
  {
    if (m_Removed)
    {
      m_Removed();
    }
  }

private:
  std::function<void()> m_Changed;
  std::function<void()> m_Removed;
};

} // namespace orva

#endif
