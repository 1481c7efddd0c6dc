#ifndef MeshScalerModelList_h
#define MeshScalerModelList_h

#include <iosfwd>
#include <string>
#include <vector>

namespace meshscaler
{

/** The models of one run in list order: the current path of each model (the input file at
 *  first, its Aligned file once the initial alignment has written it), its ID and its scale. */
struct ModelList
{
  std::vector<std::string> paths;
  std::vector<std::string> ids;
  std::vector<double> scales;
  std::vector<std::size_t> lines; ///< the line of the list each model stands on, counted from 1

  std::size_t Size() const { return paths.size(); }
};

/** The ID of a model file: its file name without the folder part and without everything from the
 *  first dot on ("dir/S01_Model.stl" gives "S01_Model", "a.b.stl" gives "a"). */
std::string ModelID(const std::string & path);

/** Reads a scale factor: a decimal number, blanks around it allowed. Returns false for anything
 *  else, and for a value that is not finite or not above zero. */
bool ParseScale(const std::string & field, double & scale);

/** Reads a model list: one model per line, "path,scale", further fields ignored; empty and blank
 *  lines are skipped. Every line read is printed to `out` (a list that ends with a line end prints
 *  one more, empty line). Returns false with a one-line `error` naming the line when the list
 *  cannot be read, a line holds a control character, a line has no scale field, a scale is not a
 *  positive number, a scale reads as a number written with a decimal comma ("1,5": the comma ends
 *  the field), or two entries have the same ID (they would write the same Aligned files). */
bool ReadModelList(const std::string & listPath, ModelList & list, std::ostream & out, std::string & error);

} // namespace meshscaler

#endif
