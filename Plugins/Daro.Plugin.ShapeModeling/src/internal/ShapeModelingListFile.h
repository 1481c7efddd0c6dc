#ifndef ShapeModelingListFile_h
#define ShapeModelingListFile_h

#include <QFile>
#include <QString>

/** One list file that the shape-modelling view writes for a program: lines of fields separated by
 *  ",", each line ended by a line feed (the platform's text line end). Opening replaces the file. */
class ShapeModelingListFile
{
public:
  explicit ShapeModelingListFile(const QString & path);

  /** Opens the file for writing; on failure writes "error opening output file" to standard error. */
  bool Open();
  void AddLine(const QString & line);
  /** Closes the file; false when a line could not be written. */
  bool Close();

  QString Path() const { return m_File.fileName(); }

  /** Why a text cannot be one field of a list line (it holds the field separator "," or a line
   *  break); empty when it can. */
  static QString FieldProblem(const QString & text);

  /** The identifier of a mask file in the image list: its name up to the first "." (the whole
   *  name when it has none). */
  static QString MaskIdentifier(const QString & fileName);

private:
  QFile m_File;
};

#endif
