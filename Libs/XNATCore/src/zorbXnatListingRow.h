#ifndef zorbXnatListingRow_h
#define zorbXnatListingRow_h

#include <QExplicitlySharedDataPointer>
#include <QString>
#include <QStringList>

class zorbXnatListingTableData;

/** One row of a zorbXnatListingTable: its column names in key order and its values as text. A
 *  row keeps its whole table alive; it is small (a pointer and an offset) and cheap to copy. An
 *  empty row has no columns. Rows may be read on any thread. */
class zorbXnatListingRow
{
public:
  zorbXnatListingRow();
  zorbXnatListingRow(const zorbXnatListingTableData * table, quint32 start);
  ~zorbXnatListingRow();
  zorbXnatListingRow(const zorbXnatListingRow & other);
  zorbXnatListingRow & operator=(const zorbXnatListingRow & other);

  bool isEmpty() const;
  int size() const;
  QString key(int column) const;
  /** The value in `column` as text; a null text for an empty value. */
  QString value(int column) const;
  /** The column of `key`; -1 when the row has none. */
  int indexOf(const QString & key) const;
  /** The value under `key`; a null text when the row has no such column. */
  QString value(const QString & key) const;
  /** One line per column in key order: the key, "\t::\t", the value and "\n"; null when empty. */
  QString description() const;

private:
  const QStringList & columns() const;

  QExplicitlySharedDataPointer<const zorbXnatListingTableData> m_Table;
  quint32 m_Start = 0;
};

#endif
