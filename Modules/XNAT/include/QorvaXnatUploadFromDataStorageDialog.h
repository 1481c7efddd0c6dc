#ifndef QorvaXnatUploadFromDataStorageDialog_h
#define QorvaXnatUploadFromDataStorageDialog_h

#include "orvaDataNode.h"

#include <QDialog>
#include <QScopedPointer>

namespace orva
{
class DataStorage;
}
namespace Ui
{
class QorvaXnatUploadFromDataStorageDialogControls;
}

/** Asks which node of the data storage goes to XNAT: a combo box of the storage's nodes that are
 *  neither helper nor hidden objects (nodes that carry the property "helper object" or "hidden
 *  object"), and "Upload", enabled while a node is selected. GUI thread only. */
class QorvaXnatUploadFromDataStorageDialog : public QDialog
{
  Q_OBJECT

public:
  explicit QorvaXnatUploadFromDataStorageDialog(QWidget * parent = nullptr);
  ~QorvaXnatUploadFromDataStorageDialog() override;

  /** Offers the nodes of `storage` (null: none). */
  void SetDataStorage(orva::DataStorage * storage);

  /** The selected node; empty when none is selected. */
  orva::DataNode::Pointer GetSelectedNode() const;

  /** Runs the dialog modally through the workbench's road of modal dialogs. */
  int exec() override;

public slots:
  /** Keeps `node` as the selection (null: none). */
  void OnDataSelected(const orva::DataNode * node);

protected slots:
  void OnUpload();
  void OnCancel();

private:
  QScopedPointer<Ui::QorvaXnatUploadFromDataStorageDialogControls> m_Controls;
  orva::DataNode::Pointer m_SelectedNode;
};

#endif
