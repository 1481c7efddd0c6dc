#ifndef orvaLogBox_h
#define orvaLogBox_h

#include <QString>

class QPlainTextEdit;

namespace orva
{

/** Appends `line` to a view's log box as a new paragraph at the end, whatever the user has
 *  selected or where the text cursor is, and scrolls the box to it. */
void AppendToLogBox(QPlainTextEdit * box, const QString & line);

/** Inserts `text` at the end of the box as it is (line ends included), whatever the user has
 *  selected or where the text cursor is, and scrolls the box to it. */
void InsertAtEndOfLogBox(QPlainTextEdit * box, const QString & text);

} // namespace orva

#endif
