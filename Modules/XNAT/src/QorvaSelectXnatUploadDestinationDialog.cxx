/*
 * Lets the user choose an upload destination and turns the choice into an XNAT object. Two radio
 * buttons switch between the list of names and the tree; the handlers keep m_ResourceName and the
 * state of "Upload" in step with what is chosen. Accepting only closes the dialog: the object is
 * looked up, and a new resource saved on the server, when the caller then calls
 * GetUploadDestination. For the list this needs the URL from SetXnatResourceFolderUrl, set before
 * that call.
 */
#include "QorvaSelectXnatUploadDestinationDialog.h"
#include "ui_QorvaSelectXnatUploadDestinationDialogControls.h"

#include "QorvaXnatTreeModel.h"

#include "orvaModalDialogs.h"
#include "orvaPathNames.h"
#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatException.h"
#include "zorbXnatResource.h"
#include "zorbXnatSession.h"

namespace
{
// Serves as the label of the last list entry and as the mark by which OnResourceSelected
// recognises it, so both must use this constant.
const QString CreateNewFolder = QStringLiteral("Create new resource folder...");
}

// `session` is used at once and must not be null. The signals are connected before the list is
// filled or a radio button checked, because those steps rely on the handlers to set the first
// state.
QorvaSelectXnatUploadDestinationDialog::QorvaSelectXnatUploadDestinationDialog(zorbXnatSession * session,
                                                                               const QStringList & resourceNames,
                                                                               QWidget * parent)
  : QDialog(parent)
  , m_Controls(new Ui::QorvaSelectXnatUploadDestinationDialogControls)
  , m_TreeModel(new QorvaXnatTreeModel)
{
  m_Controls->setupUi(this);
  // The server the upload goes to, never with user info in its address.
  m_Controls->lblServer->setText(
    tr("Upload to the XNAT server %1").arg(session->url().toString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash)));
  m_Controls->lblOrigin->setVisible(false);
  MakeRoomFor(m_Controls->lblServer);
  m_TreeModel->setParent(this);
  m_TreeModel->addDataModel(session->dataModel());
  // Must come before selectionModel() is used below: setModel gives the view a new selection
  // model.
  m_Controls->treeView->setModel(m_TreeModel);

  // The index is -1 when the box has no current item, and then nothing is chosen.
  connect(m_Controls->cbSelectResources, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (index >= 0)
    {
      OnResourceSelected(m_Controls->cbSelectResources->itemText(index));
    }
  });
  // Needed beside currentChanged: switching to the tree turns "Upload" off, and a click on the row
  // that is still current changes no current index.
  connect(m_Controls->treeView, &QTreeView::clicked, this, &QorvaSelectXnatUploadDestinationDialog::OnXnatNodeSelected);
  // The keys move the current row without a click: "Upload" follows it, since the current row is
  // what GetUploadDestination returns.
  connect(m_Controls->treeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &QorvaSelectXnatUploadDestinationDialog::OnXnatNodeSelected);
  connect(m_Controls->rbSelectResource, &QRadioButton::toggled, this,
          &QorvaSelectXnatUploadDestinationDialog::OnSelectResource);
  connect(m_Controls->rbSelectFromTreeView, &QRadioButton::toggled, this,
          &QorvaSelectXnatUploadDestinationDialog::OnSelectFromTreeView);
  connect(m_Controls->leResourceName, &QLineEdit::textChanged, this,
          &QorvaSelectXnatUploadDestinationDialog::OnResourceEntered);
  connect(m_Controls->pbCancel, &QPushButton::clicked, this, &QorvaSelectXnatUploadDestinationDialog::OnCancel);
  connect(m_Controls->pbUpload, &QPushButton::clicked, this, &QorvaSelectXnatUploadDestinationDialog::OnUpload);

  m_Controls->pbUpload->setEnabled(false);
  m_Controls->leResourceName->setVisible(false);
  m_Controls->treeView->setVisible(false);

  if (resourceNames.isEmpty())
  {
    m_Controls->rbSelectFromTreeView->setChecked(true);
    m_Controls->rbSelectResource->setEnabled(false);
  }
  else
  {
    // The first name added becomes the current item, which selects it at once.
    for (const QString & name : resourceNames)
    {
      m_Controls->cbSelectResources->addItem(name);
    }
    m_Controls->cbSelectResources->addItem(CreateNewFolder);
  }
}

// Defined here, where the Ui class is complete; QScopedPointer cannot delete it with only the
// header's forward declaration.
QorvaSelectXnatUploadDestinationDialog::~QorvaSelectXnatUploadDestinationDialog() = default;

void QorvaSelectXnatUploadDestinationDialog::SetXnatResourceFolderUrl(const QString & url)
{
  m_Url = url;
}

void QorvaSelectXnatUploadDestinationDialog::SetOriginNote(const QString & note)
{
  // Asks about the label's own state: isVisible() would be false until the dialog is on screen,
  // and a second note set before that would grow the dialog again.
  const bool shown = m_Controls->lblOrigin->isVisibleTo(this);
  m_Controls->lblOrigin->setText(note);
  m_Controls->lblOrigin->setVisible(!note.isEmpty());
  if (!shown && !note.isEmpty())
  {
    MakeRoomFor(m_Controls->lblOrigin);
  }
}

