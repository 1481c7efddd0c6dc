/*
 * Caches the latest selection of each part under its id and forwards changes to the window's
 * listeners. SetProvider subscribes to a provider, whose messages arrive in ProviderChanged;
 * RemovePart ends this. GetSelection reads only the cache and does not ask the provider.
 */
#include "sylvSelectionService.h"

namespace sylv
{

SelectionService::SelectionService(std::function<QString()> activePartId)
  : m_ActivePartId(std::move(activePartId))
{
}

SelectionService::~SelectionService()
{
  for (auto it = m_Sources.begin(); it != m_Sources.end(); ++it)
  {
    if (it->provider)
    {
      // Removal goes by the key, here the service, so the function can be empty. The listener
      // holds a plain pointer to the service and must not outlive it.
      it->provider->SelectionChanged.RemoveListener(MessageFunctionDelegate<const ISelection::ConstPointer &>(this, {}));
    }
  }
}

ISelection::ConstPointer SelectionService::GetSelection() const
{
  return GetSelection(m_ActivePartId ? m_ActivePartId() : QString());
}

ISelection::ConstPointer SelectionService::GetSelection(const QString & partId) const
{
  auto it = m_Sources.constFind(partId);
  return it == m_Sources.cend() ? ISelection::ConstPointer() : it->selection;
}

void SelectionService::SetProvider(const QString & partId, IWorkbenchPart * part,
                                   const ISelectionProvider::Pointer & provider)
{
  // Creates an empty entry for an id that is not known yet.
  Source & source = m_Sources[partId];
  // One listener per provider; its key is the service, so that it can be removed again.
  const void * key = this;
  if (source.provider)
  {
    source.provider->SelectionChanged.RemoveListener(MessageFunctionDelegate<const ISelection::ConstPointer &>(key, {}));
  }
  source.part = part;
  source.provider = provider;
  // The current selection is cached without sending SelectionChanged; listeners hear of the next
  // change.
  source.selection = provider ? provider->GetSelection() : ISelection::ConstPointer();
  if (provider)
  {
    provider->SelectionChanged.AddListener(MessageFunctionDelegate<const ISelection::ConstPointer &>(
      key, [this, partId](const ISelection::ConstPointer & selection) { ProviderChanged(partId, selection); }));
  }
}

void SelectionService::RemovePart(const QString & partId)
{
  auto it = m_Sources.find(partId);
  if (it == m_Sources.end())
  {
    return;
  }
  // The copy keeps the provider alive after the erase. Listeners called below that ask for this
  // part's selection already get null.
  Source source = it.value();
  m_Sources.erase(it);
  if (source.provider)
  {
    source.provider->SelectionChanged.RemoveListener(MessageFunctionDelegate<const ISelection::ConstPointer &>(this, {}));
    SelectionChanged.Send(IWorkbenchPart::Pointer(source.part), ISelection::ConstPointer());
  }
}

void SelectionService::ProviderChanged(const QString & partId, const ISelection::ConstPointer & selection)
{
  auto it = m_Sources.find(partId);
  if (it == m_Sources.end())
  {
    return;
  }
  // Stored before sending, so a listener that calls GetSelection sees the new value.
  it->selection = selection;
  SelectionChanged.Send(IWorkbenchPart::Pointer(it->part), selection);
}

} // namespace sylv
