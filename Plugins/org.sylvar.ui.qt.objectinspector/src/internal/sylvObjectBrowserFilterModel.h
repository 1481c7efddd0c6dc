#ifndef sylvObjectBrowserFilterModel_h
#define sylvObjectBrowserFilterModel_h

#include <QSortFilterProxyModel>

namespace sylv
{

/** What the object browser shows of its object model: the classes whose names contain the filter
 *  text (any case), each with all its instances and smart pointers; with "breakpoints only", just
 *  the smart pointers that have a breakpoint, with their instances and classes. Sorts as the tree
 *  view asks. */
class ObjectBrowserFilterModel : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  QString ClassFilter() const { return m_ClassFilter; }
  bool BreakpointsOnly() const { return m_BreakpointsOnly; }

public slots:
  void SetClassFilter(const QString & text);
  void SetBreakpointsOnly(bool only);
  /** Breakpoints changed: filters anew when only those are shown. */
  void BreakpointsChanged();

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex & sourceParent) const override;

private:
  bool HasBreakpoint(const QModelIndex & sourceIndex) const;

  QString m_ClassFilter;
  bool m_BreakpointsOnly = false;
};

} // namespace sylv

#endif
