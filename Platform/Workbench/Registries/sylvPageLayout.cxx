/*
 * Collects what a perspective factory places as an ordered list of entries, one per view. Views
 * placed directly and views added through a folder both end in Append, which refuses an id that is
 * already listed. Folders are kept in a separate list as templates, so a folder that never gets a
 * view leaves no entry.
 */
#include "sylvPageLayout.h"

#include "lumlog.h"

#include <algorithm>

namespace sylv
{

namespace
{

// Holds a plain pointer to the layout, so it must not be used after the layout is gone.
class FolderLayout : public IFolderLayout
{
public:
  FolderLayout(PageLayout * layout, const QString & folderId)
    : m_Layout(layout)
    , m_FolderId(folderId)
  {
  }

  void AddView(const QString & viewId) override { m_Layout->AddToFolder(m_FolderId, viewId); }

private:
  PageLayout * m_Layout;
  QString m_FolderId;
};

float ClampRatio(float ratio)
{
  // Keeps both sides of a split visible: 0 becomes 0.05 and 1.2 becomes 0.95.
  return std::clamp(ratio, 0.05f, 0.95f);
}

} // namespace

PageLayout::PageLayout(const QString & descriptorId)
  : m_DescriptorId(descriptorId)
{
}

void PageLayout::AddView(const QString & viewId, int relationship, float ratio, const QString & refId)
{
  Entry entry;
  entry.viewId = viewId;
  entry.relationship = relationship;
  entry.ratio = ClampRatio(ratio);
  entry.refId = refId;
  Append(entry);
}

void PageLayout::AddStandaloneView(const QString & viewId, bool showTitle, int relationship, float ratio,
                                   const QString & refId)
{
  AddView(viewId, relationship, ratio, refId);
  // When AddView refused a duplicate, the last entry can be a different view; the id check keeps
  // that one from becoming standalone.
  if (!m_Entries.isEmpty() && m_Entries.last().viewId == viewId)
  {
    m_Entries.last().standalone = true;
    m_Entries.last().showTitle = showTitle;
  }
}

IFolderLayout::Pointer PageLayout::CreateFolder(const QString & folderId, int relationship, float ratio,
                                                const QString & refId)
{
  Entry folder;
  folder.folderId = folderId;
  folder.relationship = relationship;
  folder.ratio = ClampRatio(ratio);
  folder.refId = refId;
  m_Folders << folder;
  return IFolderLayout::Pointer(new FolderLayout(this, folderId));
}

void PageLayout::AddToFolder(const QString & folderId, const QString & viewId)
{
  for (const Entry & folder : m_Folders)
  {
    if (folder.folderId == folderId)
    {
      // The copy gives the view the folder's relationship, ratio and reference along with its
      // folder id. An unknown folder id adds nothing.
      Entry entry = folder;
      entry.viewId = viewId;
      Append(entry);
      return;
    }
  }
}

void PageLayout::Append(Entry entry)
{
  if (GetViewIds().contains(entry.viewId))
  {
    LUM_WARN << "The perspective " << m_DescriptorId << " places the view " << entry.viewId << " twice.";
    return;
  }
  m_Entries << entry;
}

QStringList PageLayout::GetViewIds() const
{
  QStringList ids;
  for (const Entry & entry : m_Entries)
  {
    ids << entry.viewId;
  }
  return ids;
}

} // namespace sylv
