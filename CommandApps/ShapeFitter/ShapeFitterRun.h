#ifndef ShapeFitterRun_h
#define ShapeFitterRun_h

#include <map>
#include <string>

namespace shapefitter
{

/** The program's arguments, by their parameter names. */
struct RunArguments
{
  std::string inputFile;        ///< _InputFile: the mask
  std::string templateFile;     ///< _TemplateFile
  std::string outputFile;       ///< _OutputFile: echoed only; the result goes to prefix + "_Model.stl"
  std::string prefix;           ///< _Prefix: a plain text prefix of every output file
  double minAlpha = 1.0;        ///< _MinAlpha
  double maxAlpha = 5.0;        ///< _MaxAlpha
  double alphaThreshold = 0.01; ///< _AlphaThreshold
  int weightType = 7;           ///< _WeightType
  int maxRing = 3;              ///< _MaxRing
  int minRing = 3;              ///< _MinRing
  int density = 1;              ///< _Density: the mask value of the object
  double edge = 0.1;            ///< _Edge
  double range = 10.0;          ///< _Range
  std::string log;              ///< _Log: the log stem
  int direction = 2;            ///< _Direction
  double sample = 0.1;          ///< _Sample
  int iterations = 1000;        ///< _Iteraiton
  double gamma = 1.0;           ///< _Gamma
  int initialization = 1;       ///< _Initialization: 0 none, 1 rigid, 2 similarity, 3 affine

  // Whether the command line gave the options in millimetres; one left out follows the mask's
  // voxels (FollowVoxels) once the mask is read.
  bool sampleGiven = true;
  bool rangeGiven = true;
  bool alphaThresholdGiven = true;
};

/** The most samples one boundary search along a vertex normal takes (--range / --sample): the
 *  search runs for every vertex in every step, so its length bounds the time of a step. */
constexpr double LargestSamplesPerSearch = 10000;

/** The fraction of the mask's smallest voxel spacing below which --sample samples one voxel over
 *  and over. */
constexpr double SmallestSampleInVoxels = 0.001;

/** The mean distance, in voxels of the mask's coarsest spacing, from the fitted surface to the
 *  object's boundary, and from the object's boundary to the fitted surface, beyond which a fit has
 *  not found the object and fails. */
constexpr double LargestMeanDistanceInVoxels = 2.0;

/** The largest distance from the object's boundary at which a point of a fitted surface is taken
 *  for a good fit, as a fraction of the object's radius (the radius of the sphere of its volume),
 *  and no less than LargestWorstDistanceInVoxels voxels of the mask's coarsest spacing, within
 *  which a smooth surface may cut the steps of the voxels' faces. A point farther out (a spike, a
 *  part that did not reach the object) gives a warning; the model is written all the same. */
constexpr double LargestWorstDistanceFraction = 0.1;
constexpr double LargestWorstDistanceInVoxels = 2.0;

/** How far the volume a fitted surface encloses may be from the object's volume: a fit fails when
 *  the difference is above this fraction of the object's volume and also above a layer of
 *  LargestVolumeLayerInVoxels voxels (the cube root of the voxel's volume) over the object's
 *  boundary. The layer lets small objects be fitted, whose voxels make their volume coarse; the
 *  fraction lets large ones be fitted, whose boundary a smooth surface rounds off. */
constexpr double LargestVolumeFraction = 0.25;
constexpr double LargestVolumeLayerInVoxels = 0.5;

/** Words the help adds to the parameters, by parameter name: how the options in millimetres
 *  follow the voxels when they are left out, and when a fit fails or stops. */
std::map<std::string, std::string> HelpNotes();

/** Why --sample does not suit --range: a step longer than the search (checked when
 *  `longerStep`), or a search of more than LargestSamplesPerSearch steps (when `tooManySteps`).
 *  Empty when it suits. */
std::string SampleRangeProblem(const RunArguments & arguments, bool longerStep = true, bool tooManySteps = true);

/** Refuses, before any file is read, option values outside the ranges that other options set
 *  (the range of each option alone is its constraint in the XML description, which the
 *  command-line frame checks) and output files that would overwrite an input: returns false with
 *  a message naming the option (and its range) or the files. */
bool CheckArguments(const RunArguments & arguments, std::string & message);

/** The run after the command line: sets up the log, reads the template and the mask, initialises
 *  the template, deforms it and writes the model. Returns 0 when prefix + "_Model.stl" was written
 *  and 1 otherwise (every reason logged with severity error, which also reaches standard error). */
int RunShapeFitter(const RunArguments & arguments);

} // namespace shapefitter

#endif
