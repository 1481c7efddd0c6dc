// Every form of XNAT reply body, in the order the adapter tests them, and the catalogue reader.
#include "qFolioResult.h"
#include "zorbXnatAPI.h"
#include "zorbXnatResourceCatalogXmlParser.h"

#include <gtest/gtest.h>

namespace
{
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
  int readySignals;
};

Parsed Parse(const QByteArray & body)
{
  ParsingAPI api;
  qFolioResult result(QUuid::createUuid());
  int readySignals = 0;
  QObject::connect(&result, &qFolioResult::ready, [&readySignals] { ++readySignals; });
  api.parseResponse(&result, body);
  return Parsed{ result.results(), result.errorType(), result.error(), readySignals };
}

/** Collects Qt's warnings while it lives. */
class WarningCatcher
{
public:
  WarningCatcher() { previous = qInstallMessageHandler(&WarningCatcher::Catch); }
  ~WarningCatcher() { qInstallMessageHandler(previous); }
  static QStringList warnings;

private:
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
  for (const Case & c : cases)
  {
    const Parsed parsed = Parse(c.body);
    EXPECT_EQ(parsed.maps, c.maps) << c.body.toStdString();
    EXPECT_EQ(parsed.kind, c.error.isEmpty() ? qFolioAPI::ErrorNone : qFolioAPI::ErrorResponseParse) << c.body.toStdString();
    EXPECT_EQ(parsed.error, c.error.isEmpty() ? QString() : c.error) << c.body.toStdString();
    EXPECT_EQ(parsed.readySignals, c.error.isEmpty() ? 1 : 2) << c.body.toStdString();
  }
}

TEST(XnatReplyParsing, BareTextValuesAreTheBodyBytes)
{
  const Parsed parsed = Parse("E1");
  ASSERT_EQ(parsed.maps.size(), 1);
  EXPECT_EQ(parsed.maps.first().value("content").type(), QVariant::ByteArray);
  EXPECT_EQ(parsed.maps.first().value("ID").toString(), QStringLiteral("E1"));
}

TEST(XnatReplyParsing, CatalogueEntriesWithNameAndDigest)
{
  const Parsed parsed = Parse(catalogue);
  EXPECT_EQ(parsed.kind, qFolioAPI::ErrorNone);
  const QList<QVariantMap> expected = { { { "a.dcm", "0cc175b9c0f1b6a831c399e269772661" } },
                                        { { "a.dcm", "92eb5ffee6ae2fec3ad71c777531578f" } } };
  EXPECT_EQ(parsed.maps, expected);
}

TEST(XnatReplyParsing, ATruncatedCatalogueKeepsItsEntriesAndWarns)
{
  WarningCatcher catcher;
  WarningCatcher::warnings.clear();
  const QByteArray truncated = catalogue.left(catalogue.indexOf("<cat:entry name=\"nodigest"));
  const Parsed parsed = Parse(truncated);
  EXPECT_EQ(parsed.kind, qFolioAPI::ErrorNone);
  EXPECT_EQ(parsed.maps.size(), 1);
  EXPECT_EQ(WarningCatcher::warnings, QStringList{ "Error parsing XNAT resource catalog xml!" });

  // Fed in two pieces, the reader sees one document.
  QList<QVariantMap> maps{ { { "earlier", 1 } } };
  zorbXnatResourceCatalogXmlParser parser;
  parser.setData(catalogue.left(120));
  parser.setData(catalogue.mid(120));
  parser.parseXml(maps);
  EXPECT_EQ(maps.size(), 3) << "appended after what the list held";
}
