#ifndef orvaPropertyObserver_h
#define orvaPropertyObserver_h

#include "orvaBaseProperty.h"

namespace orva
{

/** Watches one property without keeping it alive: PropertyChanged runs after every change of its
 *  value, PropertyRemoved once when the property is destroyed (the last list or holder let it go).
 *  After PropertyRemoved the observer watches nothing. Widgets that show or edit a property derive
 *  from PropertyView or PropertyEditor; GUI thread only.
 *
 *  An editor that changes the property itself brackets the change with BeginModifyProperty and
 *  EndModifyProperty, so that it is not told of its own change. */
class PropertyObserver
{
public:
  virtual ~PropertyObserver();
  PropertyObserver(const PropertyObserver &) = delete;
  PropertyObserver & operator=(const PropertyObserver &) = delete;

protected:
  explicit PropertyObserver(const BaseProperty * property);

  virtual void PropertyChanged() = 0;
  virtual void PropertyRemoved() = 0;

  void BeginModifyProperty() { m_SelfCall = true; }
  void EndModifyProperty() { m_SelfCall = false; }

  /** The watched property; null once it went away or was forgotten. */
  const BaseProperty * GetObservedProperty() const { return m_Property; }
  /** Stops watching (the property stays as it is). */
  void ForgetProperty();

private:
  void OnModified();
  void OnDeleted();

  const BaseProperty * m_Property;
  unsigned long m_ModifiedTag = 0;
  unsigned long m_DeleteTag = 0;
  bool m_SelfCall = false;
};

/** A PropertyObserver that shows a property. */
class PropertyView : public PropertyObserver
{
public:
  explicit PropertyView(const BaseProperty * property)
    : PropertyObserver(property)
  {
  }

  const BaseProperty * GetProperty() const { return this->GetObservedProperty(); }
};

/** A PropertyObserver that edits a property. */
class PropertyEditor : public PropertyObserver
{
public:
  explicit PropertyEditor(BaseProperty * property)
    : PropertyObserver(property)
  {
  }

  BaseProperty * GetProperty() const { return const_cast<BaseProperty *>(this->GetObservedProperty()); }
};

} // namespace orva

#endif
