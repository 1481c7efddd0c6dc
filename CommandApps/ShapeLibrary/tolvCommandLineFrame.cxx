/*
 * Turns an XML module description into a working command line and hands the resulting values to
 * the program. ParseModuleDescription builds the parameter list, DeclaredArguments makes one TCLAP
 * argument from each entry, NormalizeArguments reorders the raw tokens before the parse, and
 * CopyValues moves the results into CommandLineValues, where the typed getters find them by name.
 * RunCommandLineFrame drives these steps in that order, then echoes the values if asked and checks
 * the number options against their ranges. It tells the caller whether to go on and, if not, which
 * status to exit with. On Linux a start-up hook at the end may restart the process with a
 * different OpenMP wait policy before any of this runs.
 */
#include "tolvCommandLineFrame.h"
#include "tolvNumberText.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <tclap/CmdLine.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#ifdef __linux__
#include <unistd.h>
#endif

namespace tolv
{
namespace
{

// A parameter without a default yields T(), that is 0, and this 0 becomes the option's value when
// the user leaves it out. A default that is present but empty, or that starts with no number,
// throws, so a faulty description stops the program while its options are being declared.
template <typename T>
T ConvertDefault(const ParameterDescription & parameter)
{
  if (!parameter.hasDefault)
  {
    return T();
  }
  std::istringstream in(parameter.defaultText);
  T value{};
  in >> value;
  if (in.fail())
  {
    throw std::runtime_error("default of " + parameter.name + " is not a number: " + parameter.defaultText);
  }
  return value;
}

template <typename T>
std::string StreamText(const T & value)
{
  std::ostringstream out;
  out << value;
  return out.str();
}

// Numbers go through the same conversion as the value used at run time, so the help shows what the
// program will use: a double default written 2.50 appears as 2.5. Other types show their text
// unchanged.
std::string DefaultShownInHelp(const ParameterDescription & parameter)
{
  if (parameter.type == "integer")
  {
    return StreamText(ConvertDefault<int>(parameter));
  }
  if (parameter.type == "double")
  {
    return StreamText(ConvertDefault<double>(parameter));
  }
  return parameter.defaultText;
}

// Positionals are left out whatever their type says, because they are declared and stored as
// strings; GetInt or GetDouble on one would throw.
bool IsNumberOption(const ParameterDescription & parameter)
{
  return !parameter.IsPositional() && (parameter.type == "integer" || parameter.type == "double");
}

double ConstraintValue(const ParameterDescription & parameter, const std::string & text)
{
  std::istringstream in(text);
  double value = 0;
  in >> value;
  // Requiring the end of the text rejects trailing characters: "10" reads to the end and passes,
  // while "10mm" stops at the m and throws.
  if (in.fail() || !in.eof() || !std::isfinite(value))
  {
    throw std::runtime_error("constraint of " + parameter.name + " is not a number: " + text);
  }
  return value;
}

/** Constraints stand on number options only, as finite numbers, the minimum not above the maximum. */
void CheckConstraints(const ParameterDescription & parameter)
{
  if (!parameter.HasRange())
  {
    return;
  }
  if (!IsNumberOption(parameter))
  {
    throw std::runtime_error("parameter description gives a range to " + parameter.name +
                             ", which is no integer or double option");
  }
  // The 0.0 only fills in for a missing bound and is never compared, since the test below needs
  // both texts. Converting here also makes a malformed single bound throw while the description is
  // being read.
  const double minimum = parameter.minimum.empty() ? 0.0 : ConstraintValue(parameter, parameter.minimum);
  const double maximum = parameter.maximum.empty() ? 0.0 : ConstraintValue(parameter, parameter.maximum);
  if (!parameter.minimum.empty() && !parameter.maximum.empty() && minimum > maximum)
  {
    throw std::runtime_error("constraints of " + parameter.name + " have a minimum above their maximum");
  }
}

/** "from 1 to 10", or "at least 1" or "at most 10" for a range bounded on one side. */
std::string RangeText(const ParameterDescription & parameter)
{
  if (!parameter.minimum.empty() && !parameter.maximum.empty())
  {
    return "from " + parameter.minimum + " to " + parameter.maximum;
  }
  return parameter.minimum.empty() ? "at most " + parameter.maximum : "at least " + parameter.minimum;
}

std::string ParserMessage(const ModuleDescription & module)
{
  std::string message = "Description: " + module.description;
  if (!module.contributor.empty())
  {
    message += "\nAuthor(s): " + module.contributor;
  }
  if (!module.acknowledgements.empty())
  {
    message += "\nAcknowledgements: " + module.acknowledgements;
  }
  return message;
}

/** The TCLAP arguments of one program, owned here so that their lifetime matches the parser's. */
class DeclaredArguments
{
public:
  // The parameter must outlive this object and stay at its address, because a pointer to it is
  // kept until CopyValues. TCLAP fills positionals in the order they were added, so the order of
  // the XML elements decides which token goes where.
  void Declare(TCLAP::CmdLine & cmd, const ParameterDescription & parameter)
  {
    const std::string help = ParameterHelpText(parameter);
    // Cutting two characters relies on the check in ParseModuleDescription that a long flag starts
    // with "--"; TCLAP adds the dashes itself, so "--size" is declared as "size".
    const std::string flagName = parameter.IsPositional() ? std::string() : parameter.longflag.substr(2);
    std::unique_ptr<TCLAP::Arg> arg;
    if (parameter.IsPositional())
    {
      arg = std::make_unique<TCLAP::UnlabeledValueArg<std::string>>(parameter.name, help, true, parameter.defaultText,
                                                                    "std::string");
    }
    else if (parameter.type == "integer")
    {
      arg = std::make_unique<TCLAP::ValueArg<int>>("", flagName, help, false, ConvertDefault<int>(parameter), "int");
    }
    else if (parameter.type == "double")
    {
      arg = std::make_unique<TCLAP::ValueArg<double>>("", flagName, help, false, ConvertDefault<double>(parameter),
                                                      "double");
    }
    else if (parameter.type == "string-enumeration")
    {
      auto allowed = parameter.elements;
      m_Constraints.push_back(std::make_unique<TCLAP::ValuesConstraint<std::string>>(allowed));
      arg = std::make_unique<TCLAP::ValueArg<std::string>>("", flagName, help, false, parameter.defaultText,
                                                           m_Constraints.back().get());
    }
    else
    {
      arg = std::make_unique<TCLAP::ValueArg<std::string>>("", flagName, help, false, parameter.defaultText, "std::string");
    }
    cmd.add(*arg);
    // The parser holds a plain pointer to the argument. Moving the unique_ptr changes only its
    // owner, not the object's address, so the pointer given to cmd.add stays valid.
    m_Arguments.emplace_back(&parameter, std::move(arg));
  }

