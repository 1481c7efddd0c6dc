#ifndef QorvaDataNodeSelectionProvider_h
#define QorvaDataNodeSelectionProvider_h

#include "orvaDataNodeSelection.h"
#include "sylvISelectionProvider.h"

#include <QItemSelectionModel>
#include <QPointer>

/** Publishes the rows selected in an item view as an orva::DataNodeSelection (the nodes under
 *  orva::DataNodeRole, in the order the rows were selected). Without a selection model it simply
 *  keeps what SetSelection is given. */
class QorvaDataNodeSelectionProvider : public QObject, public sylv::ISelectionProvider
{
  Q_OBJECT

public:
  sylvObjectMacro(QorvaDataNodeSelectionProvider)

    explicit QorvaDataNodeSelectionProvider(QItemSelectionModel * model = nullptr);
  ~QorvaDataNodeSelectionProvider() override;

  sylv::ISelection::ConstPointer GetSelection() const override;
  /** Selects the rows of the nodes in the selection model (or keeps the selection), and sends it. */
  void SetSelection(const sylv::ISelection::ConstPointer & selection) override;

  QItemSelectionModel * GetItemSelectionModel() const { return m_Model; }
  void SetItemSelectionModel(QItemSelectionModel * model);

private:
  void ModelSelectionChanged();
  QList<orva::DataNode::Pointer> SelectedNodes() const;

  QPointer<QItemSelectionModel> m_Model;
  QMetaObject::Connection m_Connection;
  sylv::ISelection::ConstPointer m_Selection;
};

#endif
