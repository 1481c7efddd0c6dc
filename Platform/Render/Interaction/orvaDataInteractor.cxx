/*
 * Keeps the two-way link between an interactor and its node. The node's own pointer decides
 * whether the link holds, and a delete observer clears the plain pointer kept here, so GetDataNode
 * can follow it without owning the node.
 */
#include "orvaDataInteractor.h"

#include "orvaDataNode.h"

#include <itkCommand.h>

namespace orva
{

DataInteractor::~DataInteractor()
{
  // The observer's command holds a plain pointer to this object, so it has to leave the node
  // first.
  this->Watch(nullptr);
}

void DataInteractor::SetDataNode(DataNode * node)
{
  DataNode * previous = this->GetDataNode();
  // Both are compared: if the node took another interactor since, previous is null while
  // m_DataNode still equals node, and attaching must go on.
  if (previous == node && m_DataNode == node)
  {
    return;
  }
  // Keeps this interactor alive while the nodes let go of it.
  const Pointer self = this;
  if (previous != nullptr)
  {
    previous->SetDataInteractor(nullptr);
  }
  this->Watch(node);
  if (node != nullptr)
  {
    node->SetDataInteractor(this);
  }
  this->ResetToStartState();
  this->DataNodeChanged();
}

DataNode * DataInteractor::GetDataNode() const
{
  return m_DataNode != nullptr && m_DataNode->GetDataInteractor() == this ? m_DataNode : nullptr;
}

DataInteractor * DataInteractor::GetDataInteractorOf(const DataNode * node)
{
  return node != nullptr ? dynamic_cast<DataInteractor *>(node->GetDataInteractor()) : nullptr;
}

void DataInteractor::Watch(DataNode * node)
{
  if (m_DataNode != nullptr)
  {
    m_DataNode->RemoveObserver(m_DeleteObserver);
  }
  m_DataNode = node;
  if (node != nullptr)
  {
    auto command = itk::SimpleMemberCommand<DataInteractor>::New();
    command->SetCallbackFunction(this, &DataInteractor::NodeDeleted);
    m_DeleteObserver = node->AddObserver(itk::DeleteEvent(), command);
  }
}

void DataInteractor::NodeDeleted()
{
  m_DataNode = nullptr;
}

} // namespace orva
