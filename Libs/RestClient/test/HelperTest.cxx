// The static helpers: map form of JSON values, the readable text of result maps, and the removal
// of user info from URLs in texts.
#include "qFolioAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// Calls static functions of the client with no server and no client object, so each check depends
// on its arguments alone. The first test turns JSON objects into variant maps and appends them to
// a list, the second joins maps into text, and the third strips user names and passwords from
// URLs. The tests share no state and can run in any order.
TEST(qFolioAPIHelper, MapFormOfJsonValues)
{
  const QJsonValue object =
    QJsonDocument::fromJson(R"({"ID":"E1","size":2.5,"ok":true,"none":null,"nested":{"a":1},"list":[1,"x"]})").object();
  const QVariantMap map = qFolioAPI::scriptValueToMap(object);
  EXPECT_EQ(map.value("ID").toString(), QStringLiteral("E1"));
  EXPECT_EQ(map.value("size").type(), QVariant::Double);
  EXPECT_EQ(map.value("ok").toBool(), true);
  // A JSON null keeps its key, so contains() tells a null member from a missing one.
  EXPECT_TRUE(map.contains("none"));
  EXPECT_TRUE(map.value("none").isNull());
  EXPECT_EQ(map.value("nested").toMap().value("a").toDouble(), 1.0);
  EXPECT_EQ(map.value("list").toList().size(), 2);
  EXPECT_TRUE(qFolioAPI::scriptValueToMap(QJsonArray{ 1, 2 }).isEmpty());
  EXPECT_TRUE(qFolioAPI::scriptValueToMap(QJsonValue(QStringLiteral("text"))).isEmpty());

  QList<QVariantMap> list;
  // An empty object or a non-object adds no row, not even an empty one.
  qFolioAPI::appendScriptValueToVariantMapList(list, QJsonObject());
  qFolioAPI::appendScriptValueToVariantMapList(list, QJsonValue(3));
  EXPECT_TRUE(list.isEmpty());
  qFolioAPI::appendScriptValueToVariantMapList(list, object);
  EXPECT_EQ(list.size(), 1);
}

TEST(qFolioAPIHelper, ReadableTextOfResultMaps)
{
  // QVariantMap sorts by key, so "b", although inserted first, is printed after "a".
  const QList<QVariantMap> list = { { { "b", 2 }, { "a", "x" } }, { { "c", true } } };
  EXPECT_EQ(qFolioAPI::qVariantMapListToString(list), QStringLiteral("a: x\nb: 2\nc: true"));
  EXPECT_EQ(qFolioAPI::qVariantMapListToString({}), QString());
}

TEST(qFolioAPIHelper, UserInfoIsRemovedFromEveryUrlOfAText)
{
  // Only an @ inside the host part ends user info: "a:b%40c@" goes, while "q=a@b" in the same URL
  // stays.
  const QList<QPair<QString, QString>> cases = {
    { "Error transferring https://u:p@host/data - server replied: Not Found",
      "Error transferring https://host/data - server replied: Not Found" },
    { "http://user@127.0.0.1:8080/x and https://a:b%40c@h/y?q=a@b", "http://127.0.0.1:8080/x and https://h/y?q=a@b" },
    { "https://host/path@notuserinfo", "https://host/path@notuserinfo" },
    { "no url: a@b", "no url: a@b" },
  };
  for (const auto & c : cases)
  {
    EXPECT_EQ(qFolioAPI::withoutUserInfo(c.first), c.second) << c.first.toStdString();
  }
}
