#ifndef AverageMaskParams_h
#define AverageMaskParams_h

namespace tolv
{

/** The settings of an average of binary masks. */
struct AverageMaskParams
{
  int NumberOfRounds = 3;       ///< rounds of alignment and averaging
  int NumberOfLandmarks = 3000; ///< maximum number of landmarks of each ICP alignment
  int NumberOfIterations = 50;  ///< maximum number of iterations of each ICP alignment
  int InsideValue = 100;        ///< foreground of the scaled, aligned and average masks (1 to 255)
};

} // namespace tolv

#endif
