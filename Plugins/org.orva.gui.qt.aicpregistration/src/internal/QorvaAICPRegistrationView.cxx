/*
 * Runs a surface registration from a form without blocking the GUI thread. OnStartRegistration
 * copies the settings and both chosen surfaces into the shared context and starts its thread,
 * whose started signal runs the worker. The worker's finished signal brings control back to
 * OnRegistrationFinished on the GUI thread, which takes the outcome, stops the thread, writes the
 * report and moves the targets and the surface. m_Running stays true from the start until EndRun,
 * so the context is not rewritten while the worker reads it. CreateViewControls has to come before
 * all of this, since it makes the connections and moves the worker to its thread.
 */
#include "QorvaAICPRegistrationView.h"

#include "AICPRegistrationReport.h"
#include "RegistrationContext.h"
#include "UIWorker.h"

#include "QorvaMessageBox.h"
#include "lumlog.h"
#include "orvaNodePredicateDataType.h"
#include "orvaPointSet.h"
#include "orvaRenderingManager.h"

#include <QThread>

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <sstream>
#include <utility>
#include <vector>

const QString QorvaAICPRegistrationView::ViewId = QStringLiteral("org.orva.views.aicpregistration");

namespace
{

/** A modal box with the critical or warning icon and no parent; the text is shown as plain text. */
void ShowMessage(QMessageBox::Icon icon, const QString & text)
{
  QorvaMessageBox box(icon, QStringLiteral("AICP-Registration"), text, QMessageBox::Ok);
  // Failure texts come from exceptions and may hold characters such as "<", which automatic format
  // detection could take for markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

/** A surface holding a deep copy of `surface`'s polydata at time step 0 (empty when it has none). */
orva::Surface::Pointer CopyOf(orva::Surface * surface)
{
  // Created before the test, so the returned surface has a polydata object even when the input has
  // none.
  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  if (vtkPolyData * input = surface->GetVtkPolyData(0))
  {
    polyData->DeepCopy(input);
  }
  orva::Surface::Pointer copy = orva::Surface::New();
  copy->SetVtkPolyData(polyData);
  return copy;
}

// Null for a missing node, for a node without data and for data of another type. The pointer is
// borrowed from the node, so the caller must not delete it.
orva::PointSet * PointSetOf(const orva::DataNode::Pointer & node)
{
  return node ? dynamic_cast<orva::PointSet *>(node->GetData()) : nullptr;
}

void RequestUpdateOfAllRenderWindows()
{
  orva::RenderingManager::GetInstance()->RequestUpdateAll(orva::RenderingManager::REQUEST_UPDATE_ALL);
}

} // namespace

// The context is created here, so its thread and worker already exist when CreateViewControls
// connects them.
QorvaAICPRegistrationView::QorvaAICPRegistrationView()
  : m_Context(new RegistrationContext())
{
}

// Defaulted here because deleting m_Context needs the complete RegistrationContext, which the
// header only declares. That deletion is also what waits for a running registration.
QorvaAICPRegistrationView::~QorvaAICPRegistrationView() = default;

void QorvaAICPRegistrationView::CreateViewControls(QWidget * parent)
{
  m_Controls.setupUi(parent);

  // The clicked signal comes from a click and not from setChecked, so the handlers do not run
  // during setup; the matching start state is set by hand at the end of this method.
  connect(m_Controls.m_EnableTreCalculation, &QCheckBox::clicked, this, &QorvaAICPRegistrationView::OnEnableTreCalculation);
  connect(m_Controls.m_RegisterSurfaceButton, &QPushButton::clicked, this, &QorvaAICPRegistrationView::OnStartRegistration);
  connect(m_Controls.m_EnableTrimming, &QCheckBox::clicked, this, &QorvaAICPRegistrationView::OnEnableTrimming);
  // The connection type is automatic and is settled when the signal is emitted, so connecting
  // before moveToThread is fine. RegistrationFinished is emitted on the worker thread and is
  // therefore queued to the GUI thread, where widgets and data nodes may be touched.
  connect(m_Context->worker.get(), &UIWorker::RegistrationFinished, this,
          &QorvaAICPRegistrationView::OnRegistrationFinished);
  connect(m_Context->thread.get(), &QThread::started, m_Context->worker.get(), &UIWorker::RegistrationThreadFunc);
  // From here on the worker's slot runs on the context's thread. Qt moves only objects without a
  // parent, so the worker must not be given one.
  m_Context->worker->moveToThread(m_Context->thread.get());

  m_Controls.m_MovingSurfaceComboBox->setToolTip(QStringLiteral("Set the moving surface of the A-ICP algorithm"));
  m_Controls.m_FixedSurfaceComboBox->setToolTip(QStringLiteral("Set the fixed surface of the A-ICP algorithm"));
  m_Controls.m_ThresholdSpinbox->setToolTip(QStringLiteral("Set the threshold to wich the algorithm will converge."));
  m_Controls.m_MaxIterationsSpinbox->setToolTip(QStringLiteral("The maximum number of iterations used by the algorithm."));
  m_Controls.m_SearchRadius->setToolTip(
    QStringLiteral("Set the search radius in mm for the calculation of the correspondences."));
  m_Controls.m_RegisterSurfaceButton->setToolTip(QStringLiteral("Start the registration."));
  m_Controls.m_EnableTrimming->setToolTip(QStringLiteral("Enables the trimmed version of the algorithm."));
  m_Controls.m_TrimmFactorSpinbox->setToolTip(
    QStringLiteral("Set teh overlapping part of the surface in %. The valid range is between 0 and 1."));
  m_Controls.m_MovingTargets->setToolTip(QStringLiteral("Select the targets for the moving surface."));
  m_Controls.m_FixedTargets->setToolTip(QStringLiteral("Select the targets for the fixed surface."));

  orva::DataStorage::Pointer storage = this->GetDataStorage();
  orva::NodePredicateDataType::Pointer surfaces = orva::NodePredicateDataType::New("Surface");
  orva::NodePredicateDataType::Pointer pointSets = orva::NodePredicateDataType::New("PointSet");
  for (QorvaDataStorageComboBox * box : { m_Controls.m_FixedSurfaceComboBox, m_Controls.m_MovingSurfaceComboBox })
  {
    box->SetDataStorage(storage);
    box->SetPredicate(surfaces);
  }
  for (QorvaDataStorageComboBox * box : { m_Controls.m_MovingTargets, m_Controls.m_FixedTargets })
  {
    box->SetDataStorage(storage);
    box->SetPredicate(pointSets);
  }

  // Both checkboxes start unticked in the form, so the fields that depend on them start disabled.
  m_Controls.m_TargetSelectFrame->setEnabled(false);
  m_Controls.m_TrimmFactorLabel->setEnabled(false);
  m_Controls.m_TrimmFactorSpinbox->setEnabled(false);
}

void QorvaAICPRegistrationView::SetFocus() {}

// Enabling or disabling the frame does the same for the target boxes and labels inside it.
void QorvaAICPRegistrationView::OnEnableTreCalculation()
{
  m_Controls.m_TargetSelectFrame->setEnabled(m_Controls.m_EnableTreCalculation->isChecked());
}

// Disabling the field keeps its value, so ticking the box again brings the old factor back.
// OnStartRegistration looks at the checkbox, not at whether the field is enabled.
void QorvaAICPRegistrationView::OnEnableTrimming()
{
  const bool trimming = m_Controls.m_EnableTrimming->isChecked();
  m_Controls.m_TrimmFactorLabel->setEnabled(trimming);
  m_Controls.m_TrimmFactorSpinbox->setEnabled(trimming);
}

// Tells the user itself what is missing, so the caller only has to return on false. It tests just
// that nodes are selected; whether they hold surfaces is found out by the casts in
// OnStartRegistration.
bool QorvaAICPRegistrationView::CheckInput()
{
  if (!m_Controls.m_MovingSurfaceComboBox->GetSelectedNode() || !m_Controls.m_FixedSurfaceComboBox->GetSelectedNode())
  {
    LUM_ERROR << "No Surfaces selected.";
    ShowMessage(QMessageBox::Critical, QStringLiteral("No Surfaces selected."));
    return false;
  }
  // Targets matter only when TRE is ticked: with the box off the input passes with no targets,
  // with the box on and only one of the two chosen it falls through to the message.
  if (!m_Controls.m_EnableTreCalculation->isChecked() ||
      (m_Controls.m_MovingTargets->GetSelectedNode() && m_Controls.m_FixedTargets->GetSelectedNode()))
  {
    return true;
  }
  ShowMessage(QMessageBox::Critical, QStringLiteral("TRE calculation is enabled, but no target points are selected."));
  return false;
}

void QorvaAICPRegistrationView::OnStartRegistration()
{
  // The button is disabled while a run goes on; nothing else may change the context then.
  if (m_Running)
  {
    return;
  }
  // The settings are stored before the input is checked. A rejected start leaves them in the
  // context, which does no harm because each start writes all four again.
  RegistrationContext & context = *m_Context;
  context.threshold = m_Controls.m_ThresholdSpinbox->value();
  context.maximumIterations = m_Controls.m_MaxIterationsSpinbox->value();
  context.searchRadius = m_Controls.m_SearchRadius->value();
  // An unticked box passes 0.0 whatever the field shows: with 0.5 in the disabled field the run
  // still gets 0.0.
  context.trimFactor = m_Controls.m_EnableTrimming->isChecked() ? m_Controls.m_TrimmFactorSpinbox->value() : 0.0;

  if (!this->CheckInput())
  {
    return;
  }
  orva::DataNode::Pointer movingNode = m_Controls.m_MovingSurfaceComboBox->GetSelectedNode();
  orva::DataNode::Pointer fixedNode = m_Controls.m_FixedSurfaceComboBox->GetSelectedNode();
  // The cast gives null for a node without data or with data of another type. The context's smart
  // pointers keep both surfaces alive until the run ends, even if their nodes leave the storage
  // meanwhile.
  context.movingSurface = dynamic_cast<orva::Surface *>(movingNode->GetData());
  context.fixedSurface = dynamic_cast<orva::Surface *>(fixedNode->GetData());
  if (!context.movingSurface || !context.fixedSurface)
  {
    LUM_ERROR << "Input surfaces are NULL.";
    ShowMessage(QMessageBox::Critical, QStringLiteral("Input surfaces are NULL."));
    return;
  }

  context.movingInput = CopyOf(context.movingSurface);
  context.fixedInput = CopyOf(context.fixedSurface);
  // Set before the thread starts. The button can be disabled after Start because the finished
  // signal is queued: OnRegistrationFinished cannot run before control is back in the GUI event
  // loop.
  m_Running = true;
  context.Start();
  m_Controls.m_RegisterSurfaceButton->setEnabled(false);
  RequestUpdateOfAllRenderWindows();
}

void QorvaAICPRegistrationView::OnRegistrationFinished()
{
  const RegistrationOutcome outcome = m_Context->TakeOutcome();
  // The thread's event loop goes on after the worker's slot returns. Without quit, the wait at the
  // beginning of the next Start would never end.
  m_Context->thread->quit();

  if (!outcome.failure.isEmpty())
  {
    LUM_ERROR << "The registration failed: " << outcome.failure;
    m_Controls.m_TextEdit->clear();
    // Comes before the message box, whose exec blocks until it is closed: the view is idle and
    // RegistrationEnded has been emitted by the time the user reads the message. No node data has
    // been changed on this path.
    this->EndRun();
    ShowMessage(QMessageBox::Critical, QStringLiteral("The registration failed:\n%1").arg(outcome.failure));
    return;
  }

  std::ostringstream transform;
  transform << "Rotation: \n" << outcome.rotation << "Translation: " << outcome.translation;
  LUM_INFO << transform.str();
  LUM_INFO << "FRE: " << outcome.fre;

  QString problem;
  // An empty result has two meanings: with an empty problem no TRE was asked for or possible with
  // the current choice, otherwise the computation failed. The report shows N/A for both.
  const std::optional<double> tre = this->ComputeTreAndMoveTargets(outcome, problem);

  m_Controls.m_TextEdit->clear();
  m_Controls.m_TextEdit->append(
    AICPRegistrationReport(outcome.iterations, outcome.fre, tre, outcome.rotation, outcome.translation));

  // Done also when the TRE failed: the transform itself is valid, so the surface still moves, and
  // the warning follows once the view is idle.
  this->MoveMovingSurface(outcome);
  this->EndRun();
  if (!problem.isEmpty())
  {
    ShowMessage(QMessageBox::Warning, problem);
  }
}

std::optional<double> QorvaAICPRegistrationView::ComputeTreAndMoveTargets(const RegistrationOutcome & outcome,
                                                                          QString & problem)
{
  // The target boxes and the checkbox are read now, at the end of the run, not taken from its
  // start. They may have changed meanwhile, so they are tested again here.
  orva::PointSet * movingTargets = PointSetOf(m_Controls.m_MovingTargets->GetSelectedNode());
  orva::PointSet * fixedTargets = PointSetOf(m_Controls.m_FixedTargets->GetSelectedNode());
  if (!m_Controls.m_EnableTreCalculation->isChecked() || !movingTargets || !fixedTargets)
  {
    return std::nullopt;
  }
  double tre = 0.0;
  try
  {
    // Has to come before the points are moved: the transform is passed along with the unmoved
    // targets, and points moved first would get it twice.
    tre = orva::AnisotropicRegistrationCommon::ComputeTargetRegistrationError(movingTargets, fixedTargets, outcome.rotation,
                                                                              outcome.translation);
  }
  catch (const itk::ExceptionObject & exception)
  {
    LUM_WARN << "No TRE: " << exception.GetDescription();
    // The exception leaves before the loop that moves the points, so the statement that no target
    // was moved holds.
    problem = QStringLiteral("The TRE could not be computed; no target was moved:\n%1")
                .arg(QString::fromStdString(exception.GetDescription()));
    return std::nullopt;
  }
  LUM_INFO << "TRE: " << tre;

  // The fixed targets never move, also when the same point set was chosen for both.
  if (movingTargets == fixedTargets)
  {
    LUM_WARN << "The moving and the fixed targets are the same point set; it stays where it is.";
    // The data pointers were compared, not the nodes, so two nodes sharing one point set are
    // caught as well. The TRE is still reported.
    return tre;
  }
  // Every point, whatever its id (ids need not run from 0 without gaps).
  std::vector<std::pair<orva::PointSet::PointIdentifier, orva::Point3D>> points(movingTargets->Begin(0),
                                                                                movingTargets->End(0));
  // Iterates over the copied list, so SetPoint can change the point set without disturbing the
  // iteration.
  for (const auto & [id, point] : points)
  {
    // Rotation first, then translation: with the identity and a translation of (1, 2, 3), the
    // point (10, 0, 0) goes to (11, 2, 3).
    movingTargets->SetPoint(id, outcome.rotation * point + outcome.translation, 0);
  }
  return tre;
}

// Moves the node's own surface, not the cleaned copy the worker used, so its points and cells keep
// their number and order. The surface comes from the context, so a selection changed during the
// run has no effect.
void QorvaAICPRegistrationView::MoveMovingSurface(const RegistrationOutcome & outcome)
{
  vtkPolyData * polyData = m_Context->movingSurface->GetVtkPolyData(0);
  if (polyData == nullptr || polyData->GetPoints() == nullptr)
  {
    return;
  }
  // Source and destination are the same vtkPoints, so the points are overwritten in place.
  orva::AnisotropicRegistrationCommon::TransformPoints(polyData->GetPoints(), polyData->GetPoints(), outcome.rotation,
                                                       outcome.translation);
  // Raises the modification time, by which VTK filters and mappers notice that the geometry has
  // changed.
  polyData->Modified();
}

void QorvaAICPRegistrationView::EndRun()
{
  // The flag is cleared and the button enabled before the signal goes out, so a slot connected to
  // RegistrationEnded can start the next run at once.
  m_Running = false;
  m_Controls.m_RegisterSurfaceButton->setEnabled(true);
  RequestUpdateOfAllRenderWindows();
  emit RegistrationEnded();
}
