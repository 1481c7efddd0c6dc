/*
 * Connects a view to the workbench and turns what happens there into calls of virtual hooks.
 * CreatePartControl builds the widgets first and then attaches listeners for the selection, part
 * activation, the data storage and the preferences. Storage and preference events are moved to the
 * GUI thread, and the storage is exchanged when the view is activated while another one is active.
 * What was attached is recorded in the Listeners object, from which the destructor detaches it
 * again.
 */
#include "QorvaAbstractView.h"

#include "QorvaDataNodeSelectionProvider.h"
#include "orvaDataNodeSelection.h"
#include "orvaWorkbenchUtil.h"

#include "sylvIPreferencesService.h"
#include "sylvIWorkbenchPage.h"
#include "sylvPlatform.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <functional>

// Serves as the key for finding the view, for asking for its selection and for filtering selection
// events, so it has to match the id the data manager's site reports.
const QString QorvaAbstractView::DATA_MANAGER_VIEW_ID = QStringLiteral("org.orva.views.datamanager");

/** What the view listens to, so that it can stop listening when it goes. */
class QorvaAbstractView::Listeners
{
public:
  orva::IDataStorageReference::Pointer reference;
  orva::DataStorage::Pointer storage;
  // The numbers AddListener returned for the storage's three events; they mean something only
  // while `storage` is set.
  std::size_t added = 0;
  std::size_t removed = 0;
  std::size_t changed = 0;
  // Kept so that the destructor can detach from the same objects without asking the site for them
  // again.
  sylv::IWorkbenchWindow::Pointer window;
  sylv::IWorkbenchPage::Pointer page;
  sylv::ISylvPreferences::Pointer preferences;
  QorvaDataNodeSelectionProvider::Pointer provider;
};

namespace
{

/** Runs `call` on the GUI thread: at once when already there, else queued to `context`. */
void OnGuiThread(QObject * context, std::function<void()> call)
{
  // A direct call has finished when OnGuiThread returns; a queued one has not, so `call` must own
  // what it needs later.
  if (QThread::currentThread() == context->thread())
  {
    call();
    return;
  }
  // The context may be deleted while the call waits; the guard is then null and the call is
  // skipped.
  QPointer<QObject> guard(context);
  QMetaObject::invokeMethod(context, [guard, call]() {
    if (guard)
    {
      call();
    }
  }, Qt::QueuedConnection);
}

} // namespace

QorvaAbstractView::QorvaAbstractView()
  : m_Listeners(new Listeners())
{
}

QorvaAbstractView::~QorvaAbstractView()
{
  // The listeners capture `this`, so they all have to be detached before the object is gone.
  DisconnectStorage();
  const void * key = this;
  if (m_Listeners->window)
  {
    // The delegate passed here has an empty function; it stands for the one added in
    // CreatePartControl through the shared key, the view's address. Both places must use the same
    // key.
    m_Listeners->window->GetSelectionService()->SelectionChanged.RemoveListener(
      sylv::MessageFunctionDelegate<const sylv::IWorkbenchPart::Pointer &, const sylv::ISelection::ConstPointer &>(key, {}));
  }
  if (m_Listeners->page)
  {
    m_Listeners->page->PartActivated.RemoveListener(
      sylv::MessageFunctionDelegate<const sylv::IWorkbenchPart::Pointer &>(key, {}));
  }
  if (m_Listeners->preferences)
  {
    m_Listeners->preferences->OnChanged.RemoveListener(
      sylv::MessageFunctionDelegate<const sylv::ISylvPreferences *>(key, {}));
  }
}

