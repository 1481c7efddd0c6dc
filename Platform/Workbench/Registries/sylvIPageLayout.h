#ifndef sylvIPageLayout_h
#define sylvIPageLayout_h

#include "sylvObject.h"

namespace sylv
{

/** A group of views shown as tabs in one place of the window (IPageLayout::CreateFolder). */
class IFolderLayout : public virtual Object
{
public:
  sylvObjectMacro(sylv::IFolderLayout)

    virtual void AddView(const QString & viewId) = 0;
};

/** The initial layout of a perspective, filled by its factory: which views the window shows
 *  around the editor area, where, and whether the editor area is shown. Positions are relative to
 *  the editor area or to a view placed before (the new view goes beside it, splitting its place
 *  by `ratio`). */
class IPageLayout : public virtual Object
{
public:
  sylvObjectMacro(sylv::IPageLayout)

    /** The id that names the editor area as a reference. */
    static constexpr const char * ID_EDITOR_AREA = "org.sylvar.ui.editors";

  enum Relationship
  {
    LEFT = 1,
    RIGHT = 2,
    TOP = 3,
    BOTTOM = 4
  };

  virtual QString GetEditorArea() const = 0;
  virtual QString GetDescriptorId() const = 0;

  /** Shows a view at `relationship` of `refId` (the editor area or a view already placed); the
   *  view takes `ratio` (0.05 to 0.95) of the place. */
  virtual void AddView(const QString & viewId, int relationship, float ratio, const QString & refId) = 0;
  /** As AddView, for a view shown alone in its place, optionally without a title. */
  virtual void AddStandaloneView(const QString & viewId, bool showTitle, int relationship, float ratio,
                                 const QString & refId) = 0;
  /** A place for several views shown as tabs. */
  virtual IFolderLayout::Pointer CreateFolder(const QString & folderId, int relationship, float ratio,
                                              const QString & refId) = 0;

  virtual void SetEditorAreaVisible(bool visible) = 0;
  virtual bool IsEditorAreaVisible() const = 0;
  /** A fixed perspective's views cannot be closed or moved by the user. */
  virtual void SetFixed(bool fixed) = 0;
  virtual bool IsFixed() const = 0;
};

} // namespace sylv

#endif
