#ifndef orvaInteractionResource_h
#define orvaInteractionResource_h

#include <QByteArray>

#include <string>

namespace nub
{
class Module;
}

namespace orva
{

/** The bytes of an interaction file (a state machine or an event configuration): the resource
 *  `file` of `module` (":/<module name>/<file>") when a module is given, else the file `file`
 *  (a path, or a Qt resource path beginning with ":/"). Returns false and says why in `error`
 *  when there is nothing to read. */
bool ReadInteractionFile(const std::string & file, const nub::Module * module, QByteArray & bytes, std::string & error);

} // namespace orva

#endif
