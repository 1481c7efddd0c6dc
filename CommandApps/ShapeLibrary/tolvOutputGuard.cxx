/*
 * Every path is reduced to two keys, its resolved location and, if stat succeeds, its device and
 * inode numbers; a match on either one counts as the same file. Inputs and outputs are claimed
 * separately, and AddOutput searches both sets before it claims. AddInput checks nothing, so the
 * inputs must be added before the outputs that could hit them.
 */
#include "tolvOutputGuard.h"

#include "tolvOneLine.h"

#include <sys/stat.h>

#include <filesystem>

namespace tolv
{

const std::string * OutputGuard::Claims::Find(const std::string & location, const Identity * identity) const
{
  const auto byPath = byLocation.find(location);
  if (byPath != byLocation.end())
  {
    return &byPath->second;
  }
  if (identity)
  {
    const auto byFile = byIdentity.find(*identity);
    if (byFile != byIdentity.end())
    {
      return &byFile->second;
    }
  }
  return nullptr;
}

void OutputGuard::Claims::Add(const std::string & location, const Identity * identity, const std::string & path)
{
  // emplace keeps the path claimed first for a key, so messages name that one.
  byLocation.emplace(location, path);
  if (identity)
  {
    byIdentity.emplace(*identity, path);
  }
}

std::string OutputGuard::Location(const std::string & path)
{
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // The part of the path that exists is resolved through its links and the rest only normalised,
  // so an output not yet written has a location too.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
  return (ec ? absolute.lexically_normal() : resolved).string();
}

bool OutputGuard::GetIdentity(const std::string & path, Identity & identity)
{
  struct stat status;
  if (::stat(path.c_str(), &status) != 0)
  {
    return false;
  }
  identity = { static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino) };
  return true;
}

void OutputGuard::AddInput(const std::string & path)
{
  Identity identity;
  const bool exists = GetIdentity(path, identity);
  m_Inputs.Add(Location(path), exists ? &identity : nullptr, path);
}

bool OutputGuard::AddOutput(const std::string & path, std::string & reason)
{
  Identity identity;
  // An output that does not exist yet is compared and claimed by location alone.
  const bool exists = GetIdentity(path, identity);
  const std::string location = Location(path);
  if (const std::string * input = m_Inputs.Find(location, exists ? &identity : nullptr))
  {
    reason = "the output " + Quoted(path) + " would overwrite the input " + Quoted(*input);
    return false;
  }
  if (const std::string * output = m_Outputs.Find(location, exists ? &identity : nullptr))
  {
    reason = "the output " + Quoted(path) + " would be written twice (also as " + Quoted(*output) + ")";
    return false;
  }
  m_Outputs.Add(location, exists ? &identity : nullptr, path);
  return true;
}

} // namespace tolv
