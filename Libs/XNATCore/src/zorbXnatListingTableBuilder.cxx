/*
 * Packs rows into a block that take() then hands over as a table. Both append() forms turn their
 * input into cells of key and text, appendCells() puts these in order and writes them, and
 * columnSet() finds the shared list of names they belong to. The scratch members are refilled for
 * each row, while d collects the finished rows until take() replaces it.
 */
#include "zorbXnatListingTableBuilder.h"

#include "zorbXnatListingTableData.h"

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace
{
void appendWord(QByteArray & bytes, quint32 word)
{
  bytes.append(reinterpret_cast<const char *>(&word), int(sizeof word));
}

void putWord(QByteArray & bytes, int at, quint32 word)
{
  std::memcpy(bytes.data() + at, &word, sizeof word);
}

bool byKey(const QPair<QString, QString> & left, const QPair<QString, QString> & right)
{
  return left.first < right.first;
}
} // namespace

zorbXnatListingTableBuilder::zorbXnatListingTableBuilder(int expectedBytes)
  : d(new zorbXnatListingTableData)
{
  d->Bytes.reserve(qMax(expectedBytes, 0));
}

zorbXnatListingTableBuilder::~zorbXnatListingTableBuilder() = default;

void zorbXnatListingTableBuilder::append(const QJsonObject & object)
{
  m_Cells.clear();
  for (auto member = object.constBegin(); member != object.constEnd(); ++member)
  {
    const QJsonValue value = member.value();
    m_Cells.append({ member.key(), value.isString() ? value.toString() : value.toVariant().toString() });
  }
  appendCells();
}

void zorbXnatListingTableBuilder::append(const QVariantMap & map)
{
  m_Cells.clear();
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
  {
    m_Cells.append({ entry.key(), entry.value().toString() });
  }
  appendCells();
}

void zorbXnatListingTableBuilder::appendCells()
{
  if (m_Cells.isEmpty())
  {
    return;
  }
  // Key order, one cell per key: the last of equal keys wins, as in a map.
  if (std::adjacent_find(m_Cells.cbegin(), m_Cells.cend(),
                         [](const auto & left, const auto & right) { return !byKey(left, right); }) != m_Cells.cend())
  {
    // The sort must be stable: the cells a=1, b=2, a=3 become a=1, a=3, b=2, and the loop then
    // lets a=3 overwrite a=1.
    std::stable_sort(m_Cells.begin(), m_Cells.end(), byKey);
    QVector<QPair<QString, QString>> unique;
    for (const auto & cell : qAsConst(m_Cells))
    {
      if (!unique.isEmpty() && unique.last().first == cell.first)
      {
        unique.last() = cell;
      }
      else
      {
        unique.append(cell);
      }
    }
    m_Cells = unique;
  }
  m_Row.clear();
  appendWord(m_Row, quint32(columnSet()));
  const int ends = m_Row.size();
  // Room for the ends is made first, because each end is known only once its value has been
  // converted to UTF-8.
  m_Row.append(m_Cells.size() * int(sizeof(quint32)), '\0');
  const int values = m_Row.size();
  for (int column = 0; column < m_Cells.size(); ++column)
  {
    m_Row.append(m_Cells.at(column).second.toUtf8());
    // The values "ab", "" and "c" get the ends 2, 2 and 3; an end equal to the one before it marks
    // an empty value.
    putWord(m_Row, ends + column * int(sizeof(quint32)), quint32(m_Row.size() - values));
  }
  // Taken before the bytes are added, so that it is the offset at which this row begins.
  d->RowStarts.append(quint32(d->Bytes.size()));
  d->Bytes.append(m_Row);
}

int zorbXnatListingTableBuilder::columnSet()
{
  // Rows of one listing almost always have the columns of the row before.
  if (m_LastColumnSet >= 0)
  {
    const QStringList & last = d->ColumnSets.at(m_LastColumnSet);
    bool same = last.size() == m_Cells.size();
    for (int column = 0; same && column < last.size(); ++column)
    {
      same = last.at(column) == m_Cells.at(column).first;
    }
    if (same)
    {
      return m_LastColumnSet;
    }
  }
  m_Keys.clear();
  for (const auto & cell : qAsConst(m_Cells))
  {
    m_Keys.append(cell.first);
  }
  auto known = m_ColumnSets.constFind(m_Keys);
  if (known == m_ColumnSets.constEnd())
  {
    // The number of sets before the append is the index the new set gets.
    known = m_ColumnSets.insert(m_Keys, d->ColumnSets.size());
    d->ColumnSets.append(m_Keys);
  }
  m_LastColumnSet = known.value();
  return m_LastColumnSet;
}

zorbXnatListingTable zorbXnatListingTableBuilder::take()
{
  d->Bytes.squeeze();
  d->RowStarts.squeeze();
  const zorbXnatListingTable table(d.data());
  // The table shares the old block, so the builder needs a new one, or later rows would show up in
  // the table. The remembered column set indexes count within the old block and must go with it.
  d = new zorbXnatListingTableData;
  m_ColumnSets.clear();
  m_LastColumnSet = -1;
  return table;
}
