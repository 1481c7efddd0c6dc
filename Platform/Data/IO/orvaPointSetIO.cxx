// The ".mps" point-set format: reader and writer share the element names here.
#include "orvaPointSetReader.h"
#include "orvaPointSetWriter.h"

#include "orvaException.h"
#include "orvaFileNameUtil.h"
#include "orvaPointSet.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orva
{
namespace
{

// Changing one of these names changes what is written and what is recognised on reading, so files
// saved earlier would no longer be read.
const char * const RootElement = "point_set_file";
const char * const SeriesElement = "time_series";
const char * const PointElement = "point";

/** Reads one <point> element; the reader stands on its start. */
void ReadPoint(QXmlStreamReader & xml, PointSet & points, unsigned int timeStep, const std::string & path)
{
  // One flag per child element, so the children may come in any order and a missing coordinate is
  // told apart from a real 0.
  bool hasId = false, hasX = false, hasY = false, hasZ = false;
  int id = 0;
  Point3D point;
  point.Fill(0.0);
  while (xml.readNextStartElement())
  {
    const QString name = xml.name().toString();
    // Reading the text also moves past the child's end tag, which the next round of the loop
    // relies on. An element with an unknown name is consumed this way too, and ignored because
    // `ok` stays true.
    const QString text = xml.readElementText();
    bool ok = true;
    if (name == "id")
    {
      id = text.trimmed().toInt(&ok);
      hasId = ok;
    }
    else if (name == "x")
    {
      point[0] = text.trimmed().toDouble(&ok);
      hasX = ok;
    }
    else if (name == "y")
    {
      point[1] = text.trimmed().toDouble(&ok);
      hasY = ok;
    }
    else if (name == "z")
    {
      point[2] = text.trimmed().toDouble(&ok);
      hasZ = ok;
    }
    // The conversions use the C locale whatever the system settings, so "1.5" is accepted while
    // "1,5" ends up here.
    if (!ok)
    {
      orvaThrow("Could not read point set \"" << path << "\": bad number \"" << text.toStdString() << "\" in <"
                                              << name.toStdString() << "> at line " << xml.lineNumber());
    }
  }
  if (!hasX || !hasY || !hasZ)
  {
    orvaThrow("Could not read point set \"" << path << "\": a point without x, y and z at line " << xml.lineNumber());
  }
  // A stored id is kept, so points read back under the numbers they were saved with; without one,
  // the point set places the point itself.
  if (hasId)
    points.SetPoint(id, point, timeStep);
  else
    points.InsertPoint(point, timeStep);
}

// The fallback step holds until a <time_series_id> is met, and an id affects only the points after
// it, which is why the writer puts it first. Expanding before any point is read lets a series
// without points still count as a time step.
void ReadSeries(QXmlStreamReader & xml, PointSet & points, unsigned int fallbackStep, const std::string & path)
{
  unsigned int timeStep = fallbackStep;
  points.Expand(timeStep + 1);
  while (xml.readNextStartElement())
  {
    if (xml.name() == QLatin1String("time_series_id"))
    {
      bool ok = false;
      const unsigned int step = xml.readElementText().trimmed().toUInt(&ok);
      // An unreadable id is not an error, unlike a bad number in a point: the series stays at its
      // current step.
      if (ok)
      {
        timeStep = step;
        points.Expand(timeStep + 1);
      }
    }
    else if (xml.name() == QLatin1String(PointElement))
    {
      ReadPoint(xml, points, timeStep, path);
    }
    else
    {
      xml.skipCurrentElement();
    }
  }
}

/** Walks the tree down to every <time_series>, skipping what it does not know. */
void ReadElements(QXmlStreamReader & xml, PointSet & points, unsigned int & series, const std::string & path)
{
  // `series` is passed by reference so that the count runs on through nested calls: two
  // <point_set> elements with one series each, both without ids, fill steps 0 and 1 instead of
  // sharing step 0.
  while (xml.readNextStartElement())
  {
    if (xml.name() == QLatin1String(SeriesElement))
    {
      ReadSeries(xml, points, series++, path);
    }
    else if (xml.name() == QLatin1String("point_set"))
    {
      ReadElements(xml, points, series, path);
    }
    else
    {
      // Without the skip, the next readNextStartElement would step into the unknown element's
      // children. <file_version> is passed over here.
      xml.skipCurrentElement();
    }
  }
}

} // namespace

std::vector<BaseData::Pointer> PointSetReader::Read(const std::string & path) const
{
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
  {
    orvaThrow("Could not open point set \"" << path << "\": " << file.errorString().toStdString());
  }
  QXmlStreamReader xml(&file);
  if (!xml.readNextStartElement() || xml.name() != QLatin1String(RootElement))
  {
    orvaThrow("Could not read point set \"" << path << "\": not a point set file");
  }
  PointSet::Pointer points = PointSet::New();
  unsigned int series = 0;
  ReadElements(xml, *points, series, path);
  // Malformed XML merely makes the loops above end early, so the error has to be asked for once
  // they return. Points read up to then are discarded with the exception.
  if (xml.hasError())
  {
    orvaThrow("Could not read point set \"" << path << "\": " << xml.errorString().toStdString() << " at line "
                                            << xml.lineNumber());
  }
  return { points.GetPointer() };
}

bool PointSetWriter::CanWrite(const BaseData * data, const std::string & path) const
{
  return dynamic_cast<const PointSet *>(data) != nullptr && HasFileExtension(path, ".mps");
}

void PointSetWriter::DoWrite(const BaseData * data, const std::string & path) const
{
  const auto * points = dynamic_cast<const PointSet *>(data);
  if (points == nullptr)
  {
    orvaThrow("no point set to write");
  }
  QFile file(QString::fromStdString(path));
  // Opening with Truncate empties an existing file at once, so a failure later on does not leave
  // the old contents in place.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    orvaThrow(file.errorString().toStdString());
  }
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(RootElement);
  xml.writeTextElement("file_version", "0.1");
  xml.writeStartElement("point_set");
  // A step without points is still written as a series, which keeps the number of time steps when
  // the file is read back.
  for (unsigned int t = 0; t < points->GetTimeSteps(); ++t)
  {
    xml.writeStartElement(SeriesElement);
    xml.writeTextElement("time_series_id", QString::number(t));
    for (auto it = points->Begin(t); it != points->End(t); ++it)
    {
      xml.writeStartElement(PointElement);
      xml.writeTextElement("id", QString::number(it->first));
      // 17 significant digits identify any double exactly: 0.1 is written as 0.10000000000000001
      // and reads back as the same value.
      xml.writeTextElement("x", QString::number(it->second[0], 'g', 17));
      xml.writeTextElement("y", QString::number(it->second[1], 'g', 17));
      xml.writeTextElement("z", QString::number(it->second[2], 'g', 17));
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  // Closed before the test below because closing flushes the buffer, and a full disk may show only
  // then.
  file.close();
  if (xml.hasError() || file.error() != QFileDevice::NoError)
  {
    orvaThrow("the point set could not be written: " << file.errorString().toStdString());
  }
}

} // namespace orva
