/*
 * Cuts file names into name and extension at the point ExtensionLength finds, which both getters
 * share, while HasFileExtension compares just the end of the path with a given extension.
 */
#include "orvaFileNameUtil.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace orva
{
namespace
{

std::string ToLower(std::string text)
{
  // std::tolower is undefined for negative values other than EOF, so each char is passed as an
  // unsigned char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string FileName(const std::string & path)
{
  return std::filesystem::path(path).filename().string();
}

/** Length of the extension at the end of a file name (0 when none). */
std::size_t ExtensionLength(const std::string & name)
{
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0)
  {
    return 0;
  }
  std::size_t length = name.size() - dot;
  const std::string last = ToLower(name.substr(dot));
  // In "a.nii.gz" the last dot is at 5 and the one before it at 1, so the length grows from 3 to
  // 7. Where the earlier dot leads the name, or nothing lies between the two ("a..gz"), the
  // extension stays ".gz".
  if (last == ".gz" || last == ".bz2" || last == ".xz" || last == ".zst")
  {
    const std::size_t before = name.rfind('.', dot - 1);
    if (before != std::string::npos && before != 0 && before + 1 < dot)
    {
      length = name.size() - before;
    }
  }
  return length;
}

} // namespace

std::string GetFileExtension(const std::string & path)
{
  const std::string name = FileName(path);
  return ToLower(name.substr(name.size() - ExtensionLength(name)));
}

std::string GetFileNameWithoutExtension(const std::string & path)
{
  const std::string name = FileName(path);
  return name.substr(0, name.size() - ExtensionLength(name));
}

bool HasFileExtension(const std::string & path, const std::string & extension)
{
  return path.size() >= extension.size() && ToLower(path.substr(path.size() - extension.size())) == extension;
}

} // namespace orva
