#include "RegistrationContext.h"

#include "UIWorker.h"

#include <QThread>

#include <vtkCleanPolyData.h>

RegistrationContext::RegistrationContext()
  : thread(new QThread())
  , worker(new UIWorker())
  , registration(orva::AnisotropicIterativeClosestPointRegistration::New())
  , covarianceCalculator(orva::CovarianceMatrixCalculator::New())
  , cleaner(vtkSmartPointer<vtkCleanPolyData>::New())
{
}

RegistrationContext::~RegistrationContext()
{
  // A QThread must not be destroyed while it runs: a registration in progress is waited for (it
  // cannot be interrupted), a thread leaving its event loop after a run is let go.
  thread->quit();
  thread->wait();
  std::lock_guard<std::mutex> lock(m_OutcomeMutex); // orders the worker's last writes before the teardown
  worker.reset();
  thread.reset();
}

void RegistrationContext::Start()
{
  thread->wait();
  worker->SetContext(this);
  thread->start();
}

void RegistrationContext::Publish(const RegistrationOutcome & outcome)
{
  std::lock_guard<std::mutex> lock(m_OutcomeMutex);
  m_Outcome = outcome;
}

RegistrationOutcome RegistrationContext::TakeOutcome()
{
  std::lock_guard<std::mutex> lock(m_OutcomeMutex);
  return m_Outcome;
}
