#ifndef orvaTransferFunction_h
#define orvaTransferFunction_h

#include <itkObject.h>
#include <itkObjectFactory.h>
#include <vtkSmartPointer.h>

#include <array>

class vtkColorTransferFunction;
class vtkPiecewiseFunction;

namespace orva
{

/** How scalar values become colour and opacity, for volume rendering and scalar colouring: a
 *  scalar opacity function, a gradient opacity function (over the magnitude of the scalars'
 *  gradient) and a colour function, all over the scalar range of the data they belong to.
 *
 *  The functions are VTK's, edited in place by the transfer-function widgets and read by the
 *  mappers; any change of them marks the transfer function modified (itk::ModifiedEvent), which
 *  reaches the nodes through their TransferFunctionProperty. */
class TransferFunction : public itk::Object
{
public:
  using Self = TransferFunction;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(TransferFunction, itk::Object);

  vtkPiecewiseFunction * GetScalarOpacityFunction() const;
  vtkPiecewiseFunction * GetGradientOpacityFunction() const;
  vtkColorTransferFunction * GetColorTransferFunction() const;

  /** The scalar range the functions are defined over (the data's; 0 to 1 until set). */
  void SetRange(double minimum, double maximum);
  std::array<double, 2> GetRange() const { return m_Range; }

  /** Starts over on a scalar range: colour from blue through white to red ("Cool to warm"),
   *  scalar opacity rising from 0 at the minimum to 1 at the maximum, gradient opacity 1
   *  everywhere. */
  void InitializeByRange(double minimum, double maximum);

  /** Copies the other's functions and range (the functions stay this one's own objects). */
  void CopyFrom(const TransferFunction & other);
  /** Whether both have the same range and the same points in all three functions. */
  bool HasSameFunctions(const TransferFunction & other) const;

protected:
  TransferFunction();
  ~TransferFunction() override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  vtkSmartPointer<vtkPiecewiseFunction> m_ScalarOpacity;
  vtkSmartPointer<vtkPiecewiseFunction> m_GradientOpacity;
  vtkSmartPointer<vtkColorTransferFunction> m_Color;
  std::array<double, 2> m_Range{ { 0.0, 1.0 } };
  std::array<unsigned long, 3> m_ObserverTags{};
};

} // namespace orva

#endif
