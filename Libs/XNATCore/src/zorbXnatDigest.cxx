/*
 * Turns the text of an MD5 digest into its 16 bytes, so that spellings in upper or lower case
 * compare equal. An empty array means "no digest", and the other two functions rest on that.
 */
#include "zorbXnatDigest.h"

QByteArray zorbXnatDigest::bytesOf(const QString & text)
{
  const QString digits = text.trimmed();
  if (digits.isEmpty() || digits.size() > 32)
  {
    return QByteArray();
  }
  bool nonZero = false;
  for (const QChar c : digits)
  {
    const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                     (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    if (!hex)
    {
      return QByteArray();
    }
    nonZero = nonZero || c != QLatin1Char('0');
  }
  // "0" is what XNAT clients write where no digest is known.
  if (!nonZero)
  {
    return QByteArray();
  }
  // Lost leading zeros are put back: "1f" becomes 30 zeros and "1f".
  return QByteArray::fromHex(digits.rightJustified(32, QLatin1Char('0')).toLatin1());
}

bool zorbXnatDigest::isDigest(const QString & text)
{
  return !bytesOf(text).isEmpty();
}

bool zorbXnatDigest::same(const QString & first, const QString & second)
{
  const QByteArray bytes = bytesOf(first);
  // Two texts without a digest never count as the same.
  return !bytes.isEmpty() && bytes == bytesOf(second);
}
