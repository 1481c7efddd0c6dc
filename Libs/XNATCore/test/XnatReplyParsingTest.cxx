// Every form of XNAT reply body, in the order the adapter tests them, and the catalogue reader.
#include "qFolioResult.h"
#include "zorbXnatAPI.h"
#include "zorbXnatListingTable.h"
#include "zorbXnatResourceCatalogXmlParser.h"

#include <gtest/gtest.h>

namespace
{
// Makes parseResponse() callable from here, so bodies can be parsed without any request being
// sent.
class ParsingAPI : public zorbXnatAPI
{
public:
  using zorbXnatAPI::parseResponse;
};

struct Parsed
{
  QList<QVariantMap> maps;
  qFolioAPI::ErrorType kind;
  QString error;
  // How often ready was emitted: once for a body read without error, twice for one that gives an
  // error.
  int readySignals;
  QList<QStringList> rows; // the rows of the listing table, as key=value texts
};

/** How a body is read: in place, or (as a large body is) on a worker thread. */
enum class Reading
{
  InPlace,
  OnAWorker
};

Parsed Parse(const QByteArray & body, Reading reading = Reading::InPlace)
{
  ParsingAPI api;
  if (reading == Reading::OnAWorker)
  {
    // With a size of 0 even these short bodies count as large and go to the worker thread.
    api.setBackgroundParseSize(0);
  }
  qFolioResult result(QUuid::createUuid());
  int readySignals = 0;
  // Connected before parsing starts, because reading in place may emit the signal before
  // parseResponse() returns.
  QObject::connect(&result, &qFolioResult::ready, [&readySignals] { ++readySignals; });
  api.parseResponse(&result, body);
  // On a worker the results may not be there yet when parseResponse() returns; everything below
  // reads them.
  result.waitForDone();
  Parsed parsed{ result.results(), result.errorType(), result.error(), readySignals, {} };
  // The table is a second view of the same result. Its rows are copied into texts here, as the
  // result ends with this function.
  const zorbXnatListingTable table = zorbXnatAPI::listingTable(result);
  for (int index = 0; index < table.rowCount(); ++index)
  {
    QStringList cells;
    const zorbXnatListingRow row = table.row(index);
    for (int column = 0; column < row.size(); ++column)
    {
      cells << row.key(column) + QLatin1Char('=') + row.value(column);
    }
    parsed.rows << cells;
  }
  return parsed;
}

/** The maps as key=value texts, as the listing table keeps them. */
QList<QStringList> AsText(const QList<QVariantMap> & maps)
{
  QList<QStringList> rows;
  for (const QVariantMap & map : maps)
  {
    QStringList cells;
    // A QVariantMap runs through its keys in sorted order, "ID" before "content", so the listing
    // table has to give its columns in that order too.
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
    {
      cells << entry.key() + QLatin1Char('=') + entry.value().toString();
    }
    rows << cells;
  }
  return rows;
}

/** Collects Qt's warnings while it lives. */
class WarningCatcher
{
public:
  // Qt takes a plain function as handler, so the warnings are collected in a static list. The list
  // is not emptied here: a test clears it before use.
  WarningCatcher() { previous = qInstallMessageHandler(&WarningCatcher::Catch); }
  ~WarningCatcher() { qInstallMessageHandler(previous); }
  static QStringList warnings;

private:
  // Messages of other types are dropped and nothing is passed on to the previous handler.
  static void Catch(QtMsgType type, const QMessageLogContext &, const QString & message)
  {
    if (type == QtWarningMsg)
    {
      warnings << message;
    }
  }
  QtMessageHandler previous;
};
QStringList WarningCatcher::warnings;

// Holds one entry without a digest and two entries with the same name but different digests.
const QByteArray catalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<cat:Catalog xmlns:cat="http://nrg.wustl.edu/catalog" ID="4">
<cat:entries>
<cat:entry name="a.dcm" digest="0cc175b9c0f1b6a831c399e269772661"/>
<cat:entry name="nodigest.dcm"/>
<cat:entry name="a.dcm" digest="92eb5ffee6ae2fec3ad71c777531578f"/>
</cat:entries>
</cat:Catalog>
)";
} // namespace

