#ifndef orvaBaseRendererParts_h
#define orvaBaseRendererParts_h

// The VTK side of a BaseRenderer, shared by its scene (orvaBaseRenderer.cxx) and its camera
// (orvaBaseRendererCamera.cxx); not part of the library's interface.

#include "orvaBaseRenderer.h"

#include <vtkImageStack.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <utility>
#include <vector>

namespace orva
{

struct BaseRenderer::VtkParts
{
  vtkSmartPointer<vtkRenderer> scene = vtkSmartPointer<vtkRenderer>::New();
  vtkSmartPointer<vtkRenderer> overlay = vtkSmartPointer<vtkRenderer>::New();
  vtkSmartPointer<vtkRenderWindow> window;
  unsigned long startObserver = 0;
  std::vector<vtkSmartPointer<vtkImageStack>> stacks;
  std::vector<std::pair<SliceNavigationController::Pointer, std::size_t>> linkedListeners;
};

} // namespace orva

#endif
