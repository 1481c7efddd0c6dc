#ifndef MaskAveragerOutputNames_h
#define MaskAveragerOutputNames_h

#include <string>
#include <vector>

namespace maskaverager
{

/** The files an average writes: the prefix as given (no separator is added, so a prefix naming a
 *  folder ends with "/") followed by fixed parts and the subjects' identifiers. */
class OutputNames
{
public:
  /** The tag of the template's boundary surface. */
  static constexpr const char * TemplateTag = "Tem";

  OutputNames(std::string prefix, std::vector<std::string> ids, int rounds);

  std::string Cropped(std::size_t subject) const;
  std::string BoundaryMesh(std::size_t subject) const;
  std::string AlignedMesh(std::size_t subject) const;
  std::string AlignedMask(std::size_t subject, int round) const;
  std::string TemplateBoundaryMesh() const;
  std::string AverageImage(int round) const;
  std::string AntiAliasingImage() const;
  std::string SmoothAverageSurface() const;

  /** Every file of a complete run. */
  std::vector<std::string> All() const;

private:
  std::string m_Prefix;
  std::vector<std::string> m_Ids;
  int m_Rounds;
};

/** Refuses a run before anything is read or written: two subjects with one identifier, an output
 *  whose folder does not exist, an output that would be one of the masks, or two outputs that
 *  would be one file. Returns false with `reason` naming the files. */
bool CheckOutputs(const OutputNames & names, const std::vector<std::string> & ids,
                  const std::vector<std::string> & masks, std::string & reason);

} // namespace maskaverager

#endif
