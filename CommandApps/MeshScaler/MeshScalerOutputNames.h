#ifndef MeshScalerOutputNames_h
#define MeshScalerOutputNames_h

#include "MeshScalerModelList.h"

#include <string>
#include <vector>

namespace meshscaler
{

/** outputDir + "/Aligned_" + id + ".stl": the folder is taken as given, so a folder that ends in
 *  a separator gives a doubled one, as the callers' own names do. */
std::string AlignedModelPath(const std::string & outputDir, const std::string & id);

/** outputDir + "/Aligned_Template_" + id + ".stl". */
std::string AlignedTemplatePath(const std::string & outputDir, const std::string & id);

/** Every file a run writes: the Aligned and Aligned_Template files of every list entry, then the
 *  average (`averagePath`, left out when empty). */
std::vector<std::string> OutputPaths(const ModelList & list, const std::string & outputDir, const std::string & averagePath);

/** Checks that no file the run would write is one of its inputs (the model list, the template,
 *  a model) and that no two outputs are one file. `averagePath` is empty when no average is
 *  written. Returns false with a one-line `error` naming both files. */
bool CheckOutputNames(const std::string & listPath, const std::string & templatePath, const ModelList & list,
                      const std::string & outputDir, const std::string & averagePath, std::string & error);

} // namespace meshscaler

#endif
