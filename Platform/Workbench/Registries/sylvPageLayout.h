#ifndef sylvPageLayout_h
#define sylvPageLayout_h

#include "sylvIPageLayout.h"

#include <QList>

namespace sylv
{

/** The layout a perspective factory fills; the page applies its entries in order. */
class PageLayout : public IPageLayout
{
public:
  sylvObjectMacro(sylv::PageLayout)

    /** One view placed by the factory. `folderId` names the folder it was added to (empty for a
     *  view placed on its own); a folder's first view carries the folder's position. */
    struct Entry
  {
    QString viewId;
    QString folderId;
    int relationship = LEFT;
    float ratio = 0.5f;
    QString refId;
    bool standalone = false;
    bool showTitle = true;
  };

  explicit PageLayout(const QString & descriptorId);

  QString GetEditorArea() const override { return QString::fromLatin1(ID_EDITOR_AREA); }
  QString GetDescriptorId() const override { return m_DescriptorId; }
  void AddView(const QString & viewId, int relationship, float ratio, const QString & refId) override;
  void AddStandaloneView(const QString & viewId, bool showTitle, int relationship, float ratio,
                         const QString & refId) override;
  IFolderLayout::Pointer CreateFolder(const QString & folderId, int relationship, float ratio,
                                      const QString & refId) override;
  void SetEditorAreaVisible(bool visible) override { m_EditorAreaVisible = visible; }
  bool IsEditorAreaVisible() const override { return m_EditorAreaVisible; }
  void SetFixed(bool fixed) override { m_Fixed = fixed; }
  bool IsFixed() const override { return m_Fixed; }

  QList<Entry> GetEntries() const { return m_Entries; }
  QStringList GetViewIds() const;
  /** Adds a view to a folder made by CreateFolder. */
  void AddToFolder(const QString & folderId, const QString & viewId);

private:
  void Append(Entry entry);

  QString m_DescriptorId;
  QList<Entry> m_Entries;
  QList<Entry> m_Folders;
  bool m_EditorAreaVisible = true;
  bool m_Fixed = false;
};

} // namespace sylv

#endif
