#ifndef zorbXnatHttpDate_h
#define zorbXnatHttpDate_h

#include <QByteArray>
#include <QDateTime>

/** Dates of HTTP headers such as "Last-Modified", in the three forms HTTP/1.1 clients must read:
 *  RFC 1123 ("Sun, 06 Nov 1994 08:49:37 GMT"), RFC 850 ("Sunday, 06-Nov-94 08:49:37 GMT") and
 *  asctime ("Sun Nov  6 08:49:37 1994"). */
namespace zorbXnatHttpDate
{
/** The time in UTC; invalid when the text is in none of the three forms or names no real time. */
QDateTime parse(const QByteArray & text);
} // namespace zorbXnatHttpDate

#endif
