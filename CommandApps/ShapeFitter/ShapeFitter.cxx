// ShapeFitter: fits a template surface to the object of a binary mask. The template is aligned to
// the mask's surface by iterative closest point (as --init asks), then deformed toward the object
// boundary by progressive Laplacian deformation; the result is written as binary STL.
#include "ShapeFitterRun.h"

#include "tolvCommandLineFrame.h"

#include <iostream>

// A const object at namespace scope has internal linkage in C++. Declaring it first as extern "C"
// gives the definition below external linkage and an unmangled name, so it can be found from
// outside this source.
extern "C" const char XMLModuleDescription[];
// Describes the command line for the frame and at the same time fixes the keys that main reads
// values by. A <name> here must match the string in main letter for letter, "_Iteraiton" included,
// and HelpNotes uses some of the same keys. Entries with an <index> are positional, 0 to 4; the
// others are set by their <longflag>. The minimum and maximum entries are the only limits on
// single options, since CheckArguments leaves those to the frame. The text begins right after the
// opening parenthesis because an XML declaration must be the very first thing in a document.
const char XMLModuleDescription[] = R"(<?xml version="1.0" encoding="utf-8"?>
<executable>
  <category>Processing</category>
  <title>Shape Fitter</title>
  <description>Reconstructs a smooth surface from an input binary mask by progressive surface deformation</description>
  <contributor>Shape toolkit developers</contributor>
  <acknowledgements/>
  <parameters>
    <image>
      <name>_InputFile</name>
      <label>Input Binary Mask</label>
      <description>File path of input binary mask</description>
      <index>0</index>
      <channel>input</channel>
    </image>
    <file>
      <name>_TemplateFile</name>
      <label>Template Surface Mesh</label>
      <description>File path of template surface mesh</description>
      <index>1</index>
      <channel>input</channel>
    </file>
    <file>
      <name>_OutputFile</name>
      <label>Output Surface Mesh</label>
      <description>File path of the generated surface mesh</description>
      <index>2</index>
      <channel>output</channel>
    </file>
    <string>
      <name>_Prefix</name>
      <label>Prefix for output files</label>
      <description>Prefix for output files</description>
      <index>3</index>
      <channel>output</channel>
    </string>
    <double>
      <name>_MinAlpha</name>
      <default>1.0</default>
      <label>Minimum Rigidity Weight</label>
      <description>Minimum rigidity weight related to the detail of result shape</description>
      <longflag>--minAlpha</longflag>
      <constraints>
        <minimum>0.001</minimum>
        <maximum>1000</maximum>
      </constraints>
    </double>
    <double>
      <name>_MaxAlpha</name>
      <default>5.0</default>
      <label>Maximum Rigidity Weight</label>
      <description>Maximum rigidity weight (large value for large size difference)</description>
      <longflag>--maxAlpha</longflag>
      <constraints>
        <minimum>0.001</minimum>
        <maximum>1000</maximum>
      </constraints>
    </double>
    <double>
      <name>_AlphaThreshold</name>
      <default>0.01</default>
      <label>Threashold for reducing alpha(rigidity) weight</label>
      <description>Threashold for reducing alpha(rigidity) weight</description>
      <longflag>--thresholdAlpha</longflag>
      <constraints>
        <minimum>0.000001</minimum>
        <maximum>1</maximum>
      </constraints>
    </double>
    <integer>
      <name>_WeightType</name>
      <default>7</default>
      <label>Weighting Function Type for Laplacian Coordinates</label>
      <description>Weighting Function Type for Laplacian Coordinates</description>
      <longflag>--weightType</longflag>
      <constraints>
        <minimum>0</minimum>
        <maximum>7</maximum>
      </constraints>
    </integer>
    <integer>
      <name>_MaxRing</name>
      <default>3</default>
      <label>Maximum level of neighborhood for Laplacian coordinates</label>
      <description>Maximum level of neighborhood for Laplacian coordinates</description>
      <longflag>--maxRing</longflag>
      <constraints>
        <minimum>1</minimum>
        <maximum>10</maximum>
      </constraints>
    </integer>
    <integer>
      <name>_MinRing</name>
      <default>3</default>
      <label>Minimum level of neighborhood for Laplacian coordinates</label>
      <description>Minimum level of neighborhood for Laplacian coordinates</description>
      <longflag>--minRing</longflag>
      <constraints>
        <minimum>1</minimum>
        <maximum>10</maximum>
      </constraints>
    </integer>
    <integer>
      <name>_Density</name>
      <default>1</default>
      <label>Value of binary mask</label>
      <description>Value of binary mask</description>
      <longflag>--density</longflag>
      <constraints>
        <minimum>0</minimum>
        <maximum>65535</maximum>
      </constraints>
    </integer>
    <double>
      <name>_Edge</name>
      <default>0.1</default>
      <label>Weight for external force</label>
      <description>Weight for external force</description>
      <longflag>--edge</longflag>
      <constraints>
        <minimum>0.001</minimum>
        <maximum>1</maximum>
      </constraints>
    </double>
    <double>
      <name>_Range</name>
      <default>10</default>
      <label>Search Range for Closest Boundary</label>
      <description>Search Range for Closest Boundary</description>
      <longflag>--range</longflag>
      <constraints>
        <minimum>0.001</minimum>
        <maximum>1000</maximum>
      </constraints>
    </double>
    <string>
      <name>_Log</name>
      <label>Log File</label>
      <description>Log File.</description>
      <index>4</index>
      <default>"log.txt"</default>
      <channel>input</channel>
    </string>
    <integer>
      <name>_Direction</name>
      <default>2</default>
      <label>Boundary search direction</label>
      <description>Boundary search direction (0: normal, 1: backward, 2: both) </description>
      <longflag>--direction</longflag>
      <constraints>
        <minimum>0</minimum>
        <maximum>2</maximum>
      </constraints>
    </integer>
    <double>
      <name>_Sample</name>
      <default>0.1</default>
      <label>Sampling distance for boundary search</label>
      <description>Sampling distance for boundary search</description>
      <longflag>--sample</longflag>
      <constraints>
        <minimum>0.00001</minimum>
        <maximum>100</maximum>
      </constraints>
    </double>
    <integer>
      <name>_Iteraiton</name>
      <default>1000</default>
      <label>Number of iteration</label>
      <description>Number of iteration</description>
      <longflag>--iter</longflag>
      <constraints>
        <minimum>1</minimum>
        <maximum>10000</maximum>
      </constraints>
    </integer>
    <double>
      <name>_Gamma</name>
      <default>1.0</default>
      <label>Gamma</label>
      <description>Gamma</description>
      <longflag>--gamma</longflag>
      <constraints>
        <minimum>0</minimum>
        <maximum>100</maximum>
      </constraints>
    </double>
    <integer>
      <name>_Initialization</name>
      <default>1</default>
      <label>0: No Initialization, 1: Rigid, 2: Similarity, 3: Affine</label>
      <description>0: No Initialization, 1: Rigid, 2: Similarity, 3: Affine</description>
      <longflag>--init</longflag>
      <constraints>
        <minimum>0</minimum>
        <maximum>3</maximum>
      </constraints>
    </integer>
  </parameters>
