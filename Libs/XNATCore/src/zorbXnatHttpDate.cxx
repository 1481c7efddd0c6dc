/*
 * Reads the date of an HTTP header by trying three patterns in turn, each covering the whole
 * trimmed text. The one that matches fills day, month, year and clock, and QDate and QTime then
 * decide whether these name a real moment. The weekday has to be there as letters but is not
 * compared with the date.
 */
#include "zorbXnatHttpDate.h"

#include <QRegularExpression>

namespace
{
int monthOf(const QString & name)
{
  static const char * const months[] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"
  };
  for (int month = 0; month < 12; ++month)
  {
    if (name.compare(QLatin1String(months[month]), Qt::CaseInsensitive) == 0)
    {
      return month + 1;
    }
  }
  // No month has the number 0, so `parse` ends up with an invalid date and refuses the text.
  return 0;
}

/** A two-digit year of RFC 850: the latest year with those digits that is not more than 50 years
 *  ahead of now. */
int fullYear(int twoDigits)
{
  const int now = QDate::currentDate().year();
  // In 2024, "94" first gives 2094, which is beyond 2074 and becomes 1994, while "30" stays 2030.
  int year = now - now % 100 + twoDigits;
  if (year > now + 50)
  {
    year -= 100;
  }
  return year;
}
} // namespace

QDateTime zorbXnatHttpDate::parse(const QByteArray & text)
{
  static const QRegularExpression rfc1123(
    QStringLiteral("^[A-Za-z]{3}, (\\d{1,2}) ([A-Za-z]{3}) (\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d) GMT$"));
  static const QRegularExpression rfc850(
    QStringLiteral("^[A-Za-z]{6,9}, (\\d{1,2})-([A-Za-z]{3})-(\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d) GMT$"));
  // The month comes before the day here and the year stands last, so the groups are numbered
  // differently.
  static const QRegularExpression asctime(
    QStringLiteral("^[A-Za-z]{3} ([A-Za-z]{3}) {1,2}(\\d{1,2}) (\\d\\d):(\\d\\d):(\\d\\d) (\\d{4})$"));
  const QString date = QString::fromLatin1(text).trimmed();
  int day = 0;
  int month = 0;
  int year = 0;
  QStringList clock;
  QRegularExpressionMatch match = rfc1123.match(date);
  if (match.hasMatch())
  {
    day = match.captured(1).toInt();
    month = monthOf(match.captured(2));
    year = match.captured(3).toInt();
    clock = QStringList{ match.captured(4), match.captured(5), match.captured(6) };
  }
  else if ((match = rfc850.match(date)).hasMatch())
  {
    day = match.captured(1).toInt();
    month = monthOf(match.captured(2));
    year = fullYear(match.captured(3).toInt());
    clock = QStringList{ match.captured(4), match.captured(5), match.captured(6) };
  }
  else if ((match = asctime.match(date)).hasMatch())
  {
    month = monthOf(match.captured(1));
    day = match.captured(2).toInt();
    year = match.captured(6).toInt();
    clock = QStringList{ match.captured(3), match.captured(4), match.captured(5) };
  }
  else
  {
    return QDateTime();
  }
  const QDate calendarDay(year, month, day);
  const QTime time(clock.at(0).toInt(), clock.at(1).toInt(), clock.at(2).toInt());
  // "30 Feb" or "24:00:00" fits the patterns and is refused only here.
  if (!calendarDay.isValid() || !time.isValid())
  {
    return QDateTime();
  }
  return QDateTime(calendarDay, time, Qt::UTC);
}
