/*
 * Reads one row straight out of a table's packed block and decodes a value only when it is asked
 * for. The start offset leads to a column set index, which gives the names, and to the value ends,
 * which give the bytes of each text. Lookups go through size() or a null check first, since
 * columns() needs a table.
 */
#include "zorbXnatListingRow.h"

#include "zorbXnatListingTableData.h"

#include <algorithm>

zorbXnatListingRow::zorbXnatListingRow() = default;

zorbXnatListingRow::zorbXnatListingRow(const zorbXnatListingTableData * table, quint32 start)
  : m_Table(table)
  , m_Start(start)
{
}

zorbXnatListingRow::~zorbXnatListingRow() = default;

zorbXnatListingRow::zorbXnatListingRow(const zorbXnatListingRow & other) = default;

zorbXnatListingRow & zorbXnatListingRow::operator=(const zorbXnatListingRow & other) = default;

bool zorbXnatListingRow::isEmpty() const
{
  return size() == 0;
}

int zorbXnatListingRow::size() const
{
  return m_Table ? columns().size() : 0;
}

const QStringList & zorbXnatListingRow::columns() const
{
  return m_Table->ColumnSets.at(int(m_Table->word(m_Start)));
}

QString zorbXnatListingRow::key(int column) const
{
  return column >= 0 && column < size() ? columns().at(column) : QString();
}

QString zorbXnatListingRow::value(int column) const
{
  const int count = size();
  if (column < 0 || column >= count)
  {
    return QString();
  }
  // With the values "ab" and "c", the ends 2 and 3 follow the 4-byte column set index, and the
  // text starts at m_Start + 12. Column 1 then begins at 2, the end of column 0, and takes 3 - 2 =
  // 1 byte.
  const quint32 ends = m_Start + sizeof(quint32);
  const quint32 values = ends + quint32(count) * sizeof(quint32);
  const quint32 begin = column == 0 ? 0 : m_Table->word(ends + quint32(column - 1) * sizeof(quint32));
  const quint32 end = m_Table->word(ends + quint32(column) * sizeof(quint32));
  if (end == begin)
  {
    return QString();
  }
  return QString::fromUtf8(m_Table->Bytes.constData() + values + begin, int(end - begin));
}

int zorbXnatListingRow::indexOf(const QString & key) const
{
  if (!m_Table)
  {
    return -1;
  }
  // The binary search relies on the column set being in key order.
  const QStringList & keys = columns();
  const auto found = std::lower_bound(keys.cbegin(), keys.cend(), key);
  return found != keys.cend() && *found == key ? int(found - keys.cbegin()) : -1;
}

QString zorbXnatListingRow::value(const QString & key) const
{
  return value(indexOf(key));
}

QString zorbXnatListingRow::description() const
{
  QString text;
  const int count = size();
  for (int column = 0; column < count; ++column)
  {
    text += columns().at(column) + QStringLiteral("\t::\t") + value(column) + QLatin1Char('\n');
  }
  return text;
}