void QorvaSelectXnatUploadDestinationDialog::MakeRoomFor(QLabel * label)
{
  // The lines above the form take their own height: the choices below keep theirs.
  const QMargins margins = layout()->contentsMargins();
  // With a width of 400 and side margins of 9 each, the label is measured at 382; if it needs 30
  // there and the spacing is 6, the dialog grows by 36.
  resize(width(), height() + label->heightForWidth(width() - margins.left() - margins.right()) + layout()->spacing());
}

zorbXnatObject * QorvaSelectXnatUploadDestinationDialog::GetUploadDestination()
{
  // The radio button decides, since m_ResourceName keeps its value while the tree is shown.
  // Without a URL or a name the tree's current row is used.
  if (m_Controls->rbSelectResource->isChecked() && !m_Url.isEmpty() && !m_ResourceName.isEmpty())
  {
    // Listed names enable "Upload" without this check, so for them it happens only here.
    const QString refusal = orva::CheckPathName(m_ResourceName);
    if (!refusal.isEmpty())
    {
      throw zorbXnatException(QStringLiteral("Refusing the resource name: %1.").arg(refusal));
    }
    zorbXnatObject * parent = m_TreeModel->GetXnatObjectFromUrl(m_Url);
    if (parent == nullptr)
    {
      return nullptr;
    }
    auto * resource = new zorbXnatResource(nullptr, zorbXnatDefaultSchemaTypes::XSI_RESOURCE);
    resource->setName(m_ResourceName);
    // The name and the parent are set before the server is asked whether the resource exists. An
    // existing one is not saved again, but this new object still stands for it.
    resource->setParent(parent);
    if (!resource->exists())
    {
      resource->save(true);
    }
    return resource;
  }
  return m_TreeModel->xnatObject(m_Controls->treeView->currentIndex());
}

int QorvaSelectXnatUploadDestinationDialog::exec()
{
  // The lambda names QDialog::exec, since a plain exec() would call this override again without
  // end.
  return orva::ModalDialogs::Exec(*this, [this] { return QDialog::exec(); });
}

void QorvaSelectXnatUploadDestinationDialog::OnUpload()
{
  done(QDialog::Accepted);
}

// When the choice moves, Qt emits toggled(false) of the old button before toggled(true) of the new
// one. The handler of the checked button therefore runs last and hides the line edit that the
// other one has just shown.
void QorvaSelectXnatUploadDestinationDialog::OnSelectResource(bool checked)
{
  m_Controls->pbUpload->setEnabled(false);
  m_Controls->cbSelectResources->setVisible(checked);
  m_Controls->leResourceName->setVisible(!checked);
  m_Controls->treeView->setVisible(!checked);
  if (checked && m_Controls->cbSelectResources->count() > 0)
  {
    // Back on the list, its first item is chosen anew, also when it was current already.
    if (m_Controls->cbSelectResources->currentIndex() == 0)
    {
      // setCurrentIndex(0) would emit nothing here, and "Upload" would stay off.
      OnResourceSelected(m_Controls->cbSelectResources->itemText(0));
    }
    else
    {
      m_Controls->cbSelectResources->setCurrentIndex(0);
    }
  }
}

void QorvaSelectXnatUploadDestinationDialog::OnSelectFromTreeView(bool checked)
{
  m_Controls->pbUpload->setEnabled(false);
  m_Controls->cbSelectResources->setVisible(!checked);
  m_Controls->leResourceName->setVisible(!checked);
  m_Controls->treeView->setVisible(checked);
}

// Stores the text even when it is refused; the button is what holds it back. "a/b" turns "Upload"
// off and gives a tool tip, while an empty text turns it off without one.
void QorvaSelectXnatUploadDestinationDialog::OnResourceEntered(const QString & text)
{
  m_ResourceName = text;
  const QString refusal = text.isEmpty() ? QString() : orva::CheckPathName(text);
  m_Controls->leResourceName->setToolTip(
    refusal.isEmpty() ? QString() : tr("This cannot be the name of a resource folder: %1.").arg(refusal));
  m_Controls->pbUpload->setEnabled(!text.isEmpty() && refusal.isEmpty());
}

void QorvaSelectXnatUploadDestinationDialog::OnResourceSelected(const QString & text)
{
  if (text == CreateNewFolder)
  {
    // m_ResourceName may still hold the name chosen before, so "Upload" stays off until an edit of
    // the line replaces it.
    m_Controls->pbUpload->setEnabled(false);
    m_Controls->leResourceName->setVisible(true);
  }
  else
  {
    m_Controls->pbUpload->setEnabled(true);
    m_ResourceName = text;
    m_Controls->leResourceName->setVisible(false);
  }
}

// Rows of other kinds, such as a subject, fail the cast and turn "Upload" off again.
void QorvaSelectXnatUploadDestinationDialog::OnXnatNodeSelected(const QModelIndex & index)
{
  m_Controls->pbUpload->setEnabled(index.isValid() &&
                                   dynamic_cast<zorbXnatResource *>(m_TreeModel->xnatObject(index)) != nullptr);
}

void QorvaSelectXnatUploadDestinationDialog::OnCancel()
{
  done(QDialog::Rejected);
}
