#ifndef SpectrumSampling_h
#define SpectrumSampling_h

#include "orvaTypes.h"

#include <QColor>

#include <memory>
#include <vector>

namespace orva
{
class BaseGeometry;
class Image;
} // namespace orva

/** Reading the spectrum (the values of all channels) of a world point in a 2-D multi-channel
 *  image, and the colours the spectrum view gives its curves. */
namespace SpectrumSampling
{

/** Rounds halves up, floor(x + 0.5): 2.5 gives 3, -0.5 gives 0, -0.51 gives -1. */
long RoundHalfUp(double x);

/** The pen colour of curve number k of one plot: red (200 + 41k) % 255, green (89k) % 255, blue
 *  (37k) % 255, opaque. */
QColor CurveColor(int k);

/** The channel values of 2-D image pixels, the image converted once to a vector image of doubles. */
class ImageSpectra
{
public:
  /** Converts the image; throws orva::Exception when it is not a 2-D image the conversion takes. */
  explicit ImageSpectra(const orva::Image * image);
  ~ImageSpectra();
  ImageSpectra(const ImageSpectra &) = delete;
  ImageSpectra & operator=(const ImageSpectra &) = delete;

  /** The values of the pixel at the world point (its continuous index in the image's geometry,
   *  the first two components rounded half up; the third is not used); false, with `values`
   *  emptied, when that pixel lies outside the image. */
  bool ValuesAt(const orva::Point3D & world, std::vector<double> & values) const;

private:
  struct Data;
  std::unique_ptr<Data> m_Data;
};

} // namespace SpectrumSampling

#endif
