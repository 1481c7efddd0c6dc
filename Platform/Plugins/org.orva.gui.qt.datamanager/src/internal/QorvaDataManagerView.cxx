/*
 * Shows the nodes of the data storage in a tree and runs commands on the selected ones from a
 * context menu. CreateViewControls has to run first, as it makes the model, tree and menu that the
 * other methods use. Entries contributed by other plug-ins are created once, kept in
 * m_Contributed, and shown or hidden each time the menu opens. Each command reads the selection
 * anew through GetSelectedNodes, so it works on what is selected when it runs.
 */
#include "QorvaDataManagerView.h"

#include "QorvaDataStorageTreeModel.h"
#include "QorvaFileDialog.h"
#include "QorvaMessageBox.h"
#include "orvaCoreObjectFactory.h"
#include "orvaFileNameUtil.h"
#include "orvaIContextMenuAction.h"
#include "orvaIOUtil.h"
#include "orvaPathNames.h"
#include "orvaQtSafeApplication.h"
#include "orvaReferenceGeometry.h"
#include "orvaRenderingManager.h"
#include "sylvExtensionPointIds.h"
#include "sylvExtensionRegistry.h"
#include "sylvPlatform.h"
#include "sylvPluginResources.h"

#include "lumlog.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTreeView>
#include <QVBoxLayout>

const QString QorvaDataManagerView::ViewId = QStringLiteral("org.orva.views.datamanager");

namespace
{

/** The first extension of a file-dialog filter: ".tgx" for "Tube graphs (*.tgx *.xml)". */
QString FirstExtension(const QString & filter)
{
  // The group captures from the dot up to the next space or closing bracket. A filter without such
  // a pattern, "*" alone for instance, gives an empty string, so nothing is appended to a name.
  return QRegularExpression(QStringLiteral("\\*(\\.[^ )]+)")).match(filter).captured(1);
}

} // namespace

/** One entry another plug-in added to the context menu. */
struct QorvaDataManagerView::ContributedAction
{
  // Kept for as long as the object, because the element that created the object is also the one to
  // destroy it.
  sylv::ConfigurationElement::Pointer element;
  QObject * object = nullptr;
  orva::IContextMenuAction * action = nullptr;
  QString nodeDescriptor;
  // Made by the view's menu; the entry keeps the pointer only to show or hide it.
  QAction * menuEntry = nullptr;

  ~ContributedAction()
  {
    // Null when the extension could not be created. An object of the wrong type is still released
    // here, when LoadContributedActions drops its entry.
    if (object)
    {
      element->DestroyExecutableExtension(object);
    }
  }

  /** Whether the entry is offered for a node ("Unknown" entries for every node). */
  bool Accepts(const orva::DataNode * node) const
  {
    if (nodeDescriptor.isEmpty() || nodeDescriptor == QLatin1String("Unknown"))
    {
      return true;
    }
    // The class name must be equal, so a descriptor does not cover derived classes with a name of
    // their own. A node without data is refused.
    return node && node->GetData() && QString::fromLatin1(node->GetData()->GetNameOfClass()) == nodeDescriptor;
  }
};

QorvaDataManagerView::QorvaDataManagerView() = default;

// Defined here, where ContributedAction is a complete type, because destroying the entries in
// m_Contributed needs its destructor.
QorvaDataManagerView::~QorvaDataManagerView() = default;