// Small differences decide the form: upper case <HTML> is plain content and not an error, and a
// leading space keeps a JSON body from being read as JSON. Text becomes an ID as well only in some
// forms: "E1" does, while "12345", "with-hyphen" and a name ending in a newline do not. In a
// result list, empty objects and bare texts are skipped.
TEST(XnatReplyParsing, BodiesGiveTheirMapsAndErrors)
{
  using Maps = QList<QVariantMap>;
  struct Case
  {
    QByteArray body;
    Maps maps;
    QString error; // empty: no error
  };
  const QList<Case> cases = {
    { "", {}, {} },
    { "<html><body>Login</body></html>", {}, "Bad data: <html><body>Login</body></html>" },
    { "<HTML>caps</HTML>", { { { "content", "<HTML>caps</HTML>" } } }, {} },
    { "<?xml version=\"1.0\"?><other/>", {}, {} },
    { R"({"ResultSet":{"Result":[]}})", {}, {} },
    { R"({"ResultSet":{"Result":{"ID":"P1"}}})", { { { "ID", "P1" } } }, {} },
    { R"({"ResultSet":{"Result":[{"ID":"P1"},{},"text"]}})", { { { "ID", "P1" } } }, {} },
    { R"({"ResultSet":{"Result":"broken"}})", {}, "Bad data: broken" },
    { R"({"ResultSet":{"Result":null}})", {}, "Bad data: null" },
    { R"({"ResultSet":{"Result":2.5}})", {}, "Bad data: 2.5" },
    { R"({"ResultSet":{"Result":""}})", {}, {} },
    { R"({"ResultSet":{"Other":1}})", {}, {} },
    { R"({"items":[{"data_fields":{}}]})", {}, {} },
    { "{not json", {}, {} },
    { " {\"ResultSet\":{}}", { { { "content", " {\"ResultSet\":{}}" } } }, {} },
    { "experiment_01", { { { "ID", "experiment_01" }, { "content", "experiment_01" } } }, {} },
    { "E1", { { { "ID", "E1" }, { "content", "E1" } } }, {} },
    { "12345", { { { "content", "12345" } } }, {} },
    { "with-hyphen", { { { "content", "with-hyphen" } } }, {} },
    { "XNAT_E00001\n", { { { "content", "XNAT_E00001\n" } } }, {} },
  };
  // A large JSON body is read on a worker thread: to the same maps, errors and signals.
  for (const Reading reading : { Reading::InPlace, Reading::OnAWorker })
  {
    for (const Case & c : cases)
    {
      const std::string where = c.body.toStdString() + (reading == Reading::OnAWorker ? " (on a worker)" : "");
      const Parsed parsed = Parse(c.body, reading);
      EXPECT_EQ(parsed.maps, c.maps) << where;
      EXPECT_EQ(parsed.kind, c.error.isEmpty() ? qFolioAPI::ErrorNone : qFolioAPI::ErrorResponseParse) << where;
      EXPECT_EQ(parsed.error, c.error.isEmpty() ? QString() : c.error) << where;
      // An error adds a second ready signal, so a listener must be prepared to be called twice for
      // one reply.
      EXPECT_EQ(parsed.readySignals, c.error.isEmpty() ? 1 : 2) << where;
      EXPECT_EQ(parsed.rows, AsText(c.maps)) << where;
    }
  }
}

TEST(XnatReplyParsing, BareTextValuesAreTheBodyBytes)
{
  const Parsed parsed = Parse("E1");
  ASSERT_EQ(parsed.maps.size(), 1);
  // The type is checked because comparing as text would not tell bytes from a string.
  EXPECT_EQ(parsed.maps.first().value("content").type(), QVariant::ByteArray);
  EXPECT_EQ(parsed.maps.first().value("ID").toString(), QStringLiteral("E1"));
}

TEST(XnatReplyParsing, CatalogueEntriesWithNameAndDigest)
{
  const Parsed parsed = Parse(catalogue);
  EXPECT_EQ(parsed.kind, qFolioAPI::ErrorNone);
  // Each entry gives a map of its own from name to digest, so the repeated a.dcm keeps both
  // digests. The entry without a digest gives no map.
  const QList<QVariantMap> expected = { { { "a.dcm", "0cc175b9c0f1b6a831c399e269772661" } },
                                        { { "a.dcm", "92eb5ffee6ae2fec3ad71c777531578f" } } };
  EXPECT_EQ(parsed.maps, expected);
}

TEST(XnatReplyParsing, ATruncatedCatalogueKeepsItsEntriesAndWarns)
{
  WarningCatcher catcher;
  WarningCatcher::warnings.clear();
  // Cut just before the second entry: one entry is complete, but the enclosing elements are never
  // closed.
  const QByteArray truncated = catalogue.left(catalogue.indexOf("<cat:entry name=\"nodigest"));
  const Parsed parsed = Parse(truncated);
  // The broken end is reported only as a warning; the result itself carries no error, so callers
  // get the entries read so far.
  EXPECT_EQ(parsed.kind, qFolioAPI::ErrorNone);
  EXPECT_EQ(parsed.maps.size(), 1);
  EXPECT_EQ(WarningCatcher::warnings, QStringList{ "Error parsing XNAT resource catalog xml!" });

  // Fed in two pieces, the reader sees one document.
  QList<QVariantMap> maps{ { { "earlier", 1 } } };
  zorbXnatResourceCatalogXmlParser parser;
  // The cut at 120 bytes falls inside the tag of the first entry, so neither piece could be read
  // alone. setData() therefore has to append to what it was given before.
  parser.setData(catalogue.left(120));
  parser.setData(catalogue.mid(120));
  parser.parseXml(maps);
  EXPECT_EQ(maps.size(), 3) << "appended after what the list held";
}
