/*
 * Writes a tube graph as an XML document straight to the file it is given. DoWrite opens the file
 * and runs a Writer, which puts out geometry, root tube, vertices and edges in that order, then
 * label groups and annotations if the graph has a tube graph property. Values such as coordinates,
 * radii, names and colours are checked only when their turn comes, so a refusal is thrown with
 * part of the document already written.
 */
#include "orvaTubeGraphWriter.h"

#include "orvaException.h"
#include "orvaFileNameUtil.h"
#include "orvaTubeGraph.h"
#include "orvaTubeGraphCycles.h"
#include "orvaTubeGraphFileFormat.h"
#include "orvaTubeGraphProperty.h"

#include <QFile>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <map>

namespace orva
{
namespace
{

using VertexId = TubeGraph::VertexDescriptorType;
using Tube = TubeGraph::TubeDescriptorType;

/** The shortest text that reads back as the same double ("0.75", "1e-07", "-160"). */
QString Number(double value)
{
  // The shortest form of a double takes at most 24 characters, as in "-1.7976931348623157e+308",
  // so the conversion cannot run out of room. It adds no terminating null, which is why the length
  // comes from result.ptr.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof(text), value);
  return QString::fromLatin1(text, static_cast<int>(result.ptr - text));
}

QString Id(VertexId id)
{
  return QString::number(static_cast<qulonglong>(id));
}

// Keeps a reference to the graph and a pointer to the device, so both must outlive it. One call of
// Write makes one complete document.
class Writer
{
public:
  Writer(const TubeGraph & graph, QIODevice & device)
    : m_Graph(graph)
    , m_Xml(&device)
    , m_Property(dynamic_cast<const TubeGraphProperty *>(graph.GetProperty(TubeGraphProperty::Key)))
  {
    m_Xml.setAutoFormatting(true);
    m_Xml.setAutoFormattingIndent(2);
  }

  void Write()
  {
    m_Xml.writeStartDocument();
    m_Xml.writeComment(QStringLiteral(" A tube graph: vertices and edges with their centre-line points and radii (mm) "));
    m_Xml.writeStartElement(tgx::Root);
    m_Xml.writeAttribute("version", tgx::Version);
    // Worked out from the edges at each writing: one cycle is enough to make the file a graph and
    // not a tree.
    m_Xml.writeAttribute("kind", tgx::HasCycle(m_Graph) ? tgx::KindGraph : tgx::KindTree);
    WriteGeometry();
    const Tube root = m_Graph.GetRootTube();
    // Without a root the element is left out, so the ids of ErrorTube never reach the file.
    if (root != TubeGraph::ErrorTube())
    {
      m_Xml.writeEmptyElement(tgx::RootTube);
      WriteTube(root);
    }
    m_Xml.writeStartElement(tgx::Vertices);
    for (VertexId id : m_Graph.GetVertexIds())
    {
      // An empty element still takes attributes until the next item is written. WriteElement
      // relies on this to add position and radius, and no end call may follow.
      m_Xml.writeEmptyElement(tgx::Vertex);
      m_Xml.writeAttribute("id", Id(id));
      WriteElement(m_Graph.GetVertex(id).GetTubeElement(), "vertex " + std::to_string(id));
    }
    m_Xml.writeEndElement();
    m_Xml.writeStartElement(tgx::Edges);
    for (const Tube & tube : m_Graph.GetEdgeIds())
    {
      const std::vector<TubeElement> & elements = m_Graph.GetEdge(tube).GetElementVector();
      // An edge without elements becomes an empty element, which needs no end call. The test after
      // the loop must match this choice, or the end call would close the list of edges instead.
      elements.empty() ? m_Xml.writeEmptyElement(tgx::Edge) : m_Xml.writeStartElement(tgx::Edge);
      // Has to come before the loop: attributes can no longer be added once a child element has
      // begun.
      WriteTube(tube);
      for (const TubeElement & element : elements)
      {
        m_Xml.writeEmptyElement(tgx::Element);
        WriteElement(element,
                     "an element of the edge [" + std::to_string(tube.first) + "," + std::to_string(tube.second) + "]");
      }
      if (!elements.empty())
      {
        m_Xml.writeEndElement();
      }
    }
    m_Xml.writeEndElement();
    if (m_Property)
    {
      WriteLabelGroups();
      WriteAnnotations();
    }
    m_Xml.writeEndElement();
    m_Xml.writeEndDocument();
  }

private:
  /** Throws the problem; FileWriter::Write names the file and removes what was written. */
  [[noreturn]] static void Refuse(const std::string & problem) { orvaThrow(problem); }

