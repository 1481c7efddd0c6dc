/*
 * Writes interaction events as XML lines to a file. m_File is the recording state: StartRecording
 * sets it once the file is open, Notify writes through it, and StopRecording or a failed write
 * clears it, after which events are ignored. Text reaches the file through Write alone, so write
 * failures end the recording alike.
 */
#include "orvaEventRecorder.h"

#include "orvaBaseRenderer.h"
#include "orvaInteractionEvent.h"
#include "orvaInteractionEventNames.h"

#include "lumlog.h"

#include <QFile>
#include <QStringList>

namespace orva
{
namespace
{

QString Number(double value)
{
  // Seventeen significant digits bring a finite double back exactly when read; 0.1 becomes
  // 0.10000000000000001.
  return QString::number(value, 'g', 17);
}

QString Attribute(const char * name, const QString & value)
{
  // Both texts go into one arg call, so a %1 inside the value is not replaced; escaping keeps
  // quotes, & and < from breaking the attribute.
  return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value.toHtmlEscaped());
}

QString Attribute(const char * name, const std::string & value)
{
  return Attribute(name, QString::fromStdString(value));
}

/** One event as a line of the file. */
QByteArray EventLine(const InteractionEvent & event, qint64 time)
{
  using Type = InteractionEvent::Type;
  QString line = QStringLiteral("  <event");
  line += Attribute("type", InteractionEventNames::TypeName(event.GetType()));
  line += Attribute("sender", event.GetSender()->GetName());
  line += Attribute("time", QString::number(time));
  line += Attribute("modifiers", InteractionEventNames::ModifiersName(event.GetModifiers()));
  if (event.IsMouseEvent())
  {
    line += Attribute("x", Number(event.GetPositionInDisplay()[0]));
    line += Attribute("y", Number(event.GetPositionInDisplay()[1]));
    if (event.HasPositionInWorld())
    {
      const Point3D & world = event.GetPositionInWorld();
      line += Attribute("world", QStringList{ Number(world[0]), Number(world[1]), Number(world[2]) }.join(' '));
    }
    line += Attribute("buttons", InteractionEventNames::ButtonsName(event.GetButtons()));
  }
  switch (event.GetType())
  {
    case Type::MousePress:
    case Type::MouseRelease:
    case Type::MouseDoubleClick:
      line += Attribute("button", InteractionEventNames::ButtonsName(event.GetButton()));
      break;
    case Type::MouseWheel:
      line += Attribute("delta", QString::number(event.GetWheelDelta()));
      break;
    case Type::KeyPress:
      line += Attribute("key", event.GetKey());
      break;
    case Type::MouseMove:
      break;
  }
  return (line + QStringLiteral("/>\n")).toUtf8();
}

} // namespace

// Defined here, like the destructor, because unique_ptr needs the full QFile type, which the
// header only declares.
EventRecorder::EventRecorder() = default;

EventRecorder::~EventRecorder()
{
  this->StopRecording();
}

bool EventRecorder::StartRecording()
{
  if (this->IsRecording())
  {
    LUM_INFO << "Recording to " << m_File->fileName() << " goes on.";
    return true;
  }
  // Opened through a local first, so a failure leaves the recorder not recording.
  auto file = std::make_unique<QFile>(QString::fromStdString(m_OutputFile));
  if (m_OutputFile.empty() || !file->open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    LUM_ERROR << "Cannot record interaction to \"" << m_OutputFile
              << "\": " << (m_OutputFile.empty() ? QStringLiteral("no file named") : file->errorString());
    return false;
  }
  m_File = std::move(file);
  m_Count = 0;
  // Event times count in milliseconds from here.
  m_Clock.start();
  return this->Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<interactions version=\"1\">\n");
}

void EventRecorder::StopRecording()
{
  if (!this->IsRecording())
  {
    return;
  }
  this->Write("</interactions>\n");
  // The closing Write may itself have failed and cleared m_File.
  if (m_File)
  {
    m_File->close();
    m_File.reset();
  }
}

void EventRecorder::Notify(const InteractionEvent * event, bool)
{
  // EventLine reads the sender's name, so an event without a sender is left out.
  if (!this->IsRecording() || event == nullptr || event->GetSender() == nullptr)
  {
    return;
  }
  if (this->Write(EventLine(*event, m_Clock.elapsed())))
  {
    ++m_Count;
  }
}

bool EventRecorder::Write(const QByteArray & text)
{
  // A short write and the error result -1 both differ from the size. The log line below needs
  // m_File, so it comes before the reset.
  if (m_File->write(text) == text.size() && m_File->flush())
  {
    return true;
  }
  LUM_ERROR << "Recording to " << m_File->fileName() << " stopped: " << m_File->errorString();
  m_File.reset();
  return false;
}

} // namespace orva
