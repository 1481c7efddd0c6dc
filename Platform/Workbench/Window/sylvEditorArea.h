#ifndef sylvEditorArea_h
#define sylvEditorArea_h

#include <QIcon>
#include <QWidget>

class QStackedLayout;
class QTabWidget;

namespace sylv
{

/** The centre of a workbench window: the editors of the page (the render windows) and an intro
 *  whose role is "editor", as tabs (the tab bar shows only with more than one). While nothing is
 *  open it shows a plain placeholder widget. */
class EditorArea : public QWidget
{
  Q_OBJECT

public:
  explicit EditorArea(QWidget * parent = nullptr);

  /** Adds a part's container as a tab (taking ownership of it); `closable` gives it a close button. */
  void AddPart(QWidget * container, const QString & title, const QIcon & icon, bool closable);
  /** Removes a container (which goes back to the caller, without parent). */
  void RemovePart(QWidget * container);
  void ShowPart(QWidget * container);
  bool Contains(const QWidget * container) const;
  /** The container in front, or null. */
  QWidget * CurrentPart() const;
  QWidget * GetPlaceholder() const { return m_Placeholder; }
  int GetPartCount() const;

signals:
  /** The user pressed the close button of a tab. */
  void CloseRequested(QWidget * container);

private:
  void UpdateFront();

  QStackedLayout * m_Layout;
  QWidget * m_Placeholder;
  QTabWidget * m_Tabs;
};

} // namespace sylv

#endif
