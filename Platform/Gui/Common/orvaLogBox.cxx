/*
 * Adds text at a log box's end, as a paragraph or as is, then scrolls down.
 */
#include "orvaLogBox.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace orva
{
namespace
{

void ScrollToEnd(QPlainTextEdit * box)
{
  box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

} // namespace

void AppendToLogBox(QPlainTextEdit * box, const QString & line)
{
  box->appendPlainText(line);
  ScrollToEnd(box);
}

void InsertAtEndOfLogBox(QPlainTextEdit * box, const QString & text)
{
  // A separate cursor leaves the box's own one and its selection alone.
  QTextCursor end(box->document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
  ScrollToEnd(box);
}

} // namespace orva
