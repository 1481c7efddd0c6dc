// VertexTagger: gives every vertex of a surface model a label from a label map or from another
// labelled surface, and measures how far such labels agree.
#include "VertexTaggerRun.h"
#include "tolvCommandLineFrame.h"
#include "tolvInitLogger.h"

// A const object at namespace scope is local to its source file in C++; this earlier declaration
// gives the description external linkage and an unmangled name, so that it can be found by that
// name in the built program.
extern "C" const char XMLModuleDescription[];
const char XMLModuleDescription[] = R"(<?xml version="1.0" encoding="utf-8"?>
<executable>
  <category>Processing</category>
  <title>Vertex Tagger</title>
  <description>Set the labels for each vertex of the surface model using a label map or other surface model and evaluate the correspondence between a surface model and a label map</description>
  <contributor>Shape toolkit developers</contributor>
  <acknowledgements/>
  <parameters>
    <file>
      <name>_InputFile1</name>
      <label>InputFile1</label>
      <description>File path of input surface model (vtk or stl file)</description>
      <index>0</index>
      <channel>input</channel>
    </file>
    <file>
      <name>_InputFile2</name>
      <label>InputFile2</label>
      <description>File path of input label or surface model (nii or vtk file)</description>
      <index>1</index>
      <channel>input</channel>
    </file>
    <file>
      <name>_OutputFile</name>
      <label>Output File</label>
      <description>File path for output (vtk format (transfer) or txt file)</description>
      <index>2</index>
      <channel>output</channel>
    </file>
    <string-enumeration>
      <name>_Type</name>
      <default>transfer</default>
      <element>transfer</element>
      <element>compare</element>
      <description> Processing Type (transfer or compare) </description>
      <longflag>--type</longflag>
    </string-enumeration>
    <string>
      <name>_Log</name>
      <default>"VertexTagger.log"</default>
      <label>LogFile</label>
      <description>File name of log (output)</description>
      <longflag>--log</longflag>
    </string>
  </parameters>
</executable>
)";

// Parses the arguments, opens the log, then runs the request, in that order: the log's name is one
// of the parsed values, and the result of the run passes through FinishLog to become the exit
// status.
int main(int argc, char * argv[])
{
  tolv::CommandLineValues values;
  int status = 1;
  // When the frame returns false, the program ends here with the status it has set; starting from
  // 1, a status left untouched counts as failure.
  if (!tolv::RunCommandLineFrame(argc, argv, XMLModuleDescription, values, status))
  {
    return status;
  }
  if (!tolv::InitLogger(values.GetString("_Log")))
  {
    return 1;
  }

  // The keys are the name elements of the XML above, leading underscore included, so a parameter
  // renamed there must be renamed here too.
  vertextagger::RunRequest request;
  request.inputFile1 = values.GetString("_InputFile1");
  request.inputFile2 = values.GetString("_InputFile2");
  request.outputFile = values.GetString("_OutputFile");
  // Exactly "compare" selects the comparison; every other text leaves the flag false.
  request.compare = values.GetString("_Type") == "compare";
  return tolv::FinishLog(vertextagger::Run(request));
}
