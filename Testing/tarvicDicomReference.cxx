/*
 * Runs a Python script once over all the files and turns its line-based output into a map from
 * path to reading. A "file" line selects the entry that the lines after it fill in, and an "image"
 * line has to precede the frame lines because it sizes the frame list. A failed run throws, while
 * a file the script could not read keeps its message in its own entry.
 */
#include "tarvicDicomReference.h"

#include "tarvicProgramRunner.h"

#include <sstream>
#include <stdexcept>

namespace tarvic::testing
{

std::map<std::string, DicomReference> ReadDicomIndependently(const std::filesystem::path & python,
                                                             const std::filesystem::path & script,
                                                             const std::vector<std::filesystem::path> & files)
{
  // -B keeps Python from writing bytecode files beside the script.
  std::vector<std::string> arguments{ "-B", script.string() };
  for (const std::filesystem::path & file : files)
  {
    arguments.push_back(file.string());
  }
  const ProgramRun run = RunProgram(python, arguments, std::filesystem::temp_directory_path());
  if (run.exitStatus != 0)
  {
    throw std::runtime_error("the independent DICOM reading failed: " + run.err);
  }
  std::map<std::string, DicomReference> read;
  // Points into the map, whose elements stay where they are when others are inserted.
  DicomReference * current = nullptr;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
  {
    std::istringstream words(line);
    std::string record;
    words >> record;
    if (record == "file")
    {
      // Takes the rest of the line after "file ", so a path with spaces stays whole.
      current = &read[line.substr(5)];
      continue;
    }
    if (current == nullptr)
    {
      continue;
    }
    if (record == "error")
    {
      current->error = line.substr(6);
    }
    else if (record == "image")
    {
      std::size_t frames = 0;
      words >> frames >> current->rows >> current->columns >> current->samples;
      current->frames.resize(frames);
    }
    else if (record == "frame" || record == "noplane" || record == "values")
    {
      std::size_t k = 0;
      words >> k;
      // Without an earlier "image" line the list is empty, so frame 0 is refused too.
      if (k >= current->frames.size())
      {
        throw std::runtime_error("the independent DICOM reading gave frame " + std::to_string(k) + " of " +
                                 std::to_string(current->frames.size()));
      }
      DicomReference::Frame & frame = current->frames[k];
      // A "noplane" line gets no further than the index check, which leaves `plane` false.
      if (record == "frame")
      {
        frame.plane = true;
        for (std::array<double, 3> * vector : { &frame.origin, &frame.rowStep, &frame.columnStep })
        {
          words >> (*vector)[0] >> (*vector)[1] >> (*vector)[2];
        }
      }
      // Reads numbers up to the end of the line; for the other records the condition fails at
      // once.
      for (double value = 0.0; record == "values" && words >> value;)
      {
        frame.values.push_back(value);
      }
    }
  }
  return read;
}

} // namespace tarvic::testing
