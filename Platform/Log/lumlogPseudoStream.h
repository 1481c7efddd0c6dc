#ifndef lumlogPseudoStream_h
#define lumlogPseudoStream_h

#include "lumlogMessage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <type_traits>

namespace lumlog
{

/** The qualified name of a function from the compiler's full signature text
 *  ("void DaroBreastUS::RGBToGray(int)" gives "DaroBreastUS::RGBToGray"). */
QString QualifiedFunctionName(const char * signature);

/** Collects one message with `<<` and hands it to the Logger when it goes out of scope, so that a
 *  statement such as `LUM_WARN << "Could not read " << path;` writes exactly one line. A category
 *  may be named first: `LUM_ERROR("Sylvar") << text;`. Use the macros of lumlog.h, which fill in
 *  the caller's file, line and function. */
class PseudoStream
{
public:
  PseudoStream(Level level, const char * file, int line, const char * functionSignature);
  ~PseudoStream();
  PseudoStream(const PseudoStream &) = delete;
  PseudoStream & operator=(const PseudoStream &) = delete;

  PseudoStream & operator()(const char * category);

  PseudoStream & operator<<(const QString & text);
  PseudoStream & operator<<(const QByteArray & text);
  PseudoStream & operator<<(const QStringList & texts);
  PseudoStream & operator<<(const char * text);
  PseudoStream & operator<<(const std::string & text);
  PseudoStream & operator<<(char c);
  PseudoStream & operator<<(bool value);
  PseudoStream & operator<<(const void * pointer);

  template <typename T, typename = std::enable_if_t<std::is_arithmetic<T>::value>>
  PseudoStream & operator<<(T value)
  {
    m_Message.text += QString::number(value);
    return *this;
  }

private:
  Message m_Message;
};

} // namespace lumlog

#endif
