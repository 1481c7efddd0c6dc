#include "QorvaXnatUploadFromDataStorageDialog.h"
#include "ui_QorvaXnatUploadFromDataStorageDialogControls.h"

#include "orvaModalDialogs.h"
#include "orvaNodePredicateAnd.h"
#include "orvaNodePredicateNot.h"
#include "orvaNodePredicateProperty.h"

QorvaXnatUploadFromDataStorageDialog::QorvaXnatUploadFromDataStorageDialog(QWidget * parent)
  : QDialog(parent)
  , m_Controls(new Ui::QorvaXnatUploadFromDataStorageDialogControls)
{
  m_Controls->setupUi(this);
  connect(m_Controls->btnCancel, &QPushButton::clicked, this, &QorvaXnatUploadFromDataStorageDialog::OnCancel);
  connect(m_Controls->btnUpload, &QPushButton::clicked, this, &QorvaXnatUploadFromDataStorageDialog::OnUpload);
  connect(m_Controls->cBDataSelection, &QorvaDataStorageComboBox::OnSelectionChanged, this,
          &QorvaXnatUploadFromDataStorageDialog::OnDataSelected);

  // Helper and hidden objects (nodes that carry either property) are not offered.
  auto notHelper = orva::NodePredicateNot::New(orva::NodePredicateProperty::New("helper object"));
  auto notHidden = orva::NodePredicateNot::New(orva::NodePredicateProperty::New("hidden object"));
  m_Controls->cBDataSelection->SetPredicate(orva::NodePredicateAnd::New(notHelper, notHidden));
}

QorvaXnatUploadFromDataStorageDialog::~QorvaXnatUploadFromDataStorageDialog() = default;

void QorvaXnatUploadFromDataStorageDialog::SetDataStorage(orva::DataStorage * storage)
{
  m_Controls->cBDataSelection->SetDataStorage(storage);
}

orva::DataNode::Pointer QorvaXnatUploadFromDataStorageDialog::GetSelectedNode() const
{
  return m_SelectedNode;
}

int QorvaXnatUploadFromDataStorageDialog::exec()
{
  return orva::ModalDialogs::Exec(*this, [this] { return QDialog::exec(); });
}

void QorvaXnatUploadFromDataStorageDialog::OnDataSelected(const orva::DataNode * node)
{
  m_SelectedNode = const_cast<orva::DataNode *>(node);
  // Follows the selection, so that "Upload" never hands over no node (the storage's last offered
  // node can go while the dialog is open).
  m_Controls->btnUpload->setEnabled(m_SelectedNode.IsNotNull());
}

void QorvaXnatUploadFromDataStorageDialog::OnUpload()
{
  done(QDialog::Accepted);
}

void QorvaXnatUploadFromDataStorageDialog::OnCancel()
{
  done(QDialog::Rejected);
}
