#ifndef sylvIWorkbenchPage_h
#define sylvIWorkbenchPage_h

#include "sylvIEditorReference.h"
#include "sylvIPerspectiveDescriptor.h"
#include "sylvIViewPart.h"
#include "sylvIWorkbenchWindow.h"

namespace sylv
{

/** The content of a workbench window: the views (docks) and editors (editor area) of the
 *  perspective it shows. Views are made by id from the view registry, once per page. */
class IWorkbenchPage : public virtual Object
{
public:
  sylvObjectMacro(sylv::IWorkbenchPage)

    /** Flags of FindEditors. */
    enum MatchFlags {
      MATCH_NONE = 0,
      MATCH_INPUT = 1,
      MATCH_ID = 2
    };

  virtual IWorkbenchWindow::Pointer GetWorkbenchWindow() const = 0;

  /** Shows the view of that id (made when it is not open yet), activates it and returns it; null,
   *  with a warning in the log, when the id is unknown or the view cannot be made. */
  virtual IViewPart::Pointer ShowView(const QString & viewId) = 0;
  /** The open view of that id, or null. */
  virtual IViewPart::Pointer FindView(const QString & viewId) const = 0;
  /** The views of the current perspective, in the order they were opened. */
  virtual QList<IViewPart::Pointer> GetViews() const = 0;
  /** Removes the view from the perspective; it is destroyed unless another open perspective of
   *  the page shows it. */
  virtual void HideView(const IViewPart::Pointer & view) = 0;
  virtual bool IsPartVisible(const IWorkbenchPart::Pointer & part) const = 0;
  /** Brings the part to the front and gives it the focus. */
  virtual void Activate(const IWorkbenchPart::Pointer & part) = 0;
  virtual void BringToTop(const IWorkbenchPart::Pointer & part) = 0;
  virtual IWorkbenchPart::Pointer GetActivePart() const = 0;

  virtual IPerspectiveDescriptor::Pointer GetPerspective() const = 0;
  /** Shows the perspective: a perspective shown before comes back as the user left it, a new one
   *  is laid out by its factory. */
  virtual void SetPerspective(const IPerspectiveDescriptor::Pointer & perspective) = 0;
  virtual QList<IPerspectiveDescriptor::Pointer> GetOpenPerspectives() const = 0;
  /** Lays the current perspective out again from its factory. */
  virtual void ResetPerspective() = 0;
  /** Closes an open perspective; the page then shows the perspective opened before it, or (when
   *  it was the last and `closePage` is true) nothing. */
  virtual void ClosePerspective(const IPerspectiveDescriptor::Pointer & perspective, bool saveParts, bool closePage) = 0;

  /** Opens an editor of that id on the input (or activates the one open already) in the editor
   *  area; null, with a warning, when the editor id is unknown. */
  virtual IEditorPart::Pointer OpenEditor(const IEditorInput::Pointer & input, const QString & editorId,
                                          bool activate = true) = 0;
  /** The open editors that match: MATCH_INPUT compares the inputs (operator==), MATCH_ID the
   *  editor ids; MATCH_NONE matches nothing. */
  virtual QList<IEditorReference::Pointer> FindEditors(const IEditorInput::Pointer & input, const QString & editorId,
                                                       int matchFlags) const = 0;
  virtual QList<IEditorReference::Pointer> GetEditorReferences() const = 0;
  /** The editor in front in the editor area, or null. */
  virtual IEditorPart::Pointer GetActiveEditor() const = 0;
  virtual bool CloseEditor(const IEditorPart::Pointer & editor, bool save) = 0;
  virtual bool IsEditorAreaVisible() const = 0;

  /** Sent after a view or editor was made and built, before one is destroyed, and when one is
   *  activated. */
  Message1<const IWorkbenchPart::Pointer &> PartOpened;
  Message1<const IWorkbenchPart::Pointer &> PartClosed;
  Message1<const IWorkbenchPart::Pointer &> PartActivated;
};

} // namespace sylv

#endif
