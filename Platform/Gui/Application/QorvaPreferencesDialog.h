#ifndef QorvaPreferencesDialog_h
#define QorvaPreferencesDialog_h

#include "sylvPreferencePageRegistry.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QLabel;

/** The workbench's preferences dialog: the pages contributed by the started plug-ins (point
 *  "org.sylvar.ui.preferencePages") in a tree (a page's `category` names its parent page), a
 *  search field that keeps the pages whose name or keywords contain the text, and the page shown
 *  at the right. Pages are made when first shown. OK calls PerformOk of every page made (a page
 *  that answers false keeps the dialog open) and flushes the preferences, so that views see the
 *  change; Cancel calls PerformCancel. To open it at a page: construct it (with the active window
 *  as parent), SetSelectedPage(id), exec(); exec runs through orva::ModalDialogs, so tests can
 *  answer it. */
class QorvaPreferencesDialog : public QDialog
{
  Q_OBJECT

public:
  explicit QorvaPreferencesDialog(QWidget * parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~QorvaPreferencesDialog() override;

  /** Shows the page of that id (the first page when there is none). */
  void SetSelectedPage(const QString & id);
  QString GetSelectedPageId() const;
  /** The page of that id once it has been made, else null. */
  sylv::IQtPreferencePage::Pointer GetPage(const QString & id) const;
  /** The ids of the pages the search keeps, in tree order. */
  QStringList GetVisiblePageIds() const;
  void SetFilter(const QString & text);

  /** Runs the dialog modally through orva::ModalDialogs. */
  int exec() override;
  void accept() override;
  void reject() override;

private:
  struct Page;

  void ShowItem(QTreeWidgetItem * item);
  QTreeWidgetItem * FindItem(const QString & id) const;

  std::unique_ptr<sylv::PreferencePageRegistry> m_Registry;
  QLineEdit * m_Filter;
  QTreeWidget * m_Tree;
  QLabel * m_Title;
  QStackedWidget * m_Stack;
  std::vector<std::unique_ptr<Page>> m_Pages;
};

#endif
