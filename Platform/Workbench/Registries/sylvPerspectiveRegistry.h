/*
 * Keeps the perspective descriptors in registration order, together with the id of the default
 * one. The list is filled by the constructor and not changed afterwards, while the default can be
 * set at any time.
 */
#ifndef sylvPerspectiveRegistry_h
#define sylvPerspectiveRegistry_h

#include "sylvExtensionRegistry.h"
#include "sylvIPerspectiveRegistry.h"

namespace sylv
{

/** The perspective registry, read from the extension registry when it is made. */
class PerspectiveRegistry : public IPerspectiveRegistry
{
public:
  explicit PerspectiveRegistry(const ExtensionRegistry * extensions);

  IPerspectiveDescriptor::Pointer FindPerspectiveWithId(const QString & id) const override;
  IPerspectiveDescriptor::Pointer FindPerspectiveWithLabel(const QString & label) const override;
  QList<IPerspectiveDescriptor::Pointer> GetPerspectives() const override { return m_Perspectives; }
  QString GetDefaultPerspective() const override { return m_Default; }
  void SetDefaultPerspective(const QString & id) override;

private:
  QList<IPerspectiveDescriptor::Pointer> m_Perspectives;
  // Empty until SetDefaultPerspective is called.
  QString m_Default;
};

} // namespace sylv

#endif
