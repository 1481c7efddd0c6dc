#ifndef zorbXnatObjectProperties_h
#define zorbXnatObjectProperties_h

#include "zorbXnatListingRow.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>

/** The properties of a zorbXnatObject. An object built from a listing keeps the row of the
 *  listing (in the listing's compact table) and, in place, the few values set on it since (its
 *  schema type, the label made its id), which win over the row: most objects of a large listing
 *  need no allocation of their own for their properties. The first call of `all` copies everything
 *  into a map, which then holds the properties for good. */
class zorbXnatObjectProperties
{
public:
  /** The value, or a null text when the key is absent. */
  QString value(const QString & key) const;
  /** Stores the value as text, unless it equals the present one as a variant; the key is present
   *  afterwards, even for an empty value. */
  void set(const QString & key, const QVariant & value);
  /** All of them, in key order. */
  const QMap<QString, QString> & all() const;

  /** Takes the row's values in place of any set before under the same keys. */
  void setListingRow(const zorbXnatListingRow & row);
  const zorbXnatListingRow & listingRow() const;

private:
  using Set = QVarLengthArray<QPair<QString, QString>, 2>;

  zorbXnatListingRow m_Row;
  mutable Set m_Set;                    // values set over the row, until `all` is called
  mutable QMap<QString, QString> m_All; // everything, once `all` was called
  mutable bool m_InMap = false;
};

#endif
