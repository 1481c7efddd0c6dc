#ifndef zorbXnatListingTableBuilder_h
#define zorbXnatListingTableBuilder_h

#include "zorbXnatListingTable.h"

#include <QHash>
#include <QPair>
#include <QVariantMap>
#include <QVector>

class QJsonObject;

/** Builds a zorbXnatListingTable row by row (on any one thread). */
class zorbXnatListingTableBuilder
{
public:
  /** `expectedBytes`: about the size of the text the rows come from, so that the block is
   *  reserved once (it is trimmed to what the rows take at the end). */
  explicit zorbXnatListingTableBuilder(int expectedBytes = 0);
  ~zorbXnatListingTableBuilder();

  /** A row of the members of a JSON object (none for an empty one); values as the variant form of
   *  each JSON value reads as text. A member named twice keeps its last value. */
  void append(const QJsonObject & object);
  /** A row of a result map (none for an empty one); values as text. */
  void append(const QVariantMap & map);
  /** The table of the rows appended so far; the builder starts empty again. */
  zorbXnatListingTable take();

private:
  /** Writes the pending cells as a row. */
  void appendCells();
  /** The index of the column set of the pending cells, adding it when it is new. */
  int columnSet();

  QExplicitlySharedDataPointer<zorbXnatListingTableData> d;
  QHash<QStringList, int> m_ColumnSets;
  QVector<QPair<QString, QString>> m_Cells; // the row being appended
  QStringList m_Keys;                       // its keys
  QByteArray m_Row;                         // its bytes
  int m_LastColumnSet = -1;

  zorbXnatListingTableBuilder(const zorbXnatListingTableBuilder &) = delete;
  zorbXnatListingTableBuilder & operator=(const zorbXnatListingTableBuilder &) = delete;
};

#endif
