#ifndef orvaPointSetDataInteractor_h
#define orvaPointSetDataInteractor_h

#include "orvaDataInteractor.h"

namespace orva
{

/** Adds points to the point set of its node: with the platform's files "PointSet.xml" and
 *  "PointSetConfig.xml" of the module "OrvaRender", Shift and a left click in a 2-D window add
 *  the world point under the mouse (on the shown slice) to time step 0, and the windows redraw.
 *
 *  Actions for state machines: "AddPoint". Conditions: "IsSliceWindow" (the event comes from a 2-D
 *  window and has a world position), "HasPointSet" (the node holds a point set). */
class PointSetDataInteractor : public DataInteractor
{
public:
  using Self = PointSetDataInteractor;
  using Superclass = DataInteractor;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(PointSetDataInteractor, DataInteractor);

protected:
  PointSetDataInteractor() = default;
  ~PointSetDataInteractor() override = default;

  void ConnectActionsAndFunctions() override;

private:
  void AddPoint(InteractionEvent * event);
};

} // namespace orva

#endif
