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
  int family = 0;              ///< _Family
  std::string outAverageModel; ///< _OutAverageModel: accepted, names no output
  int binaryValue = 1;         ///< _BinaryValue
};

/** Refuses option values outside their ranges before anything is read: returns false with a
 *  message naming the option and its range. */
bool CheckArgumentRanges(const RunArguments & arguments, std::string & message);

/** The run after the command line: sets up the log, reads the image list and builds the average.
 *  Returns 0 when the average surface was written and 1 otherwise (every reason logged with
 *  severity error, which also reaches standard error). */
int RunMaskAverager(const RunArguments & arguments);

} // namespace maskaverager

#endif
