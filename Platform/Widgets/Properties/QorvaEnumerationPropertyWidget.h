#ifndef QorvaEnumerationPropertyWidget_h
#define QorvaEnumerationPropertyWidget_h

#include "orvaEnumerationProperty.h"

#include <QComboBox>

#include <memory>

namespace orva
{
class PropertyWatch;
}

/** A combo box bound to an enumeration property: one item per entry (in id order, the entry's id
 *  as the item's data), the chosen entry current. Choosing an item sets the property
 *  (currentIndexChanged signals the user's choices; changes that come from the property are shown
 *  without signals). Without a property it is empty and disabled. The property is not kept alive
 *  by the widget. */
class QorvaEnumerationPropertyWidget : public QComboBox
{
  Q_OBJECT

public:
  explicit QorvaEnumerationPropertyWidget(QWidget * parent = nullptr);
  ~QorvaEnumerationPropertyWidget() override;

  /** Binds the widget to `property` (null: to none). */
  void SetProperty(orva::EnumerationProperty * property);
  orva::EnumerationProperty * GetProperty() const { return m_Property; }

private:
  void Show();
  void OnCurrentIndexChanged(int index);

  orva::EnumerationProperty * m_Property = nullptr;
  std::unique_ptr<orva::PropertyWatch> m_Watch;
};

#endif
