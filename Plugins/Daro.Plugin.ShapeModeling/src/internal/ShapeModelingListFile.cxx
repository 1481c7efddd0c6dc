/*
 * Writes the comma-separated lists that the view hands to its programs. Calls go Open, AddLine for
 * each line, then Close, whose result tells whether all of it was written; fields should pass
 * FieldProblem beforehand, because AddLine does not check them.
 */
#include "ShapeModelingListFile.h"

#include <iostream>

ShapeModelingListFile::ShapeModelingListFile(const QString & path)
  : m_File(path)
{
}

bool ShapeModelingListFile::Open()
{
  if (!m_File.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
  {
    std::cerr << "error opening output file\n";
    return false;
  }
  return true;
}

void ShapeModelingListFile::AddLine(const QString & line)
{
  m_File.write(QFile::encodeName(line) + '\n');
}

// Buffered text may fail only when flushed, so the flush is part of the verdict.
bool ShapeModelingListFile::Close()
{
  const bool written = m_File.error() == QFileDevice::NoError && m_File.flush();
  m_File.close();
  return written && m_File.error() == QFileDevice::NoError;
}

QString ShapeModelingListFile::FieldProblem(const QString & text)
{
  if (text.contains(','))
  {
    return "\"" + text + "\" holds the list separator \",\"";
  }
  if (text.contains('\n') || text.contains('\r'))
  {
    // simplified() turns the break into a space, which keeps the message on one line.
    return "\"" + text.simplified() + "\" holds a line break";
  }
  return QString();
}

QString ShapeModelingListFile::MaskIdentifier(const QString & fileName)
{
  // The first dot counts: "case7.nii.gz" gives "case7".
  const int dot = fileName.indexOf('.');
  return dot < 0 ? fileName : fileName.left(dot);
}
