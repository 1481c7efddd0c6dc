#ifndef tarvicMutantRun_h
#define tarvicMutantRun_h

#include "tarvicDamagedFileFormat.h"
#include "tarvicHeaderPromise.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvic::testing
{

/** A seed file of a format: its name and bytes (a DICOM series: a folder of slices, in name order). */
struct SeedFile
{
  std::string name;
  std::vector<std::pair<std::string, std::string>> files; ///< name and bytes
};

/** One run of the harness: the damaged copy of a seed (the seed itself for run 0), where it lies,
 *  what its header promises, and how its stages went. */
struct MutantRun
{
  const DamagedFileFormat * format = nullptr;
  std::uint64_t run = 0;
  std::string seedName;
  std::size_t seedIndex = 0;
  std::string mutation;
  std::filesystem::path folder;
  std::filesystem::path opened;     ///< the file the readers open
  std::vector<std::string> checked; ///< the files the check looks at
  HeaderPromise promise;
  std::size_t pending = 0; ///< its children still running
  bool failed = false;
  bool declined = false;
  std::vector<std::string> told; ///< what each stage said, for a run told in detail
};

/** Where a run keeps its seed file undamaged, beside the file it damaged (for a reading that
 *  needs the file as it was, such as a program's reference surface): "undamaged/<name>" in the
 *  run's folder. Kept for surfaces only. */
std::filesystem::path UndamagedCopy(const std::filesystem::path & file);

/** The seed files of a format in `folder`/<format>/, in name order. */
std::vector<SeedFile> ReadSeedFiles(const DamagedFileFormat & format, const std::filesystem::path & folder);

/** Run `number` of a format under the seed `seed`: a seed file chosen and damaged as the seed,
 *  format and number choose (of a DICOM series, one slice damaged, and the slice the readers open
 *  chosen), written into `folder` (emptied first). */
std::shared_ptr<MutantRun> MakeMutantRun(const DamagedFileFormat & format, const std::vector<SeedFile> & seeds,
                                         std::uint64_t seed, std::uint64_t number, const std::filesystem::path & folder);

/** Run 0 of a seed file: the file undamaged, written into `folder` (emptied first). */
std::shared_ptr<MutantRun> MakeSeedRun(const DamagedFileFormat & format, const std::vector<SeedFile> & seeds,
                                       std::size_t index, const std::filesystem::path & folder);

} // namespace tarvic::testing

#endif
