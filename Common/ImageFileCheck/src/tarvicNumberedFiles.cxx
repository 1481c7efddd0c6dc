/*
 * Turns a header's numbered-file pattern into a list of names, and checks that a number of data
 * files fits the image's sizes. NumberedFileNames parses the pattern and tests the numbers before
 * it builds a name, so a refusal leaves the list as it was. DataFileCountProblem needs only a
 * count, so it serves lists of files from elsewhere too. Both hold to the bound MostDataFiles.
 */
#include "tarvicNumberedFiles.h"

#include "tarvicHeaderNumbers.h"

namespace tarvic
{
namespace imagecheck
{

bool NumberedFileNames(const std::string & pattern, std::int64_t first, std::int64_t last, std::int64_t step,
                       std::vector<std::string> & names, std::string & problem)
{
  // One conversion: '%', an optional '0', an optional width, and d, i or u.
  const std::size_t percent = pattern.find('%');
  std::size_t at = percent == std::string::npos ? percent : percent + 1;
  bool zeros = false;
  std::size_t width = 0;
  if (at != std::string::npos && at < pattern.size() && pattern[at] == '0')
  {
    zeros = true;
    ++at;
  }
  // Stopping once the width reaches 100 keeps a long run of digits from overflowing it; the test
  // below then refuses the pattern.
  while (at != std::string::npos && at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9' && width < 100)
  {
    width = width * 10 + static_cast<std::size_t>(pattern[at++] - '0');
  }
  // In "slice%03d.raw" `at` now stands on the 'd', with zeros set and width 3. A second '%' is
  // refused, even as "%%".
  if (at == std::string::npos || at >= pattern.size() || (pattern[at] != 'd' && pattern[at] != 'i' && pattern[at] != 'u') ||
      pattern.find('%', at) != std::string::npos || width >= 100)
  {
    problem = "the data file pattern " + Quoted(pattern) + " holds no single conversion of a file number (such as %03d)";
    return false;
  }
  // The zero test must come first, as the division follows it.
  if (step == 0 || (last - first) / step < 0)
  {
    problem = "the data file numbers from " + std::to_string(first) + " to " + std::to_string(last) + " in steps of " +
              std::to_string(step) + " name no file";
    return false;
  }
  // The quotient is one less than the count of names: 1 to 40 by 1 gives 39 for 40 files, hence
  // >=.
  if ((last - first) / step >= MostDataFiles)
  {
    problem = "the data file numbers name more than " + std::to_string(MostDataFiles) + " files";
    return false;
  }
  const std::string before = pattern.substr(0, percent);
  const std::string after = pattern.substr(at + 1);
  for (std::int64_t number = first; step > 0 ? number <= last : number >= last; number += step)
  {
    std::string digits = std::to_string(number < 0 ? -number : number);
    if (digits.size() + (number < 0 ? 1 : 0) < width)
    {
      // The sign takes one place of the width, as in printf: -7 becomes "-07" for %03d and " -7"
      // for %3d. So zeros go in before the sign, blanks after it.
      const std::size_t pad = width - digits.size() - (number < 0 ? 1 : 0);
      digits = zeros ? std::string(pad, '0') + digits : digits;
      if (number < 0)
      {
        digits = "-" + digits;
      }
      if (!zeros)
      {
        digits = std::string(pad, ' ') + digits;
      }
    }
    else if (number < 0)
    {
      digits = "-" + digits;
    }
    names.push_back(before + digits + after);
  }
  return true;
}

std::string DataFileCountProblem(const std::vector<std::int64_t> & sizes, std::int64_t fileAxes, std::size_t fileCount)
{
  const std::int64_t axes = static_cast<std::int64_t>(sizes.size());
  if (fileAxes < 1 || fileAxes > axes)
  {
    return "data files of " + std::to_string(fileAxes) + " axes cannot make up an image of " + std::to_string(axes);
  }
  std::int64_t wanted = 1;
  for (std::int64_t axis = fileAxes; axis < axes && wanted <= MostDataFiles; ++axis)
  {
    const std::int64_t size = sizes[static_cast<std::size_t>(axis)];
    // Capping at one past the bound ends the loop and keeps the product small. Sizes 256, 256, 40
    // with files of 2 axes want 40 files.
    wanted = size > MostDataFiles ? MostDataFiles + 1 : wanted * size;
  }
  if (fileAxes < axes && wanted != static_cast<std::int64_t>(fileCount))
  {
    return "the header names " + std::to_string(fileCount) + " data files of " + std::to_string(fileAxes) +
           " axes each, where the sizes of the image's other axes want " +
           (wanted > MostDataFiles ? "more than " + std::to_string(MostDataFiles) : std::to_string(wanted));
  }
  return std::string();
}

} // namespace imagecheck
} // namespace tarvic