void QorvaAbstractView::CreatePartControl(QWidget * parent)
{
  // The widgets come first because the hooks may be called as soon as the listeners are attached,
  // and because SetSelectionProvider asks for a selection model that usually belongs to one of
  // them.
  CreateViewControls(parent);
  SetSelectionProvider();

  const void * key = this;
  sylv::IWorkbenchPartSite::Pointer site = GetSite();
  // Without a site, window and page stay null and the steps that depend on them are passed over.
  m_Listeners->window = site ? site->GetWorkbenchWindow() : sylv::IWorkbenchWindow::Pointer();
  if (m_Listeners->window)
  {
    m_Listeners->window->GetSelectionService()->SelectionChanged.AddListener(
      sylv::MessageFunctionDelegate<const sylv::IWorkbenchPart::Pointer &, const sylv::ISelection::ConstPointer &>(
        key, [this](const sylv::IWorkbenchPart::Pointer & part, const sylv::ISelection::ConstPointer & selection) {
          SelectionServiceChanged(part, selection);
        }));
  }
  m_Listeners->page = site ? site->GetPage() : sylv::IWorkbenchPage::Pointer();
  if (m_Listeners->page)
  {
    m_Listeners->page->PartActivated.AddListener(sylv::MessageFunctionDelegate<const sylv::IWorkbenchPart::Pointer &>(
      key, [this](const sylv::IWorkbenchPart::Pointer & part) { PartActivated(part); }));
  }
  ConnectStorage(orva::WorkbenchUtil::GetActiveDataStorageReference());
  // A view opened while nodes are selected in the data manager starts from that selection.
  const QList<orva::DataNode::Pointer> selection = GetDataManagerSelection();
  sylv::IViewPart::Pointer dataManager =
    m_Listeners->page ? m_Listeners->page->FindView(DATA_MANAGER_VIEW_ID) : sylv::IViewPart::Pointer();
  // The hook wants the part the selection comes from, so the data manager must be found as well.
  // The last test keeps the data manager, if it derives from this class, from being told of its
  // own selection.
  if (!selection.isEmpty() && dataManager && dataManager.GetPointer() != static_cast<sylv::IViewPart *>(this))
  {
    OnSelectionChanged(sylv::IWorkbenchPart::Pointer(dataManager.GetPointer()), selection);
  }
  // Attaching does not call OnPreferencesChanged, so a view has to read its starting values
  // itself.
  m_Listeners->preferences = GetPreferences().Cast<sylv::ISylvPreferences>();
  if (m_Listeners->preferences)
  {
    m_Listeners->preferences->OnChanged.AddListener(sylv::MessageFunctionDelegate<const sylv::ISylvPreferences *>(
      key, [this](const sylv::ISylvPreferences * preferences) {
        OnGuiThread(this, [this, preferences]() { OnPreferencesChanged(preferences); });
      }));
  }
}

void QorvaAbstractView::ConnectStorage(const orva::IDataStorageReference::Pointer & reference)
{
  // Detaching first allows this method to be called again for a new storage without leaving
  // listeners on the old one.
  DisconnectStorage();
  // The reference is remembered even if it yields no storage, since PartActivated compares
  // references to notice a change.
  m_Listeners->reference = reference;
  m_Listeners->storage = reference ? reference->GetDataStorage() : orva::DataStorage::Pointer();
  orva::DataStorage * storage = m_Listeners->storage;
  if (!storage)
  {
    return;
  }
  // Listeners keep the node alive until the view has seen it, also when the event is queued.
  m_Listeners->added = storage->AddNodeEvent.AddListener([this](const orva::DataNode * node) {
    orva::DataNode::ConstPointer kept(node);
    OnGuiThread(this, [this, kept]() {
      NodeAdded(kept);
      DataStorageModified();
    });
  });
  // For an event from the GUI thread NodeRemoved runs within the event. From another thread it is
  // queued and the event returns at once, so the storage may no longer hold the node when the hook
  // runs.
  m_Listeners->removed = storage->RemoveNodeEvent.AddListener([this](const orva::DataNode * node) {
    orva::DataNode::ConstPointer kept(node);
    OnGuiThread(this, [this, kept]() {
      NodeRemoved(kept);
      DataStorageModified();
    });
  });
  m_Listeners->changed = storage->ChangedNodeEvent.AddListener([this](const orva::DataNode * node) {
    orva::DataNode::ConstPointer kept(node);
    OnGuiThread(this, [this, kept]() {
      NodeChanged(kept);
      DataStorageModified();
    });
  });
}

void QorvaAbstractView::DisconnectStorage()
{
  // With no storage there is nothing to detach, so repeated calls do no harm; clearing the
  // pointers below makes the next call skip this block.
  if (orva::DataStorage * storage = m_Listeners->storage)
  {
    storage->AddNodeEvent.RemoveListener(m_Listeners->added);
    storage->RemoveNodeEvent.RemoveListener(m_Listeners->removed);
    storage->ChangedNodeEvent.RemoveListener(m_Listeners->changed);
  }
  m_Listeners->storage = nullptr;
  m_Listeners->reference = nullptr;
}

void QorvaAbstractView::PartActivated(const sylv::IWorkbenchPart::Pointer & part)
{
  // Activation of other parts is ignored, so a view in the background stays on its old storage
  // until it is activated itself.
  if (part.GetPointer() != static_cast<sylv::IWorkbenchPart *>(this))
  {
    return;
  }
  orva::IDataStorageReference::Pointer active = orva::WorkbenchUtil::GetActiveDataStorageReference();
  if (active != m_Listeners->reference)
  {
    // Connecting comes before the hook, so that GetDataStorage already returns the new storage
    // inside DataStorageChanged.
    ConnectStorage(active);
    DataStorageChanged(active);
  }
}

void QorvaAbstractView::SelectionServiceChanged(const sylv::IWorkbenchPart::Pointer & part,
                                                const sylv::ISelection::ConstPointer & selection)
{
  // Passes only selections from the data manager's site. The view's own are dropped too, so a view
  // that publishes nodes does not react to itself.
  if (!part || part.GetPointer() == static_cast<sylv::IWorkbenchPart *>(this) || !part->GetSite() ||
      part->GetSite()->GetId() != DATA_MANAGER_VIEW_ID)
  {
    return;
  }
  // No selection object at all is different from an empty one, which goes on to OnSelectionChanged
  // with an empty list.
  if (!selection)
  {
    OnNullSelection(part);
    return;
  }
  OnSelectionChanged(part, orva::DataNodeSelection::NodesOf(selection));
}

