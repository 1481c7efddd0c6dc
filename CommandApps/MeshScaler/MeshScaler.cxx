// MeshScaler: normalises a population of corresponding surface models in position, orientation
// and size. Every model is fitted to the template by a similarity transform and given its scale
// from the model list; generalised Procrustes iterations then fit every model rigidly to the
// vertex-wise average. Writes the aligned models, the template fitted onto each, and the average.
#include "MeshScalerModelFiles.h"
#include "MeshScalerModelList.h"
#include "MeshScalerOutputNames.h"
#include "MeshScalerPopulation.h"
#include "MeshScalerProcrustes.h"
#include "tolvCommandLineFrame.h"
#include "tolvCreatedOutputs.h"
#include "tolvInitLogger.h"

#include <vtkPolyData.h>

#include <boost/log/trivial.hpp>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

extern "C" const char XMLModuleDescription[];
const char XMLModuleDescription[] = R"(<?xml version="1.0" encoding="utf-8"?>
<executable>
  <category>Processing</category>
  <title>MeshScaler</title>
  <description>Normalization of surface models (volume, position and orientation) </description>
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
      <name>_TemFile</name>
      <label>TemplateFile</label>
      <description>Template File</description>
      <index>1</index>
      <channel>output</channel>
    </file>
    <string>
      <name>_OutputDir</name>
      <label>OutputDir</label>
      <description>Output Directory</description>
      <index>2</index>
      <channel>output</channel>
    </string>
    <string>
      <name>_AverageFile</name>
      <label>AverageModel</label>
      <description>File name of average model (output)</description>
      <index>3</index>
      <channel>output</channel>
    </string>
    <integer>
      <name>_Iteration</name>
      <default>100</default>
      <label>Iteration</label>
      <description>Iteration for generalized Procrustes analysis</description>
      <longflag>--iter</longflag>
      <constraints>
        <minimum>0</minimum>
        <maximum>1000</maximum>
      </constraints>
    </integer>
    <string>
      <name>_Log</name>
      <default>"MeshScaler.log"</default>
      <label>LogFile</label>
      <description>File name of log (output)</description>
      <longflag>--log</longflag>
    </string>
  </parameters>
</executable>
)";

