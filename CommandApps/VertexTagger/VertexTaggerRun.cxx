/*
 * Carries out one run: checks the output path, reads both inputs, then either writes surface 1
 * with the labels of input 2 or appends one percentage line to a text file. RunSteps goes from the
 * cheap checks to the costly reads and touches the output only in its last step. LabelSource hides
 * whether input 2 is a surface or a label map, and ReadLabelSource fills the member that applies.
 * Fail logs a message and supplies the exit status, and Run turns a standard exception into such a
 * failure too.
 */
#include "VertexTaggerRun.h"

#include "VertexTaggerLabelMap.h"
#include "VertexTaggerLabels.h"
#include "VertexTaggerSurfaceFiles.h"
#include "tolvAppendLineToFile.h"
#include "tolvCsvField.h"
#include "tolvOneLine.h"
#include "tolvWriteThroughTemporary.h"

#include <boost/log/trivial.hpp>
#include <vtkPolyData.h>

#include <cctype>
#include <exception>
#include <sstream>

namespace vertextagger
{
namespace
{

int Fail(const std::string & message)
{
  BOOST_LOG_TRIVIAL(error) << message;
  return 1;
}

/** A failure line of the program's own, followed by its cause (as a sentence of its own), so that
 *  the last line of a failed run names what is wrong with which file. */
int Fail(const std::string & message, const std::string & cause)
{
  // Without a cause there is no first character to capitalise below, and the joined line would end
  // in a stray space.
  if (cause.empty())
  {
    return Fail(message);
  }
  std::string sentence = cause;
  // toupper is defined only for values of unsigned char (and EOF), so a negative char is cast
  // first. "cannot read x" is logged as "Cannot read x".
  sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  return Fail(message + " " + sentence);
}

/** The output must never replace or extend one of the inputs. */
bool OutputIsAnInput(const RunRequest & request, std::string & message)
{
  const std::string * inputs[] = { &request.inputFile1, &request.inputFile2 };
  for (int n = 0; n < 2; ++n)
  {
    if (tolv::IsSameFile(request.outputFile, *inputs[n]))
    {
      message = "the output file " + tolv::Quoted(request.outputFile) + " is input file " + std::to_string(n + 1) +
                "; choose another output file";
      return true;
    }
  }
  return false;
}

std::string ResultLine(const RunRequest & request, double percentage)
{
  std::ostringstream line;
  // Default stream formatting keeps six significant digits and drops trailing zeros: 7 of 8 gives
  // 87.5, 2 of 3 gives 66.6667 and full agreement gives 100.
  line << tolv::CsvField(request.inputFile1) << "," << tolv::CsvField(request.inputFile2) << "," << percentage << "\n";
  return line.str();
}

/** The labels of input 2 (a surface or a label map) put on, or compared with, surface 1. */
class LabelSource
{
public:
  // Null for a label map; Transfer and Compare choose their branch by this pointer alone.
  vtkSmartPointer<vtkPolyData> surface;
  LabelMapType::Pointer labelMap;

  bool Transfer(vtkPolyData * surface1, std::string & message) const
  {
    if (surface)
    {
      return TransferFromSurface(surface1, surface, message);
    }
    TransferFromLabelMap(surface1, labelMap);
    return true;
  }

  bool Compare(vtkPolyData * surface1, double & percentage, std::string & message) const
  {
    return surface ? CompareSurfaces(surface1, surface, percentage, message)
                   : CompareWithLabelMap(surface1, labelMap, percentage, message);
  }
};

/** Reads input 2: a surface when its extension names one, a label map otherwise. */
bool ReadLabelSource(const std::string & path, LabelSource & source, std::string & message)
{
  // Passing true keeps ReadSurface from logging an error for a path that may still prove to be a
  // label map.
  const SurfaceReading reading = ReadSurface(path, true);
  if (reading.isSurfacePath)
  {
    source.surface = reading.surface;
    message = reading.error;
    return reading.surface != nullptr;
  }
  if (!ReadLabelMap(path, source.labelMap, message))
  {
    // ReadSurface held this error back above; it is due now that the path has failed as a label
    // map too. A NIfTI path does not get it, since its extension is a supported one.
    if (KindOfPath(path) == PathKind::Other)
    {
      BOOST_LOG_TRIVIAL(error) << "VTK or STL File only supported.";
    }
    return false;
  }
  return true;
}

int RunSteps(const RunRequest & request)
{
  BOOST_LOG_TRIVIAL(info) << (request.compare
                                ? "Compare the corresponding label indices between surface model and label map/other "
                                  "surface model."
                                : "Determine the label indices for each vertex of input surface model using a label map or "
                                  "other surface model");
  std::string message;
  if (OutputIsAnInput(request, message))
  {
    return Fail(message);
  }
  // Found before a large label map is read.
  message = tolv::OutputFolderProblem(request.outputFile);
  if (!message.empty())
  {
    return Fail(message);
  }

  const SurfaceReading surface1 = ReadSurface(request.inputFile1);
  if (!surface1.surface)
  {
    // ReadSurface fills the error only for a path with a surface extension, so the cause for other
    // paths is worded here.
    return Fail("Input file 1 cannot be loaded.",
                surface1.isSurfacePath ? surface1.error
                                       : tolv::Quoted(request.inputFile1) + " is no surface file (.vtk, .stl or .obj)");
  }
  LabelSource source;
  if (!ReadLabelSource(request.inputFile2, source, message))
  {
    return Fail("Input File 2 cannot be loaded.", message);
  }

  if (request.compare)
  {
    double percentage = 0;
    // The order matters: the line is built and appended only after Compare has succeeded and set
    // the percentage, so a failed comparison adds nothing to the output file.
    if (!source.Compare(surface1.surface, percentage, message) ||
        !tolv::AppendLineToFile(request.outputFile, ResultLine(request, percentage), message))
    {
      return Fail(message);
    }
    return 0;
  }

  if (!source.Transfer(surface1.surface, message))
  {
    return Fail("Failed to transfer the label information from input file 2 to input file 1.", message);
  }
  if (!WriteSurface(surface1.surface, request.outputFile, message))
  {
    return Fail(message);
  }
  return 0;
}

} // namespace

int Run(const RunRequest & request)
{
  try
  {
    return RunSteps(request);
  }
  catch (const std::exception & e)
  {
    return Fail(std::string("VertexTagger failed: ") + e.what());
  }
}

} // namespace vertextagger
