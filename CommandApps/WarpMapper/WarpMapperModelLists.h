#ifndef WarpMapperModelLists_h
#define WarpMapperModelLists_h

#include "WarpMapperOutputNames.h"

#include <string>
#include <vector>

namespace warpmapper
{

/** One model of the run: the n-th non-blank line of the aligned-model list with the n-th non-blank
 *  line of the file list. */
struct ModelEntry
{
  std::size_t line = 0;     ///< position in the aligned-model list, counted from 0
  std::string alignedPath;  ///< field 1 of the aligned-model line
  std::string identifier;   ///< field 2 of the aligned-model line, written into the result file
  std::string originalPath; ///< field 1 of the file-list line: the model before alignment
  std::string originalNote; ///< field 2 of the file-list line (the model list's scale), only logged
  DeformityOutputNames outputs;
};

/** Both lists of a run. */
struct ModelLists
{
  std::size_t lineCount = 0; ///< lines of the aligned-model list, empty ones included
  std::string fileListText;  ///< the file list's text, its lines joined by line feeds
  std::vector<ModelEntry> entries;
};

/** Reads the aligned-model list ("aligned path,identifier" per line) and the file list ("path,scale"
 *  per line): the n-th model of one is the n-th of the other, empty and blank lines counting in
 *  neither (so that a blank line in one list never pairs a model with its neighbour's file). Lines
 *  end in LF or CR LF. Returns false, with `reason` naming the file and line, when a list cannot be
 *  read or holds a control character in a line, the lists name different numbers of models, a
 *  line lacks its fields, an aligned path is not named "Aligned_<name>.stl", ".obj" or ".vtk", or
 *  the list names no model at all. */
bool ReadModelLists(const std::string & alignedListPath, const std::string & fileListPath, ModelLists & lists,
                    std::string & reason);

} // namespace warpmapper

#endif