namespace
{

using namespace meshscaler;

struct Arguments
{
  std::string modelList;
  std::string templateFile;
  std::string outputDir;
  std::string averageFile;
  int iterations = 100; // from 0 to 1000 (the frame checks its range): the rigid fits to the average
                        // settle in a few iterations, so more than a thousand only spend time, and
                        // the log and output, a line per model in every iteration, stay bounded
};

/** Values the run cannot start with; checked before the log is set up or any file is read. */
bool CheckArguments(const Arguments & arguments)
{
  std::string problem;
  if (arguments.outputDir.empty())
  {
    problem = "the output folder (_OutputDir) is empty";
  }
  else if (ModelFileKindOf(arguments.averageFile) == ModelFileKind::None)
  {
    problem = "the average model file \"" + arguments.averageFile + "\" is none of the kinds .obj, .stl, .vtk";
  }
  if (!problem.empty())
  {
    std::cerr << "error: " << problem << std::endl;
    return false;
  }
  return true;
}

/** Keeps the cause of a failed run, which is logged once the files the run wrote are removed, so
 *  that it is the last line on standard error. */
int Fail(std::string & failure, const std::string & message)
{
  failure = message;
  return 1;
}

bool MakeOutputFolder(const std::string & outputDir, std::string & error)
{
  std::error_code ec;
  std::filesystem::create_directories(outputDir, ec);
  if (!std::filesystem::is_directory(outputDir))
  {
    error = "cannot make the output folder \"" + outputDir + "\"" + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

/** The run after the command line. Every output it may write is watched in `created` once its
 *  names are known, so that a run that fails can remove what it wrote. */
int Run(const Arguments & arguments, tolv::CreatedOutputs & created, std::string & failure)
{
  std::string error;
  ModelList list;
  BOOST_LOG_TRIVIAL(info) << "Reading Model List...";
  if (!ReadModelList(arguments.modelList, list, std::cout, error))
  {
    return Fail(failure, error);
  }
  BOOST_LOG_TRIVIAL(info) << "Reading Model List: Done";
  BOOST_LOG_TRIVIAL(info) << "Model List Size: " << list.Size();
  if (list.Size() == 0)
  {
    return Fail(failure, "the model list \"" + arguments.modelList + "\" names no model (lines of the form path,scale)");
  }

  BOOST_LOG_TRIVIAL(info) << "Initial Alignment using Template...";
  Population population;
  const bool withAverage = list.Size() >= 2;
  const std::string averageFile = withAverage ? arguments.averageFile : std::string();
  if (!ReadPopulation(arguments.templateFile, list, population, error) ||
      !CheckOutputNames(arguments.modelList, arguments.templateFile, list, arguments.outputDir, averageFile, error))
  {
    return Fail(failure, error);
  }
  created.Watch(OutputPaths(list, arguments.outputDir, averageFile));
  if (!MakeOutputFolder(arguments.outputDir, error))
  {
    return Fail(failure, error);
  }
  // The models stay in memory between the steps; each Aligned file is written once, with the
  // model's final position: here when no iteration follows, otherwise after the last one.
  const bool iterationsFollow = withAverage && arguments.iterations > 0;
  if (!InitialAlignment(population, list, arguments.outputDir, !iterationsFollow, std::cout, error))
  {
    return Fail(failure, error);
  }
  BOOST_LOG_TRIVIAL(info) << "Initial Alignment using Template: Done";

  if (!withAverage)
  {
    BOOST_LOG_TRIVIAL(info) << "Single Model Initialization: Done";
    return 0;
  }
  // The models stay where the initial alignment put them until the last iteration; the
  // iterations work on their cross-products, which hold the initial average too.
  BOOST_LOG_TRIVIAL(info) << "Initial Average...";
  GeneralisedProcrustes procrustes(population);
  BOOST_LOG_TRIVIAL(info) << "Initial Average: Done";
  BOOST_LOG_TRIVIAL(info) << "Iterative Process...";
  for (int r = 0; r < arguments.iterations; ++r)
  {
    const bool last = r + 1 == arguments.iterations;
    if (!GPAIteration(procrustes, population, list, arguments.outputDir, r, last, std::cout, error))
    {
      return Fail(failure, error);
    }
  }
  BOOST_LOG_TRIVIAL(info) << "Iterative Process: Done";
  vtkSmartPointer<vtkPolyData> average = ComputeAverage(population);
  if (!WriteModel(arguments.averageFile, average, std::cout, error))
  {
    return Fail(failure, error);
  }
  return 0;
}

} // namespace

int main(int argc, char * argv[])
{
  tolv::CommandLineValues values;
  int status = 1;
  if (!tolv::RunCommandLineFrame(argc, argv, XMLModuleDescription, values, status))
  {
    return status;
  }
  Arguments arguments;
  arguments.modelList = values.GetString("_ModelList");
  arguments.templateFile = values.GetString("_TemFile");
  arguments.outputDir = values.GetString("_OutputDir");
  arguments.averageFile = values.GetString("_AverageFile");
  arguments.iterations = values.GetInt("_Iteration");
  if (!CheckArguments(arguments))
  {
    return 1;
  }
  if (!tolv::InitLogger(values.GetString("_Log")))
  {
    return 1;
  }
  tolv::CreatedOutputs created;
  std::string failure;
  try
  {
    status = Run(arguments, created, failure);
  }
  catch (const std::exception & e)
  {
    status = Fail(failure, std::string("normalisation failed: ") + e.what());
  }
  if (status != 0)
  {
    tolv::RemoveOutputsOfFailedRun(created);
    BOOST_LOG_TRIVIAL(error) << failure;
  }
  return tolv::FinishLog(status);
}
