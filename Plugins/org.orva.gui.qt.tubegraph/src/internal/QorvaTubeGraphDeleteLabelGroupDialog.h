#ifndef QorvaTubeGraphDeleteLabelGroupDialog_h
#define QorvaTubeGraphDeleteLabelGroupDialog_h

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

/** Asks which label groups to remove: a list of the groups' names in which the user selects
 *  any number; "Delete" accepts with the selected names, "Cancle" rejects. */
class QorvaTubeGraphDeleteLabelGroupDialog : public QDialog
{
  Q_OBJECT

public:
  explicit QorvaTubeGraphDeleteLabelGroupDialog(QWidget * parent = nullptr);

  /** Appends the names to the list, in order. */
  void SetGroupNames(const QStringList & names);
  /** The names selected when "Delete" was pressed, in list order. */
  QStringList GetChosenGroupNames() const { return m_ChosenGroupNames; }

protected slots:
  void OnDeleteLabelGroupClicked();

private:
  QLabel * m_MessageLabel;
  QListWidget * m_GroupList;
  QPushButton * m_DeleteButton;
  QPushButton * m_CancleButton;
  QStringList m_ChosenGroupNames;
};

#endif
