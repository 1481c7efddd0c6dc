/*
 * Checks the XML memento by a round trip: values, text and children are written to a root, saved
 * as a string and parsed again, then compared one by one. It also checks that failed reads leave
 * the caller's variable alone and that malformed text gives a null memento.
 */
#include "sylvXMLMemento.h"

#include <gtest/gtest.h>

TEST(XMLMemento, WritesAndReadsBackTypedValuesChildrenAndIds)
{
  sylv::XMLMemento::Pointer root = sylv::XMLMemento::CreateWriteRoot("workbench");
  // Holds characters that XML must escape, in an attribute as well as in text.
  root->PutString("title", "A & B <c>");
  root->PutInteger("count", -7);
  root->PutBoolean("open", true);
  // The length is given because the first byte is zero and would end a C string at length 0.
  root->PutByteArray("bytes", QByteArray("\x00\x01\xff", 3));
  root->CreateChild("view", "org.views.one")->PutTextData("text of one");
  root->CreateChild("view", "org.views.two");
  root->CreateChild("other");

  sylv::XMLMemento::Pointer read = sylv::XMLMemento::CreateReadRoot(root->SaveToString());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetType(), "workbench");
  QString title;
  int count = 0;
  bool open = false;
  QByteArray bytes;
  EXPECT_TRUE(read->GetString("title", title));
  EXPECT_EQ(title, "A & B <c>");
  EXPECT_TRUE(read->GetInteger("count", count));
  EXPECT_EQ(count, -7);
  EXPECT_TRUE(read->GetBoolean("open", open));
  EXPECT_TRUE(open);
  EXPECT_TRUE(read->GetByteArray("bytes", bytes));
  EXPECT_EQ(bytes, QByteArray("\x00\x01\xff", 3));
  // Children are picked by type and keep the order of writing, so "other" is not among the two.
  const QList<sylv::IMemento::Pointer> views = read->GetChildren("view");
  ASSERT_EQ(views.size(), 2);
  EXPECT_EQ(views[0]->GetID(), "org.views.one");
  EXPECT_EQ(views[0]->GetTextData(), "text of one");
  EXPECT_EQ(views[1]->GetID(), "org.views.two");
  EXPECT_TRUE(read->GetChild("other"));
  EXPECT_FALSE(read->GetChild("missing"));

  // A missing or mistyped value leaves the value as it was.
  int untouched = 5;
  // "title" exists but holds no number, so it fails just as the missing key does.
  EXPECT_FALSE(read->GetInteger("title", untouched));
  EXPECT_FALSE(read->GetInteger("missing", untouched));
  EXPECT_EQ(untouched, 5);
}

TEST(XMLMemento, RefusesTextThatIsNoSingleWellFormedElement)
{
  // Crossed tags are refused, and so are two elements side by side, since a document has one root.
  EXPECT_FALSE(sylv::XMLMemento::CreateReadRoot("<a><b></a>"));
  EXPECT_FALSE(sylv::XMLMemento::CreateReadRoot("<a/><b/>"));
  EXPECT_FALSE(sylv::XMLMemento::CreateReadRoot(""));
}
