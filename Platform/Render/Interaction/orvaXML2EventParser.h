#ifndef orvaXML2EventParser_h
#define orvaXML2EventParser_h

#include "orvaInteractionEvent.h"

#include <QByteArray>

#include <istream>
#include <string>
#include <vector>

namespace orva
{

class InteractionXmlReader;

/** Reads a recorded-interaction file (what EventRecorder writes; the format is in
 *  Platform/Render/README.md) into interaction events, in file order, each with its sending
 *  renderer found by name (BaseRenderer::GetByName). Replay hands each event to its sender's
 *  dispatcher:
 *
 *    std::ifstream file(path);
 *    orva::XML2EventParser parser(file);
 *    for (const auto & event : parser.GetInteractions())
 *      event->GetSender()->GetDispatcher()->ProcessEvent(event);
 *
 *  A file that is not such a recording (not XML, another root, a missing or wrong value, an
 *  unreadable stream) yields no events and an error that names the line. An event whose sender
 *  does not exist now is left out with a warning; a file that ends before its closing tag (a
 *  recording that was never stopped) yields the events before the end, with a warning. */
class XML2EventParser
{
public:
  using EventContainerType = std::vector<InteractionEvent::Pointer>;

  /** Reads the whole stream. */
  explicit XML2EventParser(std::istream & input);

  const EventContainerType & GetInteractions() const { return m_Events; }
  /** Empty when the file was read. */
  const std::string & GetError() const { return m_Error; }
  bool HasError() const { return !m_Error.empty(); }
  /** Events left out, an unfinished recording. */
  const std::vector<std::string> & GetWarnings() const { return m_Warnings; }

private:
  void Parse(const QByteArray & bytes);
  /** Reads the current <event>; null (and a warning) when its sender is missing, null (and a
   *  problem on the reader) when it is malformed. */
  InteractionEvent::Pointer ReadEvent(InteractionXmlReader & xml);

  EventContainerType m_Events;
  std::string m_Error;
  std::vector<std::string> m_Warnings;
};

} // namespace orva

#endif
