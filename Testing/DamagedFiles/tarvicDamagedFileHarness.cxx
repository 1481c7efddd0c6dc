/*
 * Runs the damaged files of each format through a check and then the readers, and gathers what
 * fails. Run picks the formats, readies the seeds and hands each format to RunFormat, which tries
 * the undamaged seeds first and then the mutants. StartStages forks a child that reports each
 * stage by a line of text; its ending is judged in this process, and stages left over by a crash
 * go to m_Ready for another child. Finish counts the run and keeps or removes its folder.
 * In-process runs take CheckHere instead, without children.
 */
#include "tarvicDamagedFileHarness.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tarvic::testing
{
namespace
{

/** The check's verdict on a run's files: refused at the first it refuses. */
std::string CheckFiles(const std::function<std::string(const std::string &)> & check, const std::vector<std::string> & files)
{
  // The answer has the form verdict, tab, text, as the readers' messages do. An empty problem
  // means that the check accepts the file; the tab stays even when no text follows it.
  for (const std::string & file : files)
  {
    const std::string problem = check(file);
    if (!problem.empty())
    {
      return std::string(Verdict::Refused) + "\t" + fs::path(file).filename().string() + ": " + problem;
    }
  }
  return std::string(Verdict::Accepted) + "\t";
}

/** RunInProgress's line. */
char InProgress[1024] = "";

} // namespace

// The judge is given m_Options, not the parameter, which has been moved from. m_Children stays
// empty until Run creates it, so nothing that starts a child can be called earlier.
DamagedFileHarness::DamagedFileHarness(HarnessOptions options, FileCheck check, std::vector<ReaderStage> stages,
                                       SeedWriter writeSeeds, std::string program)
  : m_Options(std::move(options))
  , m_Check(std::move(check))
  , m_Stages(std::move(stages))
  , m_WriteSeeds(std::move(writeSeeds))
  , m_Program(std::move(program))
  , m_Judge(m_Options, m_Tally)
{
}

// The words in angle brackets are meant literally, for the reader of the report to fill in. The
// seed folder is named only if it was given, since otherwise a rerun writes its own.
std::string DamagedFileHarness::Rerun() const
{
  std::string text = m_Program + " --formats <format> --seed " + std::to_string(m_Options.seed) + " --run <run>";
  if (!m_Options.seeds.empty())
  {
    text += " --seeds " + m_Options.seeds.string();
  }
  return text;
}

// A folder given by the user is used as it is; the harness's own is emptied and written anew each
// time.
fs::path DamagedFileHarness::SeedFolder()
{
  if (!m_Options.seeds.empty())
  {
    return m_Options.seeds;
  }
  const fs::path folder = m_Options.out / "seeds";
  fs::remove_all(folder);
  WriteSeeds(folder);
  return folder;
}

void DamagedFileHarness::WriteSeeds(const fs::path & folder)
{
  if (!m_WriteSeeds)
  {
    throw std::invalid_argument("this build writes no seed files: give them with --seeds");
  }
  fs::create_directories(folder);
  // Written in a child, so that this process starts no toolkit thread before it forks the runs.
  ChildEnding written;
  // Both functions hold references to locals of this method, which is sound only because
  // WaitForAll comes before the return.
  m_Children->Start(
    [&] {
      m_WriteSeeds(folder);
      return std::string(Verdict::Loaded);
    },
    [&](const ChildEnding & ending) { written = ending; });
  m_Children->WaitForAll();
  // A clean exit is not enough: the child must also have sent the verdict it returns after the
  // last seed.
  if (written.kind != ChildEnding::Kind::Exited || written.code != 0 || written.message != Verdict::Loaded)
  {
    throw std::runtime_error("the seed files could not be written: " + written.message +
                             StageJudge::LastWords(written.errorTail));
  }
}

// Stage 0 is the check and stage k + 1 is reader k. If the first and third of three readers take
// the format, the result is 0, 1, 3.
std::vector<std::size_t> DamagedFileHarness::StagesOf(const MutantRun & run) const
{
  std::vector<std::size_t> stages = { 0 };
  for (std::size_t k = 0; k < m_Stages.size(); ++k)
  {
    if (m_Stages[k].reads(*run.format))
    {
      stages.push_back(k + 1);
    }
  }
  return stages;
}

std::string DamagedFileHarness::StageName(std::size_t stage) const
{
  return stage == 0 ? "check" : m_Stages[stage - 1].name;
}

// `from` is a position in the list of StagesOf, not a stage number: with stages 0, 1, 3, a `from`
// of 2 starts at stage 3. The caller must have counted this child in run->pending already.
void DamagedFileHarness::StartStages(const std::shared_ptr<MutantRun> & run, std::size_t from)
{
  const std::vector<std::size_t> stages = StagesOf(*run);
  std::vector<std::string> names;
  for (const std::size_t stage : stages)
  {
    names.push_back(StageName(stage));
  }
  // Copies for the child's function, which therefore captures neither the run nor this object.
  const FileCheck check = m_Check;
  const std::vector<ReaderStage> readers = m_Stages;
  const std::vector<std::string> files = run->checked;
  const DamagedFileFormat format = *run->format;
  const std::string opened = run->opened.string();
  const HeaderPromise promise = run->promise;
  // One child goes through the stages in turn and tells the end of each: the check, then each
  // reading. A stage that ends the child leaves the stages after it to a child of their own.
  m_Children->Start(
    [=] {
      // False at the start of every child, so after a crash a stage that needs a loaded file is
      // skipped if it comes first in the new child.
      bool loaded = false; // by the stage before
      for (std::size_t k = from; k < stages.size(); ++k)
      {
        const auto start = std::chrono::steady_clock::now();
        std::string message;
        try
        {
          if (stages[k] == 0)
          {
            message = CheckFiles(check, files);
          }
          else if (readers[stages[k] - 1].afterLoad && !loaded)
          {
            message = std::string(Verdict::Skipped) + "\t";
          }
          else
          {
            message = readers[stages[k] - 1].read(format, opened, promise);
          }
        }
        catch (const std::exception & error)
        {
          message = std::string(Verdict::Exception) + "\t" + error.what();
        }
        // The parent reads one line per stage, so a line break inside an error text would cut the
        // record in two. Tabs may stay, as the parent finds the numbers from the end of the line.
        std::replace_if(
          message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        // The peak of this process, or of a program it ran, whichever is higher.
        rusage usage{};
        rusage programs{};
        // A peak never falls, so a later stage reports at least as much as the stages before it in
        // the same child.
        getrusage(RUSAGE_SELF, &usage);
        getrusage(RUSAGE_CHILDREN, &programs);
        // Told at once and not at the end, so that the results of finished stages survive a crash
        // in a later one.
        ChildProcessPool::Tell(
          names[k] + "\t" + message + "\t" + std::to_string(std::max(usage.ru_maxrss, programs.ru_maxrss)) + "\t" +
          std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()));
        // Files that the check does not accept are not given to the readers; the parent draws the
        // same conclusion in `stopped`.
        if (stages[k] == 0 && SplitVerdict(message).first != Verdict::Accepted)
        {
          break;
        }
        loaded = SplitVerdict(message).first == Verdict::Loaded;
      }
      return std::string();
    },
    [this, run, from, stages, names](const ChildEnding & ending) {
      // The stages the child told of, each judged by what it said.
      std::istringstream lines(ending.message);
      // Follows the child's own position: it moves on only when a line bears the name of the stage
      // that is due.
      std::size_t k = from;
      bool stopped = false;
      for (std::string line; k < stages.size() && std::getline(lines, line);)
      {
        const std::size_t tab = line.find('\t');
        if (line.substr(0, tab) != names[k])
        {
          continue; // not a stage's line (an allocation that failed says so)
        }
        const std::size_t timeTab = line.rfind('\t');
        // The last two tabs enclose the peak, and the seconds follow them. In "check, verdict,
        // text, 5120, 0.25", split by tabs, all between the first tab and the one before 5120 is
        // the message.
        const std::size_t peakTab = line.rfind('\t', timeTab - 1);
        ChildEnding told;
        told.message = line.substr(tab + 1, peakTab - tab - 1);
        told.peakKilobytes = std::atol(line.c_str() + peakTab + 1);
        told.seconds = std::atof(line.c_str() + timeTab + 1);
        // An empty first part means that the judge found nothing wrong.
        const auto failure = m_Judge.Judge(*run, names[k], told);
        if (!failure.first.empty())
        {
          m_Judge.Fail(*run, names[k], failure.first, failure.second);
        }
        stopped = stages[k] == 0 && SplitVerdict(told.message).first != Verdict::Accepted;
        ++k;
        if (stopped)
        {
          break;
        }
      }
      // The stage the child was in when it ended, if it ended before telling the end of every stage.
      if (!stopped && k < stages.size())
      {
        ChildEnding inStage = ending;
        // What the child sent belongs to the stages already judged above, not to the one it ended
        // in.
        inStage.message.clear();
        if (ending.kind == ChildEnding::Kind::Exited && ending.code == 0)
        {
          inStage.message = "the stage ended without a verdict";
        }
        const auto failure = m_Judge.Judge(*run, names[k], inStage);
        // Not telling its end is a failure of the stage in any case, so it is called "exit" when
        // the judge has no name for it.
        m_Judge.Fail(*run, names[k], failure.first.empty() ? "exit" : failure.first, failure.second);
        // Nothing follows a check that ended its child, since the files were never accepted. After
        // a reader, the next stage is queued.
        if (k > 0 && k + 1 < stages.size())
        {
          // Counted before the decrement below: pending goes from 1 to 2 and back to 1, so the run
          // is not finished, and its folder not removed, until the new child has ended.
          ++run->pending;
          m_Ready.emplace_back(run, k + 1);
        }
      }
      if (--run->pending == 0)
      {
        Finish(*run);
      }
    });
}

// The text is put together before a check begins, so it can be had without formatting or
// allocation even while the check hangs. It is empty between checks.
const char * DamagedFileHarness::RunInProgress()
{
  return InProgress;
}

// The check alone, in this process, so a crash here ends the harness itself. Only the message of
// the ending is filled in; neither time nor memory is measured.
void DamagedFileHarness::CheckHere(MutantRun & run)
{
  std::snprintf(InProgress, sizeof(InProgress), "\nwhile checking %s run %llu [%s] %s: %s\n", run.format->name.c_str(),
                static_cast<unsigned long long>(run.run), run.seedName.c_str(),
                run.run == 0 ? "undamaged" : run.mutation.c_str(), run.opened.c_str());
  // alarm takes whole seconds and treats 0 as no alarm, so a limit of 0.5 is rounded up to 1.
  alarm(static_cast<unsigned>(std::ceil(m_Options.timeLimit)));
  ChildEnding ending;
  try
  {
    ending.message = CheckFiles(m_Check, run.checked);
  }
  catch (const std::exception & error)
  {
    ending.message = std::string(Verdict::Exception) + "\t" + error.what();
  }
  alarm(0);
  // Emptied once the check is over, so that later trouble is not blamed on this run.
  InProgress[0] = '\0';
  const auto failure = m_Judge.Judge(run, "check", ending);
  if (!failure.first.empty())
  {
    m_Judge.Fail(run, "check", failure.first, failure.second);
  }
  Finish(run);
}

// Called once for a run, when no child of it is left. Run number 0 marks an undamaged seed, which
// is left out of the counts.
void DamagedFileHarness::Finish(MutantRun & run)
{
  if (run.run != 0)
  {
    FormatTally & tally = m_Tally.Of(run.format->name);
    ++tally.runs;
    tally.failedRuns += run.failed;
    // A run that was declined in one stage and failed in another counts as failed only.
    tally.declined += run.declined && !run.failed;
  }
  if (m_Options.onlyRun != 0 && run.run != 0)
  {
    std::cout << run.format->name << " run " << run.run << " [" << run.seedName << "]: " << run.mutation << "\n";
    std::cout << "  header promise: "
              << (run.promise.damage.empty() ? "nothing damaged that the harness reads" : run.promise.damage) << "\n";
    for (const std::string & told : run.told)
    {
      std::cout << "  " << told << "\n";
    }
  }
  // The calls that take this record an error instead of throwing, so a folder that cannot be moved
  // or removed does not stop the other runs.
  std::error_code error;
  if (run.failed || (m_Options.onlyRun != 0 && run.run != 0))
  {
    const fs::path kept = m_Options.out / "failures" / run.format->name / std::to_string(run.run);
    // A directory cannot be renamed onto one that has contents, so an earlier copy of the same run
    // must go first.
    fs::remove_all(kept, error);
    fs::create_directories(kept.parent_path(), error);
    fs::rename(run.folder, kept, error);
    if (m_Options.onlyRun != 0)
    {
      std::cout << "  kept: " << (kept / run.opened.filename()).string() << "\n";
    }
  }
  else
  {
    fs::remove_all(run.folder, error);
  }
}

// Mutants use their number and seeds "seed-" with their index, such as work/obj/17 and
// work/obj/seed-0, so the two cannot meet.
fs::path DamagedFileHarness::WorkFolder(const DamagedFileFormat & format, const std::string & run) const
{
  return m_Options.out / "work" / format.name / run;
}

void DamagedFileHarness::RunFormat(const DamagedFileFormat & format, const std::vector<SeedFile> & seeds)
{
  m_Tally.Of(format.name);
  // The undamaged seeds first: each must pass, and its memory is the measure of its damaged copies.
  for (std::size_t index = 0; index < seeds.size(); ++index)
  {
    const auto run = MakeSeedRun(format, seeds, index, WorkFolder(format, "seed-" + std::to_string(index)));
    if (!run->promise.damage.empty())
    {
      m_Judge.Fail(*run, "harness", "seed damaged", "the harness's own reading finds " + run->promise.damage);
      // Once reported, the finding is dropped, so that the stages judge the seed as an undamaged
      // file.
      run->promise.damage.clear();
    }
    if (m_Options.inProcess)
    {
      CheckHere(*run);
      continue;
    }
    // One for the first child of the run; the handler of its ending adds one for each child that
    // has to follow.
    ++run->pending;
    StartStages(run, 0);
    // Seeds go one at a time and to their end, before any mutant is started.
    m_Children->WaitForAll();
    while (!m_Ready.empty())
    {
      // Only one child of one run is at work here, so at most one entry waits.
      const auto ready = m_Ready.back();
      m_Ready.pop_back();
      StartStages(ready.first, ready.second);
      m_Children->WaitForAll();
    }
  }
  // Mutants count from 1, which leaves 0 free to mean a seed in a run and "no single run" in the
  // options.
  const std::uint64_t first = m_Options.onlyRun != 0 ? m_Options.onlyRun : 1;
  const std::uint64_t last = m_Options.onlyRun != 0 ? m_Options.onlyRun : m_Options.runs;
  std::uint64_t next = first;
  if (m_Options.inProcess)
  {
    for (; next <= last; ++next)
    {
      CheckHere(*MakeMutantRun(format, seeds, m_Options.seed, next, WorkFolder(format, std::to_string(next))));
    }
    return;
  }
  // All three must be over: a child still at work may fail and put further stages into m_Ready.
  while (next <= last || !m_Ready.empty() || !m_Children->Idle())
  {
    while (!m_Children->Full() && (!m_Ready.empty() || next <= last))
    {
      // Stages left over go before new mutants, so that runs already begun are finished and their
      // folders cleared first.
      if (!m_Ready.empty())
      {
        const auto ready = m_Ready.front();
        m_Ready.erase(m_Ready.begin());
        StartStages(ready.first, ready.second);
      }
      else
      {
        const auto run = MakeMutantRun(format, seeds, m_Options.seed, next, WorkFolder(format, std::to_string(next)));
        ++run->pending;
        StartStages(run, 0);
        ++next;
      }
    }
    if (!m_Children->Idle())
    {
      // Frees a place in the pool; the ending handled here may also have queued stages for the
      // next round.
      m_Children->WaitForOne();
    }
  }
}

// Returns 1 if anything failed and 0 otherwise, also after only listing formats or writing seeds.
// Options that do not fit together are thrown as invalid_argument.
int DamagedFileHarness::Run()
{
  if (m_Options.list)
  {
    for (const DamagedFileFormat & format : DamagedFileFormats())
    {
      std::cout << format.name << "\n";
    }
    return 0;
  }
  std::vector<const DamagedFileFormat *> formats;
  for (const std::string & name : m_Options.formats)
  {
    const DamagedFileFormat * format = FindDamagedFileFormat(name);
    if (format == nullptr)
    {
      throw std::invalid_argument("no format " + name + " (--list shows them)");
    }
    formats.push_back(format);
  }
  if (formats.empty())
  {
    for (const DamagedFileFormat & format : DamagedFileFormats())
    {
      formats.push_back(&format);
    }
  }
  // Run numbers start again in each format, so a number alone does not name a run.
  if (m_Options.onlyRun != 0 && formats.size() != 1)
  {
    throw std::invalid_argument("--run needs --formats naming one format");
  }
  if (m_Options.inProcess && !m_Stages.empty())
  {
    throw std::invalid_argument("--in-process checks alone: this build reads the files too");
  }
  // Under AddressSanitizer the address space is the sanitizer's: its own allocation limits hold.
#if defined(__SANITIZE_ADDRESS__)
  const std::size_t addressSpace = 0;
#else
  // From megabytes to bytes, with 1024 MB on top: a limit of 512 gives 1536 * 1048576 = 1610612736
  // bytes.
  const std::size_t addressSpace = static_cast<std::size_t>((m_Options.memoryLimit + 1024) * 1024 * 1024);
#endif
  // Needed before any seeds are written, since WriteSeeds works through a child as well.
  m_Children = std::make_unique<ChildProcessPool>(m_Options.jobs, m_Options.timeLimit, addressSpace);
  if (!m_Options.writeSeeds.empty())
  {
    WriteSeeds(m_Options.writeSeeds);
    std::cout << "Seed files written to " << m_Options.writeSeeds.string() << std::endl;
    return 0;
  }
  fs::create_directories(m_Options.out);
  const fs::path seedFolder = SeedFolder();
  for (const ReaderStage & stage : m_Stages)
  {
    if (stage.prepare != nullptr)
    {
      // Run in this process before the first reading is forked, so the children inherit what it
      // sets up in memory.
      stage.prepare();
    }
  }
  // A rerun of a single run leaves the kept files of the earlier full run alone, apart from its
  // own folder.
  if (m_Options.onlyRun == 0)
  {
    fs::remove_all(m_Options.out / "failures");
  }
  const auto start = std::chrono::steady_clock::now();
  std::cout << "Damaged files: seed " << m_Options.seed << ", "
            << (m_Options.onlyRun != 0 ? "run " + std::to_string(m_Options.onlyRun)
                                       : std::to_string(m_Options.runs) + " runs per format")
            << ", " << m_Options.jobs << " at a time, time limit " << m_Options.timeLimit << " s, memory limit "
            << m_Options.memoryLimit << " MB above the seed's reading; stages: check";
  for (const ReaderStage & stage : m_Stages)
  {
    std::cout << ", " << stage.name;
  }
  std::cout << std::endl;
  for (const DamagedFileFormat * format : formats)
  {
    const std::vector<SeedFile> seeds = ReadSeedFiles(*format, seedFolder);
    if (seeds.empty())
    {
      throw std::invalid_argument("no seed files of " + format->name + " in " + (seedFolder / format->name).string());
    }
    const auto formatStart = std::chrono::steady_clock::now();
    RunFormat(*format, seeds);
    std::cout << format->name << ": " << seeds.size() << (seeds.size() == 1 ? " seed (" : " seeds (");
    for (std::size_t k = 0; k < seeds.size(); ++k)
    {
      std::cout << (k ? ", " : "") << seeds[k].name;
    }
    std::cout << "), " << std::chrono::duration<double>(std::chrono::steady_clock::now() - formatStart).count() << " s"
              << std::endl;
  }
  std::error_code error;
  fs::remove_all(m_Options.out / "work", error);
  std::ostringstream report;
  m_Tally.Report(report, Rerun(), m_Options.onlyRun != 0 ? 1000 : 5);
  report << "\n" << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s in all\n";
  std::cout << "\n" << report.str();
  // A single run prints its report but does not write over the files of the last full run.
  if (m_Options.onlyRun == 0)
  {
    std::ofstream(m_Options.out / "report.txt") << report.str();
    m_Tally.WriteFailureList(m_Options.out / "failures.tsv");
    std::cout << "Report: " << (m_Options.out / "report.txt").string()
              << ", every failure: " << (m_Options.out / "failures.tsv").string() << std::endl;
  }
  return m_Tally.Failed() ? 1 : 0;
}

} // namespace tarvic::testing
