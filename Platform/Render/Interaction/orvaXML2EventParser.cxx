/*
 * Turns a stream of recorded interaction XML into a list of events, all within the constructor;
 * afterwards the parser just hands out what it stored. The bytes go to one InteractionXmlReader,
 * which the helpers share: they take attributes from its current element and record problems on
 * it, and a recorded problem ends the loop. Parse then decides what remains: the events read, the
 * events before an early end together with a warning, or no events and an error.
 */
#include "orvaXML2EventParser.h"

#include "orvaBaseRenderer.h"
#include "orvaInteractionEventNames.h"
#include "orvaInteractionXmlReader.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <iterator>

namespace orva
{
namespace
{

bool ReadNumber(const std::string & text, double & value)
{
  bool ok = false;
  value = QString::fromStdString(text).toDouble(&ok);
  return ok && std::isfinite(value);
}

/** The attribute as a finite number; a problem when it is missing or not one. */
bool RequiredNumber(InteractionXmlReader & xml, const char * attribute, double & value)
{
  std::string text;
  if (!xml.Required(attribute, text))
  {
    return false;
  }
  return ReadNumber(text, value) || xml.Fail(std::string(attribute) + " is not a number: \"" + text + "\"");
}

// A missing world position is no error: the event keeps the one it was made with. Empty parts are
// skipped, so extra spaces between the numbers do no harm, but "1 2" fails on the count before a
// number is read.
bool ReadWorld(InteractionXmlReader & xml, InteractionEvent & event)
{
  std::string text;
  if (!xml.Optional("world", text))
  {
    return true;
  }
  const QStringList parts = QString::fromStdString(text).split(' ', Qt::SkipEmptyParts);
  Point3D world;
  bool ok = parts.size() == 3;
  for (int i = 0; ok && i < 3; ++i)
  {
    ok = ReadNumber(parts[i].toStdString(), world[i]);
  }
  if (!ok)
  {
    return xml.Fail("world is not three numbers: \"" + text + "\"");
  }
  event.SetPositionInWorld(world);
  return true;
}

// Handles every type except KeyPress. The display position is needed for all of these, `button`
// just for press, release and double click, and `delta` just for the wheel; a `button` on another
// mouse event is ignored. When the result is false the event may be half filled, and ReadEvent
// drops it.
bool ReadMouse(InteractionXmlReader & xml, InteractionEvent & event)
{
  using Type = InteractionEvent::Type;
  double x = 0.0;
  double y = 0.0;
  std::string text;
  if (!RequiredNumber(xml, "x", x) || !RequiredNumber(xml, "y", y) || !ReadWorld(xml, event))
  {
    return false;
  }
  InteractionEvent::Point2D display;
  display[0] = x;
  display[1] = y;
  event.SetPositionInDisplay(display);
  unsigned int buttons = 0;
  if (xml.Optional("buttons", text) && !InteractionEventNames::ReadButtons(text, buttons))
  {
    return xml.Fail("unknown buttons \"" + text + "\"");
  }
  event.SetButtons(buttons);
  const Type type = event.GetType();
  if (type == Type::MousePress || type == Type::MouseRelease || type == Type::MouseDoubleClick)
  {
    InteractionEvent::MouseButton button = InteractionEvent::NoButton;
    if (!xml.Required("button", text))
    {
      return false;
    }
    if (!InteractionEventNames::ReadButton(text, button))
    {
      return xml.Fail("unknown button \"" + text + "\"");
    }
    event.SetButton(button);
  }
  if (type == Type::MouseWheel)
  {
    if (!xml.Required("delta", text))
    {
      return false;
    }
    bool ok = false;
    // The delta is set before `ok` is tested; a failed conversion sets 0 on an event that is then
    // dropped.
    event.SetWheelDelta(QString::fromStdString(text).toInt(&ok));
    if (!ok)
    {
      return xml.Fail("delta is not a whole number: \"" + text + "\"");
    }
  }
  return true;
}

} // namespace

XML2EventParser::XML2EventParser(std::istream & input)
{
  if (!input)
  {
    m_Error = "the recording cannot be read (the stream is not open)";
    return;
  }
  // Stream buffer iterators keep white space, which formatted reading would skip. The extra
  // parentheses stop the line from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  if (input.bad())
  {
    m_Error = "the recording cannot be read to its end";
    return;
  }
  this->Parse(QByteArray::fromStdString(bytes));
}

void XML2EventParser::Parse(const QByteArray & bytes)
{
  InteractionXmlReader xml(bytes);
  std::string version;
  // Becomes true only once the root element and its version are accepted. Until then a file that
  // breaks off is an error, not an unfinished recording.
  bool inRoot = false;
  if (xml.Root("interactions") && xml.OnlyAttributes({ "version" }) && xml.Required("version", version))
  {
    inRoot = version == "1" || xml.Fail("unknown version \"" + version + "\" of recorded interaction");
    while (inRoot && xml.NextChild())
    {
      if (xml.Name() != QLatin1String("event"))
      {
        xml.Fail("unknown element <" + xml.Name().toStdString() + ">");
        break;
      }
      // A null event has two meanings: with an error on the reader the loop ends, without one just
      // this event is left out and reading goes on.
      InteractionEvent::Pointer event = this->ReadEvent(xml);
      if (xml.HasError())
      {
        break;
      }
      if (event)
      {
        m_Events.push_back(event);
      }
      xml.SkipContent();
    }
  }
  if (xml.Finish())
  {
    return;
  }
  if (inRoot && xml.EndedEarly())
  {
    m_Warnings.push_back(xml.Error() + "; the recording was not finished, its first " + std::to_string(m_Events.size()) +
                         " events are kept");
    return;
  }
  // One malformed event also discards the good events before it. Warnings gathered up to then
  // stay.
  m_Events.clear();
  m_Error = xml.Error();
}

InteractionEvent::Pointer XML2EventParser::ReadEvent(InteractionXmlReader & xml)
{
  std::string text;
  std::string sender;
  InteractionEvent::Type type = InteractionEvent::Type::MousePress;
  // The list joins the attributes of all event types, so it catches misspelt names but not an
  // attribute that has no use for the given type.
  if (!xml.OnlyAttributes(
        { "type", "sender", "time", "modifiers", "x", "y", "world", "buttons", "button", "delta", "key" }) ||
      !xml.Required("type", text) || !xml.Required("sender", sender))
  {
    return nullptr;
  }
  if (!InteractionEventNames::ReadType(text, type))
  {
    xml.Fail("unknown event type \"" + text + "\"");
    return nullptr;
  }
  // Read whole before the sender counts, so that a malformed event is an error even when its
  // window is missing.
  BaseRenderer * renderer = BaseRenderer::GetByName(sender);
  InteractionEvent::Pointer event = InteractionEvent::New(renderer, type);
  unsigned int modifiers = 0;
  if (xml.Optional("modifiers", text) && !InteractionEventNames::ReadModifiers(text, modifiers))
  {
    xml.Fail("unknown modifiers \"" + text + "\"");
    return nullptr;
  }
  event->SetModifiers(modifiers);
  // Key events need no display position, so they bypass ReadMouse and its required x and y.
  if (type == InteractionEvent::Type::KeyPress)
  {
    if (!xml.Required("key", text))
    {
      return nullptr;
    }
    event->SetKey(text);
  }
  else if (!ReadMouse(xml, *event))
  {
    return nullptr;
  }
  if (renderer == nullptr)
  {
    m_Warnings.push_back("line " + std::to_string(xml.Line()) + ": no render window \"" + sender + "\"; the " +
                         InteractionEventNames::TypeName(type) + " event is left out");
    return nullptr;
  }
  return event;
}

} // namespace orva
