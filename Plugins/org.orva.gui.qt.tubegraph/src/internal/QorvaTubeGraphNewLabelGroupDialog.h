#ifndef QorvaTubeGraphNewLabelGroupDialog_h
#define QorvaTubeGraphNewLabelGroupDialog_h

#include "orvaTubeGraphProperty.h"

#include <QDialog>
#include <QList>

#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpacerItem;
class QTreeWidget;
class QVBoxLayout;

namespace orva
{
class TubeGraphDefaultLabelGroups;
}

/** Makes a label group for a tube graph. The first page offers two ways, and the dialog goes on
 *  with the one the user takes (there is no way back):
 *  - "Create new label group": a name and labels typed in ("Undefined" first, in grey; the others
 *    get random colours; the order can be changed by dragging);
 *  - "Add standard label group": one of the built-in groups, chosen in a tree under "Liver" and
 *    "Lung".
 *  "Ok" accepts only with a group; missing input gets a red border and the dialog stays open. */
class QorvaTubeGraphNewLabelGroupDialog : public QDialog
{
  Q_OBJECT

public:
  using LabelGroup = orva::TubeGraphProperty::LabelGroup;

  explicit QorvaTubeGraphNewLabelGroupDialog(QWidget * parent = nullptr);
  ~QorvaTubeGraphNewLabelGroupDialog() override;

  /** Hands over the group made or chosen when "Ok" accepted the dialog (a copy of a standard
   *  group, never the dialog's own); null before, and after it was handed over once. */
  std::unique_ptr<LabelGroup> GetChosenGroup();

protected slots:
  void OnCreateNewLabelGroup();
  void OnAddStandardLabelGroup();
  void OnAddingLabel();
  void OnAddingNewLabelGroup();
  void OnAddingStandardLabelGroup();

private:
  /** Leaves the first page: removes the two choice buttons and the spacer, and takes the button
   *  row out of the main layout. */
  void LeaveFirstPage();
  /** Puts the button row back at the bottom, shows the page and "Ok", makes "Ok" run `slot` and
   *  sets the size of the page (400 x 200 where the content fits). */
  void FinishPage(const QList<QWidget *> & page, void (QorvaTubeGraphNewLabelGroupDialog::*slot)());

  std::unique_ptr<LabelGroup> m_ChosenGroup;
  std::unique_ptr<orva::TubeGraphDefaultLabelGroups> m_DefaultGroups;
  std::vector<LabelGroup *> m_LiverGroups;
  std::vector<LabelGroup *> m_LungGroups;

  QVBoxLayout * m_MainLayout;
  QHBoxLayout * m_ButtonRow;
  QSpacerItem * m_Spacer;
  QPushButton * m_CreateNewButton;
  QPushButton * m_AddStandardButton;
  QPushButton * m_OkButton;
  QPushButton * m_CancleButton;
  QLabel * m_InstructionLabel = nullptr;
  QLineEdit * m_GroupNameEdit = nullptr;
  QLabel * m_LabelNamePrompt = nullptr;
  QLineEdit * m_LabelNameEdit = nullptr;
  QPushButton * m_AddLabelButton = nullptr;
  QListWidget * m_LabelList = nullptr;
  QTreeWidget * m_StandardGroupTree = nullptr;
};

#endif
