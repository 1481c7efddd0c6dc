/*
 * Keeps two locked tables of breakpoints, smart pointer ids and object trace ids, and checks
 * reported events against them. SmartPointerEvent and ObjectEvent look up the id under the mutex,
 * release it, and pass a match to Break. Break logs a warning, then raises SIGTRAP only if
 * /proc/self/status shows a tracer.
 */
#include "sylvDebugBreakpointManager.h"

#include "lumlog.h"

#include <QFile>

#include <csignal>

namespace sylv
{

namespace
{

/** Whether a debugger traces this process (Linux: the tracer's pid in /proc/self/status). */
bool DebuggerAttached()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
  {
    return false;
  }
  // A blank line still holds its newline, so an empty read means the end of the file or an error.
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
  {
    if (line.startsWith("TracerPid:"))
    {
      // The prefix is 10 characters long: "TracerPid:\t0\n" leaves "\t0\n", trimmed to "0", so no
      // tracer.
      return line.mid(10).trimmed() != "0";
    }
  }
  return false;
}

} // namespace

void DebugBreakpointManager::AddSmartpointerBreakpoint(unsigned int id, const Object * object)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_SmartPointers[id] = object;
}

void DebugBreakpointManager::RemoveSmartpointerBreakpoint(unsigned int id)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_SmartPointers.erase(id);
}

bool DebugBreakpointManager::BreakAtSmartpointer(unsigned int id) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_SmartPointers.count(id) != 0;
}

QList<unsigned int> DebugBreakpointManager::GetSmartPointerBreakpoints() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  QList<unsigned int> ids;
  // The map is ordered by key, so ids come out ascending, not in the order they were added.
  for (const auto & breakpoint : m_SmartPointers)
  {
    ids.append(breakpoint.first);
  }
  return ids;
}

void DebugBreakpointManager::AddObjectBreakpoint(unsigned int traceId)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Objects.insert(traceId);
}

void DebugBreakpointManager::RemoveObjectBreakpoint(unsigned int traceId)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Objects.erase(traceId);
}

bool DebugBreakpointManager::BreakAtObject(unsigned int traceId) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Objects.count(traceId) != 0;
}

void DebugBreakpointManager::SmartPointerEvent(unsigned int id, const Object * object, const char * what) const
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto breakpoint = m_SmartPointers.find(id);
    // The stored object is only compared, never dereferenced, so it may outlive the object it
    // points to.
    if (breakpoint == m_SmartPointers.end() || (breakpoint->second && breakpoint->second != object))
    {
      return;
    }
  }
  Break(QStringLiteral("smart pointer %1 %2").arg(id).arg(QLatin1String(what)));
}

void DebugBreakpointManager::ObjectEvent(unsigned int traceId, const char * what) const
{
  // BreakAtObject takes the non-recursive mutex itself, so this must be called without holding it.
  if (BreakAtObject(traceId))
  {
    Break(QStringLiteral("object with trace id %1 %2").arg(traceId).arg(QLatin1String(what)));
  }
}

void DebugBreakpointManager::Break(const QString & where)
{
  LUM_WARN("Sylvar.Debug") << "Breakpoint: " << where;
  if (DebuggerAttached())
  {
    // Without a debugger, the default action of SIGTRAP would end the process.
    std::raise(SIGTRAP);
  }
}

} // namespace sylv
