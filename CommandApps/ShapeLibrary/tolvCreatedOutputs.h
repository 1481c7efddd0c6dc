#ifndef tolvCreatedOutputs_h
#define tolvCreatedOutputs_h

#include <string>
#include <vector>

namespace tolv
{

/** The output files of one run, so that a run that fails leaves none of its own behind: a file is
 *  watched before the run may write it, and RemoveCreated removes the watched files that did not
 *  exist then and do now. A file that existed before the run is never removed. */
class CreatedOutputs
{
public:
  /** Notes whether `path` exists now. */
  void Watch(const std::string & path);
  void Watch(const std::vector<std::string> & paths);

  /** Removes every watched file the run created; returns their names in the order watched. */
  std::vector<std::string> RemoveCreated();

private:
  std::vector<std::string> m_New; ///< watched while they did not exist
};

/** RemoveCreated, and one log record (info) naming the files removed, when there were any. */
void RemoveOutputsOfFailedRun(CreatedOutputs & outputs);

} // namespace tolv

#endif
