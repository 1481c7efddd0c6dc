#ifndef orvaDataStorage_h
#define orvaDataStorage_h

#include "orvaBaseGeometry.h"
#include "orvaDataNode.h"
#include "orvaMessage.h"
#include "orvaNodePredicateBase.h"

#include <itkObject.h>
#include <itkVectorContainer.h>

#include <string>

namespace orva
{

class BaseRenderer;

/** The shared tree of data: nodes in the order they were added, each with the nodes it derives from
 *  (its sources, or parents) and the nodes derived from it (its derivations). A node without
 *  sources is a top-level node. Queries answer containers of node smart pointers in storage order.
 *
 *  Events: AddNodeEvent after a node has been added, RemoveNodeEvent before a node is removed (it
 *  is still in the storage while listeners run), ChangedNodeEvent whenever a node in the storage
 *  is modified (its data pointer or any of its properties). Listeners run on the thread that made
 *  the change, after the storage's own lock has been released, so they may query the storage.
 *
 *  StandaloneDataStorage is the implementation; the platform's data-storage service hands out one
 *  per workbench. */
class DataStorage : public itk::Object
{
public:
  using Self = DataStorage;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using SetOfObjects = itk::VectorContainer<unsigned int, DataNode::Pointer>;

  itkTypeMacro(DataStorage, itk::Object);

  /** Adds `node` under the given parents (none: a top-level node). Throws orva::Exception, and
   *  changes nothing, when the node is null or already in the storage, or a parent is not in it. */
  virtual void Add(DataNode * node, const SetOfObjects * parents = nullptr) = 0;
  /** Adds `node` under one parent (null: a top-level node). */
  void Add(DataNode * node, DataNode * parent);

  /** Removes the node; its derivations stay, without it among their sources (a derivation that had
   *  no other source becomes top-level). A node not in the storage is ignored. */
  virtual void Remove(const DataNode * node) = 0;
  void Remove(const SetOfObjects * nodes);

  virtual bool Exists(const DataNode * node) const = 0;

  /** Every node, in storage order. */
  virtual SetOfObjects::ConstPointer GetAll() const = 0;
  /** The nodes that meet the condition (all nodes for a null condition), in storage order. */
  SetOfObjects::ConstPointer GetSubset(const NodePredicateBase * condition) const;
  /** The sources of a node (direct ones, or all ancestors), that meet the condition. */
  virtual SetOfObjects::ConstPointer GetSources(const DataNode * node, const NodePredicateBase * condition = nullptr,
                                                bool onlyDirectSources = true) const = 0;
  /** The derivations of a node (direct ones, or all descendants), that meet the condition. */
  virtual SetOfObjects::ConstPointer GetDerivations(const DataNode * node, const NodePredicateBase * condition = nullptr,
                                                    bool onlyDirectDerivations = true) const = 0;

  /** The first node (in storage order) that meets the condition, or null. */
  DataNode * GetNode(const NodePredicateBase * condition = nullptr) const;
  /** The first node (in storage order) whose "name" is `name`, or null. */
  DataNode * GetNamedNode(const std::string & name) const;
  DataNode * GetNamedNode(const char * name) const;
  /** The first derivation of `source` whose "name" is `name`, or null. */
  DataNode * GetNamedDerivedNode(const std::string & name, const DataNode * source, bool onlyDirectDerivations = true) const;
  /** The data of the first node of that name, if it is of class TData; otherwise null. */
  template <typename TData>
  TData * GetNamedObject(const std::string & name) const
  {
    DataNode * node = this->GetNamedNode(name);
    return node == nullptr ? nullptr : dynamic_cast<TData *>(node->GetData());
  }

  /** The world box around the data of the given nodes (all time steps), as a geometry with the
   *  identity mapping whose bounds are that box. A node counts when it holds non-empty data and,
   *  for each bool property key given, that property is not false (a missing one counts as true).
   *  Null when no node counts. */
  BaseGeometry::Pointer ComputeBoundingGeometry3D(const SetOfObjects * input, const char * boolPropertyKey = nullptr,
                                                  const BaseRenderer * renderer = nullptr,
                                                  const char * boolPropertyKey2 = nullptr) const;
  /** The same over every node of the storage. */
  BaseGeometry::Pointer ComputeBoundingGeometry3D(const char * boolPropertyKey = nullptr,
                                                  const BaseRenderer * renderer = nullptr,
                                                  const char * boolPropertyKey2 = nullptr) const;
  /** The box of the nodes that are visible and not excluded by "includeInBoundingBox" = false. */
  BaseGeometry::Pointer ComputeVisibleBoundingGeometry3D(const BaseRenderer * renderer = nullptr) const;

  Message<const DataNode *> AddNodeEvent;
  Message<const DataNode *> RemoveNodeEvent;
  Message<const DataNode *> ChangedNodeEvent;

protected:
  DataStorage() = default;
  ~DataStorage() override = default;

  /** Sends ChangedNodeEvent for a node whose ModifiedEvent arrived. */
  void OnNodeModified(const itk::Object * caller, const itk::EventObject & event);

  /** A container holding the nodes of `nodes` that meet the condition. */
  static SetOfObjects::Pointer FilterNodes(const SetOfObjects * nodes, const NodePredicateBase * condition);
};

} // namespace orva

#endif