orva::IDataStorageReference::Pointer QorvaAbstractView::GetDataStorageReference() const
{
  // The connected reference takes precedence, so the view keeps working on the storage it listens
  // to even if another has become active. The fallback serves calls made before connecting, such
  // as from CreateViewControls.
  return m_Listeners->reference ? m_Listeners->reference : orva::WorkbenchUtil::GetActiveDataStorageReference();
}

orva::DataStorage::Pointer QorvaAbstractView::GetDataStorage() const
{
  orva::IDataStorageReference::Pointer reference = GetDataStorageReference();
  return reference ? reference->GetDataStorage() : orva::DataStorage::Pointer();
}

QList<orva::DataNode::Pointer> QorvaAbstractView::GetDataManagerSelection() const
{
  sylv::IWorkbenchPartSite::Pointer site = GetSite();
  sylv::IWorkbenchWindow::Pointer window = site ? site->GetWorkbenchWindow() : sylv::IWorkbenchWindow::Pointer();
  if (!window)
  {
    return QList<orva::DataNode::Pointer>();
  }
  // Asking by view id gives the data manager's selection even when another part is the active one.
  return orva::DataNodeSelection::NodesOf(window->GetSelectionService()->GetSelection(DATA_MANAGER_VIEW_ID));
}

QList<orva::DataNode::Pointer> QorvaAbstractView::GetCurrentSelection() const
{
  // Before SetSelectionProvider has run there is no provider, and the list is empty.
  return m_Listeners->provider ? orva::DataNodeSelection::NodesOf(m_Listeners->provider->GetSelection())
                               : QList<orva::DataNode::Pointer>();
}

orva::IRenderWindowPart * QorvaAbstractView::GetRenderWindowPart(int strategies) const
{
  sylv::IWorkbenchPartSite::Pointer site = GetSite();
  return orva::WorkbenchUtil::GetRenderWindowPart(site ? site->GetPage() : sylv::IWorkbenchPage::Pointer(), strategies);
}

void QorvaAbstractView::RequestRenderWindowUpdate(orva::RenderingManager::RequestType type)
{
  // The render window part is asked first and the manager's update of all windows is the fallback,
  // so a request takes one way or the other.
  if (orva::IRenderWindowPart * part = GetRenderWindowPart())
  {
    part->RequestUpdate(type);
    return;
  }
  orva::RenderingManager::GetInstance()->RequestUpdateAll(type);
}

sylv::IPreferences::Pointer QorvaAbstractView::GetPreferences() const
{
  sylv::IPreferencesService * service = sylv::Platform::GetPreferencesService();
  sylv::IWorkbenchPartSite::Pointer site = GetSite();
  if (!service || !site)
  {
    return sylv::IPreferences::Pointer();
  }
  // The node is named after the site's id, so views with different ids have separate settings.
  return service->GetSystemPreferences()->Node(site->GetId());
}

void QorvaAbstractView::FireNodesSelected(const QList<orva::DataNode::Pointer> & nodes)
{
  // A call before CreatePartControl has installed the provider installs it here.
  if (!m_Listeners->provider)
  {
    SetSelectionProvider();
  }
  m_Listeners->provider->SetSelection(sylv::ISelection::ConstPointer(new orva::DataNodeSelection(nodes)));
}

void QorvaAbstractView::SetSelectionProvider()
{
  // The model is fetched at this moment, so a view that replaces its selection model has to call
  // this again. An override must call this version too: the provider is private to this class, and
  // FireNodesSelected uses it without a further test.
  m_Listeners->provider = new QorvaDataNodeSelectionProvider(GetDataNodeSelectionModel());
  if (GetSite())
  {
    GetSite()->SetSelectionProvider(m_Listeners->provider);
  }
}

QItemSelectionModel * QorvaAbstractView::GetDataNodeSelectionModel() const
{
  return nullptr;
}

// The hooks from here on do nothing, so a view overrides just those it needs and need not call the
// base.
void QorvaAbstractView::OnSelectionChanged(sylv::IWorkbenchPart::Pointer, const QList<orva::DataNode::Pointer> &) {}

void QorvaAbstractView::OnNullSelection(sylv::IWorkbenchPart::Pointer) {}

void QorvaAbstractView::OnPreferencesChanged(const sylv::ISylvPreferences *) {}

// In the three node hooks the caller holds the node for the length of the call; a view that wants
// it longer must keep a smart pointer of its own.
void QorvaAbstractView::NodeAdded(const orva::DataNode *) {}

void QorvaAbstractView::NodeChanged(const orva::DataNode *) {}

void QorvaAbstractView::NodeRemoved(const orva::DataNode *) {}

void QorvaAbstractView::DataStorageModified() {}

void QorvaAbstractView::DataStorageChanged(orva::IDataStorageReference::Pointer) {}
