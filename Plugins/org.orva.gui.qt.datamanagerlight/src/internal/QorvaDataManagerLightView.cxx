/*
 * Keeps a list widget in step with the image nodes of the data storage and shows one image at a
 * time. NodeAdded and NodeRemoved maintain a vector of nodes parallel to the rows; a change of row
 * goes through ListSelectionChanged, which updates label and button and then calls
 * ApplyVisibilityRule. The buttons work on the storage, not on the list, whose rows follow from
 * the node callbacks. CreateViewControls must run before the other methods, since they use the
 * widgets it creates.
 */
#include "QorvaDataManagerLightView.h"

#include "QorvaMessageBox.h"
#include "orvaModalDialogs.h"

#include "orvaBoolProperty.h"
#include "orvaCoreObjectFactory.h"
#include "orvaIOUtil.h"
#include "orvaNodePredicateDataType.h"
#include "orvaNodePredicateNot.h"
#include "orvaNodePredicateProperty.h"
#include "orvaRenderingManager.h"

#include "lumlog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <vector>

const QString QorvaDataManagerLightView::ViewId = QStringLiteral("org.orva.views.datamanagerlight");

// State of the view. Entry i of nodes belongs to row i of the list, and adding or removing must
// change both.
struct QorvaDataManagerLightView::Private
{
  orva::NodePredicateBase::Pointer imagePredicate = orva::NodePredicateDataType::New("Image").GetPointer();
  QIcon itemIcon{ QStringLiteral(":/org.orva.gui.qt.datamanagerlight/Image_24.png") };
  /** The listed nodes, in the order of the list's rows. */
  std::vector<orva::DataNode::Pointer> nodes;
  // The row that the visibility rule treats as current; -1 means none, and then every listed image
  // is hidden.
  int currentRow = -1;
  // The widgets are null until CreateViewControls and belong to the parent widget given there.
  QListWidget * list = nullptr;
  QLabel * label = nullptr;
  QPushButton * removeButton = nullptr;
  /** Set while the visibility rule changes nodes, whose changes come back as NodeChanged. */
  bool applyingVisibility = false;
};

namespace
{

/** Restores the application's cursor when it goes. */
class WaitCursor
{
public:
  // Qt stacks override cursors, so each one set needs exactly one restore; a copy of this object
  // would restore once too often.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor & operator=(const WaitCursor &) = delete;
};

} // namespace

QorvaDataManagerLightView::QorvaDataManagerLightView()
  : d(new Private)
{
}

// Defined here, where Private is complete, because unique_ptr needs the full type to delete it.
QorvaDataManagerLightView::~QorvaDataManagerLightView() = default;

void QorvaDataManagerLightView::CreateViewControls(QWidget * parent)
{
  auto * load = new QPushButton(QIcon(QStringLiteral(":/org.orva.gui.qt.datamanagerlight/Load_48.png")),
                                QStringLiteral("Load"), parent);
  load->setObjectName(QStringLiteral("Load"));
  d->removeButton = new QPushButton(QIcon(QStringLiteral(":/org.orva.gui.qt.datamanagerlight/Remove_48.png")),
                                    QStringLiteral("Remove"), parent);
  d->removeButton->setObjectName(QStringLiteral("Remove"));
  d->removeButton->setEnabled(false);
  d->list = new QListWidget(parent);
  d->list->setObjectName(QStringLiteral("DataItemList"));
  d->label = new QLabel(parent);
  d->label->setObjectName(QStringLiteral("CurrentPatient"));
  // Rich text makes the <strong> tag work, and is why node names are escaped before they go in.
  d->label->setTextFormat(Qt::RichText);

  auto * layout = new QGridLayout(parent);
  layout->addWidget(load, 0, 0);
  layout->addWidget(d->removeButton, 0, 1);
  layout->addWidget(d->label, 1, 0, 1, 2);
  layout->addWidget(d->list, 2, 0, 1, 2);

  connect(d->list, &QListWidget::currentRowChanged, this, &QorvaDataManagerLightView::on_DataItemList_currentRowChanged);
  connect(load, &QPushButton::pressed, this, &QorvaDataManagerLightView::on_Load_pressed);
  connect(d->removeButton, &QPushButton::pressed, this, &QorvaDataManagerLightView::on_Remove_pressed);
  // Comes last because it uses the list, label and button; with no row selected it shows "Unknown"
  // and disables "Remove".
  this->ListSelectionChanged();
}

void QorvaDataManagerLightView::NodeAdded(const orva::DataNode * node)
{
  if (!d->imagePredicate->CheckNode(node))
  {
    return;
  }
  // The vector holds counted, non-const pointers, as the rule later sets the visibility. The node
  // goes in before its row, so no row is ever without a node.
  d->nodes.emplace_back(const_cast<orva::DataNode *>(node));
  d->list->addItem(new QListWidgetItem(d->itemIcon, QString::fromStdString(node->GetName())));
}

void QorvaDataManagerLightView::NodeChanged(const orva::DataNode * node)
{
  for (const orva::DataNode::Pointer & listed : d->nodes)
  {
    if (listed.GetPointer() == node)
    {
      // Visibility set elsewhere is put right here: with row 0 current, showing the node of row 1
      // gets it hidden again. Nodes that are not listed are left alone.
      this->ApplyVisibilityRule();
      return;
    }
  }
}

void QorvaDataManagerLightView::NodeRemoved(const orva::DataNode * node)
{
  for (std::size_t i = 0; i < d->nodes.size(); ++i)
  {
    if (d->nodes[i].GetPointer() == node)
    {
      // The node leaves the list before the row does: the row change that follows reads the list.
      d->nodes.erase(d->nodes.begin() + static_cast<std::ptrdiff_t>(i));
      // takeItem passes ownership of the item to the caller, so it is deleted here.
      delete d->list->takeItem(static_cast<int>(i));
      return;
    }
  }
}

