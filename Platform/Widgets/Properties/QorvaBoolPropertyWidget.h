#ifndef QorvaBoolPropertyWidget_h
#define QorvaBoolPropertyWidget_h

#include "orvaBoolProperty.h"

#include <QCheckBox>

#include <memory>

namespace orva
{
class PropertyWatch;
}

/** A check box bound to a bool property: it shows the property's value and follows its changes,
 *  and a click sets the property (toggled(bool) signals the user's clicks; changes that come from
 *  the property are shown without signals). Without a property (none given, or the property went
 *  away) it is unchecked and disabled. The property is not kept alive by the widget. */
class QorvaBoolPropertyWidget : public QCheckBox
{
  Q_OBJECT

public:
  explicit QorvaBoolPropertyWidget(QWidget * parent = nullptr);
  QorvaBoolPropertyWidget(const QString & text, QWidget * parent = nullptr);
  ~QorvaBoolPropertyWidget() override;

  /** Binds the widget to `property` (null: to none). */
  void SetProperty(orva::BoolProperty * property);
  orva::BoolProperty * GetProperty() const { return m_Property; }

private:
  void Show();
  void Unbind();
  void OnToggled(bool checked);

  orva::BoolProperty * m_Property = nullptr;
  std::unique_ptr<orva::PropertyWatch> m_Watch;
};

#endif
