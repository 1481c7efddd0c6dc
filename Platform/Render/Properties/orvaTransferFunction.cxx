/*
 * Bundles three VTK functions and a scalar range into one ITK object and passes changes of the
 * functions on as its own modification. The constructor fills the functions and then observes
 * them, so later edits made directly on the VTK objects reach this object's observers through
 * Relay. The range is stored apart from the function nodes: SetRange alone moves no node, while
 * InitializeByRange rebuilds them all.
 */
#include "orvaTransferFunction.h"

#include "orvaTransferFunctionPresets.h"

#include <vtkCallbackCommand.h>
#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <vector>

namespace orva
{
namespace
{

// The client data is a plain pointer without a reference, so the observers have to be removed
// before the TransferFunction goes.
void Relay(vtkObject *, unsigned long, void * clientData, void *)
{
  static_cast<TransferFunction *>(clientData)->Modified();
}

// Flattens each node to position, value, midpoint and sharpness, so comparing two vectors also
// compares the curve's shape between the nodes.
std::vector<double> PiecewisePoints(vtkPiecewiseFunction * function)
{
  std::vector<double> points;
  for (int i = 0; i < function->GetSize(); ++i)
  {
    double node[4];
    function->GetNodeValue(i, node);
    points.insert(points.end(), node, node + 4);
  }
  return points;
}

std::vector<double> ColorPoints(vtkColorTransferFunction * function)
{
  std::vector<double> points;
  for (int i = 0; i < function->GetSize(); ++i)
  {
    double node[6];
    function->GetNodeValue(i, node);
    points.insert(points.end(), node, node + 6);
  }
  return points;
}

} // namespace

TransferFunction::TransferFunction()
  : m_ScalarOpacity(vtkSmartPointer<vtkPiecewiseFunction>::New())
  , m_GradientOpacity(vtkSmartPointer<vtkPiecewiseFunction>::New())
  , m_Color(vtkSmartPointer<vtkColorTransferFunction>::New())
{
  this->InitializeByRange(0.0, 1.0);
  // Observing starts after the initial fill, so that filling does not call Relay on an object
  // still being constructed.
  auto relay = vtkSmartPointer<vtkCallbackCommand>::New();
  relay->SetCallback(&Relay);
  relay->SetClientData(this);
  m_ObserverTags = { m_ScalarOpacity->AddObserver(vtkCommand::ModifiedEvent, relay),
                     m_GradientOpacity->AddObserver(vtkCommand::ModifiedEvent, relay),
                     m_Color->AddObserver(vtkCommand::ModifiedEvent, relay) };
}

TransferFunction::~TransferFunction()
{
  // Whoever took a reference through a getter can keep a function alive longer than this object; a
  // callback left on it would then use a dangling pointer.
  m_ScalarOpacity->RemoveObserver(m_ObserverTags[0]);
  m_GradientOpacity->RemoveObserver(m_ObserverTags[1]);
  m_Color->RemoveObserver(m_ObserverTags[2]);
}

vtkPiecewiseFunction * TransferFunction::GetScalarOpacityFunction() const
{
  return m_ScalarOpacity;
}

vtkPiecewiseFunction * TransferFunction::GetGradientOpacityFunction() const
{
  return m_GradientOpacity;
}

vtkColorTransferFunction * TransferFunction::GetColorTransferFunction() const
{
  return m_Color;
}

void TransferFunction::SetRange(double minimum, double maximum)
{
  // Bounds given the wrong way round are swapped (5, 2 becomes 2 to 5), which keeps m_Range[0] <=
  // m_Range[1], as std::clamp in ApplyThresholdOpacity requires.
  if (maximum < minimum)
  {
    std::swap(minimum, maximum);
  }
  if (m_Range[0] != minimum || m_Range[1] != maximum)
  {
    m_Range = { minimum, maximum };
    this->Modified();
  }
}

void TransferFunction::InitializeByRange(double minimum, double maximum)
{
  // The range has to be set first: ApplyColorPreset and the points below read it.
  this->SetRange(minimum, maximum);
  ApplyColorPreset(*this, "Cool to warm");
  m_ScalarOpacity->RemoveAllPoints();
  m_ScalarOpacity->AddPoint(m_Range[0], 0.0);
  m_ScalarOpacity->AddPoint(m_Range[1], 1.0);
  m_GradientOpacity->RemoveAllPoints();
  m_GradientOpacity->AddPoint(0.0, 1.0);
  // The second node lies at least 1 above the first, so the two stay distinct: a range of 0 to 0.5
  // gives nodes at 0 and 1, one of 100 to 500 gives 0 and 400.
  m_GradientOpacity->AddPoint(std::max(m_Range[1] - m_Range[0], 1.0), 1.0);
}

void TransferFunction::CopyFrom(const TransferFunction & other)
{
  if (&other == this)
  {
    return;
  }
  // Copying into the existing objects keeps the observers and the pointers handed out by the
  // getters valid.
  m_ScalarOpacity->DeepCopy(other.m_ScalarOpacity);
  m_GradientOpacity->DeepCopy(other.m_GradientOpacity);
  m_Color->DeepCopy(other.m_Color);
  this->SetRange(other.m_Range[0], other.m_Range[1]);
}

bool TransferFunction::HasSameFunctions(const TransferFunction & other) const
{
  return m_Range == other.m_Range && PiecewisePoints(m_ScalarOpacity) == PiecewisePoints(other.m_ScalarOpacity) &&
         PiecewisePoints(m_GradientOpacity) == PiecewisePoints(other.m_GradientOpacity) &&
         ColorPoints(m_Color) == ColorPoints(other.m_Color);
}

void TransferFunction::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Range: " << m_Range[0] << " to " << m_Range[1] << std::endl;
  os << indent << "Scalar opacity points: " << m_ScalarOpacity->GetSize() << std::endl;
  os << indent << "Gradient opacity points: " << m_GradientOpacity->GetSize() << std::endl;
  os << indent << "Colour points: " << m_Color->GetSize() << std::endl;
}

} // namespace orva
