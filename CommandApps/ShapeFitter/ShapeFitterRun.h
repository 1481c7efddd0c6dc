#ifndef ShapeFitterRun_h
#define ShapeFitterRun_h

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
};

/** Refuses, before any file is read, option values outside their ranges and output files that
 *  would overwrite an input: returns false with a message naming the option (and its range) or
 *  the files. */
bool CheckArguments(const RunArguments & arguments, std::string & message);

/** The run after the command line: sets up the log, reads the template and the mask, initialises
 *  the template, deforms it and writes the model. Returns 0 when prefix + "_Model.stl" was written
 *  and 1 otherwise (every reason logged with severity error, which also reaches standard error). */
int RunShapeFitter(const RunArguments & arguments);

} // namespace shapefitter

#endif
