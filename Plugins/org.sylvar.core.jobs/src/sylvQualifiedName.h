#ifndef sylvQualifiedName_h
#define sylvQualifiedName_h

#include <Poco/Types.h>

#include <string>

namespace sylv
{

/** A name in two parts: a qualifier (possibly empty) and a local name (never empty). */
class QualifiedName
{
public:
  /** Fails Poco's assertion check ("!localName.empty()") for an empty local name. */
  QualifiedName(std::string qualifier, std::string localName);
  QualifiedName(const QualifiedName &) = default;
  QualifiedName(QualifiedName &&) = default;
  QualifiedName & operator=(const QualifiedName &) = default;
  QualifiedName & operator=(QualifiedName &&) = default;

  std::string GetQualifier() const { return m_Qualifier; }
  std::string GetLocalName() const { return m_LocalName; }

  /** Equal qualifiers and equal local names. */
  bool operator==(const QualifiedName & other) const;
  /** By qualifier, then by local name (byte-wise). */
  bool operator<(const QualifiedName & other) const;
  /** 0 when the qualifier is empty; otherwise the sum of the parts' Poco::hash values. */
  Poco::UInt64 HashCode() const;
  /** "qualifier:localName", or the local name alone when the qualifier is empty. */
  std::string ToString() const;

private:
  std::string m_Qualifier;
  std::string m_LocalName;
};

} // namespace sylv

#endif