  void CopyValues(CommandLineValues & values) const
  {
    for (const auto & [parameter, arg] : m_Arguments)
    {
      // Only arguments found on the command line are marked as given. The value is stored below in
      // either case, so an option left out still delivers its default.
      if (arg->isSet())
      {
        values.SetGiven(parameter->name);
      }
      // UnlabeledValueArg derives from ValueArg, so this first cast also catches the positionals,
      // which therefore end up as strings.
      if (auto * text = dynamic_cast<TCLAP::ValueArg<std::string> *>(arg.get()))
      {
        values.Set(parameter->name, text->getValue());
      }
      else if (auto * integer = dynamic_cast<TCLAP::ValueArg<int> *>(arg.get()))
      {
        values.Set(parameter->name, integer->getValue());
      }
      else if (auto * real = dynamic_cast<TCLAP::ValueArg<double> *>(arg.get()))
      {
        values.Set(parameter->name, real->getValue());
      }
    }
  }

private:
  // Declared before m_Arguments so that it is destroyed after it: the enumeration arguments hold
  // plain pointers to these constraints.
  std::vector<std::unique_ptr<TCLAP::ValuesConstraint<std::string>>> m_Constraints;
  std::vector<std::pair<const ParameterDescription *, std::unique_ptr<TCLAP::Arg>>> m_Arguments;
};

// The getter must match the type CopyValues stored, hence the test for positionals: one described
// as integer is still held as a string.
void Echo(const ModuleDescription & module, const CommandLineValues & values)
{
  std::cout << "Command Line Arguments" << std::endl;
  for (const auto & parameter : module.parameters)
  {
    std::cout << "    " << parameter.name << ": ";
    if (parameter.type == "integer" && !parameter.IsPositional())
    {
      std::cout << values.GetInt(parameter.name);
    }
    else if (parameter.type == "double" && !parameter.IsPositional())
    {
      std::cout << values.GetDouble(parameter.name);
    }
    else
    {
      std::cout << values.GetString(parameter.name);
    }
    std::cout << std::endl;
  }
  std::cout << "    echoSwitch: " << values.echoSwitch << std::endl;
  std::cout << "    xmlSwitch: " << values.xmlSwitch << std::endl;
  std::cout << "    processInformationAddressString: " << values.processInformationAddressString << std::endl;
  std::cout << "    returnParameterFile: " << values.returnParameterFile << std::endl;
}

/** An option given last has an empty value after the normalisation. TCLAP would silently keep
 *  the default for an empty number; it is a value that does not convert. */
void RejectEmptyNumbers(const ModuleDescription & module, const std::vector<std::string> & normalized)
{
  for (const auto & parameter : module.parameters)
  {
    if (parameter.IsPositional() || (parameter.type != "integer" && parameter.type != "double"))
    {
      continue;
    }
    const auto flag = std::find(normalized.begin(), normalized.end(), parameter.longflag);
    // NormalizeArguments puts each value right after its flag, so the next token is the value.
    // With "--size" as the last argument the list holds "--size" and "", and this test catches the
    // pair.
    if (flag != normalized.end() && flag + 1 != normalized.end() && (flag + 1)->empty())
    {
      // Using TCLAP's own exception type sends this case through the same failure output and exit
      // status as a number that TCLAP itself could not read.
      throw TCLAP::ArgParseException("Couldn't read argument value from string ''",
                                     parameter.longflag + " <" + (parameter.type == "integer" ? "int" : "double") + ">");
    }
  }
}

} // namespace

// Throws std::runtime_error for malformed XML, a missing executable element, a bad constraint, or
// a parameter without a usable name or flag. Missing optional texts become empty strings.
ModuleDescription ParseModuleDescription(const std::string & xml)
{
  namespace pt = boost::property_tree;
  pt::ptree tree;
  std::istringstream in(xml);
  try
  {
    pt::read_xml(in, tree, pt::xml_parser::trim_whitespace);
  }
  catch (const pt::xml_parser_error & e)
  {
    throw std::runtime_error(std::string("malformed parameter description: ") + e.what());
  }
  const auto executable = tree.get_child_optional("executable");
  if (!executable)
  {
    throw std::runtime_error("parameter description has no executable element");
  }
  ModuleDescription module;
  module.title = executable->get("title", "");
  module.description = executable->get("description", "");
  module.contributor = executable->get("contributor", "");
  module.acknowledgements = executable->get("acknowledgements", "");
  // Each "parameters" group is read in document order and appended to one flat list, so the
  // grouping itself is not kept.
  for (const auto & [group, groupTree] : *executable)
  {
    if (group != "parameters")
    {
      continue;
    }
    for (const auto & [type, node] : groupTree)
    {
      // These children describe the group. The tag of any other child is taken as a parameter's
      // type, for example "integer" or "string-enumeration".
      if (type == "label" || type == "description" || type == "<xmlattr>")
      {
        continue;
      }
      ParameterDescription parameter;
      parameter.type = type;
      parameter.name = node.get("name", "");
      parameter.label = node.get("label", "");
      parameter.description = node.get("description", "");
      // An index that is absent or does not convert to an int becomes -1.
      parameter.index = node.get("index", -1);
      parameter.longflag = node.get("longflag", "");
      parameter.channel = node.get("channel", "");
      // The optional tells a missing default from an empty one: an empty default element still
      // sets hasDefault, which is valid for a string but makes ConvertDefault throw for a number
      // option.
      if (const auto value = node.get_optional<std::string>("default"))
      {
        parameter.hasDefault = true;
        parameter.defaultText = *value;
      }
      for (const auto & [child, childTree] : node)
      {
        if (child == "element")
        {
          parameter.elements.push_back(childTree.data());
        }
      }
      parameter.minimum = node.get("constraints.minimum", "");
      parameter.maximum = node.get("constraints.maximum", "");
      // Needs the type, index, flag and both bounds filled in above, since it asks whether the
      // parameter is a number option.
      CheckConstraints(parameter);
      if (parameter.name.empty() || (!parameter.IsPositional() && parameter.longflag.rfind("--", 0) != 0))
      {
        throw std::runtime_error("parameter description has a " + type + " without a name or long flag");
      }
      module.parameters.push_back(std::move(parameter));
    }
  }
  return module;
}

// Builds the text in a fixed order: description, default, range, note. A full example is "Cell
// size (value: 2.5) (range: 1 to 10) (some note)"; parts that are absent are left out.
std::string ParameterHelpText(const ParameterDescription & parameter)
{
  std::string help = boost::algorithm::trim_copy(parameter.description);
  if (parameter.hasDefault)
  {
    help += " (value: " + DefaultShownInHelp(parameter) + ")";
  }
  if (parameter.HasRange())
  {
    help += " (range: " +
            (parameter.minimum.empty() || parameter.maximum.empty() ? RangeText(parameter)
                                                                    : parameter.minimum + " to " + parameter.maximum) +
            ")";
  }
  if (!parameter.helpNote.empty())
  {
    help += " (" + parameter.helpNote + ")";
  }
  return help;
}

// An empty result means the value is acceptable; both bounds are inclusive. For a range of 1 to 10
// and the value 12 the text reads "--size must be from 1 to 10 (it is 12)". NaN fails either
// comparison and so is reported whenever a bound exists.
std::string OutOfRange(const ParameterDescription & parameter, double value)
{
  if (!parameter.HasRange())
  {
    return {};
  }
  const bool aboveMinimum = parameter.minimum.empty() || value >= ConstraintValue(parameter, parameter.minimum);
  const bool belowMaximum = parameter.maximum.empty() || value <= ConstraintValue(parameter, parameter.maximum);
  if (aboveMinimum && belowMaximum)
  {
    return {};
  }
  const std::string given = parameter.type == "integer" ? std::to_string(static_cast<long long>(value)) : NumberText(value);
  return parameter.longflag + " must be " + RangeText(parameter) + " (it is " + given + ")";
}

// Puts flags first and positionals last, each in order of first appearance, and drops repeated
// flags. With "--size" taking a value, "prog in.stl --size 3 -ab --size 4" becomes "prog --size 4
// -a -b in.stl": the last value wins but keeps the first one's place, and the short cluster is
// split.
std::vector<std::string> NormalizeArguments(const std::vector<std::string> & arguments,
                                            const std::vector<std::string> & valueFlags)
{
  std::vector<std::string> flags;
  std::vector<std::string> positionals;
  const auto contains = [&flags](const std::string & token) {
    return std::find(flags.begin(), flags.end(), token) != flags.end();
  };
  std::size_t i = 1;
  while (i < arguments.size())
  {
    const std::string & a = arguments[i];
    // Any two-character token starting with a dash counts as a flag, "--" included. A lone "-" and
    // an empty string fall through to the positionals.
    const bool flagToken = (a.size() == 2 && a[0] == '-') || (a.size() > 2 && a.compare(0, 2, "--") == 0);
    if (flagToken)
    {
      const bool takesValue = std::find(valueFlags.begin(), valueFlags.end(), a) != valueFlags.end();
      if (!takesValue)
      {
        if (!contains(a))
        {
          flags.push_back(a);
        }
        i += 1;
        continue;
      }
      // The next token is taken as the value whatever it looks like, so in "--offset -10" the
      // "-10" is not split into short flags. A flag at the very end gets an empty value, so that
      // every value flag in the list is followed by one.
      const bool hasValue = i + 1 < arguments.size();
      const std::string value = hasValue ? arguments[i + 1] : std::string();
      const auto earlier = std::find(flags.begin(), flags.end(), a);
      if (earlier == flags.end())
      {
        flags.push_back(a);
        flags.push_back(value);
      }
      else
      {
        *(earlier + 1) = value;
      }
      // Skips the value together with its flag; otherwise it would be read again as a positional
      // or a flag.
      i += hasValue ? 2 : 1;
    }
    else if (a.size() > 2 && a[0] == '-')
    {
      for (std::size_t c = 1; c < a.size(); ++c)
      {
        const std::string token = std::string("-") + a[c];
        if (!contains(token))
        {
          flags.push_back(token);
        }
      }
      i += 1;
    }
    else
    {
      positionals.push_back(a);
      i += 1;
    }
  }
  std::vector<std::string> normalized;
  normalized.reserve(1 + flags.size() + positionals.size());
  // TCLAP takes the first element as the program name, so one must be there even when the argument
  // list is empty.
  normalized.push_back(arguments.empty() ? std::string() : arguments[0]);
  normalized.insert(normalized.end(), flags.begin(), flags.end());
  normalized.insert(normalized.end(), positionals.begin(), positionals.end());
  return normalized;
}

// An unknown name is a mistake in the calling program, not in the user's input, hence logic_error.
// The getters below also throw, from std::get, when the stored type differs from the one asked
// for.
const CommandLineValues::Value & CommandLineValues::Find(const std::string & name) const
{
  const auto found = m_Values.find(name);
  if (found == m_Values.end())
  {
    throw std::logic_error("no command-line parameter named " + name);
  }
  return found->second;
}

const std::string & CommandLineValues::GetString(const std::string & name) const
{
  return std::get<std::string>(Find(name));
}

int CommandLineValues::GetInt(const std::string & name) const
{
  return std::get<int>(Find(name));
}

double CommandLineValues::GetDouble(const std::string & name) const
{
  return std::get<double>(Find(name));
}

// Returns true only when parsing and range checks succeeded, with exitStatus 0. On false the
// caller should stop with exitStatus, which is also 0 after a request such as --help. Errors in
// the description itself or in the help notes leave as exceptions.
bool RunCommandLineFrame(int argc, const char * const * argv, const char * xmlDescription, CommandLineValues & values,
                         int & exitStatus, const HelpNotes & helpNotes)
{
  // Only a leading --xml prints the description, and it does so without parsing it. In any other
  // place the flag is accepted by the parser and merely recorded in xmlSwitch.
  if (argc > 1 && std::strcmp(argv[1], "--xml") == 0)
  {
    std::cout << xmlDescription;
    std::cout.flush();
    exitStatus = 0;
    return false;
  }

  // Preset to failure so that the plain error returns below, and exceptions, need not set it; only
  // the parser's exit status or the final success replaces it.
  exitStatus = 1;
  ModuleDescription module = ParseModuleDescription(xmlDescription);
  // Notes have to be attached before the arguments are declared, because Declare builds the help
  // text at once.
  for (const auto & [name, note] : helpNotes)
  {
    const auto parameter = std::find_if(module.parameters.begin(), module.parameters.end(),
                                        [&name = name](const ParameterDescription & p) { return p.name == name; });
    if (parameter == module.parameters.end())
    {
      throw std::logic_error("help note for " + name + ", which the parameter description does not have");
    }
    parameter->helpNote = note;
  }
  try
  {
    TCLAP::CmdLine cmd(ParserMessage(module), ' ', "Unspecified", true);
    // Makes the parser throw to the handlers below instead of printing and ending the process
    // itself.
    cmd.setExceptionHandling(false);

    DeclaredArguments declared;
    std::vector<std::string> valueFlags;
    for (const auto & parameter : module.parameters)
    {
      declared.Declare(cmd, parameter);
      if (!parameter.IsPositional())
      {
        valueFlags.push_back(parameter.longflag);
      }
    }
    TCLAP::SwitchArg echoArg("", "echo", "Echo the command line arguments (value: 0)", cmd, false);
    TCLAP::SwitchArg xmlArg("", "xml", "Produce xml description of command line arguments (value: 0)", cmd, false);
    TCLAP::ValueArg<std::string> processInformationArg(
      "", "processinformationaddress",
      "Address of a structure to store process information (progress, abort, etc.). (value: 0)", false, "0", "std::string",
      cmd);
    TCLAP::ValueArg<std::string> returnParameterArg(
      "", "returnparameterfile",
      "Filename in which to write simple return parameters (int, float, int-vector, etc.) as opposed to bulk "
      "return parameters (image, geometry, transform, measurement, table).",
      false, "", "std::string", cmd);
    // NormalizeArguments must know every flag that takes a value; one missing here would have its
    // value moved away among the positionals. The two switches take none and are not listed.
    valueFlags.push_back("--processinformationaddress");
    valueFlags.push_back("--returnparameterfile");

    std::vector<std::string> raw(argv, argv + argc);
    std::vector<std::string> normalized = NormalizeArguments(raw, valueFlags);
    try
    {
      cmd.parse(normalized);
      // Runs after the parse, so --help and the parser's own errors take precedence over an empty
      // number.
      RejectEmptyNumbers(module, normalized);
    }
    catch (TCLAP::ArgException & e)
    {
      try
      {
        // TCLAP's standard output prints the message with a short usage and then throws
        // ExitException, which carries the exit status.
        cmd.getOutput()->failure(cmd, e);
      }
      catch (TCLAP::ExitException & exit)
      {
        exitStatus = exit.getExitStatus();
      }
      return false;
    }
    catch (TCLAP::ExitException & exit)
    {
      // The parser's own --help and --version end here.
      exitStatus = exit.getExitStatus();
      return false;
    }

    // Reached only after a successful parse, so a rejected command line leaves the caller's values
    // untouched.
    declared.CopyValues(values);
    values.echoSwitch = echoArg.getValue();
    values.xmlSwitch = xmlArg.getValue();
    // The address is kept as text only: nothing in the tools reports progress through it.
    values.processInformationAddressString = processInformationArg.getValue();
    values.returnParameterFile = returnParameterArg.getValue();
  }
  catch (TCLAP::ArgException & e)
  {
    // Catches what goes wrong while the arguments are being declared, such as two parameters with
    // the same flag; exitStatus is still 1 here.
    std::cerr << "error: " << e.error() << " for arg " << e.argId() << std::endl;
    return false;
  }

  // The echo comes before the range check, so a value about to be refused is still shown.
  if (values.echoSwitch)
  {
    Echo(module, values);
  }
  // Checks the defaults too, since options left out hold theirs: a default outside its own range
  // stops every run that does not override it.
  for (const auto & parameter : module.parameters)
  {
    if (!IsNumberOption(parameter))
    {
      continue;
    }
    const double value = parameter.type == "integer" ? static_cast<double>(values.GetInt(parameter.name))
                                                     : values.GetDouble(parameter.name);
    const std::string problem = OutOfRange(parameter, value);
    if (!problem.empty())
    {
      std::cerr << "error: " << problem << std::endl;
      return false;
    }
  }
  exitStatus = 0;
  return true;
}

} // namespace tolv

