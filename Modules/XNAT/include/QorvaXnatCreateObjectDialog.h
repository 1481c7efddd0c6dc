#ifndef QorvaXnatCreateObjectDialog_h
#define QorvaXnatCreateObjectDialog_h

#include <QDialog>

#include <functional>

class QWidget;
class zorbXnatObject;

/** Asks for the properties of a new XNAT subject or experiment with the subject or experiment
 *  form in its CREATE_NEW mode (fields editable) and the buttons "Create" and "Cancel". "Create"
 *  accepts only a form with an id and, for an experiment, a session type, whose filled dates
 *  (birthdate, date: YYYY-MM-DD), time (hh:mm:ss or hh:mm) and numbers (height, weight) are of
 *  their kind, and that the label check (when one is set) does not refuse; otherwise a warning
 *  says what is wrong and the dialog stays open.
 *
 *  The new object (no parent, not saved) is the caller's: the dialog never deletes it, also when
 *  it is rejected. */
class QorvaXnatCreateObjectDialog : public QDialog
{
  Q_OBJECT

public:
  enum SpecificType
  {
    NEW_SUBJECT = 0,
    NEW_EXPERIMENT = 1
  };

  QorvaXnatCreateObjectDialog(SpecificType type, QWidget * parent = nullptr);
  ~QorvaXnatCreateObjectDialog() override;

  /** The new object, filled from the form by the last "Create". */
  zorbXnatObject * GetXnatObject();

  /** Asked on "Create" with the label entered: why it cannot be taken (such as one that the
   *  parent already holds on the server), or an empty text when it can. While it runs (it may
   *  wait for the server) the dialog takes no input, and a dialog closed meanwhile stays closed. */
  using LabelCheck = std::function<QString(const QString & label)>;
  void SetLabelCheck(LabelCheck check) { m_LabelCheck = std::move(check); }

  /** Runs the dialog modally through the workbench's road of modal dialogs. */
  int exec() override;
  void done(int result) override;

protected slots:
  void OnAcceptClicked();
  void OnCancelClicked();

private:
  SpecificType m_SpecificType;
  zorbXnatObject * m_NewXnatObject = nullptr;
  QWidget * m_InfoWidget = nullptr;
  LabelCheck m_LabelCheck;
  bool m_Checking = false;
  bool m_ClosedWhileChecking = false;
};

#endif
