#ifndef tolvCommandLineFrame_h
#define tolvCommandLineFrame_h

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tolv
{

/** One parameter of a program's XML parameter description. */
struct ParameterDescription
{
  std::string type; // image, file, string, integer, double or string-enumeration
  std::string name; // the program's variable name, such as _InputFile
  std::string label;
  std::string description;
  int index = -1;       // position among the positionals, or -1 for an option
  std::string longflag; // "--minAlpha" for an option, empty for a positional
  std::string channel;
  bool hasDefault = false;
  std::string defaultText;
  std::vector<std::string> elements; // allowed values of a string-enumeration
  std::string minimum;               // of an integer or double option: the smallest and the largest
  std::string maximum;               // value allowed, as its <constraints> write them; empty: no such bound
  std::string helpNote;              // the program's own words after the help text (RunCommandLineFrame)

  bool IsPositional() const { return index >= 0; }
  bool HasRange() const { return !minimum.empty() || !maximum.empty(); }
};

/** The description as a whole: the texts of the parser message and the parameters in order. */
struct ModuleDescription
{
  std::string title;
  std::string description;
  std::string contributor;
  std::string acknowledgements;
  std::vector<ParameterDescription> parameters;
};

/** Reads a program's XML parameter description. Throws std::runtime_error when it is malformed,
 *  including constraints that are no finite numbers, stand on a parameter that is no integer or
 *  double option, or give a minimum above their maximum (either bound alone is a range). */
ModuleDescription ParseModuleDescription(const std::string & xml);

/** Help text the parser shows for a parameter: its description, " (value: default)" where it has
 *  a default, then its range where it has one (" (range: 1 to 10000)", " (range: at least 1)") and
 *  the program's note where it gives one (" (STL, OBJ or VTK)"). What the description and its value
 *  say stands first, as written. */
std::string ParameterHelpText(const ParameterDescription & parameter);

/** The rewrite of the raw argument list that lets options stand anywhere and keeps the last value
 *  of a repeated option. `valueFlags` are the long flags (with dashes) that take a value. Returns
 *  the list handed to the parser: program name, flags in order, then positionals in order. */
std::vector<std::string> NormalizeArguments(const std::vector<std::string> & arguments,
                                            const std::vector<std::string> & valueFlags);

/** Why a parsed number is outside the constraints of its option ("--iter must be from 1 to 10000
 *  (it is 0)", "--iter must be at least 1 (it is 0)"); empty when it is inside, or the option has
 *  no constraints. A value that is not a number is outside every range. */
std::string OutOfRange(const ParameterDescription & parameter, double value);

/** The parsed values of one run, one per parameter by its XML name, plus the standard ones. */
class CommandLineValues
{
public:
  using Value = std::variant<std::string, int, double>;

  const std::string & GetString(const std::string & name) const;
  int GetInt(const std::string & name) const;
  double GetDouble(const std::string & name) const;
  void Set(const std::string & name, Value value) { m_Values[name] = std::move(value); }

  /** Whether the command line gave the option (even at its default value); false for an option
   *  left out, which holds its default. */
  bool IsGiven(const std::string & name) const { return m_Given.count(name) > 0; }
  void SetGiven(const std::string & name) { m_Given.insert(name); }

  bool echoSwitch = false;
  bool xmlSwitch = false;
  std::string processInformationAddressString = "0";
  std::string returnParameterFile;

private:
  const Value & Find(const std::string & name) const;
  std::map<std::string, Value> m_Values;
  std::set<std::string> m_Given;
};

/** Words a program adds to the help of its parameters, by parameter name (such as "_MeshType"),
 *  where the XML description cannot say them: shown in parentheses after the help text. */
using HelpNotes = std::map<std::string, std::string>;

/** The first part of every program's main: prints the XML on request, declares the arguments
 *  (with `helpNotes` added to their help; a note for a parameter the description does not have
 *  throws std::logic_error), normalises and parses them, and echoes them on --echo. A numeric
 *  option whose value lies outside the range its <constraints> give (<minimum>, <maximum>, each
 *  included) is an argument error, reported after the echo as "error: " and its OutOfRange text.
 *  Returns true when the program goes on with `values`; otherwise main returns `exitStatus` (0
 *  after --xml, --help or --version, 1 after an argument error). */
bool RunCommandLineFrame(int argc, const char * const * argv, const char * xmlDescription, CommandLineValues & values,
                         int & exitStatus, const HelpNotes & helpNotes = {});

} // namespace tolv

#endif
