#ifndef MaskAveragerRun_h
#define MaskAveragerRun_h

#include <string>

namespace maskaverager
{

/** The program's own arguments, by their parameter names. */
struct RunArguments
{
  std::string imageListFile;   ///< _ImageListFile
  std::string outputDir;       ///< _OutputDir: the prefix of every output file
  std::string log;             ///< _Log: the log stem
  int family = 0;              ///< _Family, from 0 to MaxFamilyFiles (the frame checks its range)
  std::string outAverageModel; ///< _OutAverageModel: accepted, names no output
  int binaryValue = 1;         ///< _BinaryValue, from 1 to 255
};

/** The run after the command line: sets up the log, reads the image list and builds the average.
 *  Returns 0 when the average surface was written and 1 otherwise (every reason logged with
 *  severity error, which also reaches standard error). */
int RunMaskAverager(const RunArguments & arguments);

} // namespace maskaverager

#endif
