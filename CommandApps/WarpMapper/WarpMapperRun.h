#ifndef WarpMapperRun_h
#define WarpMapperRun_h

#include <string>

namespace warpmapper
{

/** The program's own arguments, by their parameter names. */
struct RunArguments
{
  std::string modelList;  ///< _ModelList: the aligned-model list
  std::string avgFile;    ///< _AvgFile: the reference surface
  std::string resultFile; ///< _ResultFile
  std::string fileList;   ///< _FileList: the model list naming the unaligned models
  std::string log;        ///< _Log: the log stem
  std::string meshType;   ///< _MeshType
};

/** The run after the command line: sets up the log, reads the reference and the lists, measures
 *  every model, writes its surfaces and finally the result file. Returns 0 when every model was
 *  measured and every file written, 1 otherwise (each failure logged at error severity, which also
 *  reaches standard error). */
int RunWarpMapper(const RunArguments & arguments);

} // namespace warpmapper

#endif
