#ifndef zorbXnatListingTableData_h
#define zorbXnatListingTableData_h

#include <QByteArray>
#include <QSharedData>
#include <QStringList>
#include <QVector>

#include <cstring>

/** The block of a zorbXnatListingTable. Each row, from its start in `Bytes`: the index of its
 *  column set, the end of each of its values (counted from its first value byte), then its values
 *  as UTF-8, all numbers as native 32-bit words. */
class zorbXnatListingTableData : public QSharedData
{
public:
  /** The column names of the rows, each set in key order. */
  QVector<QStringList> ColumnSets;
  QByteArray Bytes;
  QVector<quint32> RowStarts;

  /** The word at byte `at` of the block. */
  quint32 word(quint32 at) const
  {
    quint32 value;
    std::memcpy(&value, Bytes.constData() + at, sizeof value);
    return value;
  }
};

#endif
