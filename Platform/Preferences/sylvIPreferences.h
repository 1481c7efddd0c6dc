#ifndef sylvIPreferences_h
#define sylvIPreferences_h

#include "sylvObject.h"

#include <QByteArray>
#include <QStringList>

namespace sylv
{

/** One node of a preferences tree: a name, text values by key, and child nodes. Values are
 *  kept as text; the typed getters read them back and return the default when a key is missing
 *  or its text is not of that type. Changes are kept in memory until Flush writes the whole tree
 *  to its file. Thread-safe.
 *
 *  A removed node (RemoveNode, or a node whose ancestor was removed) is detached: it still answers
 *  from memory but is no longer part of the tree and is never written. */
class IPreferences : public virtual Object
{
public:
  sylvObjectMacro(sylv::IPreferences)

    /** "/" for the root, "/a/b" below it. */
    virtual QString AbsolutePath() const = 0;
  /** Empty for the root. */
  virtual QString Name() const = 0;
  virtual QStringList ChildrenNames() const = 0;
  virtual QStringList Keys() const = 0;

  virtual QString Get(const QString & key, const QString & defaultValue) const = 0;
  /** "true" or "false" (any case). */
  virtual bool GetBool(const QString & key, bool defaultValue) const = 0;
  virtual int GetInt(const QString & key, int defaultValue) const = 0;
  virtual double GetDouble(const QString & key, double defaultValue) const = 0;
  /** Bytes kept as Base64 text. */
  virtual QByteArray GetByteArray(const QString & key, const QByteArray & defaultValue) const = 0;

  virtual void Put(const QString & key, const QString & value) = 0;
  virtual void PutBool(const QString & key, bool value) = 0;
  virtual void PutInt(const QString & key, int value) = 0;
  virtual void PutDouble(const QString & key, double value) = 0;
  virtual void PutByteArray(const QString & key, const QByteArray & value) = 0;

  /** Removes one key; nothing when it is missing. */
  virtual void Remove(const QString & key) = 0;
  /** Removes every key of this node (children stay). */
  virtual void Clear() = 0;

  /** The node at `path`, relative to this node or absolute ("/..."), created when missing. Empty
   *  path segments are ignored; the empty path is this node. */
  virtual SmartPointer<IPreferences> Node(const QString & path) = 0;
  virtual bool NodeExists(const QString & path) const = 0;
  /** Null for the root and for a removed node. */
  virtual SmartPointer<IPreferences> Parent() const = 0;
  /** Removes this node and everything below it from the tree (the root only loses its content). */
  virtual void RemoveNode() = 0;

  /** Writes the whole tree (and the other trees of its file) now. Throws zorbRuntimeException when
   *  the file cannot be written; the changes stay in memory then. */
  virtual void Flush() = 0;
};

} // namespace sylv

#endif