void QorvaDataManagerView::CreateViewControls(QWidget * parent)
{
  auto * layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  m_Model = new QorvaDataStorageTreeModel(parent);
  m_Model->SetDataStorage(GetDataStorage());
  m_Tree = new QTreeView(parent);
  m_Tree->setObjectName(QStringLiteral("QorvaDataManagerTree"));
  m_Tree->setModel(m_Model);
  m_Tree->setHeaderHidden(true);
  m_Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_Tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // Nodes leave as copies; nothing dropped here reorders or removes one.
  m_Tree->setDragEnabled(true);
  m_Tree->setDragDropMode(QAbstractItemView::DragOnly);
  m_Tree->setDefaultDropAction(Qt::CopyAction);
  m_Tree->setAlternatingRowColors(true);
  m_Tree->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(m_Tree);
  // Opens the parent whenever rows arrive below it, so newly added child nodes are visible without
  // a click.
  connect(m_Model, &QAbstractItemModel::rowsInserted, m_Tree,
          [this](const QModelIndex & parentIndex) { m_Tree->expand(parentIndex); });

  m_Menu = new QMenu(m_Tree);
  m_Save = m_Menu->addAction(QStringLiteral("Save..."));
  m_Save->setObjectName(QStringLiteral("QorvaDataManagerSave"));
  connect(m_Save, &QAction::triggered, this, &QorvaDataManagerView::SaveSelectedNode);
  QAction * remove = m_Menu->addAction(QStringLiteral("Remove"));
  remove->setObjectName(QStringLiteral("QorvaDataManagerRemove"));
  remove->setShortcut(QKeySequence::Delete);
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // An action that sits only in a closed menu does not answer its shortcut. Adding it to the tree
  // makes the Delete key work while the tree or a child of it has the focus.
  m_Tree->addAction(remove);
  connect(remove, &QAction::triggered, this, &QorvaDataManagerView::RemoveSelectedNodes);
  QAction * toggle = m_Menu->addAction(QStringLiteral("Toggle visibility"));
  toggle->setObjectName(QStringLiteral("QorvaDataManagerToggleVisibility"));
  connect(toggle, &QAction::triggered, this, &QorvaDataManagerView::ToggleVisibilityOfSelectedNodes);
  QAction * reinit = m_Menu->addAction(QStringLiteral("Reinit"));
  reinit->setObjectName(QStringLiteral("QorvaDataManagerReinit"));
  connect(reinit, &QAction::triggered, this, &QorvaDataManagerView::ReinitSelectedNodes);
  // Comes after the built-in entries, so that contributed ones are appended below them, and needs
  // m_Menu to exist.
  LoadContributedActions();
  connect(m_Tree, &QWidget::customContextMenuRequested, this, &QorvaDataManagerView::ShowContextMenu);
}

void QorvaDataManagerView::LoadContributedActions()
{
  // Without a registry the menu simply keeps its built-in entries.
  const sylv::ExtensionRegistry * registry = sylv::Platform::GetExtensionRegistry();
  if (!registry)
  {
    return;
  }
  bool separated = false;
  for (const sylv::ConfigurationElement::Pointer & element :
       registry->GetConfigurationElementsFor(sylv::ExtensionPointIds::DATAMANAGER_CONTEXT_MENU_ACTIONS))
  {
    std::unique_ptr<ContributedAction> entry(new ContributedAction());
    entry->element = element;
    entry->object = element->CreateExecutableExtension();
    // Gives null both when no object was created and when the object lacks the interface, so one
    // check covers both. The continue below then destroys the entry together with its object.
    entry->action = qobject_cast<orva::IContextMenuAction *>(entry->object);
    if (!entry->action)
    {
      LUM_WARN << "The data manager entry \"" << element->GetAttribute(QStringLiteral("label")) << "\" of "
               << element->GetContributor() << " is no context menu action; it is left out.";
      continue;
    }
    // The action gets its storage and view before its menu entry exists, so it cannot be triggered
    // without them.
    entry->action->SetDataStorage(GetDataStorage());
    entry->action->SetFunctionality(this);
    entry->nodeDescriptor = element->GetAttribute(QStringLiteral("nodeDescriptorName"));
    // The separator waits for the first usable entry, so none is added when every contribution is
    // left out.
    if (!separated)
    {
      m_Menu->addSeparator();
      separated = true;
    }
    entry->menuEntry = m_Menu->addAction(sylv::PluginResources::Icon(element->GetContributor(),
                                                                     element->GetAttribute(QStringLiteral("icon"))),
                                         element->GetAttribute(QStringLiteral("label")));
    // The lambda needs a plain pointer, as entry is moved away below. The object it points to
    // stays in place, owned by the entry in m_Contributed.
    orva::IContextMenuAction * action = entry->action;
    connect(entry->menuEntry, &QAction::triggered, this, [this, action]() { action->Run(GetSelectedNodes()); });
    m_Contributed.push_back(std::move(entry));
  }
}

