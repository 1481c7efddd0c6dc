#ifndef ComboBoxItems_h
#define ComboBoxItems_h

#include <QComboBox>
#include <QStringList>

namespace tarvic::testing
{

/** The texts of a combo box's entries, in order. */
inline QStringList Items(const QComboBox & box)
{
  QStringList items;
  for (int i = 0; i < box.count(); ++i)
  {
    items << box.itemText(i);
  }
  return items;
}

} // namespace tarvic::testing

#endif
