// The compact table that listing rows are kept in: rows read back as the maps they came from
// would read as text, in key order, with the description the objects show.
#include "zorbXnatListingTableBuilder.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace
{
QJsonObject Json(const char * text)
{
  return QJsonDocument::fromJson(text).object();
}

/** The row as key=value texts in its order ("<null>" for a null value). */
QStringList Cells(const zorbXnatListingRow & row)
{
  QStringList cells;
  for (int column = 0; column < row.size(); ++column)
  {
    const QString value = row.value(column);
    cells << row.key(column) + QLatin1Char('=') + (value.isNull() ? QStringLiteral("<null>") : value);
  }
  return cells;
}
} // namespace

TEST(XnatListingTable, RowsReadBackAsTheirMapsReadAsText)
{
  struct Case
  {
    const char * json;
    QStringList cells; // empty: no row
  };
  const QList<Case> cases = {
    { R"({"label":"S01","ID":"XNAT_S00001","URI":"/data/subjects/XNAT_S00001"})",
      { "ID=XNAT_S00001", "URI=/data/subjects/XNAT_S00001", "label=S01" } },
    { R"({"weight":72.5,"height":180,"dead":false,"note":null,"list":[1],"map":{"a":1},"empty":""})",
      { "dead=false", "empty=<null>", "height=180", "list=<null>", "map=<null>", "note=<null>", "weight=72.5" } },
    { R"({"name":"Zoë – 東京","a":"x"})", { "a=x", "name=Zoë – 東京" } },
    { R"({"a":"first","a":"second"})", { "a=second" } },
    { "{}", {} },
  };
  zorbXnatListingTableBuilder builder;
  QList<QStringList> expected;
  for (const Case & c : cases)
  {
    builder.append(Json(c.json));
    if (!c.cells.isEmpty())
    {
      expected << c.cells;
    }
  }
  // The same texts from result maps.
  builder.append(QVariantMap{ { "ID", "P1" }, { "count", 3 } });
  builder.append(QVariantMap());
  expected << QStringList{ "ID=P1", "count=3" };

  const zorbXnatListingTable table = builder.take();
  ASSERT_EQ(table.rowCount(), expected.size());
  for (int row = 0; row < table.rowCount(); ++row)
  {
    EXPECT_EQ(Cells(table.row(row)), expected.at(row)) << "row " << row;
  }
  EXPECT_EQ(builder.take().rowCount(), 0) << "the builder starts empty again";
  EXPECT_TRUE(table.row(table.rowCount()).isEmpty());
}

TEST(XnatListingTable, KeysAreFoundByNameAndTheDescriptionListsEveryColumn)
{
  zorbXnatListingTableBuilder builder;
  builder.append(Json(R"({"label":"S01","ID":"XNAT_S00001","dob":""})"));
  builder.append(Json(R"({"label":"S02","ID":"XNAT_S00002","dob":"1970-01-01"})"));
  builder.append(Json(R"({"ID":"E1","xsiType":"xnat:mrSessionData"})"));
  const zorbXnatListingTable table = builder.take();

  const zorbXnatListingRow second = table.row(1);
  EXPECT_EQ(second.indexOf(QStringLiteral("label")), 2);
  EXPECT_EQ(second.value(QStringLiteral("dob")), QStringLiteral("1970-01-01"));
  EXPECT_EQ(second.indexOf(QStringLiteral("xsiType")), -1);
  EXPECT_TRUE(second.value(QStringLiteral("xsiType")).isNull());
  EXPECT_EQ(table.row(2).value(QStringLiteral("xsiType")), QStringLiteral("xnat:mrSessionData"));

  EXPECT_EQ(table.row(0).description(), QStringLiteral("ID\t::\tXNAT_S00001\ndob\t::\t\nlabel\t::\tS01\n"));
  EXPECT_TRUE(zorbXnatListingRow().description().isNull());
  EXPECT_EQ(zorbXnatListingRow().size(), 0);

  // A row keeps its table: the table may go first.
  zorbXnatListingRow kept;
  {
    zorbXnatListingTableBuilder other;
    other.append(Json(R"({"ID":"kept"})"));
    kept = other.take().row(0);
  }
  EXPECT_EQ(kept.value(QStringLiteral("ID")), QStringLiteral("kept"));
}
