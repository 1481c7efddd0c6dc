// DiceMeter: compares one label in two label images and appends its Dice coefficient, volumes,
// mean contour distance and Hausdorff distance as one line to a text file.
#include "DiceMeterImages.h"
#include "DiceMeterLabelMasks.h"
#include "DiceMeterOverlap.h"
#include "DiceMeterResultLine.h"
#include "tolvAppendLineToFile.h"
#include "tolvCommandLineFrame.h"
#include "tolvOutputGuard.h"
#include "tolvWriteThroughTemporary.h"

#include <exception>
#include <iostream>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

extern "C" const char XMLModuleDescription[];
const char XMLModuleDescription[] = R"(<?xml version="1.0" encoding="utf-8"?>
<executable>
  <category>Processing</category>
  <title>DiceMeter</title>
  <description>Compute Dice Coefficient, Mean Distance and Hausdorff distance</description>
  <contributor>Shape toolkit developers</contributor>
  <acknowledgements/>
  <parameters>
    <image>
      <name>_Image1</name>
      <label>Image01</label>
      <description>File path of image01</description>
      <index>0</index>
      <channel>input</channel>
    </image>
    <image>
      <name>_Image2</name>
      <label>Image02</label>
      <description>File path of image02</description>
      <index>1</index>
      <channel>input</channel>
    </image>
    <file>
      <name>_OutputTxt</name>
      <label>Output</label>
      <description>File path for output (text)</description>
      <index>2</index>
      <channel>output</channel>
    </file>
    <integer>
      <name>_LabelValue</name>
      <default>1</default>
      <label>Label value</label>
      <description></description>
      <longflag>--label</longflag>
      <constraints>
        <minimum>0</minimum>
        <maximum>65535</maximum>
      </constraints>
    </integer>
  </parameters>
</executable>
)";

namespace
{

int Fail(const std::string & message)
{
  std::cerr << "DiceMeter: " << message << std::endl;
  return 1;
}

int Run(const std::string & image1Path, const std::string & image2Path, const std::string & outputPath, int label)
{
  using namespace dicemeter;
  // Only the part of the grid around the two labels is measured: the measures do not change, and
  // the distance maps behind them need a fraction of the time and memory of the whole grid. The
  // images themselves are never held: only the runs of the label's voxels along x.
  LabelMasks masks(static_cast<unsigned short>(label));
  std::string message;
  // The table is appended to: written onto an image, it would spoil that image for good.
  tolv::OutputGuard guard;
  guard.AddInput(image1Path);
  guard.AddInput(image2Path);
  if (!guard.AddOutput(outputPath, message))
  {
    return Fail(message);
  }
  // Found before the images are read and measured.
  message = tolv::OutputFolderProblem(outputPath);
  if (!message.empty())
  {
    return Fail(message);
  }
  LabelVoxels voxels;
  if (ReadImage(image1Path, masks.Label(), voxels, message) != 0 || !masks.SetFirstImage(voxels, image1Path, message))
  {
    return Fail(message);
  }
  if (ReadImage(image2Path, masks.Label(), voxels, message) != 0 || !masks.SetSecondImage(voxels, image2Path, message))
  {
    return Fail(message);
  }

  const OverlapMeasures measures = MeasureOverlap(masks.First(), masks.Second());
  if (!tolv::AppendLineToFile(outputPath, FormatResultLine(label, image1Path, image2Path, measures), message))
  {
    return Fail(message);
  }
  return 0;
}

} // namespace

int main(int argc, char * argv[])
{
#ifdef __GLIBC__
  // The run allocates, frees and again allocates buffers of the same few sizes (a mask of each
  // image's whole grid, the decompression buffers of each file, a distance map per mask). Freed
  // memory is kept for the next of them, in place of being given back to the system and faulted in
  // afresh, page by page, a moment later.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  tolv::CommandLineValues values;
  int status = 1;
  if (!tolv::RunCommandLineFrame(argc, argv, XMLModuleDescription, values, status))
  {
    return status;
  }
  // Within 0 to LargestLabel: the frame refuses the rest.
  const int label = values.GetInt("_LabelValue");
  try
  {
    return Run(values.GetString("_Image1"), values.GetString("_Image2"), values.GetString("_OutputTxt"), label);
  }
  catch (const itk::ExceptionObject & e)
  {
    return Fail("measuring failed: " + dicemeter::OneLineDescription(e));
  }
  catch (const std::exception & e)
  {
    return Fail(std::string("measuring failed: ") + e.what());
  }
}
