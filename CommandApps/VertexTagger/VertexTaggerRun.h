#ifndef VertexTaggerRun_h
#define VertexTaggerRun_h

#include <string>

namespace vertextagger
{

/** What one run of the program is asked to do. */
struct RunRequest
{
  std::string inputFile1; ///< the surface to label or to check
  std::string inputFile2; ///< a label map, or a labelled surface with the same vertices
  std::string outputFile; ///< the labelled surface (transfer) or the text file to append to (compare)
  bool compare = false;   ///< compare the labels instead of transferring them
};

/** The program's work after the command line and the log are set up: the transfer writes the
 *  labelled surface, the comparison appends "input1,input2,percentage" to the output file. Every
 *  failure is logged and leaves the output as it was. Returns the exit status: 0 when the output
 *  was written, 1 otherwise. */
int Run(const RunRequest & request);

} // namespace vertextagger

#endif
