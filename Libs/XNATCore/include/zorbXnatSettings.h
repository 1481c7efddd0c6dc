#ifndef zorbXnatSettings_h
#define zorbXnatSettings_h

#include <QString>

/** Where XNAT work goes: a subclass names the work directory, and `workSubdirectory` makes a fresh
 *  folder below it for one piece of work. */
class zorbXnatSettings
{
public:
  zorbXnatSettings();
  virtual ~zorbXnatSettings();

  /** The directory below which work sub-directories are made; empty: the current directory. */
  virtual QString workDirectory() const = 0;

  /** Makes a new folder, named by a fresh braced unique id, in the work directory (one level
   *  only) and returns its absolute path; the empty text when it could not be made. */
  virtual QString workSubdirectory() const;
};

#endif
