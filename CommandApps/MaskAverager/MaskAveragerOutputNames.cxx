/*
 * Builds the output file names of a run from the prefix, the subjects' identifiers and the round
 * numbers, and checks them before any work is done. All() gathers the names from the same methods
 * that give them out one by one, and both checks walk through its result. CheckOutputs looks at
 * the identifiers first, since the names are made from them, and then at the folders and at
 * clashes with the masks or between outputs.
 */
#include "MaskAveragerOutputNames.h"
#include "MaskAveragerMaskFiles.h"

#include "tolvOutputGuard.h"
#include "tolvWriteThroughTemporary.h"

#include <filesystem>
#include <map>
#include <set>

namespace maskaverager
{

OutputNames::OutputNames(std::string prefix, std::vector<std::string> ids, int rounds)
  : m_Prefix(std::move(prefix))
  , m_Ids(std::move(ids))
  , m_Rounds(rounds)
{
}

std::string OutputNames::Cropped(std::size_t subject) const
{
  // `subject` indexes the identifiers without a range check, so it must be below their number. The
  // prefix "out/" and the identifier "s1" give "out/s1_Cropped.nii.gz".
  return m_Prefix + m_Ids[subject] + "_Cropped.nii.gz";
}

std::string OutputNames::BoundaryMesh(std::size_t subject) const
{
  return m_Prefix + m_Ids[subject] + "_BoundaryMesh.vtk";
}

std::string OutputNames::AlignedMesh(std::size_t subject) const
{
  return m_Prefix + m_Ids[subject] + "_AlignedMesh.vtk";
}

std::string OutputNames::AlignedMask(std::size_t subject, int round) const
{
  return m_Prefix + m_Ids[subject] + "_Iter" + std::to_string(round) + "_AlignedMask.nii.gz";
}

std::string OutputNames::TemplateBoundaryMesh() const
{
  // A subject with the identifier "Tem" would get this same name from BoundaryMesh(); the clash
  // check in CheckOutputs covers such a pair because All() lists both.
  return m_Prefix + TemplateTag + "_BoundaryMesh.vtk";
}

std::string OutputNames::AverageImage(int round) const
{
  return m_Prefix + "_Iter" + std::to_string(round) + "_AverageImage.nii.gz";
}

std::string OutputNames::AntiAliasingImage() const
{
  return m_Prefix + "AntiAliasingImage.nii.gz";
}

std::string OutputNames::SmoothAverageSurface() const
{
  return m_Prefix + "SmoothAverageSurface.vtk";
}

std::vector<std::string> OutputNames::All() const
{
  // A new kind of output must be added here too, or the checks will pass over it. Rounds count
  // from 0; two subjects and three rounds give 2 x (3 + 3) + 1 + 3 + 2 = 18 names.
  std::vector<std::string> all;
  for (std::size_t subject = 0; subject < m_Ids.size(); ++subject)
  {
    all.push_back(Cropped(subject));
    all.push_back(BoundaryMesh(subject));
    all.push_back(AlignedMesh(subject));
    for (int round = 0; round < m_Rounds; ++round)
    {
      all.push_back(AlignedMask(subject, round));
    }
  }
  all.push_back(TemplateBoundaryMesh());
  for (int round = 0; round < m_Rounds; ++round)
  {
    all.push_back(AverageImage(round));
  }
  all.push_back(AntiAliasingImage());
  all.push_back(SmoothAverageSurface());
  return all;
}

std::string IdentifierProblem(const std::string & id)
{
  if (id.empty() || id == "." || id == "..")
  {
    return id.empty() ? "is empty" : "is \"" + id + "\"";
  }
  for (const char c : id)
  {
    if (c == '/' || c == '\\' || c == ':')
    {
      return std::string("holds \"") + c + "\"";
    }
    // Where char is signed, the bytes of a non-ASCII UTF-8 letter are negative and would count as
    // below 32 without the cast.
    if (static_cast<unsigned char>(c) < 32 || c == 127)
    {
      return "holds a control character";
    }
  }
  return std::string();
}

bool CheckOutputs(const OutputNames & names, const std::vector<std::string> & ids, const std::vector<std::string> & masks,
                  std::string & reason)
{
  std::map<std::string, std::size_t> firstSubject;
  for (std::size_t subject = 0; subject < ids.size(); ++subject)
  {
    // An identifier is part of file names in the prefix's folder: "../x" would write elsewhere.
    const std::string problem = IdentifierProblem(ids[subject]);
    if (!problem.empty())
    {
      reason = "the identifier " + Quoted(ids[subject]) + " of subject " + std::to_string(subject + 1) + " " + problem +
               "; an identifier names the subject's output files and must be a plain file name part";
      return false;
    }
    // emplace leaves an existing entry alone, so `earlier` then points to the first subject with
    // this identifier and the message can name both.
    const auto [earlier, isNew] = firstSubject.emplace(ids[subject], subject);
    if (!isNew)
    {
      reason = "subjects " + std::to_string(earlier->second + 1) + " and " + std::to_string(subject + 1) +
               " share the identifier " + Quoted(ids[subject]) + ", which names their output files";
      return false;
    }
  }

  // One guard takes all the outputs, so that each can be compared with the ones before it. The
  // masks go in first, so that even the first output is compared with all of them.
  tolv::OutputGuard guard;
  for (const auto & mask : masks)
  {
    guard.AddInput(mask);
  }
  std::set<std::filesystem::path> folders;
  for (const auto & output : names.All())
  {
    const std::filesystem::path path(output);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Found before any mask is read: a folder that takes no file would otherwise fail the run
    // only at its first written image.
    if (folders.insert(folder).second)
    {
      // Many outputs share a folder, so the first one met stands for the rest and the folder is
      // tested once.
      reason = tolv::OutputFolderProblem(output);
      if (!reason.empty())
      {
        return false;
      }
    }
    if (!guard.AddOutput(output, reason))
    {
      return false;
    }
  }
  return true;
}

bool CheckListIsNoOutput(const std::string & listFile, const OutputNames & names, std::string & reason)
{
  for (const auto & output : names.All())
  {
    // A fresh guard for each output knows only the list, so a refusal here is about the list and
    // not about two outputs.
    tolv::OutputGuard guard;
    guard.AddInput(listFile);
    if (!guard.AddOutput(output, reason))
    {
      return false;
    }
  }
  return true;
}

} // namespace maskaverager
