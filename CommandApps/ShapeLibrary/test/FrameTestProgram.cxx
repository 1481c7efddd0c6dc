// A small program on the command-line frame, with one parameter of every kind, for the frame's tests.
#include "tolvCommandLineFrame.h"

#include <iostream>

// A const variable at namespace scope is otherwise private to its source file. Declaring it extern
// "C" first gives the definition below external linkage and an unmangled name.
extern "C" const char XMLModuleDescription[];
// The XML declaration has to be the very first text, so the raw string starts without a line
// break. Three parameters are placed by index and four by long flag. The odd forms are deliberate
// input for the frame: a default in quotes, a negative and an exponent bound, and an empty
// description. The names are the keys used in main.
const char XMLModuleDescription[] = R"(<?xml version="1.0" encoding="utf-8"?>
<executable>
  <category>Processing</category>
  <title>Frame Test</title>
  <description>Exercises the command-line frame</description>
  <contributor>Shape toolkit developers</contributor>
  <acknowledgements/>
  <parameters>
    <image>
      <name>_InputFile</name>
      <label>Input</label>
      <description>File path of input</description>
      <index>0</index>
      <channel>input</channel>
    </image>
    <file>
      <name>_OutputFile</name>
      <label>Output</label>
      <description>File path of output</description>
      <index>1</index>
      <channel>output</channel>
    </file>
    <integer>
      <name>_Count</name>
      <default>3</default>
      <label>Count</label>
      <description>Number of things</description>
      <longflag>--count</longflag>
      <constraints>
        <minimum>1</minimum>
        <maximum>10</maximum>
      </constraints>
    </integer>
    <string>
      <name>_Log</name>
      <label>Log File</label>
      <description>Log File.</description>
      <index>2</index>
      <default>"log.txt"</default>
      <channel>input</channel>
    </string>
    <double>
      <name>_Weight</name>
      <default>1.0</default>
      <label>Weight</label>
      <description>Weight of the thing </description>
      <longflag>--weight</longflag>
      <constraints>
        <minimum>-2.5</minimum>
        <maximum>1e3</maximum>
      </constraints>
    </double>
    <string>
      <name>_Name</name>
      <default>abc</default>
      <label>Name</label>
      <description></description>
      <longflag>--name</longflag>
    </string>
    <string-enumeration>
      <name>_Mode</name>
      <default>transfer</default>
      <label>Mode</label>
      <description>What to do</description>
      <longflag>--mode</longflag>
      <element>transfer</element>
      <element>compare</element>
    </string-enumeration>
  </parameters>
</executable>
)";

int main(int argc, char * argv[])
{
  tolv::CommandLineValues values;
  int status = 0;
  // False means that there is nothing left to run, and status then holds the exit code to return.
  if (!tolv::RunCommandLineFrame(argc, argv, XMLModuleDescription, values, status))
  {
    return status;
  }
  // Bars separate the values so that an empty one still shows. Doubles print with the stream's
  // default format, so a weight of 1.0 appears as 1.
  std::cout << "RUN " << values.GetString("_InputFile") << "|" << values.GetString("_OutputFile") << "|"
            << values.GetString("_Log") << "|" << values.GetInt("_Count") << "|" << values.GetDouble("_Weight") << "|"
            << values.GetString("_Name") << "|" << values.GetString("_Mode") << std::endl;
  std::cout << "GIVEN";
  for (const char * name : { "_Count", "_Weight", "_Name", "_Mode" })
  {
    // The values alone cannot tell a default of 3 from "--count 3"; this line shows which of the
    // flag parameters were really given.
    if (values.IsGiven(name))
    {
      std::cout << " " << name;
    }
  }
  std::cout << std::endl;
  return 0;
}
