// ShapeFitter's command line: the XML description, the help texts, the echo and the argument
// errors that end a run before any file is read.
#include "ShapeFitterRun.h"
#include "ShapeFitterTestFiles.h"

#include "tolvCommandLineFrame.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <utility>

using namespace shapefittertest;

namespace
{

// One row of the parameter list that the XML test expects. The test walks these rows and the
// parsed description side by side, so a row's place in the table is also its place in the
// document. The form of flagOrIndex decides the kind of parameter: text that begins with "--"
// makes it an option, anything else a positional argument.
struct ExpectedParameter
{
  std::string type;
  std::string name;
  std::string defaultText; // empty: none
  std::string flagOrIndex; // "--minAlpha" or "0"
  std::vector<std::string> children;
  // Compared as text, so a bound must be spelled as the XML spells it: "0.00001 100" matches where
  // "1e-05 100" would not. Empty skips the check, as for positionals, which have no constraints.
  std::string range; // "minimum maximum" of an option's constraints
};

// Both lists are compared in order, so a tag that is added, dropped or moved fails the test. _Log
// cannot use this one: it is positional but has a default, between its index and its channel.
const std::vector<std::string> PositionalChildren = { "name", "label", "description", "index", "channel" };
const std::vector<std::string> OptionChildren = { "name", "default", "label", "description", "longflag", "constraints" };

// The run also gets a positional and --echo, to show that --xml wins over both: the run succeeds
// although "ignored" is no usable command line, prints the description from the first byte and
// writes nothing.
TEST(ShapeFitterCommandLine, XmlDescriptionHoldsTheNineteenParametersInOrder)
{
  TemporaryFolder folder("shapefitter-xml");
  const ProgramRun run = RunShapeFitter(folder.Path(), { "--xml", "ignored", "--echo" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // rfind with position 0 can match only at the start of the text, so this fails if anything, such
  // as the echo, is printed before the XML declaration.
  EXPECT_EQ(run.out.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);
  EXPECT_TRUE(run.filesWritten.empty());

  namespace pt = boost::property_tree;
  pt::ptree tree;
  std::istringstream in(run.out);
  ASSERT_NO_THROW(pt::read_xml(in, tree, pt::xml_parser::trim_whitespace));
  const pt::ptree & executable = tree.get_child("executable");
  EXPECT_EQ(executable.get<std::string>("category"), "Processing");
  EXPECT_EQ(executable.get<std::string>("title"), "Shape Fitter");
  EXPECT_NE(executable.get<std::string>("description").find("binary mask"), std::string::npos);
  std::vector<std::string> top;
  // A property tree keeps its children in document order, so the comparison below checks the order
  // of the top-level elements as well as their names.
  for (const auto & child : executable)
  {
    top.push_back(child.first);
  }
  EXPECT_EQ(top, (std::vector<std::string>{ "category", "title", "description", "contributor", "acknowledgements",
                                            "parameters" }));

  // The defaults are the texts of the XML, not numbers: "1.0" and "10" each keep their own
  // spelling, and the log's default includes its quotation marks. _Log stands between _Range and
  // _Direction, where it is declared, although its index 4 puts it straight after _Prefix on the
  // command line.
  const std::vector<ExpectedParameter> expected = {
    { "image", "_InputFile", "", "0", PositionalChildren, "" },
    { "file", "_TemplateFile", "", "1", PositionalChildren, "" },
    { "file", "_OutputFile", "", "2", PositionalChildren, "" },
    { "string", "_Prefix", "", "3", PositionalChildren, "" },
    { "double", "_MinAlpha", "1.0", "--minAlpha", OptionChildren, "0.001 1000" },
    { "double", "_MaxAlpha", "5.0", "--maxAlpha", OptionChildren, "0.001 1000" },
    { "double", "_AlphaThreshold", "0.01", "--thresholdAlpha", OptionChildren, "0.000001 1" },
    { "integer", "_WeightType", "7", "--weightType", OptionChildren, "0 7" },
    { "integer", "_MaxRing", "3", "--maxRing", OptionChildren, "1 10" },
    { "integer", "_MinRing", "3", "--minRing", OptionChildren, "1 10" },
    { "integer", "_Density", "1", "--density", OptionChildren, "0 65535" },
    { "double", "_Edge", "0.1", "--edge", OptionChildren, "0.001 1" },
    { "double", "_Range", "10", "--range", OptionChildren, "0.001 1000" },
    { "string", "_Log", "\"log.txt\"", "4", { "name", "label", "description", "index", "default", "channel" }, "" },
    { "integer", "_Direction", "2", "--direction", OptionChildren, "0 2" },
    { "double", "_Sample", "0.1", "--sample", OptionChildren, "0.00001 100" },
    { "integer", "_Iteraiton", "1000", "--iter", OptionChildren, "1 10000" },
    { "double", "_Gamma", "1.0", "--gamma", OptionChildren, "0 100" },
    { "integer", "_Initialization", "1", "--init", OptionChildren, "0 3" },
  };
  const pt::ptree & parameters = executable.get_child("parameters");
  // Must end the test on a mismatch, because the loop below reads expected[k++] without a bounds
  // check and would run past the table if the description held more parameters.
  ASSERT_EQ(parameters.size(), expected.size());
  std::size_t k = 0;
  for (const auto & parameter : parameters)
  {
    const ExpectedParameter & e = expected[k++];
    EXPECT_EQ(parameter.first, e.type) << e.name;
    EXPECT_EQ(parameter.second.get<std::string>("name"), e.name);
    // A missing default and an empty one both read as "" here. The comparison of the child tags
    // further down tells them apart, since "default" is listed there only where the element
    // exists.
    EXPECT_EQ(parameter.second.get<std::string>("default", ""), e.defaultText) << e.name;
    const bool positional = e.flagOrIndex.rfind("--", 0) != 0;
    EXPECT_EQ(parameter.second.get<std::string>(positional ? "index" : "longflag"), e.flagOrIndex) << e.name;
    if (positional)
    {
      // The comparisons bind tighter than the conditional, so the three names give "input" and the
      // remaining positionals, _OutputFile and _Prefix, give "output".
      EXPECT_EQ(parameter.second.get<std::string>("channel"),
                e.name == "_InputFile" || e.name == "_TemplateFile" || e.name == "_Log" ? "input" : "output")
        << e.name;
    }
    std::vector<std::string> children;
    for (const auto & child : parameter.second)
    {
      children.push_back(child.first);
    }
    EXPECT_EQ(children, e.children) << e.name;
    if (!e.range.empty())
    {
      EXPECT_EQ(parameter.second.get<std::string>("constraints.minimum") + " " +
                  parameter.second.get<std::string>("constraints.maximum"),
                e.range)
        << e.name;
    }
  }
  EXPECT_EQ(parameters.begin()->second.get<std::string>("label"), "Input Binary Mask");
  // The parse above trims texts; the direction's description keeps its closing blank in the file.
  EXPECT_NE(run.out.find("<description>Boundary search direction (0: normal, 1: backward, 2: both) </description>"),
            std::string::npos);
}

// The help prints a default as a number but a range as the XML spells it: the description's "1.0"
// shows as "(value: 1)", while the lower bound of --sample stays "0.00001". The texts are searched
// one by one, so neither their order nor the rest of the help is checked.
TEST(ShapeFitterCommandLine, HelpShowsTheDescriptionsWithTheirDefaults)
{
  TemporaryFolder folder("shapefitter-help");
  const ProgramRun run = RunShapeFitter(folder.Path(), { "--help" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The parser wraps long lines: compare with every run of white space as one blank.
  const std::string help = std::regex_replace(run.out, std::regex(R"(\s+)"), " ");
  for (const std::string text :
       { "--minAlpha <double>", "Minimum rigidity weight related to the detail of result shape (value: 1)",
         "Maximum rigidity weight (large value for large size difference) (value: 5)",
         "Threashold for reducing alpha(rigidity) weight (value: 0.01)", "--weightType <int>",
         "Boundary search direction (0: normal, 1: backward, 2: both) (value: 2)", "Number of iteration (value: 1000)",
         "Gamma (value: 1)", "0: No Initialization, 1: Rigid, 2: Similarity, 3: Affine (value: 1)",
         "Log File. (value: \"log.txt\")", "Number of iteration (value: 1000) (range: 1 to 10000)",
         "Sampling distance for boundary search (value: 0.1) (range: 0.00001 to 100)",
         "Search Range for Closest Boundary (value: 10) (range: 0.001 to 1000)" })
  {
    EXPECT_NE(help.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

TEST(ShapeFitterCommandLine, EchoListsEveryParameterInDeclarationOrder)
{
  TemporaryFolder folder("shapefitter-echo");
  // Options before, between and after the positionals; a repeated option keeps its last value. The
  // mask does not exist, so the run ends after the echo.
  const ProgramRun run = RunShapeFitter(folder.Path(),
                                        { "--minRing", "2", "missing.nii.gz", "--edge", "0.25", "template.stl", "out.stl",
                                          "--minRing", "1", "run", "log", "--init", "0", "--echo", "--iter", "50" });
  // The status comes from the missing mask, not from the command line: the echo is printed before
  // the mask is looked for, which lets this test see it without a real case.
  EXPECT_EQ(run.exitStatus, 1);
  // Only the start of the output is compared, so text after the block does not matter. With the
  // options taken out, the positionals are missing.nii.gz, template.stl, out.stl, run and log, in
  // that order. --minRing ends at 1, its second value, and options that were not given show their
  // defaults as numbers, 1 for "1.0".
  EXPECT_EQ(run.out.rfind("Command Line Arguments\n"
                          "    _InputFile: missing.nii.gz\n"
                          "    _TemplateFile: template.stl\n"
                          "    _OutputFile: out.stl\n"
                          "    _Prefix: run\n"
                          "    _MinAlpha: 1\n"
                          "    _MaxAlpha: 5\n"
                          "    _AlphaThreshold: 0.01\n"
                          "    _WeightType: 7\n"
                          "    _MaxRing: 3\n"
                          "    _MinRing: 1\n"
                          "    _Density: 1\n"
                          "    _Edge: 0.25\n"
                          "    _Range: 10\n"
                          "    _Log: log\n"
                          "    _Direction: 2\n"
                          "    _Sample: 0.1\n"
                          "    _Iteraiton: 50\n"
                          "    _Gamma: 1\n"
                          "    _Initialization: 0\n"
                          "    echoSwitch: 1\n"
                          "    xmlSwitch: 0\n"
                          "    processInformationAddressString: 0\n"
                          "    returnParameterFile: \n",
                          0),
            0u)
    << run.out;
}

// Ranges are checked at three levels: each option against its own constraint, options against each
// other through CheckArguments, and one case of both kinds through the whole program. The first
// two call the functions directly, so many values can be tried without a run for each.
TEST(ShapeFitterCommandLine, OptionsOutsideTheirRangesAreRefusedWithTheOptionAndItsRange)
{
  TemporaryFolder folder("shapefitter-ranges");
  WriteSmallCase(folder.Path());
  // The range of each option is its constraint in the description, which the frame holds it to.
  const tolv::ModuleDescription module = tolv::ParseModuleDescription(RunShapeFitter(folder.Path(), { "--xml" }).out);
  // Finds a parameter by its flag and returns a copy. An unknown flag is recorded as a failure and
  // gives an empty description, so the remaining rows are still checked. ADD_FAILURE is used
  // because the fatal macros return nothing and cannot stand in a function that returns a value.
  const auto option = [&module](const std::string & flag) {
    for (const auto & parameter : module.parameters)
    {
      if (parameter.longflag == flag)
      {
        return parameter;
      }
    }
    ADD_FAILURE() << "no option " << flag;
    return tolv::ParameterDescription();
  };
  // The order of the rows matters: single[2], the largest --iter, is used again below for the run
  // through the program, so a row inserted before it changes that case.
  const struct
  {
    const char * flag;
    // A double for integer options too. The whole numbers used here, up to 2147483647, are held
    // exactly, and the message must print them without a fraction or an exponent.
    double value;
    // The whole message expected from OutOfRange. Empty means that the value is accepted.
    std::string says;
  } single[] = {
    // Values that would run for days, or turn the fit off, or overflow the solve.
    { "--sample", 1e-9, "--sample must be from 0.00001 to 100 (it is 1e-09)" },
    { "--sample", 0, "--sample must be from 0.00001 to 100 (it is 0)" },
    { "--iter", 2147483647, "--iter must be from 1 to 10000 (it is 2147483647)" },
    { "--iter", 0, "--iter must be from 1 to 10000 (it is 0)" },
    { "--range", 0, "--range must be from 0.001 to 1000 (it is 0)" },
    { "--range", -1, "--range must be from 0.001 to 1000 (it is -1)" },
    { "--edge", 0, "--edge must be from 0.001 to 1 (it is 0)" },
    { "--edge", 1e30, "--edge must be from 0.001 to 1 (it is 1e+30)" },
    { "--maxRing", 100000, "--maxRing must be from 1 to 10 (it is 100000)" },
    { "--minRing", 0, "--minRing must be from 1 to 10 (it is 0)" },
    { "--minAlpha", 0, "--minAlpha must be from 0.001 to 1000 (it is 0)" },
    { "--maxAlpha", 1e9, "--maxAlpha must be from 0.001 to 1000 (it is 1e+09)" },
    { "--thresholdAlpha", 0, "--thresholdAlpha must be from 0.000001 to 1 (it is 0)" },
    { "--gamma", -1, "--gamma must be from 0 to 100 (it is -1)" },
    { "--weightType", 8, "--weightType must be from 0 to 7 (it is 8)" },
    { "--density", 65536, "--density must be from 0 to 65535 (it is 65536)" },
    { "--direction", -1, "--direction must be from 0 to 2 (it is -1)" },
    { "--init", 99, "--init must be from 0 to 3 (it is 99)" },
    // The defaults and the ends of the ranges pass.
    { "--sample", 0.1, "" },
    { "--iter", 10000, "" },
    { "--edge", 1, "" },
    { "--density", 0, "" },
  };
  for (const auto & c : single)
  {
    EXPECT_EQ(tolv::OutOfRange(option(c.flag), c.value), c.says) << c.flag << " " << c.value;
  }

  // The ranges that one option sets another.
  const struct
  {
    // Turns arguments that pass into ones that break one relation between options. The second row
    // is used again below as related[1].
    std::function<void(shapefitter::RunArguments &)> set;
    std::string says;
  } related[] = {
    { [](auto & a) { a.minRing = 4; }, "--maxRing must be at least --minRing (4) (it is 3)" },
    { [](auto & a) { a.sample = 20; }, "--sample must be at most --range (10) (it is 20)" },
    // Named in full, so that a value refused just beyond its bound does not read as the bound.
    { [](auto & a) { a.sample = 10.0000001; }, "--sample must be at most --range (10) (it is 10.0000001)" },
    { [](auto & a) { a.sample = 0.0005; }, "--sample must be at least --range / 10000 (0.001) (it is 0.0005)" },
    { [](auto & a) {
       // The lower bound of the sample follows the range: 1000 / 10000 is 0.1, so 0.05 is refused.
       // At the default range of 10 the bound is 0.001 and the same sample would be above it,
       // which is why this row sets both values.
       a.range = 1000;
       a.sample = 0.05;
     },
      "--sample must be at least --range / 10000 (0.1) (it is 0.05)" },
  };
  for (const auto & c : related)
  {
    // Made anew for each row, so that one row's change cannot carry over into the next.
    shapefitter::RunArguments arguments;
    arguments.inputFile = "mask.nii.gz";
    arguments.templateFile = "template.stl";
    arguments.prefix = "out/fit";
    std::string message;
    // Shows that the arguments pass before the change, so the refusal below can come only from
    // what the row sets.
    ASSERT_TRUE(shapefitter::CheckArguments(arguments, message)) << message;
    c.set(arguments);
    EXPECT_FALSE(shapefitter::CheckArguments(arguments, message)) << c.says;
    EXPECT_EQ(message, c.says);
  }

  // One of each kind through the program: an error line, before any file is read or written.
  for (const auto & [options, says] :
       { std::pair<std::vector<std::string>, std::string>{ { "--iter", "2147483647" }, single[2].says },
         { { "--sample", "20" }, related[1].says } })
  {
    // The --sample of 20 lies within its own range, up to 100, and is refused only against the
    // default --range of 10. That case therefore shows that the program applies the second kind of
    // check as well as the first.
    const ProgramRun run = RunShapeFitter(folder.Path(), SmallCaseArguments(options));
    EXPECT_EQ(run.exitStatus, 1) << says;
    // The whole of standard error is compared, so the message must be the only thing printed
    // there.
    EXPECT_EQ(run.err, "error: " + says + "\n");
    EXPECT_TRUE(run.filesWritten.empty()) << says;
  }
}

TEST(ShapeFitterCommandLine, ArgumentErrorsEndTheRunBeforeAnythingIsRead)
{
  TemporaryFolder folder("shapefitter-arguments");
  WriteSmallCase(folder.Path());
  // A refused value (the checks themselves are tested above), and the parser's own errors: a
  // missing positional, a value that is not a number, an option without its value.
  const ProgramRun refused = RunShapeFitter(folder.Path(), SmallCaseArguments({ "--minRing", "0", "--maxRing", "3" }));
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err, "error: --minRing must be from 1 to 10 (it is 0)\n");
  EXPECT_TRUE(refused.filesWritten.empty());

  // The first command line has four positionals and lacks the log. That it is refused shows that
  // the default _Log has in the description does not make the argument optional.
  for (const std::vector<std::string> & arguments :
       { std::vector<std::string>{ "mask.nii.gz", "template.stl", "out/result.stl", "out/fit" },
         SmallCaseArguments({ "--iter", "many" }), SmallCaseArguments({ "--range" }) })
  {
    const ProgramRun run = RunShapeFitter(folder.Path(), arguments);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    // Only the presence of a message is checked, since the wording of these errors belongs to the
    // parser.
    EXPECT_FALSE(run.err.empty());
    EXPECT_TRUE(run.filesWritten.empty());
  }
}

TEST(ShapeFitterCommandLine, OutputsThatWouldOverwriteAnInputAreRefused)
{
  TemporaryFolder folder("shapefitter-overwrite");
  WriteSmallCase(folder.Path());
  const auto c = SmallEllipsoid().Center();
  // These two templates carry names that a run with the prefix out/fit gives to its own outputs,
  // which sets up the clash.
  WriteIcosphere(folder / "out" / "fit_Template.vtk", 2, 5.0, c);
  WriteIcosphere(folder / "out" / "fit_Initialized.obj", 2, 5.0, c);
  // The first case uses --init 0, because the initialised OBJ is written without the alignment
  // too. The second keeps the default initialisation, which writes the template's VTK copy. Its
  // prefix takes a detour through "..", so the clash must be found by the place the path leads to
  // and not by its text, while the message still shows the path as it was given.
  const struct
  {
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
    { { "mask.nii.gz", "out/fit_Initialized.obj", "x.stl", "out/fit", "out/log.txt", "--init", "0" },
      "error: the output \"out/fit_Initialized.obj\" would overwrite the input \"out/fit_Initialized.obj\"\n" },
    { { "mask.nii.gz", "out/fit_Template.vtk", "x.stl", "./out/../out/fit", "out/log.txt" },
      "error: the output \"./out/../out/fit_Template.vtk\" would overwrite the input \"out/fit_Template.vtk\"\n" },
  };
  for (const auto & c : cases)
  {
    const ProgramRun run = RunShapeFitter(folder.Path(), c.arguments);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, c.says);
    EXPECT_TRUE(run.filesWritten.empty());
  }
  // Without the initialisation the template's VTK copy is not written, so that name is free.
  const ProgramRun free = RunShapeFitter(folder.Path(), { "mask.nii.gz", "out/fit_Template.vtk", "x.stl", "out/fit",
                                                          "out/log.txt", "--init", "0" });
  EXPECT_EQ(free.exitStatus, 0) << free.err;
}

} // namespace