void QorvaDataManagerLightView::on_DataItemList_currentRowChanged(int)
{
  this->ListSelectionChanged();
}

void QorvaDataManagerLightView::ListSelectionChanged()
{
  d->currentRow = d->list->currentRow();
  // The upper bound matters during NodeRemoved: with three rows and one node just erased, row 2
  // has no entry in the vector until its item is taken out.
  const bool valid = d->currentRow >= 0 && d->currentRow < static_cast<int>(d->nodes.size());
  // Names are the user's text, not markup.
  const QString name = valid ? QString::fromStdString(d->nodes[std::size_t(d->currentRow)]->GetName()).toHtmlEscaped()
                             : QStringLiteral("Unknown");
  d->label->setText(QStringLiteral("Current patient: ") + QStringLiteral("<strong>%1</strong>").arg(name));
  d->removeButton->setEnabled(valid);
  this->ApplyVisibilityRule();
}

void QorvaDataManagerLightView::ApplyVisibilityRule()
{
  // SetVisibility below can lead back here through NodeChanged. The nested call may simply return,
  // because the outer loop still visits the remaining nodes.
  if (d->applyingVisibility)
  {
    return;
  }
  d->applyingVisibility = true;
  bool changed = false;
  for (std::size_t i = 0; i < d->nodes.size(); ++i)
  {
    orva::DataNode * node = d->nodes[i];
    // Stays false if the node has no "visible" property, so such a node counts as hidden.
    bool visible = false;
    node->GetBoolProperty("visible", visible);
    const bool current = static_cast<int>(i) == d->currentRow;
    // With currentRow 1 and visibilities true, false, false, nodes 0 and 1 are switched and node 2
    // is not touched.
    if (visible != current)
    {
      node->SetVisibility(current);
      changed = true;
    }
  }
  d->applyingVisibility = false;
  // Rendering is requested once after the loop, and not at all when each node already had the
  // right state.
  if (changed)
  {
    orva::RenderingManager::GetInstance()->RequestUpdateAll();
  }
}

void QorvaDataManagerLightView::on_Load_pressed()
{
  QFileDialog dialog(nullptr, QStringLiteral("Load data"), QString(),
                     QString::fromStdString(orva::CoreObjectFactory::GetInstance()->GetFileExtensions()));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (orva::ModalDialogs::Exec(dialog, [&dialog]() { return dialog.QDialog::exec(); }) != QDialog::Accepted)
  {
    return;
  }
  for (const QString & fileName : dialog.selectedFiles())
  {
    // The file system's encoding, so that names beyond Latin-1 still name the file.
    this->FileOpen(QFile::encodeName(fileName).constData());
  }
}

void QorvaDataManagerLightView::FileOpen(const char * fileName)
{
  // The destructor puts the cursor back on every way out, including after an exception.
  const WaitCursor cursor;
  try
  {
    orva::DataStorage::Pointer storage = this->GetDataStorage();
    orva::IOUtil::Load(fileName, storage.GetPointer());
    // Reached only if loading did not throw, so a failed file leaves the views as they were.
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
  }
  catch (const itk::ExceptionObject & exception)
  {
    // itk::ExceptionObject derives from std::exception, so its handler has to come before the
    // general one.
    LUM_ERROR << "Exception during file open: " << exception.GetDescription();
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR << "Exception during file open: " << exception.what();
  }
}

void QorvaDataManagerLightView::on_Remove_pressed()
{
  d->currentRow = d->list->currentRow();
  if (d->currentRow < 0 || d->currentRow >= static_cast<int>(d->nodes.size()))
  {
    return;
  }
  // The counted pointer keeps the node alive while the question is open and after the list has
  // dropped it.
  const orva::DataNode::Pointer node = d->nodes[std::size_t(d->currentRow)];
  // The name is shown as it is, never read as markup.
  QorvaMessageBox question(QMessageBox::Question, tr("DataManagerLight"),
                           tr("Do you really want to remove ") + QString::fromStdString(node->GetName()) + tr(" ?"),
                           QMessageBox::Yes | QMessageBox::No);
  question.setTextFormat(Qt::PlainText);
  question.setDefaultButton(QMessageBox::Yes);
  // Any answer but Yes, including closing the box, keeps the node.
  if (question.exec() != QMessageBox::Yes)
  {
    return;
  }
  this->GetDataStorage()->Remove(node);
  // Follows the removal, so that the removed image no longer counts towards the bounds.
  this->GlobalReinit();
}

void QorvaDataManagerLightView::GlobalReinit()
{
  orva::IRenderWindowPart * part = this->GetRenderWindowPart();
  orva::DataStorage::Pointer storage = this->GetDataStorage();
  // There may be no render window part or no storage; then there is nothing to fit.
  if (part == nullptr || !storage)
  {
    return;
  }
  auto excluded = orva::NodePredicateProperty::New("includeInBoundingBox", orva::BoolProperty::New(false));
  // Negating the match on false keeps nodes that lack the property as well as those that have it
  // set to true.
  orva::DataStorage::SetOfObjects::ConstPointer nodes = storage->GetSubset(orva::NodePredicateNot::New(excluded));
  orva::BaseGeometry::Pointer bounds = storage->ComputeBoundingGeometry3D(nodes, "visible");
  part->GetRenderingManager()->InitializeViews(bounds);
}

void QorvaDataManagerLightView::SetFocus()
{
  d->list->setFocus(Qt::OtherFocusReason);
}
