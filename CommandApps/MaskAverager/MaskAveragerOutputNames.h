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

/** Why a subject's identifier cannot be part of its output file names ("is empty", "holds \"/\""):
 *  it must not be empty, "." or "..", nor hold "/", "\\", ":" or control characters. Empty when it
 *  can. */
std::string IdentifierProblem(const std::string & id);

/** Refuses a run before anything is read or written: an identifier that is no plain file name
 *  part, two subjects with one identifier, an output whose folder does not exist or takes no file
 *  (read-only, permission denied), an output that would be one of the masks, or two outputs that
 *  would be one file. Returns false with `reason` naming the files. */
bool CheckOutputs(const OutputNames & names, const std::vector<std::string> & ids, const std::vector<std::string> & masks,
                  std::string & reason);

/** Refuses a run one of whose outputs would be the image list `listFile` itself. Returns false
 *  with `reason` naming both. */
bool CheckListIsNoOutput(const std::string & listFile, const OutputNames & names, std::string & reason);

} // namespace maskaverager

#endif
