// MaskAverager: the average of a population of binary masks, aligned over rounds of rigid
// iterative closest point, and its smoothed average surface.
#include "MaskAveragerRun.h"

#include "tolvCommandLineFrame.h"

// A const array at namespace scope has internal linkage by default. This declaration gives the
// definition below external C linkage, so the symbol is visible by its plain name.
extern "C" const char XMLModuleDescription[];
// Describes the command line to the frame called in main. Parameters with an index are positional,
// in the order 0 to 2, and the others are set by their long flags. The text must start right after
// the opening parenthesis, because an XML declaration may have nothing before it, not even a line
// break. The limits 1 to 255 for the binary value match the non-zero range of an 8-bit mask.
const char XMLModuleDescription[] = R"(<?xml version="1.0" encoding="utf-8"?>
<executable>
        <category>Processing</category>
        <title>MaskAverager</title>
        <description>Average Binary Mask Builder</description>
        <contributor>Shape toolkit developers</contributor>
    <acknowledgements/>

    <parameters>
        <file>
            <name>_ImageListFile</name>
            <label>Input Subjects Image File List</label>
            <description>Text file that contains the list of subjects image filenames.</description>
            <index>0</index>
            <channel>input</channel>
        </file>
        <string>
            <name>_OutputDir</name>
            <label>OutputDir or prefix for generated files</label>
            <description>OutputDir or prefix for generated files.</description>
            <index>1</index>
            <channel>input</channel>
        </string>
        <string>
            <name>_Log</name>
            <label>Log File</label>
            <description>Log File.</description>
            <index>2</index>
            <channel>input</channel>
        </string>
        <integer>
            <name>_Family</name>
            <default>0</default>
            <label>Number of the family files</label>
            <description>Number of family files moving together</description>
            <longflag>--family</longflag>
            <constraints>
                <minimum>0</minimum>
                <maximum>10</maximum>
            </constraints>
        </integer>
        <string>
            <name>_OutAverageModel</name>
            <label>Output average surface model</label>
            <description>File name of average surface model (output)</description>
            <longflag>--outAvgSurface</longflag>
        </string>
        <integer>
            <name>_BinaryValue</name>
            <default>1</default>
            <label>Non-zero value for binary masks</label>
            <description>Non-zero value for binary masks</description>
            <longflag>--BinaryValue</longflag>
            <constraints>
                <minimum>1</minimum>
                <maximum>255</maximum>
            </constraints>
        </integer>
    </parameters>
</executable>
)";

// Lets the frame fill the values from the arguments, copies them into a plain structure and hands
// that to the run, whose result is the exit code.
int main(int argc, char * argv[])
{
  tolv::CommandLineValues values;
  // Starts as a failure code, so an exit is not reported as success unless the frame sets it so.
  int status = 1;
  // False means the program ends here with the status the frame left, before any value is read.
  if (!tolv::RunCommandLineFrame(argc, argv, XMLModuleDescription, values, status))
  {
    return status;
  }
  // Values are looked up by the name elements of the XML above. The compiler does not check these
  // strings, so renaming a parameter means changing it in both places, and the getter must suit
  // the declared type.
  maskaverager::RunArguments arguments;
  arguments.imageListFile = values.GetString("_ImageListFile");
  arguments.outputDir = values.GetString("_OutputDir");
  arguments.log = values.GetString("_Log");
  arguments.family = values.GetInt("_Family");
  arguments.outAverageModel = values.GetString("_OutAverageModel");
  arguments.binaryValue = values.GetInt("_BinaryValue");
  return maskaverager::RunMaskAverager(arguments);
}
