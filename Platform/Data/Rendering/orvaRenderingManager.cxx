/*
 * Keeps the process-wide list of render windows and passes requests on to them. The list holds
 * plain pointers, so a window is looked up in it before it is called. Requests to several windows
 * walk a copy of the list and check each entry again just before use. Initialising views runs in
 * two rounds, first setting up the matching windows and then asking them to redraw.
 */
#include "orvaRenderingManager.h"

#include "orvaDataStorage.h"
#include "orvaReferenceGeometry.h"

#include <algorithm>

namespace orva
{
namespace
{
RenderingManager::Pointer & Instance()
{
  static RenderingManager::Pointer instance;
  return instance;
}
} // namespace

RenderingManager::RenderingManager() = default;
RenderingManager::~RenderingManager() = default;

RenderingManager::Pointer RenderingManager::New()
{
  // A new ITK object starts with a reference count of one and the smart pointer adds another;
  // UnRegister drops the first, leaving the pointer as sole owner.
  Pointer manager = new Self;
  manager->UnRegister();
  return manager;
}

RenderingManager * RenderingManager::GetInstance()
{
  Pointer & instance = Instance();
  if (!instance)
  {
    instance = New();
  }
  return instance;
}

void RenderingManager::SetInstance(RenderingManager * manager)
{
  Pointer replacement = manager != nullptr ? Pointer(manager) : New();
  Pointer & instance = Instance();
  // Windows move over before the assignment below, which may release the last reference to the old
  // manager and its list. Passing the current manager again skips the move.
  if (instance && instance != replacement)
  {
    for (IRenderWindow * window : instance->m_Windows)
    {
      replacement->AddRenderWindow(window);
    }
  }
  instance = replacement;
}

void RenderingManager::AddRenderWindow(IRenderWindow * window)
{
  if (window != nullptr && !this->IsRegistered(window))
  {
    m_Windows.push_back(window);
    this->Modified();
  }
}

void RenderingManager::RemoveRenderWindow(IRenderWindow * window)
{
  const auto it = std::find(m_Windows.begin(), m_Windows.end(), window);
  if (it != m_Windows.end())
  {
    m_Windows.erase(it);
    this->Modified();
  }
}

bool RenderingManager::IsRegistered(const IRenderWindow * window) const
{
  // Compares addresses without dereferencing, so the pointer of a window that has already gone can
  // be asked about. Null is never found, because AddRenderWindow refuses it.
  return std::find(m_Windows.begin(), m_Windows.end(), window) != m_Windows.end();
}

bool RenderingManager::Matches(const IRenderWindow * window, RequestType type)
{
  switch (type)
  {
    case REQUEST_UPDATE_2DWINDOWS:
      return window->GetMapperId() == IRenderWindow::Standard2D;
    case REQUEST_UPDATE_3DWINDOWS:
      return window->GetMapperId() == IRenderWindow::Standard3D;
    default:
      return true;
  }
}

void RenderingManager::RequestUpdate(IRenderWindow * window)
{
  if (this->IsRegistered(window))
  {
    window->RequestUpdate();
  }
}

void RenderingManager::ForceImmediateUpdate(IRenderWindow * window)
{
  if (this->IsRegistered(window))
  {
    window->ForceImmediateUpdate();
  }
}

void RenderingManager::RequestUpdateAll(RequestType type)
{
  // A window may unregister itself while it handles a request: walk a copy.
  const std::vector<IRenderWindow *> windows = m_Windows;
  for (IRenderWindow * window : windows)
  {
    // The copy may still name a window that an earlier one's handler has just removed, hence the
    // second look at the live list.
    if (this->IsRegistered(window) && Matches(window, type))
    {
      window->RequestUpdate();
    }
  }
}

void RenderingManager::ForceImmediateUpdateAll(RequestType type)
{
  const std::vector<IRenderWindow *> windows = m_Windows;
  for (IRenderWindow * window : windows)
  {
    if (this->IsRegistered(window) && Matches(window, type))
    {
      window->ForceImmediateUpdate();
    }
  }
}

bool RenderingManager::InitializeViews(const BaseGeometry * geometry, RequestType type, bool resetCamera)
{
  const std::vector<IRenderWindow *> windows = m_Windows;
  for (IRenderWindow * window : windows)
  {
    if (this->IsRegistered(window) && Matches(window, type))
    {
      window->InitializeView(geometry, resetCamera);
    }
  }
  this->RequestUpdateAll(type);
  // Tells whether there was a geometry, not whether a window took it: the result is the same with
  // no window registered.
  return geometry != nullptr;
}

bool RenderingManager::InitializeViewsByBoundingObjects(const DataStorage * storage)
{
  if (storage == nullptr)
  {
    return false;
  }
  BaseGeometry::Pointer geometry = ComputeVisibleReferenceGeometry3D(*storage);
  // With no visible data the geometry is null and is still passed on, so the windows are told to
  // show nothing and the result is false. A null storage returns earlier and leaves them as they
  // were.
  return this->InitializeViews(geometry, REQUEST_UPDATE_ALL, true);
}

void RenderingManager::SetDataStorage(DataStorage * storage)
{
  if (m_DataStorage.GetPointer() != storage)
  {
    m_DataStorage = storage;
    this->Modified();
  }
}

DataStorage * RenderingManager::GetDataStorage() const
{
  return m_DataStorage;
}

} // namespace orva
