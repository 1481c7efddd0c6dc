#ifndef QorvaIOUtil_h
#define QorvaIOUtil_h

#include "orvaDataStorage.h"

#include <QStringList>

class QWidget;

/** Loading files into the data storage from the workbench. */
class QorvaIOUtil
{
public:
  /** Loads every file with orva::IOUtil::Load (new top-level nodes named after the file) and
   *  returns the new nodes. A file read already as a slice of the series of an earlier one (several
   *  files of one DICOM series chosen) is not loaded again, nor one of a series refused already
   *  (its refusal is listed once). A file that cannot be read adds
   *  nothing; the failures are logged and, when message boxes are on, listed in one message box
   *  over `parent`. */
  static orva::DataStorage::SetOfObjects::Pointer Load(const QStringList & paths, orva::DataStorage & storage,
                                                       QWidget * parent = nullptr);

  /** The file dialog filter of every readable format (all supported files first). */
  static QString GetFileOpenFilter();
};

#endif
