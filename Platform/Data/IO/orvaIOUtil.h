#ifndef orvaIOUtil_h
#define orvaIOUtil_h

#include "orvaBaseData.h"
#include "orvaDataStorage.h"
#include "orvaFileReader.h"

#include <string>
#include <vector>

namespace orva
{

class Image;
class Surface;
class PointSet;

/** Reading and writing data files. The reader and writer are chosen through the CoreObjectFactory:
 *  images through ITK's image IO (NIfTI, NRRD, and every format ITK reads), surfaces through VTK
 *  (STL, OBJ, legacy VTK, VTK XML) and point sets (".mps"). Every failure throws orva::Exception
 *  (an itk::ExceptionObject) whose message holds the path. */
class IOUtil
{
public:
  /** Reads the file and adds one new top-level node per data object it holds to the storage, each
   *  named after the file name without its extension (".nii.gz" counts as one extension), or by
   *  the name its reader gave the data (a DICOM series: its description), with the string property
   *  "path" holding the path and "visible" true. Returns the new nodes. Nothing is added when
   *  reading fails. A DICOM file is read with the other slices of its series in its folder, as one
   *  volume (DicomSeriesReader). */
  static DataStorage::SetOfObjects::Pointer Load(const std::string & path, DataStorage & storage);
  static DataStorage::SetOfObjects::Pointer Load(const std::string & path, DataStorage * storage);

  /** Reads the data objects of the file without adding them anywhere. */
  static std::vector<BaseData::Pointer> Load(const std::string & path);
  /** Reads them as Load(path) does, telling `progress` how far the read has come where it has
   *  several steps (the files of a DICOM series); throws ReadCancelled, having kept nothing, when
   *  `progress` answers false. Safe on any thread: it touches no data storage. */
  static std::vector<BaseData::Pointer> Load(const std::string & path, const ReadProgress & progress);
  /** Reads them as Load(path, progress) does, a file from the archive (FileOrigin::Archive) held
   *  to the rules of outside input (FileReader::ReadFromArchive). */
  static std::vector<BaseData::Pointer> Load(const std::string & path, const ReadProgress & progress, FileOrigin origin);
  /** Adds one new top-level node per data object read from `path` to the storage, named and
   *  marked as Load(path, storage) does, and returns them. */
  static DataStorage::SetOfObjects::Pointer AddNodes(const std::string & path, const std::vector<BaseData::Pointer> & data,
                                                     DataStorage & storage);
  /** The files that `data` was read from where its reader read more than the one file it was
   *  given (the slices of a DICOM series, in their order); empty otherwise. */
  static std::vector<std::string> GetFilesRead(const BaseData & data);
  /** What the reader of `data` said the user should know of what it found and loaded (a DICOM
   *  series of several images at one position); empty where it said nothing. */
  static std::string GetReadNotice(const BaseData & data);

  /** Reads a file that must hold an image (a surface, a point set). */
  static itk::SmartPointer<Image> LoadImage(const std::string & path);
  static itk::SmartPointer<Surface> LoadSurface(const std::string & path);
  static itk::SmartPointer<PointSet> LoadPointSet(const std::string & path);

  /** Writes the data in the format the path's extension names (".nii.gz", ".nrrd", ".stl",
   *  ".vtk", ".mps" ...), replacing an existing file. A format whose file cannot hold the data (a
   *  3-D image as ".bmp") is refused, GetWriteRefusal saying why, before anything is written. */
  static void Save(const BaseData * data, const std::string & path);
  /** Why Save would refuse to write the data to the path: "Cannot write \"<path>\": " and the
   *  reason; empty when a writer takes it. */
  static std::string GetWriteRefusal(const BaseData * data, const std::string & path);
  /** As Save, but answers whether the file was written instead of throwing. */
  static bool SaveBaseData(const BaseData * data, const std::string & path);
};

} // namespace orva

#endif