  /** A name or description as the file holds it; refused when it holds a character that XML
   *  cannot carry (control characters other than tab and line ends). */
  static QString Text(const std::string & text, const std::string & what)
  {
    const QString value = QString::fromStdString(text);
    for (const QChar c : value)
    {
      // XML 1.0 also rules out U+FFFE and U+FFFF. The check goes by UTF-16 unit and lets
      // surrogates pass, so characters beyond U+FFFF are kept.
      if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) ||
          c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
      {
        Refuse(what + " holds a control character, which the file cannot hold");
      }
    }
    return value;
  }

  void WriteXyz(const double * xyz)
  {
    m_Xml.writeAttribute("x", Number(xyz[0]));
    m_Xml.writeAttribute("y", Number(xyz[1]));
    m_Xml.writeAttribute("z", Number(xyz[2]));
  }

  void WriteGeometry()
  {
    const BaseGeometry * geometry = m_Graph.GetGeometry();
    m_Xml.writeStartElement(tgx::Geometry);
    m_Xml.writeEmptyElement(tgx::Origin);
    WriteXyz(geometry->GetOrigin().GetDataPointer());
    m_Xml.writeEmptyElement(tgx::Spacing);
    WriteXyz(geometry->GetSpacing().GetDataPointer());
    QStringList direction;
    // Nine numbers, row by row, in one text: the identity gives "1 0 0 0 1 0 0 0 1".
    for (unsigned int row = 0; row < 3; ++row)
    {
      for (unsigned int column = 0; column < 3; ++column)
      {
        direction << Number(geometry->GetDirection()[row][column]);
      }
    }
    m_Xml.writeTextElement(tgx::Direction, direction.join(QLatin1Char(' ')));
    m_Xml.writeEndElement();
  }

  void WriteElement(const TubeElement & element, const std::string & what)
  {
    // The graph holds diameters but the file holds radii: a diameter of 1.5 is written as 0.75.
    const double radius = 0.5 * element.diameter;
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      if (!std::isfinite(element.coordinates[axis]))
      {
        Refuse("a coordinate of " + what + " is not a finite number");
      }
    }
    // NaN is not less than 0, so the sign test alone would let it through. A radius of exactly 0
    // is accepted.
    if (!std::isfinite(radius) || radius < 0.0)
    {
      Refuse("the radius of " + what + " is not a finite number of 0 or more");
    }
    WriteXyz(element.coordinates.GetDataPointer());
    m_Xml.writeAttribute("radius", Number(radius));
  }

  // Keeps the order of the pair, which matters for the root: (5, 4) is written as from 5 to 4, not
  // with the smaller id first.
  void WriteTube(const Tube & tube)
  {
    m_Xml.writeAttribute("from", Id(tube.first));
    m_Xml.writeAttribute("to", Id(tube.second));
  }