</executable>
)";

// Works in four steps: the frame parses the command line, the values are copied into RunArguments,
// CheckArguments tests the options against each other, and RunShapeFitter does the work. Each step
// is reached only when the one before it succeeded.
int main(int argc, char * argv[])
{
  tolv::CommandLineValues values;
  // Starts as a failure, so leaving early reports one unless the frame has stored another status.
  int status = 1;
  // The description keeps its words and defaults; what the defaults become on fine voxels, and
  // when a fit fails, is said after them.
  if (!tolv::RunCommandLineFrame(argc, argv, XMLModuleDescription, values, status, shapefitter::HelpNotes()))
  {
    // The frame has decided that there is nothing to run, and its status becomes the exit code as
    // it is.
    return status;
  }
  // HelpNotes words its millimetre lengths from the defaults of this struct, while a run takes its
  // values from the XML description. A default for the sample, range or alpha threshold that is
  // changed in one place has to be changed in the other, or the help no longer matches the run.
  shapefitter::RunArguments arguments;
  arguments.inputFile = values.GetString("_InputFile");
  arguments.templateFile = values.GetString("_TemplateFile");
  arguments.outputFile = values.GetString("_OutputFile");
  // The names of the result files are derived from this prefix, and CheckArguments tests them
  // against the input mask and the template before the run.
  arguments.prefix = values.GetString("_Prefix");
  arguments.minAlpha = values.GetDouble("_MinAlpha");
  arguments.maxAlpha = values.GetDouble("_MaxAlpha");
  // Later serves as both displacement thresholds of the deformation filter, so it is a length in
  // millimetres, not a weight like the two alphas above.
  arguments.alphaThreshold = values.GetDouble("_AlphaThreshold");
  arguments.weightType = values.GetInt("_WeightType");
  // CheckArguments refuses a maximum below the minimum. Equal values pass, as with the defaults of
  // 3 and 3. Raising only --minRing to 4 is therefore refused until --maxRing is raised too.
  arguments.maxRing = values.GetInt("_MaxRing");
  arguments.minRing = values.GetInt("_MinRing");
  // The voxel value that marks the object in the mask. It is converted to the mask's pixel type
  // before the object's volume is computed.
  arguments.density = values.GetInt("_Density");
  arguments.edge = values.GetDouble("_Edge");
  // Tied to the sample: the step may not be longer than the range, nor so short that the range
  // needs more than LargestSamplesPerSearch steps. The defaults 10 and 0.1 make 100 steps.
  arguments.range = values.GetDouble("_Range");
  arguments.log = values.GetString("_Log");
  arguments.direction = values.GetInt("_Direction");
  arguments.sample = values.GetDouble("_Sample");
  // A limit, not a target. A run that reaches it before the surface settles can still keep its
  // result, with a warning, if the surface lies near the object.
  arguments.iterations = values.GetInt("_Iteraiton");
  arguments.gamma = values.GetDouble("_Gamma");
  // Above 0, two more files, the volume mesh and the template mesh, join the outputs that
  // CheckArguments tests.
  arguments.initialization = values.GetInt("_Initialization");
  // The value alone cannot tell a typed 0.1 from the default 0.1, so these flags carry the
  // difference. A length left out may shrink to follow fine voxels, and CheckArguments uses the
  // first two to decide which problems of the sample and range pair can be refused already. With
  // --sample 20 alone, the step exceeds the default range of 10 and is refused at once, because
  // that range can only get smaller.
  arguments.sampleGiven = values.IsGiven("_Sample");
  arguments.rangeGiven = values.IsGiven("_Range");
  arguments.alphaThresholdGiven = values.IsGiven("_AlphaThreshold");
  std::string message;
  // Done before the run starts, so a bad combination of options or a clash of file names costs no
  // computing time. The message is filled when the check fails.
  if (!shapefitter::CheckArguments(arguments, message))
  {
    std::cerr << "error: " << message << std::endl;
    return 1;
  }
  // The outcome of the run is the exit code of the program.
  return shapefitter::RunShapeFitter(arguments);
}
