#ifndef sylvSelectionService_h
#define sylvSelectionService_h

#include "sylvISelectionProvider.h"
#include "sylvISelectionService.h"

#include <QHash>

#include <functional>

namespace sylv
{

/** The selection service of one window. */
class SelectionService : public ISelectionService
{
public:
  /** `activePartId` tells which part is active. */
  explicit SelectionService(std::function<QString()> activePartId);
  ~SelectionService() override;

  ISelection::ConstPointer GetSelection() const override;
  ISelection::ConstPointer GetSelection(const QString & partId) const override;

  /** Publishes the selections of `part` (id `partId`) from `provider`; a null provider stops. */
  void SetProvider(const QString & partId, IWorkbenchPart * part, const ISelectionProvider::Pointer & provider);
  /** Forgets a part that closes (sent with a null selection when it had a provider). */
  void RemovePart(const QString & partId);

private:
  struct Source
  {
    IWorkbenchPart * part = nullptr;
    ISelectionProvider::Pointer provider;
    ISelection::ConstPointer selection;
  };

  void ProviderChanged(const QString & partId, const ISelection::ConstPointer & selection);

  std::function<QString()> m_ActivePartId;
  QHash<QString, Source> m_Sources;
};

} // namespace sylv

#endif
