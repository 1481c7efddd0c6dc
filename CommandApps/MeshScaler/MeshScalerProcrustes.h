#ifndef MeshScalerProcrustes_h
#define MeshScalerProcrustes_h

#include "MeshScalerGeneralisedProcrustes.h"
#include "MeshScalerModelList.h"
#include "MeshScalerPopulation.h"

#include <iosfwd>
#include <string>

class vtkPolyData;

namespace meshscaler
{

/** Brings every model onto the template: a similarity fit of the model to the template, then the
 *  list's scale about the coordinate origin, in place. Prints "numModels N", and for each model
 *  its path and "numPoints n"; rewrites path i to the model's Aligned file and writes the template
 *  fitted onto the aligned model to its Aligned_Template file. The Aligned files themselves are
 *  written only when `writeAlignedModels` is set (when no Procrustes iteration follows); otherwise
 *  their names are printed at the same place. Returns false with `error`, before anything is
 *  written, when a scale puts a model's points beyond the coordinates a surface file holds, and
 *  when a file cannot be written. */
bool InitialAlignment(Population & population, ModelList & list, const std::string & outputDir, bool writeAlignedModels,
                      std::ostream & out, std::string & error);

/** The vertex-wise mean of the models: the first model's cells with the mean positions. */
vtkSmartPointer<vtkPolyData> ComputeAverage(const Population & population);

/** One generalised Procrustes iteration: every model is fitted rigidly (rotation and translation)
 *  to the average of all models. For each model the iteration logs "Model ID: i file: path" (its
 *  path before the iteration), rewrites path i to its Aligned file and prints that name. On the
 *  last iteration the models are moved to their final positions and their Aligned files written.
 *  `iteration` counts from 0. */
bool GPAIteration(GeneralisedProcrustes & procrustes, Population & population, ModelList & list,
                  const std::string & outputDir, int iteration, bool lastIteration, std::ostream & out, std::string & error);

} // namespace meshscaler

#endif
