#ifndef zorbXnatDigest_h
#define zorbXnatDigest_h

#include <QByteArray>
#include <QString>

/** MD5 digests as XNAT servers write them: hexadecimal text, which some servers and proxies write
 *  in upper case. Two digests are the same when they are the same number, whatever the case of
 *  their letters. */
namespace zorbXnatDigest
{
/** The 16 bytes of a digest written as up to 32 hexadecimal digits (surrounding blanks ignored,
 *  missing leading zeros supplied); empty when the text is no such digest (empty, "0" included). */
QByteArray bytesOf(const QString & text);
/** Whether the text is a digest (bytesOf gives its bytes). */
bool isDigest(const QString & text);
/** Whether both texts are digests and name the same number. */
bool same(const QString & first, const QString & second);
} // namespace zorbXnatDigest

#endif
