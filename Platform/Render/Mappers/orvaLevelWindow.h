#ifndef orvaLevelWindow_h
#define orvaLevelWindow_h

#include "orvaGenericProperty.h"

#include <ostream>

namespace orva
{

/** The grey-value window of an image: values from level - window / 2 (black) to
 *  level + window / 2 (white). */
struct LevelWindow
{
  double level = 127.5;
  double window = 255.0;

  LevelWindow() = default;
  LevelWindow(double levelValue, double windowValue)
    : level(levelValue)
    , window(windowValue)
  {
  }
  /** The window from `lower` (black) to `upper` (white). */
  static LevelWindow FromRange(double lower, double upper) { return LevelWindow((lower + upper) / 2.0, upper - lower); }
  double GetLowerBound() const { return level - window / 2.0; }
  double GetUpperBound() const { return level + window / 2.0; }

  bool operator==(const LevelWindow & other) const { return level == other.level && window == other.window; }
  bool operator!=(const LevelWindow & other) const { return !(*this == other); }
};

inline std::ostream & operator<<(std::ostream & stream, const LevelWindow & levelWindow)
{
  return stream << "level " << levelWindow.level << ", window " << levelWindow.window;
}

/** The property "levelwindow" of image nodes. */
orvaDeclareGenericProperty(LevelWindowProperty, LevelWindow, LevelWindow());

} // namespace orva

#endif
