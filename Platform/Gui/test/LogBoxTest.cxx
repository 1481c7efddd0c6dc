// A view's log box shows its newest line, whatever the user did in it.
#include "orvaLogBox.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <gtest/gtest.h>

// Fills a log box past its height, selects and scrolls at the top as a user would, then checks
// that both ways of adding text bring the newest line into view and that appending leaves the
// selection alone, for an editable and a read-only box.
TEST(LogBox, ShowsTheNewestLineWhereverTheUserLeftTheCursor)
{
  for (const bool readOnly : {false, true})
  {
    QPlainTextEdit box;
    box.setReadOnly(readOnly);
    box.resize(200, 80);
    box.show();
    for (int i = 0; i < 50; ++i)
    {
      orva::AppendToLogBox(&box, QString("line %1").arg(i));
    }
    // The user scrolls up and selects the first word.
    QTextCursor selected(box.document());
    selected.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    box.setTextCursor(selected);
    box.verticalScrollBar()->setValue(0);

    orva::AppendToLogBox(&box, "Error! MaskAverager ended with status 1");
    // Without a scroll range, value and maximum would both be 0 and the next check would pass with
    // nothing scrolled.
    EXPECT_GT(box.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum()) << readOnly;
    EXPECT_EQ(box.document()->lastBlock().text(), "Error! MaskAverager ended with status 1");
    EXPECT_EQ(box.textCursor().selectedText(), "line ");

    box.verticalScrollBar()->setValue(0);
    // This text goes on in the last line, so "status 1" becomes "status 1 (mm^3) ", where
    // appending would begin a new one.
    orva::InsertAtEndOfLogBox(&box, " (mm^3) \n");
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum()) << readOnly;
    EXPECT_TRUE(box.toPlainText().endsWith("status 1 (mm^3) \n"));
  }
}
