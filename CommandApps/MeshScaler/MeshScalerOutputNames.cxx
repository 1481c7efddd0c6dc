/*
 * Builds the names of the output files and refuses a set in which an output would land on an input
 * or on another output. CheckOutputNames compares file identities instead of spellings and writes
 * nothing itself. It must run while the list still holds the input paths, since Aligned files
 * entered there would count as inputs.
 */
#include "MeshScalerOutputNames.h"

#include "tolvOneLine.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <system_error>

namespace meshscaler
{
namespace
{

using tolv::Quoted;

/** What makes two names one file: the device and inode of an existing file (so links and other
 *  spellings of it meet), otherwise the absolute name with ".", ".." and linked folders resolved. */
std::string FileIdentity(const std::string & path)
{
  struct stat status;
  if (::stat(path.c_str(), &status) == 0)
  {
    // The "inode " and "name " prefixes keep the two sorts of identity from ever matching each
    // other.
    return "inode " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  }
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec);
  const auto resolved = std::filesystem::weakly_canonical(absolute, ec);
  // If the links cannot be resolved, the absolute name is only tidied as text.
  return "name " + (ec ? absolute.lexically_normal() : resolved).string();
}

} // namespace

std::string AlignedModelPath(const std::string & outputDir, const std::string & id)
{
  return outputDir + "/Aligned_" + id + ".stl";
}

std::string AlignedTemplatePath(const std::string & outputDir, const std::string & id)
{
  return outputDir + "/Aligned_Template_" + id + ".stl";
}

std::vector<std::string> OutputPaths(const ModelList & list, const std::string & outputDir, const std::string & averagePath)
{
  std::vector<std::string> outputs;
  for (const auto & id : list.ids)
  {
    outputs.push_back(AlignedModelPath(outputDir, id));
    outputs.push_back(AlignedTemplatePath(outputDir, id));
  }
  if (!averagePath.empty())
  {
    outputs.push_back(averagePath);
  }
  return outputs;
}

bool CheckOutputNames(const std::string & listPath, const std::string & templatePath, const ModelList & list,
                      const std::string & outputDir, const std::string & averagePath, std::string & error)
{
  std::map<std::string, std::string> inputs;
  // emplace ignores repeats, so one file may serve as several inputs; a message then names the
  // path entered first.
  inputs.emplace(FileIdentity(listPath), listPath);
  inputs.emplace(FileIdentity(templatePath), templatePath);
  for (const auto & path : list.paths)
  {
    inputs.emplace(FileIdentity(path), path);
  }

  std::map<std::string, std::string> written;
  for (const auto & output : OutputPaths(list, outputDir, averagePath))
  {
    const std::string identity = FileIdentity(output);
    const auto input = inputs.find(identity);
    if (input != inputs.end())
    {
      error = "the output " + Quoted(output) + " would overwrite the input " + Quoted(input->second);
      return false;
    }
    // Distinct IDs can still meet in one file: the model ID "Template_S01" and the template for ID
    // "S01" both give "Aligned_Template_S01.stl". The average path can also coincide with an
    // Aligned file.
    const auto [earlier, added] = written.emplace(identity, output);
    if (!added)
    {
      error = "the outputs " + Quoted(earlier->second) + " and " + Quoted(output) + " would be one file";
      return false;
    }
  }
  return true;
}

} // namespace meshscaler
