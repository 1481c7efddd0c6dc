#ifndef orvaStepper_h
#define orvaStepper_h

#include <itkObject.h>
#include <itkObjectFactory.h>

namespace orva
{

/** A position among a number of steps (slices, time steps, angles): 0 to GetSteps() - 1, or 0
 *  when there are no steps. Every change of position or count marks the stepper modified
 *  (itk::ModifiedEvent), which is how its controller learns of it. */
class Stepper : public itk::Object
{
public:
  using Self = Stepper;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(Stepper, itk::Object);

  unsigned int GetSteps() const { return m_Steps; }
  /** Sets the number of steps; the position is kept where it still fits, else moved to the last. */
  void SetSteps(unsigned int steps);

  unsigned int GetPos() const { return m_Pos; }
  /** Moves to `pos`, clamped to the steps there are. */
  void SetPos(unsigned int pos);

  /** One step forward or back (nothing at the ends). */
  void Next();
  void Previous();

protected:
  Stepper() = default;
  ~Stepper() override = default;

private:
  unsigned int m_Steps = 0;
  unsigned int m_Pos = 0;
};

} // namespace orva

#endif
