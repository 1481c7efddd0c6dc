/*
 * Builds one log message and finds the short function name in the compiler's signature. The
 * constructor fills in level, file, line and function, the call operator sets the category, the
 * stream operators append to the text, and the destructor stamps the time and hands the message to
 * Logger::Dispatch. QualifiedFunctionName first finds where the name ends, then StartOfName walks
 * back to where it begins.
 */
#include "lumlogPseudoStream.h"

#include "lumlogLogger.h"

namespace lumlog
{

namespace
{

// Index just past the operator token that starts at `at` ("operator()" and "operator<<" included).
int EndOfOperatorName(const QString & text, int at)
{
  int end = at + 8; // length of "operator"
  // These parentheses belong to the name, and the loop below would stop at them: "operator()(int)"
  // must end after the first pair.
  if (text.midRef(end, 2) == QLatin1String("()"))
  {
    return end + 2;
  }
  while (end < text.size() && text[end] != QLatin1Char('('))
  {
    ++end;
  }
  return end;
}

// Start of the qualified name that ends at `end`: after the last blank that stands outside
// template brackets (the blank that separates the return type).
int StartOfName(const QString & text, int stopAt)
{
  int depth = 0;
  // Going backwards, '>' enters a pair of brackets and '<' leaves it, so the blank in "Map<int,
  // int>::Take" is passed over.
  for (int i = stopAt - 1; i >= 0; --i)
  {
    const QChar c = text[i];
    if (c == QLatin1Char('>'))
    {
      ++depth;
    }
    else if (c == QLatin1Char('<'))
    {
      --depth;
    }
    else if (c == QLatin1Char(' ') && depth <= 0)
    {
      return i + 1;
    }
  }
  return 0;
}

} // namespace

QString QualifiedFunctionName(const char * signature)
{
  QString text = QString::fromLatin1(signature);
  const int with = text.indexOf(QLatin1String(" [with "));
  if (with >= 0)
  {
    text.truncate(with);
  }

  int nameEnd = -1;
  int scanFrom = 0;
  const int operatorAt = text.indexOf(QLatin1String("operator"));
  // Accepts "operator" only as a whole word, so that "operatorCount" or "my_operator" is treated
  // as an ordinary name.
  const bool operatorStandsAlone = operatorAt >= 0 &&
                                   (operatorAt == 0 || text[operatorAt - 1] == QLatin1Char(':') ||
                                    text[operatorAt - 1] == QLatin1Char(' ')) &&
                                   operatorAt + 8 < text.size() && !text[operatorAt + 8].isLetterOrNumber() &&
                                   text[operatorAt + 8] != QLatin1Char('_');
  if (operatorStandsAlone)
  {
    nameEnd = EndOfOperatorName(text, operatorAt);
    // Walking back from the keyword keeps the bracket of "operator<" out of the depth count and
    // the blank of "operator bool" inside the name.
    scanFrom = operatorAt;
  }
  else
  {
    int depth = 0;
    // In "std::function<void(int)> A::Get()" the parenthesis at depth 1 is skipped, and the one
    // after Get ends the name.
    for (int i = 0; i < text.size(); ++i)
    {
      const QChar c = text[i];
      if (c == QLatin1Char('<'))
      {
        ++depth;
      }
      else if (c == QLatin1Char('>'))
      {
        --depth;
      }
      else if (c == QLatin1Char('(') && depth == 0)
      {
        nameEnd = i;
        break;
      }
    }
    if (nameEnd < 0)
    {
      return text; // no argument list: __func__ or an unknown form
    }
    scanFrom = nameEnd;
  }

  const int nameStart = StartOfName(text, scanFrom);
  QString name = text.mid(nameStart, nameEnd - nameStart);
  // In "int *Pool::Take(int)" the star stands right before the name and is cut out together with
  // it.
  while (name.startsWith(QLatin1Char('*')) || name.startsWith(QLatin1Char('&')))
  {
    name.remove(0, 1);
  }
  return name;
}

PseudoStream::PseudoStream(Level level, const char * file, int line, const char * functionSignature)
{
  m_Message.level = level;
  QString path = QString::fromLocal8Bit(file);
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text.
  m_Message.file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  m_Message.line = line;
  m_Message.function = QualifiedFunctionName(functionSignature);
}

PseudoStream::~PseudoStream()
{
  // For the temporary of a LUM_ macro this runs at the end of the statement, after every << has
  // added its part.
  m_Message.time = QDateTime::currentDateTime();
  Logger::Dispatch(m_Message);
}

PseudoStream & PseudoStream::operator()(const char * category)
{
  m_Message.category = QString::fromUtf8(category);
  return *this;
}

PseudoStream & PseudoStream::operator<<(const QString & text)
{
  m_Message.text += text;
  return *this;
}

PseudoStream & PseudoStream::operator<<(const QByteArray & text)
{
  m_Message.text += QString::fromUtf8(text);
  return *this;
}

PseudoStream & PseudoStream::operator<<(const QStringList & texts)
{
  m_Message.text += texts.join(QLatin1String(", "));
  return *this;
}

PseudoStream & PseudoStream::operator<<(const char * text)
{
  m_Message.text += QString::fromUtf8(text ? text : "(null)");
  return *this;
}

PseudoStream & PseudoStream::operator<<(const std::string & text)
{
  m_Message.text += QString::fromStdString(text);
  return *this;
}

PseudoStream & PseudoStream::operator<<(char c)
{
  m_Message.text += QLatin1Char(c);
  return *this;
}

PseudoStream & PseudoStream::operator<<(bool value)
{
  m_Message.text += value ? QLatin1String("true") : QLatin1String("false");
  return *this;
}

PseudoStream & PseudoStream::operator<<(const void * pointer)
{
  m_Message.text += QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(pointer), 16);
  return *this;
}

} // namespace lumlog
