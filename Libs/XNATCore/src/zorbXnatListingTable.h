#ifndef zorbXnatListingTable_h
#define zorbXnatListingTable_h

#include "zorbXnatListingRow.h"

#include <QExplicitlySharedDataPointer>
#include <QMetaType>

class zorbXnatListingTableData;

/** The rows of a listing in one compact block: the column names shared by all rows with the same
 *  columns, the values of every row packed one after the other as UTF-8. A listing of 200,000
 *  subjects takes some 30 MB this way, against several hundred as one map of texts per row. Built
 *  once by a zorbXnatListingTableBuilder (on any thread), then only read; copies share the block. */
class zorbXnatListingTable
{
public:
  zorbXnatListingTable();
  explicit zorbXnatListingTable(const zorbXnatListingTableData * data);
  ~zorbXnatListingTable();
  zorbXnatListingTable(const zorbXnatListingTable & other);
  zorbXnatListingTable & operator=(const zorbXnatListingTable & other);

  int rowCount() const;
  zorbXnatListingRow row(int index) const;

private:
  QExplicitlySharedDataPointer<const zorbXnatListingTableData> d;
};

// A reply's table travels on the reply's result as a property.
Q_DECLARE_METATYPE(zorbXnatListingTable)

#endif
