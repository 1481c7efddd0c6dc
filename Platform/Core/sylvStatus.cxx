/*
 * Implements a status that stores a severity, plug-in id, code, message, optional exception and
 * the place where it was made. Constructors without a code use 0, and all of them pass through the
 * one that takes a code and no exception; an exception is then added by SetException. The setters
 * change the object in place without locking, while its location has no setter.
 */
#include "sylvStatus.h"

#include "zorbException.h"

namespace sylv
{

namespace
{

const char * SeverityName(IStatus::Severity severity)
{
  switch (severity)
  {
    case IStatus::OK_TYPE:
      return "OK";
    case IStatus::INFO_TYPE:
      return "INFO";
    case IStatus::WARNING_TYPE:
      return "WARNING";
    case IStatus::ERROR_TYPE:
      return "ERROR";
    case IStatus::CANCEL_TYPE:
      return "CANCEL";
  }
  // The switch has no default, so a value outside the enumerators, such as two severities
  // combined, ends here.
  return "UNKNOWN";
}

// A function, not a static object: statuses are also made while static objects are destroyed
// (a job ending at the process's end).
QString RuntimePluginId()
{
  return QStringLiteral("org.sylvar.core.runtime");
}

} // namespace

IStatus::Pointer Status::OK_STATUS(const SourceLocation & location)
{
  // Each call makes a new object, so setters used on one result do not change another.
  return IStatus::Pointer(new Status(OK_TYPE, RuntimePluginId(), 0, QStringLiteral("OK"), location));
}

IStatus::Pointer Status::CANCEL_STATUS(const SourceLocation & location)
{
  return IStatus::Pointer(new Status(CANCEL_TYPE, RuntimePluginId(), 1, QString(), location));
}

Status::Status(const Severity & severity, const QString & pluginId, const QString & message, const SourceLocation & location)
  : Status(severity, pluginId, 0, message, location)
{
}

Status::Status(const Severity & severity, const QString & pluginId, const QString & message, const zorbException & exception,
               const SourceLocation & location)
  : Status(severity, pluginId, 0, message, exception, location)
{
}

Status::Status(const Severity & severity, const QString & pluginId, int code, const QString & message,
               const SourceLocation & location)
  : m_Severity(severity)
  , m_PluginId(pluginId)
  , m_Code(code)
  , m_Message(message)
  , m_Location(location)
{
}

Status::Status(const Severity & severity, const QString & pluginId, int code, const QString & message,
               const zorbException & exception, const SourceLocation & location)
  : Status(severity, pluginId, code, message, location)
{
  SetException(exception);
}

Status::~Status() = default;

QList<IStatus::Pointer> Status::GetChildren() const
{
  return {};
}

int Status::GetCode() const
{
  return m_Code;
}

const zorbException * Status::GetException() const
{
  // Null when no exception was set; otherwise the status keeps ownership, and SetException can
  // make the pointer invalid.
  return m_Exception.get();
}

QString Status::GetMessage() const
{
  return m_Message;
}

QString Status::GetPluginId() const
{
  return m_PluginId;
}

IStatus::Severity Status::GetSeverity() const
{
  return m_Severity;
}

bool Status::IsMultiStatus() const
{
  return false;
}

bool Status::IsOK() const
{
  return m_Severity == OK_TYPE;
}

bool Status::Matches(const Severities & severityMask) const
{
  // A mask of 0 shares no bit with any severity, so the second test is what lets it match an OK
  // status; an ERROR status with mask 0 gives false.
  return (severityMask & m_Severity) != 0 || (m_Severity == OK_TYPE && severityMask == 0);
}

QString Status::GetFileName() const
{
  return m_Location.fileName;
}

QString Status::GetMethodName() const
{
  return m_Location.methodName;
}

int Status::GetLineNumber() const
{
  return m_Location.lineNumber;
}

void Status::SetCode(int code)
{
  m_Code = code;
}

void Status::SetException(const zorbException & exception)
{
  // Stores a clone, so the caller's exception may end before the status does; the clone held
  // before is let go.
  m_Exception.reset(exception.clone());
}

void Status::SetMessage(const QString & message)
{
  m_Message = message;
}

void Status::SetPluginId(const QString & pluginId)
{
  m_PluginId = pluginId;
}

void Status::SetSeverity(const Severity & severity)
{
  m_Severity = severity;
}

QString Status::ToString() const
{
  // An empty message leaves the space before it in place: CANCEL_STATUS gives "Status CANCEL:
  // org.sylvar.core.runtime code=1 ".
  QString text = QStringLiteral("Status ") + QLatin1String(SeverityName(m_Severity)) + QStringLiteral(": ") + m_PluginId +
                 QStringLiteral(" code=") + QString::number(m_Code) + QLatin1Char(' ') + m_Message;
  if (m_Exception)
  {
    text += QStringLiteral(" (") + QLatin1String(m_Exception->name()) + QStringLiteral(": ") + m_Exception->message() +
            QLatin1Char(')');
  }
  return text;
}

} // namespace sylv
