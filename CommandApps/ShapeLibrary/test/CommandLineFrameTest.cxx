/*
 * Checks a command-line frame from two sides: by running FrameTestProgram as a separate process
 * and comparing its exit status, output and files, and by calling the description parser, the
 * range check and the argument normalization directly. In the runs, the program's RUN line shows
 * the parsed values and its GIVEN line names the options that stood on the command line. A table
 * of argument lists drives one shared test body, while the XML output, the echo and the help have
 * tests of their own.
 */
#include "tarvicProgramRunner.h"
#include "tolvCommandLineFrame.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <stdexcept>

using namespace tarvic::testing;

namespace
{

// One run of the program: its arguments and what must come of it. The two texts are searched for
// anywhere in the output, so a case can give just the part that matters to it.
struct FrameCase
{
  const char * what;
  std::vector<std::string> arguments;
  int exitStatus;
  std::string stdoutHas; // empty: not checked
  std::string stderrHas;
};

// GoogleTest finds this function by its name and argument type and prints a failing case by its
// description instead of its raw bytes.
void PrintTo(const FrameCase & c, std::ostream * os)
{
  *os << c.what;
}

class CommandLineFrame : public ::testing::TestWithParam<FrameCase>
{
protected:
  TemporaryFolder folder{ "frame" };
};

TEST_P(CommandLineFrame, ParsesAsTheProgramsExpect)
{
  const FrameCase & c = GetParam();
  const ProgramRun run = RunProgram(BuiltProgram("FrameTestProgram"), c.arguments, folder.Path());
  EXPECT_EQ(run.exitStatus, c.exitStatus) << run.out << run.err;
  if (!c.stdoutHas.empty())
  {
    EXPECT_NE(run.out.find(c.stdoutHas), std::string::npos) << run.out;
  }
  if (!c.stderrHas.empty())
  {
    EXPECT_NE(run.err.find(c.stderrHas), std::string::npos) << run.err;
  }
  // Holds for the successful runs as well as the refused ones: the program parses and prints but
  // leaves no file behind.
  EXPECT_TRUE(run.filesWritten.empty());
}

// The tail of the RUN line after input and output: log, count, weight, name and mode. The log has
// to be given in the arguments as "lg"; the other four are defaults.
const std::string Defaults = "|lg|3|1|abc|transfer";

// A case that expects success names a piece of standard output, a refused one a piece of standard
// error. Repeated options are reduced to the last one before ranges are checked: of the weights
// -1e-300 and -1e300 the message names the second. A number too large for the type, such as
// 2147483648, is a parse error, while 2147483647 can be parsed and then fails the range from 1 to
// 10.
INSTANTIATE_TEST_SUITE_P(
  Cases, CommandLineFrame,
  ::testing::Values(
    FrameCase{ "defaults", { "in", "out", "lg" }, 0, "RUN in|out" + Defaults + "\nGIVEN\n", "" },
    // An option given at its default value is given: a program may derive the value of one left out.
    FrameCase{ "given options are told from defaults",
               { "--count", "3", "in", "out", "lg", "--mode", "compare", "--count", "3" },
               0,
               "RUN in|out|lg|3|1|abc|compare\nGIVEN _Count _Mode\n",
               "" },
    FrameCase{
      "xml switch elsewhere is a plain switch", { "in", "--xml", "out", "--echo", "lg" }, 0, "    xmlSwitch: 1\n", "" },
    FrameCase{ "xml with a suffix is an unknown flag", { "--xmlx", "in", "out", "lg" }, 1, "", "PARSE ERROR" },
    FrameCase{ "single-dash xml is three short flags", { "-xml", "in", "out", "lg" }, 1, "", "PARSE ERROR" },
    FrameCase{ "last repeat wins", { "--count", "1", "in", "--count", "5", "out", "lg" }, 0, "RUN in|out|lg|5|", "" },
    FrameCase{ "switch given twice counts once", { "--echo", "in", "--echo", "out", "lg" }, 0, "    echoSwitch: 1\n", "" },
    FrameCase{
      "options between positionals keep their order", { "a", "--name", "x", "b", "c" }, 0, "RUN a|b|c|3|1|x|transfer", "" },
    FrameCase{
      "negative values are taken unchanged", { "--weight", "-2.5", "in", "out", "lg" }, 0, "RUN in|out|lg|3|-2.5|", "" },
    FrameCase{ "string value starting with dashes", { "--name", "--odd", "in", "out", "lg" }, 0, "|--odd|", "" },
    FrameCase{ "positional like a negative number is a flag", { "-5", "in", "out", "lg" }, 1, "", "PARSE ERROR" },
    FrameCase{ "missing positional, also one with a default", { "in", "out" }, 1, "", "PARSE ERROR" },
    FrameCase{ "too many positionals", { "a", "b", "c", "d" }, 1, "", "PARSE ERROR" },
    FrameCase{ "numeric option last has an empty value", { "in", "out", "lg", "--count" }, 1, "", "PARSE ERROR" },
    FrameCase{ "string option last has an empty value", { "in", "out", "lg", "--name" }, 0, "|3|1||transfer", "" },
    FrameCase{ "value that is not a number", { "--count", "many", "in", "out", "lg" }, 1, "", "PARSE ERROR" },
    FrameCase{ "enumeration value outside its list", { "--mode", "merge", "in", "out", "lg" }, 1, "", "merge" },
    FrameCase{ "enumeration value inside its list", { "--mode", "compare", "in", "out", "lg" }, 0, "|compare\n", "" },
    FrameCase{ "process information address is kept as text",
               { "--processinformationaddress", "0xdead", "a", "b", "c", "--echo" },
               0,
               "    processInformationAddressString: 0xdead\n",
               "" },
    FrameCase{ "integer at its minimum", { "--count", "1", "a", "b", "c" }, 0, "RUN a|b|c|1|", "" },
    FrameCase{ "integer at its maximum", { "--count", "10", "a", "b", "c" }, 0, "RUN a|b|c|10|", "" },
    FrameCase{ "integer below its range",
               { "--count", "0", "a", "b", "c" },
               1,
               "",
               "error: --count must be from 1 to 10 (it is 0)\n" },
    FrameCase{ "integer far above its range",
               { "a", "b", "c", "--count", "2147483647" },
               1,
               "",
               "error: --count must be from 1 to 10 (it is 2147483647)\n" },
    FrameCase{ "integer beyond what the type holds", { "--count", "2147483648", "a", "b", "c" }, 1, "", "PARSE ERROR" },
    FrameCase{ "double at its maximum", { "--weight", "1000", "a", "b", "c" }, 0, "RUN a|b|c|3|1000|", "" },
    FrameCase{ "double just above its range",
               { "--weight", "1000.001", "a", "b", "c" },
               1,
               "",
               "error: --weight must be from -2.5 to 1e3 (it is 1000.001)" },
    FrameCase{ "double far below its range",
               { "--weight", "-1e-300", "--weight", "-1e300", "a", "b", "c" },
               1,
               "",
               "error: --weight must be from -2.5 to 1e3 (it is -1e+300)" },
    FrameCase{ "help", { "--help" }, 0, "Description: Exercises the command-line frame", "" },
    FrameCase{ "version", { "--version" }, 0, "Unspecified", "" }));

TEST(CommandLineFrameXml, FirstArgumentPrintsTheDescriptionUnchanged)
{
  TemporaryFolder folder("frame");
  // As the first argument, --xml wins over what follows: "a" and "-5" would otherwise be a parse
  // error, since two positionals are missing and -5 reads as a flag.
  for (const auto & arguments : { std::vector<std::string>{ "--xml" }, std::vector<std::string>{ "--xml", "a", "-5" } })
  {
    const ProgramRun run = RunProgram(BuiltProgram("FrameTestProgram"), arguments, folder.Path());
    EXPECT_EQ(run.exitStatus, 0);
    // Finding the text at position 0 with rfind means that the output starts with it.
    EXPECT_EQ(run.out.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<executable>\n", 0), 0u);
    // The closing tag has 13 characters and the newline is one more, so the last 14 are compared
    // and nothing may follow the tag.
    EXPECT_EQ(run.out.substr(run.out.size() - 14), "</executable>\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST(CommandLineFrameXml, DescriptionIsExportedFromTheExecutable)
{
  TemporaryFolder folder("frame");
  // The -D option lists the dynamic symbols, the ones that other code can look up by name at run
  // time; a symbol in the ordinary table alone would not show here.
  const ProgramRun run = RunProgram("/usr/bin/nm", { "-D", "--defined-only", BuiltProgram("FrameTestProgram") },
                                    folder.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The capital letters R, D and B mark a global symbol in read-only, initialised or zero-filled
  // data, so a function or a local symbol of that name does not match.
  EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\s[RDB]\sXMLModuleDescription\n)"))) << run.out;
}

TEST(CommandLineFrameEcho, ListsEveryParameterInDeclarationOrder)
{
  TemporaryFolder folder("frame");
  const ProgramRun run = RunProgram(BuiltProgram("FrameTestProgram"),
                                    { "--echo", "in", "out", "my log", "--weight", "0.01" }, folder.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The whole output is compared, so a new parameter has to be added here too. The echo follows
  // the declaration order, with the count before the log, while the RUN line puts the three
  // positionals first. The name "my log" stays one argument in spite of its blank.
  EXPECT_EQ(run.out, "Command Line Arguments\n"
                     "    _InputFile: in\n"
                     "    _OutputFile: out\n"
                     "    _Count: 3\n"
                     "    _Log: my log\n"
                     "    _Weight: 0.01\n"
                     "    _Name: abc\n"
                     "    _Mode: transfer\n"
                     "    echoSwitch: 1\n"
                     "    xmlSwitch: 0\n"
                     "    processInformationAddressString: 0\n"
                     "    returnParameterFile: \n"
                     "RUN in|out|my log|3|0.01|abc|transfer\n"
                     "GIVEN _Weight\n");
}

TEST(CommandLineFrameHelp, ShowsDescriptionsWithTheirRangesAndDefaults)
{
  TemporaryFolder folder("frame");
  const ProgramRun run = RunProgram(BuiltProgram("FrameTestProgram"), { "--help" }, folder.Path());
  // The parser wraps its help lines: compared with every run of white space as one blank.
  const std::string help = std::regex_replace(run.out, std::regex(R"(\s+)"), " ");
  // The description and its value stand as written; the range follows them.
  for (const char * text : { "Number of things (value: 3) (range: 1 to 10)",
                             "Weight of the thing (value: 1) (range: -2.5 to 1e3)", "Log File. (value: \"log.txt\")",
                             "Author(s): Shape toolkit developers", "Echo the command line arguments (value: 0)" })
  {
    // A bound appears as the description spells it, so 1e3 is not turned into 1000.
    EXPECT_NE(help.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

TEST(CommandLineFrameConstraints, BoundsOfNumberOptionsOnOneSideOrBoth)
{
  // Wraps the constraints in the smallest description of one option --x, so that the cases differ
  // in nothing but the type and the bounds.
  const auto describe = [](const std::string & type, const std::string & constraints) {
    return "<executable><parameters><" + type + "><name>_X</name><longflag>--x</longflag><constraints>" + constraints +
           "</constraints></" + type + "></parameters></executable>";
  };
  const tolv::ModuleDescription both = tolv::ParseModuleDescription(
    describe("double", "<minimum>0.001</minimum><maximum>1e3</maximum>"));
  // The reference points into the parameters of the description above, which is why that one is
  // kept in a variable; the two further down are copied out of temporaries.
  const tolv::ParameterDescription & x = both.parameters.at(0);
  // Both bounds belong to the range, and an empty text means that the value is accepted.
  EXPECT_EQ(tolv::OutOfRange(x, 0.001), "");
  EXPECT_EQ(tolv::OutOfRange(x, 1000), "");
  EXPECT_EQ(tolv::OutOfRange(x, 0.0009), "--x must be from 0.001 to 1e3 (it is 0.0009)");
  // Every ordered comparison with NaN is false, so a check that merely asks whether the value is
  // below the minimum or above the maximum would let it through.
  EXPECT_EQ(tolv::OutOfRange(x, std::numeric_limits<double>::quiet_NaN()), "--x must be from 0.001 to 1e3 (it is nan)");

  // Either bound alone is a range, shown and checked as such.
  const tolv::ParameterDescription atLeast =
    tolv::ParseModuleDescription(describe("integer", "<minimum>0</minimum>")).parameters.at(0);
  EXPECT_EQ(tolv::ParameterHelpText(atLeast), " (range: at least 0)");
  // With no maximum, the largest 32-bit integer is still accepted.
  EXPECT_EQ(tolv::OutOfRange(atLeast, 2147483647), "");
  EXPECT_EQ(tolv::OutOfRange(atLeast, -1), "--x must be at least 0 (it is -1)");
  const tolv::ParameterDescription atMost =
    tolv::ParseModuleDescription(describe("double", "<maximum>2.5</maximum>")).parameters.at(0);
  EXPECT_EQ(tolv::OutOfRange(atMost, -1e300), "");
  EXPECT_EQ(tolv::OutOfRange(atMost, 2.51), "--x must be at most 2.5 (it is 2.51)");

  // A description that cannot be held to is refused when it is read, not when a value meets it.
  for (const auto & malformed :
       { describe("string", "<minimum>0</minimum><maximum>1</maximum>"),
         describe("integer", "<minimum>5</minimum><maximum>1</maximum>"),
         describe("double", "<minimum>small</minimum><maximum>1</maximum>"),
         describe("double", "<minimum>0</minimum><maximum>inf</maximum>"),
         std::string("<executable><parameters><file><name>_F</name><index>0</index><constraints><minimum>0</minimum>"
                     "</constraints></file></parameters></executable>") })
  {
    // Refused are bounds on a string or a file, a minimum above the maximum (5 and 1), a bound
    // that is not a number and one that is infinite.
    EXPECT_THROW(tolv::ParseModuleDescription(malformed), std::runtime_error) << malformed;
  }
}

TEST(ArgumentNormalization, RewritesAsTheFrameDescribes)
{
  // Only these long flags take a value; the short -a and -b in the cases below do not.
  const std::vector<std::string> valueFlags{ "--a", "--b" };
  struct Case
  {
    std::vector<std::string> in;
    std::vector<std::string> out;
  };
  // The program name stays first, then come the flags, then the positionals in their order. In the
  // first case "--a 2" replaces "--a 1", the second --s is dropped, and x and y move to the end.
  // In the second, -abc splits into three flags and the repeated -b is dropped. A value flag at
  // the end gets an empty value; otherwise it takes the next argument whatever it looks like, -7
  // or even --a. A lone "-" counts as a positional.
  const Case cases[] = {
    { { "p", "x", "--a", "1", "y", "--s", "--a", "2", "--s" }, { "p", "--a", "2", "--s", "x", "y" } },
    { { "p", "-abc", "-b", "x" }, { "p", "-a", "-b", "-c", "x" } },
    { { "p", "x", "--b" }, { "p", "--b", "", "x" } },
    { { "p", "--b", "-7", "-" }, { "p", "--b", "-7", "-" } },
    { { "p", "--b", "--a" }, { "p", "--b", "--a" } },
  };
  for (const auto & c : cases)
  {
    EXPECT_EQ(tolv::NormalizeArguments(c.in, valueFlags), c.out);
  }
}

} // namespace