// Programs started many at a time by batch scripts must not spin their threads: the OpenMP runtime
// that CHOLMOD's factorisation uses keeps its idle threads busy-waiting for the next parallel
// region (CHOLMOD asks for four threads whatever OMP_NUM_THREADS says), and six ShapeFitter runs
// side by side took 37 s each instead of 0.9 s. The runtime reads its wait policy from the
// environment once, as it is loaded, before any code of the program runs. So a program started
// without a policy starts itself again at once with OMP_WAIT_POLICY=passive: from the
// pre-initialisation, which the loader runs before any library's initialisation, so the second
// start costs the loading of the libraries (some 20 ms) and nothing else. A policy the user set is
// kept. Every program runs the command-line frame, so every program links this; a program without
// an OpenMP runtime among its libraries (DiceMeter) has no threads to spin and is not started
// twice.
#ifdef __linux__
extern "C" int omp_get_max_threads() __attribute__((weak)); // resolved only where a runtime is loaded

namespace
{

// Includes the equals sign, so a longer variable name with the same beginning does not match.
constexpr char WaitPolicy[] = "OMP_WAIT_POLICY=";
constexpr char PassiveWaitPolicy[] = "OMP_WAIT_POLICY=passive";

// Runs before the C library is set up, so it keeps to plain loops, static storage and very few
// library calls. Each early return lets the program start normally.
void StartAgainWaitingPassively(int, char ** argv, char ** environment)
{
  // A weak symbol that no loaded library defines has a null address. The function is only tested,
  // never called.
  if (&omp_get_max_threads == nullptr)
  {
    return;
  }
  std::size_t count = 0;
  for (; environment && environment[count]; ++count)
  {
    // Subtracting one leaves out the terminating null, so 16 characters are compared and any value
    // after them matches. The entry added below matches as well, which keeps the program from
    // restarting forever.
    if (std::strncmp(environment[count], WaitPolicy, sizeof(WaitPolicy) - 1) == 0)
    {
      return; // the user's policy, or ours after the second start
    }
  }
  // The loader's environment cannot grow here (nothing may be allocated before the C library is
  // set up): a copy with one more entry, when it fits.
  static char * withPolicy[4096];
  // Two extra slots are needed, for the new entry and the closing null pointer, so at most 4094
  // existing entries fit. With more, the program runs on under the policy it has.
  if (count + 2 > sizeof(withPolicy) / sizeof(withPolicy[0]))
  {
    return;
  }
  for (std::size_t i = 0; i < count; ++i)
  {
    // Only the pointers are copied; the strings stay where they are until execve copies them into
    // the new process image.
    withPolicy[i] = environment[i];
  }
  withPolicy[count] = const_cast<char *>(PassiveWaitPolicy);
  withPolicy[count + 1] = nullptr;
  // Naming the running executable through /proc avoids depending on argv[0] or the search path.
  // The arguments pass unchanged and the process id stays the same; on success the call does not
  // return.
  execve("/proc/self/exe", argv, withPolicy);
  // Only when the program cannot be started again (no /proc): it runs on, spinning.
}

} // namespace

// The loader calls each pointer in this section with argc, argv and the environment, which is why
// the function has that signature. Nothing refers to the variable by name, so "used" keeps the
// compiler from dropping it.
__attribute__((section(".preinit_array"),
               used)) static void (*const tolvStartAgainWaitingPassively)(int, char **,
                                                                          char **) = StartAgainWaitingPassively;
#endif
