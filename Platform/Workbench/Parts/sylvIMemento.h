#ifndef sylvIMemento_h
#define sylvIMemento_h

#include "sylvObject.h"

#include <QList>
#include <QStringList>

namespace sylv
{

/** A small tree of typed elements with text attributes, in which the workbench, its advisors and
 *  its parts write what they want back at the next start (see XMLMemento). */
class IMemento : public virtual Object
{
public:
  sylvObjectMacro(sylv::IMemento)

    /** The attribute that holds an element's id. */
    static constexpr const char * TAG_ID = "IMemento.internal.id";

  virtual IMemento::Pointer CreateChild(const QString & type) = 0;
  /** A child whose id attribute is `id`. */
  virtual IMemento::Pointer CreateChild(const QString & type, const QString & id) = 0;
  /** The first child of that type, or null. */
  virtual IMemento::Pointer GetChild(const QString & type) const = 0;
  /** The children of that type in the order they were made. */
  virtual QList<IMemento::Pointer> GetChildren(const QString & type) const = 0;

  virtual QString GetType() const = 0;
  /** The id attribute; null when there is none. */
  virtual QString GetID() const = 0;
  virtual QStringList GetAttributeKeys() const = 0;

  /** Each getter returns whether the attribute exists and holds a value of that kind; the value
   *  is left untouched otherwise. */
  virtual bool GetString(const QString & key, QString & value) const = 0;
  virtual bool GetInteger(const QString & key, int & value) const = 0;
  virtual bool GetBoolean(const QString & key, bool & value) const = 0;
  virtual bool GetByteArray(const QString & key, QByteArray & value) const = 0;
  virtual QString GetTextData() const = 0;

  virtual void PutString(const QString & key, const QString & value) = 0;
  virtual void PutInteger(const QString & key, int value) = 0;
  virtual void PutBoolean(const QString & key, bool value) = 0;
  /** Kept as Base64 text. */
  virtual void PutByteArray(const QString & key, const QByteArray & value) = 0;
  virtual void PutTextData(const QString & text) = 0;
};

} // namespace sylv

#endif
