/*
 * Turns a row number into a zorbXnatListingRow by looking up its byte offset in the shared block.
 */
#include "zorbXnatListingTable.h"

#include "zorbXnatListingTableData.h"

zorbXnatListingTable::zorbXnatListingTable() = default;

zorbXnatListingTable::zorbXnatListingTable(const zorbXnatListingTableData * data)
  : d(data)
{
}

zorbXnatListingTable::~zorbXnatListingTable() = default;

zorbXnatListingTable::zorbXnatListingTable(const zorbXnatListingTable & other) = default;

zorbXnatListingTable & zorbXnatListingTable::operator=(const zorbXnatListingTable & other) = default;

int zorbXnatListingTable::rowCount() const
{
  return d ? d->RowStarts.size() : 0;
}

// An index outside 0 to rowCount() - 1 gives an empty row, as does a table without a block.
zorbXnatListingRow zorbXnatListingTable::row(int index) const
{
  return index >= 0 && index < rowCount() ? zorbXnatListingRow(d.data(), d->RowStarts.at(index)) : zorbXnatListingRow();
}
