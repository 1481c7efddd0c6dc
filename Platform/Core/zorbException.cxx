/*
 * Implements the root of an exception family that can be copied and thrown again through a base
 * reference. An exception owns its cause as a deep copy, so copying one copies the whole chain
 * below it. The message is kept twice, as QString and as UTF-8 bytes, so that what can return a
 * pointer without converting or allocating.
 */
#include "zorbException.h"

#include <cstdlib>
#include <typeinfo>

#if defined(__GNUC__) || defined(__clang__)
#include <cxxabi.h>
#endif

// The argument 1 leaves this constructor's frame out of the trace; subclass constructors can still
// appear in it.
zorbException::zorbException(const QString & message)
  : zorbBackTrace(1)
  , m_Message(message)
  , m_What(message.toUtf8())
{
}

zorbException::zorbException(const QString & message, const zorbException & cause)
  : zorbBackTrace(1)
  , m_Message(message)
  , m_What(message.toUtf8())
  , m_Cause(cause.clone())
{
}

// m_ClassName is not copied: a base copy of a derived exception has another dynamic type, so
// className works it out afresh.
zorbException::zorbException(const zorbException & other)
  : std::exception(other)
  , zorbBackTrace(other)
  , m_Message(other.m_Message)
  , m_What(other.m_What)
  , m_Cause(other.m_Cause ? other.m_Cause->clone() : nullptr)
{
}

zorbException & zorbException::operator=(const zorbException & other)
{
  if (this != &other)
  {
    std::exception::operator=(other);
    zorbBackTrace::operator=(other);
    m_Message = other.m_Message;
    m_What = other.m_What;
    // The clone is made before reset frees the old cause, so assigning an exception from its own
    // cause works.
    m_Cause.reset(other.m_Cause ? other.m_Cause->clone() : nullptr);
    m_ClassName.clear();
  }
  return *this;
}

zorbException::~zorbException() noexcept = default;

const char * zorbException::what() const noexcept
{
  return m_What.constData();
}

const char * zorbException::name() const noexcept
{
  return "zorbException";
}

const char * zorbException::className() const noexcept
{
  if (m_ClassName.isEmpty())
  {
    const char * mangled = typeid(*this).name();
#if defined(__GNUC__) || defined(__clang__)
    int status = 0;
    char * demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    m_ClassName = (status == 0 && demangled) ? QByteArray(demangled) : QByteArray(mangled);
    // __cxa_demangle allocates with malloc; free accepts the null it returns on failure.
    std::free(demangled);
#else
    m_ClassName = mangled;
#endif
  }
  return m_ClassName.constData();
}

QDebug zorbException::printStackTrace(QDebug dbg) const
{
  QDebugStateSaver saver(dbg);
  dbg.noquote().nospace() << name() << ": " << m_Message;
  for (const QString & frame : stackTrace())
  {
    dbg << "\n\tat " << frame;
  }
  if (m_Cause)
  {
    dbg << "\nCaused by: ";
    m_Cause->printStackTrace(dbg);
  }
  return dbg;
}

zorbException * zorbException::clone() const
{
  return new zorbException(*this);
}

void zorbException::rethrow() const
{
  throw zorbException(*this);
}

void zorbException::setCause(const zorbException & cause)
{
  m_Cause.reset(cause.clone());
}

QDebug operator<<(QDebug dbg, const zorbException & exception)
{
  QDebugStateSaver saver(dbg);
  dbg.noquote().nospace() << exception.name() << ": " << exception.message();
  return dbg;
}
