/*
 * Prepares the folder of one test run: seed files are read into memory, one of them is damaged or
 * none, and the result is written out with a record of what a reader should find. ReadSeedFiles()
 * supplies the list from which both kinds of run pick by index. A mutant run draws its choices
 * from a generator built from the seed, the format's name and the run's number, so the order of
 * the draws is part of what a run number means. A run keeps a pointer to its format, which must
 * outlive it.
 */
#include "tarvicMutantRun.h"

#include "tarvicFileMutator.h"
#include "tarvicMutationRandom.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tarvic::testing
{
namespace
{

std::string ReadBytes(const fs::path & path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
  {
    throw std::runtime_error("cannot read " + path.string());
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path & path, const std::string & bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open also fails the write, so one test covers both.
  if (!out)
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

} // namespace

// Names the path without creating anything; the subfolder lets the copy keep its file name beside
// the damaged one.
fs::path UndamagedCopy(const fs::path & file)
{
  return file.parent_path() / "undamaged" / file.filename();
}

std::vector<SeedFile> ReadSeedFiles(const DamagedFileFormat & format, const fs::path & folder)
{
  std::vector<fs::path> entries;
  std::error_code error;
  // With the error code a missing format folder gives no entries, and so an empty list, instead of
  // an exception.
  for (const auto & entry : fs::directory_iterator(folder / format.name, error))
  {
    entries.push_back(entry.path());
  }
  // Directory order is unspecified; sorting gives a seed index the same meaning on every machine.
  std::sort(entries.begin(), entries.end());
  std::vector<SeedFile> seeds;
  for (const fs::path & entry : entries)
  {
    SeedFile seed;
    seed.name = entry.filename().string();
    if (format.family == FileFamily::DicomSeries)
    {
      std::vector<fs::path> slices;
      for (const auto & slice : fs::directory_iterator(entry))
      {
        slices.push_back(slice.path());
      }
      std::sort(slices.begin(), slices.end());
      for (const fs::path & slice : slices)
      {
        seed.files.emplace_back(slice.filename().string(), ReadBytes(slice));
      }
    }
    else
    {
      seed.files.emplace_back(seed.name, ReadBytes(entry));
    }
    // Seeds without files are dropped, so the runs may take a seed's first file unasked.
    if (!seed.files.empty())
    {
      seeds.push_back(std::move(seed));
    }
  }
  return seeds;
}

// Needs at least one seed, and a folder of its own, since whatever the folder holds is deleted
// first.
std::shared_ptr<MutantRun> MakeMutantRun(const DamagedFileFormat & format, const std::vector<SeedFile> & seeds,
                                         std::uint64_t seed, std::uint64_t number, const fs::path & folder)
{
  auto run = std::make_shared<MutantRun>();
  run->format = &format;
  run->run = number;
  MutationRandom random(seed, format.name, number);
  run->seedIndex = static_cast<std::size_t>(random.Below(seeds.size()));
  const SeedFile & seedFile = seeds[run->seedIndex];
  run->seedName = seedFile.name;
  run->folder = folder;
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<std::string> files;
  for (const auto & file : seedFile.files)
  {
    files.push_back(file.second);
  }
  std::size_t damaged = 0;
  std::size_t opened = 0;
  if (files.size() > 1)
  {
    damaged = static_cast<std::size_t>(random.Below(files.size()));
    // The sum steps 1 to n - 1 places on from the damaged file, so it cannot return to it: with 4
    // files and file 2 damaged, the draws 0, 1, 2 open 3, 0, 1.
    opened = random.Chance(50) ? damaged : (damaged + 1 + random.Below(files.size() - 1)) % files.size();
  }
  const Mutant mutant = FileMutator(format).Mutate(files[damaged], random);
  files[damaged] = mutant.bytes;
  run->mutation = mutant.mutation;
  if (seedFile.files.size() > 1)
  {
    run->mutation = seedFile.files[damaged].first + ": " + run->mutation + "; " + seedFile.files[opened].first + " opened";
  }
  for (std::size_t k = 0; k < files.size(); ++k)
  {
    const fs::path path = run->folder / seedFile.files[k].first;
    WriteBytes(path, files[k]);
    run->checked.push_back(path.string());
  }
  run->opened = run->folder / seedFile.files[opened].first;
  if (format.family == FileFamily::Surface)
  {
    fs::create_directories(UndamagedCopy(run->opened).parent_path());
    // Taken from the seed, as files[opened] may hold the damaged bytes.
    WriteBytes(UndamagedCopy(run->opened), seedFile.files[opened].second);
  }
  run->promise = ReadHeaderPromise(format, files[opened]);
  if (damaged != opened)
  {
    // The counts stay those of the opened file, but the damage sits in its neighbour and is read
    // from there.
    run->promise.damage = ReadHeaderPromise(format, files[damaged]).damage;
  }
  return run;
}

// The counterpart without damage: writes the seed's files as they are and opens the first. `index`
// must be within `seeds`, and the folder is emptied here too.
std::shared_ptr<MutantRun> MakeSeedRun(const DamagedFileFormat & format, const std::vector<SeedFile> & seeds,
                                       std::size_t index, const fs::path & folder)
{
  auto run = std::make_shared<MutantRun>();
  run->format = &format;
  run->seedIndex = index;
  run->seedName = seeds[index].name;
  run->folder = folder;
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto & file : seeds[index].files)
  {
    WriteBytes(folder / file.first, file.second);
    run->checked.push_back((folder / file.first).string());
  }
  run->opened = folder / seeds[index].files.front().first;
  if (format.family == FileFamily::Surface)
  {
    fs::create_directories(UndamagedCopy(run->opened).parent_path());
    WriteBytes(UndamagedCopy(run->opened), seeds[index].files.front().second);
  }
  run->promise = ReadHeaderPromise(format, seeds[index].files.front().second);
  return run;
}

} // namespace tarvic::testing
