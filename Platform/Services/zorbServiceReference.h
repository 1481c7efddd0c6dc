#ifndef zorbServiceReference_h
#define zorbServiceReference_h

#include "nubServiceReference.h"

/** The plug-in context's handle on one registered service (see nub::ServiceReferenceBase, which it
 *  wraps). A failed lookup gives a reference that tests false. */
class zorbServiceReference
{
public:
  zorbServiceReference() = default;
  explicit zorbServiceReference(const nub::ServiceReferenceBase & reference)
    : m_Reference(reference)
  {
  }

  /** True while the service is registered. */
  explicit operator bool() const { return static_cast<bool>(m_Reference); }

  QVariant getProperty(const QString & key) const { return m_Reference.GetProperty(key); }
  QStringList getPropertyKeys() const { return m_Reference.GetPropertyKeys(); }

  bool operator==(const zorbServiceReference & other) const { return m_Reference == other.m_Reference; }
  bool operator!=(const zorbServiceReference & other) const { return m_Reference != other.m_Reference; }
  /** Ranking order: `a < b` when b is preferred. */
  bool operator<(const zorbServiceReference & other) const { return m_Reference < other.m_Reference; }

  const nub::ServiceReferenceBase & base() const { return m_Reference; }

private:
  nub::ServiceReferenceBase m_Reference;
};

#endif
