#ifndef XnatTransferArchive_h
#define XnatTransferArchive_h

// An archive for the stand-in server whose files the platform can load, for the tests of
// downloads and uploads.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QTemporaryDir;

namespace xnatplugintest
{

/** A small image in NRRD (2 x 2 x 2 voxels of `value`), a format the platform reads. */
QByteArray Nrrd(char value);

/** A file of an archive description with these bytes. */
QJsonObject ArchiveFile(const QString & name, const QByteArray & bytes);

/** Writes, into `folder`, an archive of one project P1 with the subject S1 and its experiment
 *  `experiment`, with the test user; returns the archive file's path. */
QString WriteArchive(const QTemporaryDir & folder, const QJsonObject & experiment);

/** Writes, into `folder`, an archive of one project P1 with the subject S1 and its experiment E1:
 *  the resource R1 with one image "mask.nrrd", and the scan 1 whose DICOM resource holds three
 *  images (named so that "a-1.nrrd" comes first without regard to case: "b-2.nrrd", "a-1.nrrd",
 *  "C-3.nrrd"). Returns the archive file's path. */
QString WriteTransferArchive(const QTemporaryDir & folder);

} // namespace xnatplugintest

#endif
