#ifndef RegistrationContext_h
#define RegistrationContext_h

#include "orvaAnisotropicIterativeClosestPointRegistration.h"
#include "orvaCovarianceMatrixCalculator.h"
#include "orvaSurface.h"

#include <QString>

#include <vtkSmartPointer.h>

#include <memory>
#include <mutex>

class QThread;
class UIWorker;
class vtkCleanPolyData;

/** What one registration run produced: the transform and its error, or why it failed. */
struct RegistrationOutcome
{
  orva::AnisotropicRegistrationCommon::Rotation rotation;
  orva::AnisotropicRegistrationCommon::Translation translation;
  double fre = 0.0;
  int iterations = 0;
  /** Empty after a successful run. */
  QString failure;
};

/** Everything a registration view's runs share, one per view. The view (GUI thread) writes the
 *  parameters and the inputs before it starts the thread; the worker thread then works on the
 *  input copies, the calculator, the cleaner and the registration alone, and hands its outcome
 *  back through Publish/TakeOutcome. The surfaces of the data nodes are touched on the GUI thread
 *  only. */
struct RegistrationContext
{
  RegistrationContext();
  /** Waits for the worker thread to end (a run in progress is finished first), then deletes the
   *  worker and the thread. */
  ~RegistrationContext();
  RegistrationContext(const RegistrationContext &) = delete;
  RegistrationContext & operator=(const RegistrationContext &) = delete;

  /** Starts a run of the worker on the inputs and parameters set: waits first for the thread of
   *  the previous run, which may still be leaving its event loop (a start on a running thread
   *  would start nothing), then points the worker at this context and starts the thread. */
  void Start();

  /** Called by the worker at the end of a run. */
  void Publish(const RegistrationOutcome & outcome);
  /** The outcome of the last run, taken by the GUI thread once the run has finished. */
  RegistrationOutcome TakeOutcome();

  std::unique_ptr<QThread> thread;
  std::unique_ptr<UIWorker> worker;
  double threshold = 0.0;
  double maximumIterations = 0.0;
  double trimFactor = 0.0;
  double searchRadius = 0.0;
  orva::AnisotropicIterativeClosestPointRegistration::Pointer registration;
  orva::CovarianceMatrixCalculator::Pointer covarianceCalculator;
  vtkSmartPointer<vtkCleanPolyData> cleaner;
  /** The data of the chosen nodes; the moving one is moved into place at the end of a run. */
  orva::Surface::Pointer movingSurface;
  orva::Surface::Pointer fixedSurface;
  /** Copies of both inputs made on the GUI thread at the start, so that the worker never reads
   *  data that the render windows (or anyone else) may use meanwhile. */
  orva::Surface::Pointer movingInput;
  orva::Surface::Pointer fixedInput;

private:
  std::mutex m_OutcomeMutex;
  RegistrationOutcome m_Outcome;
};

#endif