void QorvaDataManagerView::ShowContextMenu(const QPoint & position)
{
  const QList<orva::DataNode::Pointer> nodes = GetSelectedNodes();
  // Saving takes exactly one node, with data that some writer offers an extension for;
  // SaveSelectedNode checks the same again.
  m_Save->setEnabled(nodes.size() == 1 && nodes.front()->GetData() &&
                     !orva::CoreObjectFactory::GetInstance()->GetWriterFileExtensions(nodes.front()->GetData()).empty());
  for (const auto & entry : m_Contributed)
  {
    // An entry is shown only when it accepts every selected node. With an image and a surface
    // selected, an entry for "Image" is hidden and one for "Unknown" is shown; with nothing
    // selected all contributed entries are hidden.
    bool accepted = !nodes.isEmpty();
    for (const orva::DataNode::Pointer & node : nodes)
    {
      accepted = accepted && entry->Accepts(node);
    }
    entry->menuEntry->setVisible(accepted);
  }
  // Positions in this signal are relative to the viewport for a scroll area such as the tree,
  // hence the mapping through the viewport.
  m_Menu->popup(m_Tree->viewport()->mapToGlobal(position));
}

QItemSelectionModel * QorvaDataManagerView::GetDataNodeSelectionModel() const
{
  // Null until CreateViewControls has made the tree, so callers have to check.
  return m_Tree ? m_Tree->selectionModel() : nullptr;
}

void QorvaDataManagerView::SetFocus()
{
  if (m_Tree)
  {
    m_Tree->setFocus();
  }
}

QList<orva::DataNode::Pointer> QorvaDataManagerView::GetSelectedNodes() const
{
  return GetCurrentSelection();
}

void QorvaDataManagerView::RemoveSelectedNodes()
{
  // The list is taken before anything is removed, because removing nodes changes the tree and its
  // selection. Its smart pointers keep the nodes alive through the loop.
  const QList<orva::DataNode::Pointer> nodes = GetSelectedNodes();
  orva::DataStorage::Pointer storage = GetDataStorage();
  // The Delete key comes here without passing through ShowContextMenu, so an empty selection has
  // to be handled.
  if (nodes.isEmpty() || !storage)
  {
    return;
  }
  // With message boxes switched off the nodes are removed without a question, so a run without a
  // user does not wait for an answer.
  if (orva::QtSafeApplication::AreMessageBoxesEnabled())
  {
    QStringList names;
    for (const orva::DataNode::Pointer & node : nodes)
    {
      names << QString::fromStdString(node->GetName());
    }
    // One node reads "this node", three read "these 3 nodes". Both texts go into a single arg
    // call, so a "%1" in a node's name is not taken for a placeholder.
    const QString question = QStringLiteral("Do you really want to remove %1?\n\n%2")
                               .arg(nodes.size() == 1 ? QStringLiteral("this node")
                                                      : QStringLiteral("these %1 nodes").arg(nodes.size()),
                                    names.join(QLatin1Char('\n')));
    if (QMessageBox::question(m_Tree, QStringLiteral("Remove nodes"), question) != QMessageBox::Yes)
    {
      return;
    }
  }
  for (const orva::DataNode::Pointer & node : nodes)
  {
    storage->Remove(node);
  }
  RequestRenderWindowUpdate();
}

void QorvaDataManagerView::ToggleVisibilityOfSelectedNodes()
{
  // Each node is flipped on its own, so a mixed selection swaps: the visible nodes vanish and the
  // hidden ones appear.
  for (const orva::DataNode::Pointer & node : GetSelectedNodes())
  {
    // Counts as visible if GetVisibility writes no value, so the first toggle then hides the node.
    bool visible = true;
    node->GetVisibility(visible);
    node->SetVisibility(!visible);
  }
  RequestRenderWindowUpdate();
}

