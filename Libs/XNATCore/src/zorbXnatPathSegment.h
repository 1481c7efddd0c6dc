#ifndef zorbXnatPathSegment_h
#define zorbXnatPathSegment_h

#include <QString>

class zorbXnatObject;

/** One step of a REST path made from server or user data (a label, an id, a file name).
 *
 *  The name is percent-encoded in full (everything but letters, digits and "-._~"), so that "/",
 *  "?", "#" and "%" in it stay part of the name and never change which resource a request reaches.
 *  Empty names, "." and ".." name no object of their own and are refused. */
namespace zorbXnatPathSegment
{
/** Whether the name can be a step: not empty, ".", or "..". */
bool isAddressable(const QString & name);

/** The encoded step; throws zorbXnatException naming `what` (for example "subject") when the name
 *  is empty, "." or "..". */
QString encoded(const QString & name, const char * what);

/** `parent`'s path (empty without parent), then `steps` as they are (for example "/subjects/"),
 *  then the encoded name. */
QString below(const zorbXnatObject * parent, const QString & steps, const QString & name, const char * what);

/** A name that may lie in folders ("DICOM/a/1.dcm", as servers list files inside folders of a
 *  resource) as a path of steps: each part encoded on its own, joined by "/" as it is. Servers
 *  behind Tomcat refuse a path holding an encoded "/" ("%2F"), so the folders are real steps.
 *  Throws zorbXnatException naming `what` when a part is empty, "." or ".." (a leading or trailing
 *  "/" included), or when the name holds a backslash or a control character. */
QString encodedPath(const QString & name, const char * what);

/** As below(), with the name as a path (encodedPath). */
QString pathBelow(const zorbXnatObject * parent, const QString & steps, const QString & name, const char * what);
} // namespace zorbXnatPathSegment

#endif
