#include "WarpMapperModelLists.h"
#include "WarpMapperText.h"

#include "tolvListFile.h"

namespace warpmapper
{
namespace
{

bool IsBlank(const std::string & line)
{
  return line.find_first_not_of(" \t") == std::string::npos;
}

std::string LineOf(std::size_t line, const std::string & path)
{
  return "line " + std::to_string(line + 1) + " of " + Quoted(path);
}

std::string JoinLines(const std::vector<std::string> & lines)
{
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    text += (i ? "\n" : "") + lines[i];
  }
  return text;
}

bool ParseEntry(std::size_t line, const std::vector<std::string> & alignedLines, const std::string & alignedListPath,
                const std::vector<std::string> & fileLines, const std::string & fileListPath, ModelEntry & entry,
                std::string & reason)
{
  const auto aligned = tolv::SplitListFields(alignedLines[line]);
  if (aligned.size() < 2 || aligned[0].empty() || aligned[1].empty())
  {
    reason = LineOf(line, alignedListPath) + " is not \"aligned model path,identifier\"";
    return false;
  }
  if (line >= fileLines.size() || IsBlank(fileLines[line]))
  {
    reason = Quoted(fileListPath) + " has no model on line " + std::to_string(line + 1) + " for " +
             LineOf(line, alignedListPath);
    return false;
  }
  const auto original = tolv::SplitListFields(fileLines[line]);
  if (original[0].empty())
  {
    reason = LineOf(line, fileListPath) + " names no model file";
    return false;
  }
  entry.line = line;
  entry.alignedPath = aligned[0];
  entry.identifier = aligned[1];
  entry.originalPath = original[0];
  entry.originalNote = original.size() > 1 ? original[1] : std::string();
  return DeriveOutputNames(entry.alignedPath, entry.outputs, reason);
}

} // namespace

bool ReadModelLists(const std::string & alignedListPath, const std::string & fileListPath, ModelLists & lists,
                    std::string & reason)
{
  std::vector<std::string> alignedLines;
  std::vector<std::string> fileLines;
  if (!tolv::ReadListFileLines(alignedListPath, alignedLines))
  {
    reason = "cannot read the aligned-model list " + Quoted(alignedListPath);
    return false;
  }
  if (!tolv::ReadListFileLines(fileListPath, fileLines))
  {
    reason = "cannot read the file list " + Quoted(fileListPath);
    return false;
  }
  lists.lineCount = alignedLines.size();
  lists.fileListText = JoinLines(fileLines);
  lists.entries.clear();
  for (std::size_t line = 0; line < alignedLines.size(); ++line)
  {
    if (IsBlank(alignedLines[line]))
    {
      continue;
    }
    ModelEntry entry;
    if (!ParseEntry(line, alignedLines, alignedListPath, fileLines, fileListPath, entry, reason))
    {
      return false;
    }
    lists.entries.push_back(std::move(entry));
  }
  if (lists.entries.empty())
  {
    reason = "the aligned-model list " + Quoted(alignedListPath) + " names no model";
    return false;
  }
  return true;
}

} // namespace warpmapper
