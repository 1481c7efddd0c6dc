/*
 * Gathers the outcome of the runs and writes it out as a table with a few reproducers and as a
 * tab-separated list. A format gets its counts the first time it is asked for, and m_Order keeps
 * that moment, so the rows follow first use and not the sorted order of the map. Adding a failure
 * raises only the count of its kind; the other counts are raised by callers through the reference
 * Of returns. Both outputs only read the state.
 */
#include "tarvicDamagedFileTally.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <stdexcept>

namespace tarvic::testing
{

// These strings are the keys of FormatTally::failures. Report has its own list of them, so a new
// or respelled kind must be changed there too, or its count appears in no column.
const std::vector<std::string> & DamagedFileTally::Kinds()
{
  static const std::vector<std::string> kinds = { "signal",          "time", "memory",    "refused after the check passed",
                                                  "not as promised", "exit", "exception", "seed refused",
                                                  "seed damaged" };
  return kinds;
}

// The test must precede operator[], which inserts the format. The reference stays valid while
// other formats are added, as a std::map does not move its entries.
FormatTally & DamagedFileTally::Of(const std::string & format)
{
  if (m_Formats.count(format) == 0)
  {
    m_Order.push_back(format);
  }
  return m_Formats[format];
}

void DamagedFileTally::Add(DamagedFileFailure failure)
{
  // A tab here would shift the columns of the failure list and a line end would break its row.
  // Each such character becomes one space, so "a\tb" turns into "a b" and the length stays the
  // same.
  for (std::string * text : { &failure.mutation, &failure.detail })
  {
    std::replace_if(
      text->begin(), text->end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  }
  // Counted before the move below, which may leave the format and kind empty.
  ++Of(failure.format).failures[failure.kind];
  m_Failures.push_back(std::move(failure));
}

void DamagedFileTally::Report(std::ostream & out, const std::string & rerun, std::size_t examples) const
{
  // Short column names for the kinds: the first word, or the initials of a long one.
  const std::vector<std::pair<std::string, std::string>> columns = { { "signal", "signal" },
                                                                     { "time", "time" },
                                                                     { "memory", "memory" },
                                                                     { "refused after the check passed", "refused-later" },
                                                                     { "not as promised", "not-as-promised" },
                                                                     { "exit", "exit" },
                                                                     { "exception", "exception" },
                                                                     { "seed refused", "seed-refused" },
                                                                     { "seed damaged", "seed-damaged" } };
  out << std::left << std::setw(22) << "format" << std::right << std::setw(6) << "runs" << std::setw(9) << "refused"
      << std::setw(10) << "accepted" << std::setw(10) << "declined" << std::setw(8) << "failed";
  for (const auto & column : columns)
  {
    // The title's length plus two is the column's width, and the rows below must use the same sum:
    // "time" takes 6 characters, "not-as-promised" 17.
    out << std::setw(static_cast<int>(column.second.size()) + 2) << column.second;
  }
  out << "\n";
  FormatTally total;
  for (const std::string & format : m_Order)
  {
    const FormatTally & tally = m_Formats.at(format);
    out << std::left << std::setw(22) << format << std::right << std::setw(6) << tally.runs << std::setw(9) << tally.refused
        << std::setw(10) << tally.accepted << std::setw(10) << tally.declined << std::setw(8) << tally.failedRuns;
    for (const auto & column : columns)
    {
      // Looked up with find because the tally is const; a kind this format never had is shown as
      // 0.
      const auto found = tally.failures.find(column.first);
      const std::uint64_t count = found == tally.failures.end() ? 0 : found->second;
      out << std::setw(static_cast<int>(column.second.size()) + 2) << count;
      total.failures[column.first] += count;
    }
    out << "\n";
    total.runs += tally.runs;
    total.refused += tally.refused;
    total.accepted += tally.accepted;
    total.declined += tally.declined;
    total.failedRuns += tally.failedRuns;
  }
  out << std::left << std::setw(22) << "all" << std::right << std::setw(6) << total.runs << std::setw(9) << total.refused
      << std::setw(10) << total.accepted << std::setw(10) << total.declined << std::setw(8) << total.failedRuns;
  for (const auto & column : columns)
  {
    out << std::setw(static_cast<int>(column.second.size()) + 2) << total.failures[column.first];
  }
  out << "\n";
  if (m_Failures.empty())
  {
    return;
  }
  out << "\nFailures by format, stage and kind (rerun one: " << rerun << "):\n";
  // The groups point into m_Failures, which stays unchanged during this const method; `order`
  // keeps the groups in the order of their first failure.
  std::map<std::string, std::vector<const DamagedFileFailure *>> groups;
  std::vector<std::string> order;
  for (const DamagedFileFailure & failure : m_Failures)
  {
    const std::string key = failure.format + ", " + failure.stage + ": " + failure.kind;
    if (groups.count(key) == 0)
    {
      order.push_back(key);
    }
    groups[key].push_back(&failure);
  }
  for (const std::string & key : order)
  {
    const auto & group = groups.at(key);
    out << "  " << key << " (" << group.size() << ")\n";
    // With examples at 3, a group of 5 shows 3 failures under a heading that still says 5.
    for (std::size_t k = 0; k < std::min(examples, group.size()); ++k)
    {
      const DamagedFileFailure & failure = *group[k];
      out << "    run " << failure.run << " [" << failure.seedFile << "] " << failure.mutation << "\n      "
          << failure.detail.substr(0, 300) << (failure.kept.empty() ? "" : "\n      kept: " + failure.kept) << "\n";
    }
  }
}

void DamagedFileTally::WriteFailureList(const std::filesystem::path & path) const
{
  std::ofstream out(path, std::ios::trunc);
  out << "format\trun\tseed\tmutation\tstage\tkind\tdetail\tkept\n";
  for (const DamagedFileFailure & failure : m_Failures)
  {
    out << failure.format << "\t" << failure.run << "\t" << failure.seedFile << "\t" << failure.mutation << "\t"
        << failure.stage << "\t" << failure.kind << "\t" << failure.detail << "\t" << failure.kept << "\n";
  }
  // A file that could not be opened also ends here: its stream is already in a failed state and
  // the writes above did nothing.
  if (!out)
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

} // namespace tarvic::testing
