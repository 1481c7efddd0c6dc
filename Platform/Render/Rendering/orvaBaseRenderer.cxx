// A BaseRenderer's scene: the renderers' registry, the storage it follows, its VTK layers, the
// linked windows and the mappers. Its camera is in orvaBaseRendererCamera.cxx.
#include "orvaBaseRenderer.h"

#include "orvaBaseRendererParts.h"
#include "orvaDispatcher.h"
#include "orvaMapper.h"
#include "orvaMapperFactory.h"
#include "orvaSliceDecorations.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>

#include <algorithm>
#include <set>
#include <utility>

namespace orva
{
namespace
{

// Built on first use, so it exists however early a renderer is created. It owns nothing: the
// constructor adds the raw pointer and the destructor takes it out. The order of creation decides
// which renderer GetByName finds first.
std::vector<BaseRenderer *> & Registry()
{
  static std::vector<BaseRenderer *> renderers;
  return renderers;
}

// The client data is a raw pointer to the renderer, so the observer has to be removed before the
// renderer dies; the destructor does this through SetVtkRenderWindow(nullptr).
void PrepareRenderCallback(vtkObject *, unsigned long, void * clientData, void *)
{
  static_cast<BaseRenderer *>(clientData)->PrepareRender();
}

} // namespace

BaseRenderer::Pointer BaseRenderer::New(const std::string & name, MapperId mapperId)
{
  Pointer renderer = new BaseRenderer(name, mapperId);
  // An ITK object starts with one reference and the smart pointer added a second. Giving up the
  // first leaves the pointer as sole owner; without this the renderer would never be destroyed.
  renderer->UnRegister();
  return renderer;
}

BaseRenderer::BaseRenderer(const std::string & name, MapperId mapperId)
  : m_Vtk(new VtkParts)
  , m_Name(name)
  , m_Dispatcher(Dispatcher::New(this))
  , m_MapperId(mapperId)
  , m_SliceNavigationController(SliceNavigationController::New())
  , m_CameraRotationController(CameraRotationController::New())
  , m_DecorationColor(1.0f)
{
  m_Vtk->scene->SetLayer(0);
  m_Vtk->scene->SetBackground(0.0, 0.0, 0.0);
  m_Vtk->overlay->SetLayer(1);
  // One camera for both layers: panning, zooming or turning the scene moves contours and crosshair
  // with it.
  m_Vtk->overlay->SetActiveCamera(m_Vtk->scene->GetActiveCamera());
  // Keeps VTK's interactor from choosing the overlay as the renderer under the mouse.
  m_Vtk->overlay->InteractiveOff();
  // The listeners capture this, so their tokens are kept for the destructor to remove them.
  m_PlaneListener = m_SliceNavigationController->PlaneChanged.AddListener([this]() {
    this->PlaceCamera2D();
    this->RequestUpdate();
  });
  m_RotationListener = m_CameraRotationController->RotationRequested.AddListener([this](double angle) {
    // Turning a 2-D camera would tilt it off its slice, so requests are ignored there.
    if (!this->Is2D())
    {
      m_Vtk->scene->GetActiveCamera()->Azimuth(angle);
      m_Vtk->scene->GetActiveCamera()->OrthogonalizeViewUp();
      this->RequestUpdate();
    }
  });
  this->ConfigureCamera();
  m_Decorations.reset(new SliceDecorations(this));
  // Registered last, so a lookup finds a renderer whose parts all exist.
  Registry().push_back(this);
}

BaseRenderer::~BaseRenderer()
{
  Registry().erase(std::remove(Registry().begin(), Registry().end(), this), Registry().end());
  m_SliceNavigationController->PlaneChanged.RemoveListener(m_PlaneListener);
  m_CameraRotationController->RotationRequested.RemoveListener(m_RotationListener);
  // Removes the listeners on the linked windows' controllers. It also requests an update, so
  // m_Window must still be alive or null when the renderer is destroyed.
  this->SetLinkedRenderers({});
  this->DisconnectStorage();
  this->RemoveAllMappers();
  m_Decorations.reset();
  this->SetVtkRenderWindow(nullptr);
}

BaseRenderer * BaseRenderer::GetByName(const std::string & name)
{
  for (BaseRenderer * renderer : Registry())
  {
    if (renderer->HasName(name))
    {
      return renderer;
    }
  }
  return nullptr;
}

// A name the renderer already answers to is not added twice. Other renderers are not checked; if
// two share a name, GetByName returns the one created earlier.
void BaseRenderer::AddAlias(const std::string & alias)
{
  if (!this->HasName(alias))
  {
    m_Aliases.push_back(alias);
  }
}

bool BaseRenderer::HasName(const std::string & name) const
{
  return name == m_Name || std::find(m_Aliases.begin(), m_Aliases.end(), name) != m_Aliases.end();
}

Dispatcher * BaseRenderer::GetDispatcher() const
{
  return m_Dispatcher;
}

BaseRenderer * BaseRenderer::GetInstance(const vtkRenderWindow * window)
{
  // Needed because renderers without a window hold null too: the comparison below would return the
  // first of those.
  if (window == nullptr)
  {
    return nullptr;
  }
  for (BaseRenderer * renderer : Registry())
  {
    if (renderer->GetVtkRenderWindow() == window)
    {
      return renderer;
    }
  }
  return nullptr;
}

vtkRenderWindow * BaseRenderer::GetRenderWindowByName(const std::string & name)
{
  BaseRenderer * renderer = GetByName(name);
  return renderer != nullptr ? renderer->GetVtkRenderWindow() : nullptr;
}

void BaseRenderer::SetDataStorage(DataStorage * storage)
{
  if (m_DataStorage.GetPointer() == storage)
  {
    return;
  }
  // Has to come before the assignment, because the listeners are removed from whatever
  // m_DataStorage points to.
  this->DisconnectStorage();
  this->RemoveAllMappers();
  m_DataStorage = storage;
  this->ConnectStorage();
  this->RequestUpdate();
}

void BaseRenderer::ConnectStorage()
{
  if (!m_DataStorage)
  {
    return;
  }
  // DisconnectStorage removes these by index, so the order add, remove, change must match there.
  // Added and changed nodes just ask for a redraw; their mappers are made or updated in
  // SyncMappers.
  m_StorageListeners = { m_DataStorage->AddNodeEvent.AddListener([this](const DataNode *) { this->RequestUpdate(); }),
                         m_DataStorage->RemoveNodeEvent.AddListener(this, &BaseRenderer::NodeRemoved),
                         m_DataStorage->ChangedNodeEvent.AddListener([this](const DataNode *) { this->RequestUpdate(); }) };
}

void BaseRenderer::DisconnectStorage()
{
  if (m_DataStorage && m_StorageListeners.size() == 3)
  {
    m_DataStorage->AddNodeEvent.RemoveListener(m_StorageListeners[0]);
    m_DataStorage->RemoveNodeEvent.RemoveListener(m_StorageListeners[1]);
    m_DataStorage->ChangedNodeEvent.RemoveListener(m_StorageListeners[2]);
  }
  m_StorageListeners.clear();
}

// The map's key is a raw pointer that keeps no node alive, so the entry goes at once instead of
// waiting for the next SyncMappers.
void BaseRenderer::NodeRemoved(const DataNode * node)
{
  m_Mappers.erase(node);
  this->RequestUpdate();
}

void BaseRenderer::RemoveAllMappers()
{
  m_Mappers.clear();
}

void BaseRenderer::SetMapperID(MapperId id)
{
  if (id == m_MapperId)
  {
    return;
  }
  // Mappers, decorations and image stacks belong to the old mode, so they are torn down before
  // m_MapperId changes; the new decorations are made after it.
  this->RemoveAllMappers();
  m_Decorations.reset();
  for (const auto & stack : m_Vtk->stacks)
  {
    // The scene holds its own reference to the stack, so clearing the list alone would leave the
    // images drawn.
    m_Vtk->scene->RemoveViewProp(stack);
  }
  m_Vtk->stacks.clear();
  m_MapperId = id;
  m_Decorations.reset(new SliceDecorations(this));
  this->ConfigureCamera();
  // The old view does not suit the new mode; the next PrepareRender fits the camera again if there
  // is a world geometry.
  m_CameraSet = false;
  this->RequestUpdate();
}

void BaseRenderer::SetVtkRenderWindow(vtkRenderWindow * window)
{
  if (m_Vtk->window == window)
  {
    return;
  }
  if (m_Vtk->window)
  {
    m_Vtk->window->RemoveObserver(m_Vtk->startObserver);
    m_Vtk->window->RemoveRenderer(m_Vtk->overlay);
    m_Vtk->window->RemoveRenderer(m_Vtk->scene);
  }
  m_Vtk->window = window;
  if (window != nullptr)
  {
    // VTK draws a renderer only if its layer number is below this count, and the overlay is on
    // layer 1.
    window->SetNumberOfLayers(2);
    window->AddRenderer(m_Vtk->scene);
    window->AddRenderer(m_Vtk->overlay);
    auto callback = vtkSmartPointer<vtkCallbackCommand>::New();
    callback->SetCallback(&PrepareRenderCallback);
    callback->SetClientData(this);
    // StartEvent fires at the start of a render, so the scene is brought up to date whoever
    // triggers it. The tag is kept to remove the observer when the window changes.
    m_Vtk->startObserver = window->AddObserver(vtkCommand::StartEvent, callback);
  }
}

vtkRenderWindow * BaseRenderer::GetVtkRenderWindow() const
{
  return m_Vtk->window;
}

vtkRenderer * BaseRenderer::GetVtkRenderer() const
{
  return m_Vtk->scene;
}

vtkRenderer * BaseRenderer::GetOverlayRenderer() const
{
  return m_Vtk->overlay;
}

vtkImageStack * BaseRenderer::GetImageStack(unsigned int plane)
{
  // Fills the list up to the index asked for: plane 2 on an empty list creates stacks 0, 1 and 2.
  // They stay until SetMapperID removes them.
  while (m_Vtk->stacks.size() <= plane)
  {
    auto stack = vtkSmartPointer<vtkImageStack>::New();
    stack->PickableOff();
    m_Vtk->scene->AddViewProp(stack);
    m_Vtk->stacks.push_back(stack);
  }
  return m_Vtk->stacks[plane];
}

// Replaces the earlier links completely. The entries must not be null. A slice change in a linked
// window redraws this one, since its crosshair or slice images move with it.
void BaseRenderer::SetLinkedRenderers(const std::vector<BaseRenderer *> & renderers)
{
  for (const auto & listener : m_Vtk->linkedListeners)
  {
    listener.first->PlaneChanged.RemoveListener(listener.second);
  }
  m_Vtk->linkedListeners.clear();
  m_Linked = renderers;
  for (BaseRenderer * renderer : m_Linked)
  {
    SliceNavigationController * controller = renderer->GetSliceNavigationController();
    m_Vtk->linkedListeners.emplace_back(controller,
                                        controller->PlaneChanged.AddListener([this]() { this->RequestUpdate(); }));
  }
  this->RequestUpdate();
}

std::vector<SliceNavigationController *> BaseRenderer::GetSlicePlanes() const
{
  if (this->Is2D())
  {
    return { m_SliceNavigationController.GetPointer() };
  }
  std::vector<SliceNavigationController *> planes;
  for (const BaseRenderer * renderer : m_Linked)
  {
    if (renderer->Is2D())
    {
      planes.push_back(renderer->GetSliceNavigationController());
    }
  }
  return planes;
}

void BaseRenderer::SetDisplaySize(int width, int height)
{
  // At least 1, because the aspect ratio and the world size of a pixel are divisions by these. The
  // camera is not refitted here.
  m_DisplayWidth = std::max(width, 1);
  m_DisplayHeight = std::max(height, 1);
}

void BaseRenderer::InitializeView(const BaseGeometry * geometry, bool resetCamera)
{
  m_WorldGeometry = geometry;
  if (this->Is2D())
  {
    m_SliceNavigationController->SetInputWorldGeometry(geometry);
    m_SliceNavigationController->Update();
  }
  // Without resetCamera the user's pan and zoom survive, unless no camera has been set up yet.
  if (resetCamera || !m_CameraSet)
  {
    this->ResetCamera();
  }
  this->RequestUpdate();
}

void BaseRenderer::RequestUpdate()
{
  if (m_Window != nullptr)
  {
    m_Window->RequestUpdate();
  }
}

void BaseRenderer::ForceImmediateUpdate()
{
  if (m_Window != nullptr)
  {
    m_Window->ForceImmediateUpdate();
  }
  else
  {
    this->PrepareRender();
  }
}

// The order matters: the clipping range comes last because in 3-D it is computed from the visible
// props, which the mappers and decorations may just have changed.
void BaseRenderer::PrepareRender()
{
  if (!m_CameraSet && m_WorldGeometry)
  {
    this->ResetCamera();
  }
  this->SyncMappers();
  m_Decorations->Update();
  this->UpdateCameraClipping();
}

// Matches the mappers to the storage: makes missing ones, updates the rest and finally drops those
// whose node is gone.
void BaseRenderer::SyncMappers()
{
  if (!m_DataStorage)
  {
    this->RemoveAllMappers();
    return;
  }
  DataStorage::SetOfObjects::ConstPointer nodes = m_DataStorage->GetAll();
  std::set<const DataNode *> present;
  for (const DataNode::Pointer & node : *nodes)
  {
    if (!node)
    {
      continue;
    }
    present.insert(node);
    auto it = m_Mappers.find(node);
    // A node given a different data object gets a new mapper, since the old one was made for the
    // former data.
    if (it != m_Mappers.end() && it->second->GetData() != node->GetData())
    {
      m_Mappers.erase(it);
      it = m_Mappers.end();
    }
    if (it == m_Mappers.end())
    {
      std::unique_ptr<Mapper> mapper = MapperFactory::Create(node, this);
      if (!mapper)
      {
        // No mapper for this node: nothing is stored, so the factory is asked again at the next
        // render.
        continue;
      }
      it = m_Mappers.emplace(node.GetPointer(), std::move(mapper)).first;
    }
    it->second->Update();
  }
  for (auto it = m_Mappers.begin(); it != m_Mappers.end();)
  {
    // erase returns the following element, so the loop goes on without touching the removed one.
    it = present.count(it->first) != 0 ? std::next(it) : m_Mappers.erase(it);
  }
}

Mapper * BaseRenderer::GetMapper(const DataNode * node) const
{
  const auto it = m_Mappers.find(node);
  return it == m_Mappers.end() ? nullptr : it->second.get();
}

} // namespace orva
