// WarpMapper: the signed per-vertex deformity of aligned models against a reference surface,
// measured along the reference's unit vertex normals, written as text and as coloured surfaces.
#include "WarpMapperMeshKinds.h"
#include "WarpMapperRun.h"

#include "tolvCommandLineFrame.h"
#include "tolvOneLine.h"

#include <iostream>

// A const at namespace scope has internal linkage in C++. This declaration ahead of the definition
// gives the description external linkage under its plain C name.
extern "C" const char XMLModuleDescription[];
// The name elements are the keys main uses to fetch the values, so renaming one here means
// renaming it there. The index elements set the order of the four positional arguments. The XML
// declaration has to be the very first text, so no line break may follow the opening parenthesis.
const char XMLModuleDescription[] = R"(<?xml version="1.0" encoding="utf-8"?>
<executable>
  <category>Processing</category>
  <title>WarpMapper</title>
  <description>Local Deformity Computation</description>
  <contributor>Shape toolkit developers</contributor>
  <acknowledgements/>
  <parameters>
    <file>
      <name>_ModelList</name>
      <label>ModelList</label>
      <description>List of model files</description>
      <index>0</index>
      <channel>input</channel>
    </file>
    <file>
      <name>_AvgFile</name>
      <label>Average Model</label>
      <description>File path of average model</description>
      <index>1</index>
      <channel>input</channel>
    </file>
    <string>
      <name>_ResultFile</name>
      <label>Result File</label>
      <description>File path for saving the deformity (output)</description>
      <index>2</index>
      <channel>output</channel>
    </string>
    <file>
      <name>_FileList</name>
      <label>FileList</label>
      <description>List of original model files</description>
      <index>3</index>
      <channel>input</channel>
    </file>
    <string>
      <name>_Log</name>
      <default>"MeshScaler.log"</default>
      <label>LogFile</label>
      <description>File name of log (output)</description>
      <longflag>--log</longflag>
    </string>
    <string>
      <name>_MeshType</name>
      <default>"STL"</default>
      <label>Mesh File Type</label>
      <description>Type of mesh file (STL or OBJ)</description>
      <longflag>--meshType</longflag>
    </string>
  </parameters>
</executable>
)";

// Parses the command line against the description, copies the values into the run's arguments,
// checks the mesh type and hands over to RunWarpMapper, whose result becomes the exit status.
int main(int argc, char * argv[])
{
  tolv::CommandLineValues values;
  // When the frame returns false, the program ends with this status and no run is started.
  int status = 1;
  // The description keeps its words; what --meshType takes besides them is said after them.
  if (!tolv::RunCommandLineFrame(argc, argv, XMLModuleDescription, values, status,
                                 { { "_MeshType", warpmapper::MeshTypeValues } }))
  {
    return status;
  }
  warpmapper::RunArguments arguments;
  arguments.modelList = values.GetString("_ModelList");
  arguments.avgFile = values.GetString("_AvgFile");
  arguments.resultFile = values.GetString("_ResultFile");
  arguments.fileList = values.GetString("_FileList");
  arguments.log = values.GetString("_Log");
  arguments.meshType = values.GetString("_MeshType");
  // The description declares the mesh type as a free string, so the accepted values are enforced
  // here, before the run begins. The message quotes the value that was given.
  if (warpmapper::ModelMeshKind(arguments.meshType) == warpmapper::NoMeshKind)
  {
    std::cerr << "error: --meshType must be " << warpmapper::MeshTypeValues << " (it is " << tolv::Quoted(arguments.meshType)
              << ")" << std::endl;
    return 1;
  }
  return warpmapper::RunWarpMapper(arguments);
}
