#ifndef QorvaIOUtil_h
#define QorvaIOUtil_h

#include "orvaDataStorage.h"
#include "orvaFileReader.h"

#include <QStringList>

class QWidget;

/** Loading files into the data storage from the workbench. */
class QorvaIOUtil
{
public:
  /** Loads every file as orva::IOUtil::Load does (new top-level nodes named after the file) and
   *  returns the new nodes. The files are read on a worker thread (QorvaBackgroundRead) while the
   *  window keeps repainting and takes no other input; a read that lasts more than about a second
   *  shows its progress (the files of a DICOM series read of their total) over `parent`'s window,
   *  with Cancel, which loads none of the files. The nodes are added to the storage on the GUI
   *  thread once all are read. A file read already as a slice of the series of an earlier one
   *  (several files of one DICOM series chosen) is not loaded again, nor one of a series refused
   *  already (its refusal is listed once). A file that cannot be read adds nothing; the failures
   *  are logged and, when message boxes are on, listed in one message box over `parent`. What a
   *  reader found and loaded otherwise than a file makes one expect (a DICOM series of several
   *  images at each position, of which one slice is loaded: orva::IOUtil::GetReadNotice) is said,
   *  when message boxes are on, in an information box over `parent` (the reader logs it). Files
   *  downloaded from an archive (`origin`) are held to the rules of outside input
   *  (orva::FileReader::ReadFromArchive). */
  static orva::DataStorage::SetOfObjects::Pointer Load(const QStringList & paths, orva::DataStorage & storage,
                                                       QWidget * parent = nullptr,
                                                       orva::FileOrigin origin = orva::FileOrigin::OwnDisk);

  /** The file dialog filter of every readable format (all supported files first). */
  static QString GetFileOpenFilter();
};

#endif
