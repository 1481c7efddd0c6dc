#ifndef lumlogLogger_h
#define lumlogLogger_h

#include "lumlogMessage.h"

#include <functional>

namespace lumlog
{

/** The process-wide end of the logging stream. Every message goes, in this order, to standard
 *  error (one formatted line, unless switched off) and to each sink added here. Thread-safe;
 *  a sink that logs itself is not called again for its own message. */
class Logger
{
public:
  using Sink = std::function<void(const Message &)>;

  /** Adds a sink; returns its id for RemoveSink. */
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  /** Standard error is on by default. */
  static void SetStandardErrorEnabled(bool enabled);
  static bool IsStandardErrorEnabled();

  static void Dispatch(const Message & message);

  /** The one-line form of a message: time, level, optional [category], function, (file:line)
   *  and the text, with line breaks of the text written as the two characters "\n". */
  static QString FormatLine(const Message & message);
};

} // namespace lumlog

#endif
