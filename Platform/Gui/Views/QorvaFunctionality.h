#ifndef QorvaFunctionality_h
#define QorvaFunctionality_h

#include "QorvaAbstractView.h"
#include "sylvIWorkbenchPage.h"

#include <QList>

#include <memory>

/** The older base of views, for views written against the standard multi-widget (the four render
 *  windows of the editor area): a QorvaAbstractView whose hooks come in the older form. A view
 *  builds its widgets in CreateViewControls and overrides what it needs:
 *  - OnSelectionChanged(nodes): the data manager's selection changed (nodes in selection order);
 *  - StdMultiWidgetAvailable(part) when the render window part opens (or is open when the view is
 *    built), StdMultiWidgetClosed(part) when it closes, StdMultiWidgetNotAvailable() when none is
 *    left (or none is open when the view is built);
 *  - Activated() and Deactivated() when the view becomes, or stops being, the page's active part;
 *  - Visible() and Hidden() when the view's widgets are shown or hidden (a tab brought to the
 *    front or put behind another);
 *  - ClosePart() when the view is closed, before it goes;
 *  - NodeAdded, NodeChanged, NodeRemoved, DataStorageChanged and OnPreferencesChanged as in
 *    QorvaAbstractView.
 *  SetFocus gives the focus to the first widget of the view that takes it. */
class QorvaFunctionality : public QorvaAbstractView
{
  Q_OBJECT

public:
  sylvObjectMacro(QorvaFunctionality)

    ~QorvaFunctionality() override;

  void Init(const sylv::IViewSite::Pointer & site,
            const sylv::IMemento::Pointer & memento = sylv::IMemento::Pointer()) override;
  /** Builds the view (CreateViewControls), then tells it whether the render windows are there. */
  void CreatePartControl(QWidget * parent) override;
  void SetFocus() override;

  /** Whether the view is the page's active part, and whether its widgets are shown. */
  bool IsActivated() const { return m_Activated; }
  bool IsVisible() const { return m_Visible; }
  /** Whether the view wants to be the only one of its kind at work (true unless overridden). */
  virtual bool IsExclusiveFunctionality() const;

protected:
  QorvaFunctionality();

  virtual void ClosePart();
  virtual void OnSelectionChanged(const QList<orva::DataNode::Pointer> & nodes);
  virtual void StdMultiWidgetAvailable(orva::IRenderWindowPart & part);
  virtual void StdMultiWidgetClosed(orva::IRenderWindowPart & part);
  virtual void StdMultiWidgetNotAvailable();
  virtual void Activated();
  virtual void Deactivated();
  virtual void Visible();
  virtual void Hidden();

  bool eventFilter(QObject * watched, QEvent * event) override;

private:
  void OnSelectionChanged(sylv::IWorkbenchPart::Pointer part, const QList<orva::DataNode::Pointer> & nodes) final;
  void PartOpened(const sylv::IWorkbenchPart::Pointer & part);
  void PartClosed(const sylv::IWorkbenchPart::Pointer & part);
  void PartActivated(const sylv::IWorkbenchPart::Pointer & part);

  sylv::IWorkbenchPage::Pointer m_Page;
  QWidget * m_Parent = nullptr;
  bool m_Activated = false;
  bool m_Visible = false;
};

#endif
