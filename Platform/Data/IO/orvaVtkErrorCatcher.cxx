/*
 * Gathers the messages of a watched VTK object through observers that live as long as the catcher.
 * The constructor registers one callback, which appends to the catcher's own record; the
 * destructor removes it again. The watched object is held by plain pointer and must outlive the
 * catcher.
 */
#include "orvaVtkErrorCatcher.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkObject.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

namespace orva
{
namespace
{

void CollectMessage(vtkObject *, unsigned long, void * clientData, void * callData)
{
  auto * collected = static_cast<VtkErrorCatcher::Collected *>(clientData);
  // The output window serves the whole process, so messages from other threads are dropped.
  if (std::this_thread::get_id() != collected->thread)
  {
    return;
  }
  const char * text = static_cast<const char *>(callData);
  std::string line = text != nullptr ? text : "unknown error";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
  {
    line.pop_back();
  }
  if (!collected->messages.empty())
  {
    collected->messages.push_back('\n');
  }
  collected->messages.append(line);
}

std::mutex & OutputWindowMutex()
{
  static std::mutex mutex;
  return mutex;
}

} // namespace

VtkErrorCatcher::VtkErrorCatcher(vtkObject * watched, bool warningsAreErrors)
  : m_Watched(watched)
{
  m_Collected.thread = std::this_thread::get_id();
  auto command = vtkSmartPointer<vtkCallbackCommand>::New();
  command->SetCallback(&CollectMessage);
  command->SetClientData(&m_Collected);
  m_ErrorTag = m_Watched->AddObserver(vtkCommand::ErrorEvent, command);
  if (warningsAreErrors)
  {
    m_WarningTag = m_Watched->AddObserver(vtkCommand::WarningEvent, command);
    // Held until destruction. The mutex is not recursive, so one thread must not hold two such
    // catchers at once.
    m_OutputWindowLock = std::unique_lock<std::mutex>(OutputWindowMutex());
    m_OutputWindowTag = vtkOutputWindow::GetInstance()->AddObserver(vtkCommand::WarningEvent, command);
  }
}

VtkErrorCatcher::~VtkErrorCatcher()
{
  m_Watched->RemoveObserver(m_ErrorTag);
  if (m_OutputWindowLock.owns_lock())
  {
    m_Watched->RemoveObserver(m_WarningTag);
    vtkOutputWindow::GetInstance()->RemoveObserver(m_OutputWindowTag);
  }
}

} // namespace orva
