/*
 * Opens a file for unbuffered reading and answers size questions from a value taken at opening;
 * while the file is not open, the file system is asked.
 */
#include "qFolioUploadFile.h"

qFolioUploadFile::qFolioUploadFile(const QString & fileName, QObject * parent)
  : QFile(fileName, parent)
{
}

qFolioUploadFile::~qFolioUploadFile() = default;

bool qFolioUploadFile::open(OpenMode mode)
{
  if ((mode & ReadWrite) != ReadOnly || !QFile::open(mode | QIODevice::Unbuffered))
  {
    return false;
  }
  m_Size = QFile::size();
  return true;
}

qint64 qFolioUploadFile::size() const
{
  return isOpen() ? m_Size : QFile::size();
}