  void WriteLabelGroups()
  {
    const std::vector<TubeGraphProperty::LabelGroup *> groups = m_Property->GetLabelGroups();
    if (groups.empty())
    {
      return;
    }
    m_Xml.writeStartElement(tgx::LabelGroups);
    for (const TubeGraphProperty::LabelGroup * group : groups)
    {
      // The tubes of each label, in the graph's order.
      std::map<const TubeGraphProperty::Label *, std::vector<Tube>> tubes;
      // Collects the tubes of all labels in one pass per group. Only edges of the graph are asked,
      // so a label set on a tube that is no longer an edge is not written.
      for (const Tube & tube : m_Graph.GetEdgeIds())
      {
        if (const TubeGraphProperty::Label * label = m_Property->GetLabelOfTube(tube, group))
        {
          tubes[label].push_back(tube);
        }
      }
      m_Xml.writeStartElement(tgx::LabelGroup);
      m_Xml.writeAttribute("name", Text(group->name, "the name of a label group"));
      for (const auto & label : group->labels)
      {
        // For a label that no tube carries, the lookup adds an empty list. The label is still
        // written, as an empty element without an end call.
        const std::vector<Tube> & labelled = tubes[label.get()];
        labelled.empty() ? m_Xml.writeEmptyElement(tgx::Label) : m_Xml.writeStartElement(tgx::Label);
        m_Xml.writeAttribute("name", Text(label->name, "the name of a label of \"" + group->name + "\""));
        m_Xml.writeAttribute("visible", label->isVisible ? "true" : "false");
        const char * const channels[3] = { "red", "green", "blue" };
        for (unsigned int c = 0; c < 3; ++c)
        {
          // Phrased as a negated range test so that NaN, which fails both comparisons, is refused
          // too. The bounds 0 and 255 themselves pass.
          if (!(label->color[c] >= 0.0f && label->color[c] <= 255.0f))
          {
            Refuse("the colour of the label \"" + label->name + "\" lies outside 0 to 255");
          }
          m_Xml.writeAttribute(channels[c], Number(label->color[c]));
        }
        for (const Tube & tube : labelled)
        {
          m_Xml.writeEmptyElement(tgx::Tube);
          WriteTube(tube);
        }
        if (!labelled.empty())
        {
          m_Xml.writeEndElement();
        }
      }
      m_Xml.writeEndElement();
    }
    m_Xml.writeEndElement();
  }

  void WriteAnnotations()
  {
    const std::vector<TubeGraphProperty::Annotation *> annotations = m_Property->GetAnnotations();
    // Looks at the whole list, before the loop skips any note. If each note is skipped, an
    // annotations element without children is written.
    if (annotations.empty())
    {
      return;
    }
    m_Xml.writeStartElement(tgx::Annotations);
    for (const TubeGraphProperty::Annotation * annotation : annotations)
    {
      if (!m_Graph.HasEdge(annotation->tube))
      {
        continue; // a note on a tube that has left the graph
      }
      m_Xml.writeEmptyElement(tgx::Annotation);
      m_Xml.writeAttribute("name", Text(annotation->name, "the name of an annotation"));
      m_Xml.writeAttribute("description", Text(annotation->description, "the description of \"" + annotation->name + "\""));
      WriteTube(annotation->tube);
    }
    m_Xml.writeEndElement();
  }

  const TubeGraph & m_Graph;
  QXmlStreamWriter m_Xml;
  // Null if the graph has no property under the key or one of another type; Write then leaves out
  // labels and annotations.
  const TubeGraphProperty * m_Property;
};

} // namespace

bool TubeGraphWriter::CanWrite(const BaseData * data, const std::string & path) const
{
  // The cast yields null for null data as well as for another type, so both are turned down
  // whatever the extension.
  return dynamic_cast<const TubeGraph *>(data) != nullptr && HasFileExtension(path, ".tgx");
}

void TubeGraphWriter::DoWrite(const BaseData * data, const std::string & path) const
{
  const auto * graph = dynamic_cast<const TubeGraph *>(data);
  if (!graph)
  {
    orvaThrow("the data is no tube graph");
  }
  // FileWriter::Write hands a temporary path and names the real one in its messages.
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    orvaThrow(file.errorString().toStdString());
  }
  // If this throws, the destructor of the QFile closes the file on the way out.
  Writer(*graph, file).Write();
  // QFile buffers its output, so a full disk may show only at the flush, while error() tells of a
  // write that failed earlier. Both are checked before the file is closed and the writing counts
  // as done.
  if (!file.flush() || file.error() != QFileDevice::NoError)
  {
    orvaThrow(file.errorString().toStdString());
  }
  file.close();
}

} // namespace orva
