/*
 * Carries out one registration on the worker thread, with the shared context as its source of
 * inputs and place for the result. Both surfaces are cleaned, one calculator yields the
 * covariances of the moving and then the fixed one, and the registration is configured with them
 * and run. Success and failure leave by the same way: the outcome is published first and the
 * finished signal is emitted after it.
 */
#include "UIWorker.h"

#include "RegistrationContext.h"

#include <vtkCleanPolyData.h>
#include <vtkPolyData.h>

#include <cmath>
#include <exception>

namespace
{

/** A new surface holding the cleaned copy of `input`'s polydata (merged duplicate points, no
 *  degenerate cells); the input is not changed. */
orva::Surface::Pointer CleanedCopy(vtkCleanPolyData * cleaner, orva::Surface * input)
{
  cleaner->SetInputData(input->GetVtkPolyData(0));
  cleaner->Update();
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  // The same cleaner serves both surfaces, and its next Update would overwrite this output, so the
  // result needs its own copy.
  copy->DeepCopy(cleaner->GetOutput());
  // Lets go of the input, so the cleaner does not hold on to the polydata between runs.
  cleaner->SetInputData(nullptr);
  orva::Surface::Pointer surface = orva::Surface::New();
  surface->SetVtkPolyData(copy);
  return surface;
}

} // namespace

void UIWorker::RegistrationThreadFunc()
{
  RegistrationContext & context = *m_Context;
  RegistrationOutcome outcome;
  try
  {
    orva::Surface::Pointer moving = CleanedCopy(context.cleaner, context.movingInput);
    orva::Surface::Pointer fixed = CleanedCopy(context.cleaner, context.fixedInput);

    orva::CovarianceMatrixCalculator & calculator = *context.covarianceCalculator;
    calculator.SetInputSurface(moving);
    calculator.ComputeCovarianceMatrices();
    // Held by value, because the calculator is run again for the fixed surface before the
    // registration uses this list.
    const orva::CovarianceMatrixCalculator::CovarianceMatrixList movingCovariances = calculator.GetCovarianceMatrices();
    const double movingVariance = calculator.GetMeanVariance();
    calculator.SetInputSurface(fixed);
    calculator.ComputeCovarianceMatrices();
    const orva::CovarianceMatrixCalculator::CovarianceMatrixList fixedCovariances = calculator.GetCovarianceMatrices();
    const double fixedVariance = calculator.GetMeanVariance();

    orva::AnisotropicIterativeClosestPointRegistration & registration = *context.registration;
    registration.SetMovingSurface(moving);
    registration.SetFixedSurface(fixed);
    registration.SetCovarianceMatricesMovingSurface(movingCovariances);
    registration.SetCovarianceMatricesFixedSurface(fixedCovariances);
    // The square root of the summed mean variances: 9 and 16 give 5.
    registration.SetFRENormalizationFactor(std::sqrt(movingVariance + fixedVariance));
    registration.SetMaxIterations(static_cast<int>(context.maximumIterations));
    registration.SetSearchRadius(context.searchRadius);
    registration.SetThreshold(context.threshold);
    registration.SetTrimFactor(context.trimFactor);
    registration.Update();

    // Read only after Update has returned, so a failed run publishes an FRE and an iteration count
    // of 0 next to its failure text.
    outcome.rotation = registration.GetRotation();
    outcome.translation = registration.GetTranslation();
    outcome.fre = registration.GetFRE();
    outcome.iterations = registration.GetNumberOfIterations();
  }
  catch (const itk::ExceptionObject & exception)
  {
    // This handler stands before the one for std::exception, the base class of ITK's exceptions,
    // which would otherwise catch them first.
    outcome.failure = QString::fromStdString(exception.GetDescription());
  }
  catch (const std::exception & exception)
  {
    outcome.failure = QString::fromLocal8Bit(exception.what());
  }
  catch (...)
  {
    // No exception may leave the slot: Qt does not carry it across the event loop, and the view
    // would never hear that the run had ended.
    outcome.failure = QStringLiteral("an unknown error");
  }
  context.Publish(outcome);
  emit RegistrationFinished();
}
