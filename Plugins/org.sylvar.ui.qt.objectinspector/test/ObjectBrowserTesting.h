#ifndef ObjectBrowserTesting_h
#define ObjectBrowserTesting_h

// Objects of classes of the tests' own, and finding their rows in the object browser's models.

#include "sylvObject.h"
#include "sylvQtObjectTableModel.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QStringList>

namespace objectbrowser::testing
{

/** Declares a class of objects that only the test naming it makes. */
#define OBJECT_BROWSER_PROBE(Name)                                                                                          \
  class Name : public sylv::Object                                                                                          \
  {                                                                                                                         \
  public:                                                                                                                   \
    sylvObjectMacro(Name) sylvNewMacro(Name)                                                                                \
  };

/** The class row of that name among the top-level rows, or an invalid index. */
inline QModelIndex ClassRow(const QAbstractItemModel & model, const QString & className)
{
  for (int row = 0; row < model.rowCount(); ++row)
  {
    const QModelIndex index = model.index(row, 0);
    if (index.data(sylv::QtObjectTableModel::ClassNameRole).toString() == className)
    {
      return index;
    }
  }
  return QModelIndex();
}

/** The display texts of a row's children (column 0). */
inline QStringList ChildTexts(const QAbstractItemModel & model, const QModelIndex & parent)
{
  QStringList texts;
  for (int row = 0; row < model.rowCount(parent); ++row)
  {
    texts << model.index(row, 0, parent).data().toString();
  }
  return texts;
}

/** What the model's timer and event loop would do next, at once: hands it what other threads told
 *  it, and shows the instances made since the last update. */
inline void ShowNews(sylv::QtObjectTableModel & model)
{
  QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
  model.UpdatePendingData();
}

} // namespace objectbrowser::testing

#endif
