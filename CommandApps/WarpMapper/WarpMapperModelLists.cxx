/*
 * Turns two parallel text lists into one list of model entries. ReadModelLists reads both files,
 * finds the non-blank lines of each, and pairs them by rank, not by line number. ParseEntry then
 * splits each pair into fields and derives the output names. The first problem found stops the
 * reading and is described in `reason`.
 */
#include "WarpMapperModelLists.h"
#include "WarpMapperText.h"

#include "tolvListFile.h"

namespace warpmapper
{
namespace
{

std::string LineOf(std::size_t line, const std::string & path)
{
  return "line " + std::to_string(line + 1) + " of " + Quoted(path);
}

// Puts separators only between lines, so a final empty line shows up as a trailing line feed: "a",
// "b", "" gives "a\nb\n".
std::string JoinLines(const std::vector<std::string> & lines)
{
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    text += (i ? "\n" : "") + lines[i];
  }
  return text;
}

/** The positions of the lines that are not blank. */
std::vector<std::size_t> EntryLines(const std::vector<std::string> & lines)
{
  std::vector<std::size_t> entries;
  for (std::size_t line = 0; line < lines.size(); ++line)
  {
    if (!tolv::IsBlankListLine(lines[line]))
    {
      entries.push_back(line);
    }
  }
  return entries;
}

// Checks both lines before it touches `entry`. Each line carries its own position, since blank
// lines can put the two halves of a pair at different places in their files.
bool ParseEntry(std::size_t line, const std::string & alignedLine, const std::string & alignedListPath, std::size_t fileLine,
                const std::string & fileListLine, const std::string & fileListPath, ModelEntry & entry, std::string & reason)
{
  const auto aligned = tolv::SplitListFields(alignedLine);
  // Fields after the second are ignored.
  if (aligned.size() < 2 || aligned[0].empty() || aligned[1].empty())
  {
    reason = LineOf(line, alignedListPath) + " is not \"aligned model path,identifier\"";
    return false;
  }
  const auto original = tolv::SplitListFields(fileListLine);
  if (original[0].empty())
  {
    reason = LineOf(fileLine, fileListPath) + " names no model file";
    return false;
  }
  entry.line = line;
  entry.alignedPath = aligned[0];
  entry.identifier = aligned[1];
  entry.originalPath = original[0];
  entry.originalNote = original.size() > 1 ? original[1] : std::string();
  // The name check comes last, so a badly named aligned path also refuses the entry, with the
  // reason set there.
  return DeriveOutputNames(entry.alignedPath, entry.outputs, reason);
}

} // namespace

bool ReadModelLists(const std::string & alignedListPath, const std::string & fileListPath, ModelLists & lists,
                    std::string & reason)
{
  std::vector<std::string> alignedLines;
  std::vector<std::string> fileLines;
  std::string problem;
  if (!tolv::ReadListFileLines(alignedListPath, alignedLines, problem))
  {
    reason = "cannot read the aligned-model list " + Quoted(alignedListPath) + (problem.empty() ? "" : ": " + problem);
    return false;
  }
  if (!tolv::ReadListFileLines(fileListPath, fileLines, problem))
  {
    reason = "cannot read the file list " + Quoted(fileListPath) + (problem.empty() ? "" : ": " + problem);
    return false;
  }
  // `lists` is filled from here on, so after a later failure it holds partial data and must not be
  // used.
  lists.lineCount = alignedLines.size();
  lists.fileListText = JoinLines(fileLines);
  lists.entries.clear();
  // The n-th model of one list is the n-th of the other: blank lines count in neither.
  const std::vector<std::size_t> alignedEntries = EntryLines(alignedLines);
  const std::vector<std::size_t> fileEntries = EntryLines(fileLines);
  // Equal counts are what make index n valid in both vectors in the loop below.
  if (alignedEntries.size() != fileEntries.size())
  {
    reason = "the aligned-model list " + Quoted(alignedListPath) + " names " + std::to_string(alignedEntries.size()) +
             " models and the file list " + Quoted(fileListPath) + " names " + std::to_string(fileEntries.size()) +
             "; both must name the same models in the same order";
    return false;
  }
  for (std::size_t n = 0; n < alignedEntries.size(); ++n)
  {
    ModelEntry entry;
    if (!ParseEntry(alignedEntries[n], alignedLines[alignedEntries[n]], alignedListPath, fileEntries[n],
                    fileLines[fileEntries[n]], fileListPath, entry, reason))
    {
      return false;
    }
    lists.entries.push_back(std::move(entry));
  }
  // Two lists without entries pass the count comparison as 0 and 0 and skip the loop, so this case
  // needs its own check.
  if (lists.entries.empty())
  {
    reason = "the aligned-model list " + Quoted(alignedListPath) + " names no model";
    return false;
  }
  return true;
}

} // namespace warpmapper