void QorvaDataManagerView::ReinitSelectedNodes()
{
  orva::DataStorage::Pointer storage = GetDataStorage();
  if (!storage)
  {
    return;
  }
  orva::DataStorage::SetOfObjects::Pointer nodes = orva::DataStorage::SetOfObjects::New();
  for (const orva::DataNode::Pointer & node : GetSelectedNodes())
  {
    nodes->push_back(node);
  }
  // Slices along the axes of the first selected image, through its voxels.
  orva::BaseGeometry::Pointer bounds = orva::ComputeReferenceGeometry3D(nodes, "visible");
  // The manager of the open render window part is preferred; without such a part the global one is
  // used.
  orva::RenderingManager * manager = GetRenderWindowPart() ? GetRenderWindowPart()->GetRenderingManager()
                                                           : orva::RenderingManager::GetInstance();
  manager->InitializeViews(bounds);
}

void QorvaDataManagerView::SaveSelectedNode()
{
  const QList<orva::DataNode::Pointer> nodes = GetSelectedNodes();
  // Null unless exactly one node is selected. That leaves filters empty and ends the method below,
  // so the later uses of nodes.front() have a node.
  const orva::BaseData * data = nodes.size() == 1 ? nodes.front()->GetData() : nullptr;
  const QString filters = data
                            ? QString::fromStdString(orva::CoreObjectFactory::GetInstance()->GetWriterFileExtensions(data))
                            : QString();
  if (filters.isEmpty())
  {
    return;
  }
  // Proposed: the node's name in the folder it was loaded from (while it exists), in the first
  // format offered (NRRD for an image, STL for a surface, VTU for a volume mesh ...).
  std::string loadedFrom;
  nodes.front()->GetStringProperty("path", loadedFrom);
  const QDir loadedFolder = QFileInfo(QString::fromStdString(loadedFrom)).absoluteDir();
  // The check for an empty path is needed because an empty QFileInfo resolves to the current
  // folder, which exists and would be proposed instead of the home folder.
  const QString folder = !loadedFrom.empty() && loadedFolder.exists() ? loadedFolder.path() : QDir::homePath();
  // A name that is no file name ("..", "a/b", empty) proposes none: it would lead out of the folder.
  const QString name = QString::fromStdString(nodes.front()->GetName());
  const QString proposed = orva::CheckPathName(name).isEmpty() ? name : QStringLiteral("untitled");
  // Filters are divided by ";;", so this is the first format. The dialog gets the variable's
  // address and can put the user's choice in it, which decides the extension added below.
  QString filter = filters.section(QStringLiteral(";;"), 0, 0);
  // For a node "aorta" and a first filter "Surface (*.stl)" the dialog opens with "aorta.stl" in
  // the chosen folder.
  QString path = QorvaFileDialog::getSaveFileName(m_Tree, QStringLiteral("Save"),
                                                  QDir(folder).filePath(proposed + FirstExtension(filter)), filters,
                                                  &filter);
  if (path.isEmpty())
  {
    return;
  }
  // A name typed without an extension gets that of the filter: "aorta" becomes "aorta.stl". This
  // must precede the checks below, since they and the writer work on the final path.
  if (orva::GetFileExtension(path.toStdString()).empty())
  {
    path += FirstExtension(filter);
  }
  // A format that cannot hold the data is refused before anything is asked or written.
  const std::string refusal = orva::IOUtil::GetWriteRefusal(data, path.toStdString());
  if (!refusal.empty())
  {
    LUM_WARN << refusal;
    QorvaMessageBox::critical(m_Tree, QStringLiteral("Save"), QString::fromStdString(refusal));
    return;
  }
  // Asked here because the path may have gained its extension after the dialog closed and so name
  // a different file. No is the default button, so pressing Enter does not overwrite.
  if (QFileInfo::exists(path) &&
      QorvaMessageBox::question(m_Tree, QStringLiteral("Save"),
                                QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
  {
    return;
  }
  try
  {
    orva::IOUtil::Save(data, path.toStdString());
    LUM_INFO << "Saved " << nodes.front()->GetName() << " to " << path;
  }
  catch (const itk::ExceptionObject & error)
  {
    // A failed write is logged and shown to the user, and the view carries on.
    LUM_WARN << error.GetDescription();
    QorvaMessageBox::critical(m_Tree, QStringLiteral("Save"), QString::fromStdString(error.GetDescription()));
  }
}
