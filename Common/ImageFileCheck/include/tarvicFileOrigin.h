#ifndef tarvicFileOrigin_h
#define tarvicFileOrigin_h

namespace tarvic
{

/** Where a file to read comes from, which settles what the files it names may be. */
enum class FileOrigin
{
  /** Opened from the user's own disk: a header names its data files where its format allows,
   *  anywhere the user can read. */
  OwnDisk,
  /** Downloaded from an archive (XNAT): outside input, whose data files must lie inside the folder
   *  it was downloaded into, so that a header cannot make a reader read other files of the user's. */
  Archive
};

} // namespace tarvic

#endif
