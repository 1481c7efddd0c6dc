#ifndef orvaFileNameUtil_h
#define orvaFileNameUtil_h

#include <string>

namespace orva
{

/** The extension of a file name in lower case, with its dot: ".nrrd", ".stl". A compression suffix
 *  and the extension before it count as one: "a.nii.gz" gives ".nii.gz". Empty when there is none. */
std::string GetFileExtension(const std::string & path);

/** The file name without folders and without its extension (as GetFileExtension finds it):
 *  "/data/Zero_case_07.nii.gz" gives "Zero_case_07". A name that is only an extension (".vtk") is
 *  kept whole. */
std::string GetFileNameWithoutExtension(const std::string & path);

/** Whether `path` ends with `extension` (a lower-case extension with its dot), ignoring case. */
bool HasFileExtension(const std::string & path, const std::string & extension);

} // namespace orva

#endif
