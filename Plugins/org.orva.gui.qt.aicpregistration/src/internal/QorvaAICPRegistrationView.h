#ifndef QorvaAICPRegistrationView_h
#define QorvaAICPRegistrationView_h

#include "QorvaAbstractView.h"

#include "ui_QorvaAICPRegistrationViewControls.h"

#include <memory>
#include <optional>

struct RegistrationContext;
struct RegistrationOutcome;

/** Registers one surface of the data storage (the moving surface X) rigidly onto another (the
 *  fixed surface Y) with the anisotropic ICP, optionally measures the target registration error on
 *  two point sets of corresponding targets, reports the result and moves the moving surface (and
 *  its targets) into place. The registration runs on the view's worker thread on copies of the
 *  inputs; the button stays disabled while it runs. A run that fails is reported in a message box
 *  and leaves the data as it was. */
class QorvaAICPRegistrationView : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  QorvaAICPRegistrationView();
  /** Waits for a registration in progress to end. */
  ~QorvaAICPRegistrationView() override;

  void CreateViewControls(QWidget * parent) override;
  void SetFocus() override;

signals:
  /** The view is idle again after a run (done or failed). */
  void RegistrationEnded();

protected slots:
  void OnStartRegistration();
  void OnEnableTreCalculation();
  void OnEnableTrimming();
  void OnRegistrationFinished();

private:
  bool CheckInput();
  /** Computes the TRE of the chosen targets and moves the moving targets; none when TRE is off or
   *  cannot be computed (the reason is told). */
  std::optional<double> ComputeTreAndMoveTargets(const RegistrationOutcome & outcome, QString & problem);
  void MoveMovingSurface(const RegistrationOutcome & outcome);
  /** Back to idle: the button enabled, the render windows updated, RegistrationEnded. */
  void EndRun();

  Ui::QorvaAICPRegistrationViewControls m_Controls;
  std::unique_ptr<RegistrationContext> m_Context;
  bool m_Running = false;
};

#endif
