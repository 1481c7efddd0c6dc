/*
 * Reads a tube graph from its XML file and either returns a complete graph or throws with the path
 * and line of the problem. The parser first collects vertices, edges, labels and annotations into
 * plain records, each checked for its own form. Build() then makes the graph and checks how the
 * records refer to each other. Each reading method takes the attributes of its element first and
 * then reads to that element's end, which the next step of the stream relies on.
 */
#include "orvaTubeGraphReader.h"

#include "orvaException.h"
#include "orvaTubeGraph.h"
#include "orvaTubeGraphCycles.h"
#include "orvaTubeGraphFileFormat.h"
#include "orvaTubeGraphProperty.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace orva
{
namespace
{

using VertexId = TubeGraph::VertexDescriptorType;
using Tube = TubeGraph::TubeDescriptorType;

/** A tube named in the file and the line that names it. */
struct NamedTube
{
  Tube tube;
  qint64 line = 0;
};

// Keeps its line because duplicates are found in Build(), when the stream has already reached the
// end.
struct ParsedVertex
{
  VertexId id = 0;
  TubeElement element;
  qint64 line = 0;
};

struct ParsedEdge
{
  NamedTube ends;
  std::vector<TubeElement> elements;
};

struct ParsedLabel
{
  std::string name;
  bool visible = true;
  Color color;
  std::vector<NamedTube> tubes;
};

struct ParsedGroup
{
  std::string name;
  std::vector<ParsedLabel> labels;
};

struct ParsedAnnotation
{
  std::string name;
  std::string description;
  NamedTube tube;
};

std::string TubeText(const Tube & tube)
{
  std::ostringstream text;
  text << "[" << tube.first << "," << tube.second << "]";
  return text.str();
}

/** One reading of a ".tgx" file: the elements are parsed first, then the graph is built and
 *  checked, so the sections may stand in any order. */
class Parser
{
public:
  Parser(const std::string & path, QIODevice & device)
    : m_Path(path)
    , m_Xml(&device)
  {
    // These values hold for a file without geometry, or for the parts of it that are left out.
    m_Origin.Fill(0.0);
    m_Spacing.Fill(1.0);
    m_Direction.SetIdentity();
  }

  TubeGraph::Pointer Parse()
  {
    // An empty file and one that is not XML fail here too, because no first element is found.
    if (!m_Xml.readNextStartElement() || m_Xml.name() != QLatin1String(tgx::Root))
    {
      Fail("not a tube graph file (it does not start with <" + std::string(tgx::Root) + ">)");
    }
    const std::string version = Text("version");
    // Checked before any content, so a file of another version is refused for that reason and not
    // for an unknown element.
    if (version != tgx::Version)
    {
      Fail("version \"" + version + "\" of the format is not known (version " + tgx::Version + " is)");
    }
    const std::string kind = m_Xml.attributes().hasAttribute("kind") ? Text("kind") : tgx::KindGraph;
    if (kind != tgx::KindTree && kind != tgx::KindGraph)
    {
      Fail("the kind is \"tree\" or \"graph\", not \"" + kind + "\"");
    }
    m_Tree = kind == tgx::KindTree;
    while (NextChild())
    {
      ReadSection();
    }
    // Nothing but comments and white space may follow the root element.
    while (!m_Xml.atEnd())
    {
      // The end also counts as reached after an error, so the CheckXml() below is what tells a
      // broken tail from a clean end.
      m_Xml.readNext();
      if (m_Xml.isStartElement())
      {
        Fail("more than one <" + std::string(tgx::Root) + "> element");
      }
    }
    CheckXml();
    return Build();
  }

private:
  [[noreturn]] void FailAt(qint64 line, const std::string & problem) const
  {
    orvaThrow("Could not read tube graph \"" << m_Path << "\": line " << line << ": " << problem);
  }
  // Uses the stream's present line, which is right only while parsing. Build() passes remembered
  // lines to FailAt() instead.
  [[noreturn]] void Fail(const std::string & problem) const { FailAt(m_Xml.lineNumber(), problem); }

  void CheckXml() const
  {
    if (!m_Xml.hasError())
    {
      return;
    }
    if (m_Xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
    {
      Fail("the file ends before the tube graph does (it was cut short)");
    }
    Fail("not well-formed XML: " + m_Xml.errorString().toStdString());
  }

  /** Moves to the next child element of the current one; false at its end. */
  bool NextChild()
  {
    // The stream returns false both at the end of the element and on an error; without the check,
    // a file cut short would look like a finished list.
    const bool found = m_Xml.readNextStartElement();
    CheckXml();
    return found;
  }

  std::string Name() const { return m_Xml.name().toString().toStdString(); }

  [[noreturn]] void Unexpected(const std::string & within) const
  {
    Fail("<" + Name() + "> does not belong in <" + within + ">");
  }

  /** Reads to the end of an element that holds no elements. */
  void Leaf()
  {
    // Taken before the step, since Name() gives the child's name once the stream has moved to it.
    const std::string within = Name();
    if (NextChild())
    {
      Unexpected(within);
    }
  }

  std::string Text(const char * attribute) const
  {
    // Only a missing attribute fails here. An empty one is passed on, so a label may have an empty
    // name, while Number() and Id() refuse empty text.
    if (!m_Xml.attributes().hasAttribute(QLatin1String(attribute)))
    {
      Fail("<" + Name() + "> needs the attribute \"" + attribute + "\"");
    }
    return m_Xml.attributes().value(QLatin1String(attribute)).toString().toStdString();
  }

  double Number(const char * attribute) const
  {
    const std::string text = Text(attribute);
    bool ok = false;
    // QString converts with the C locale, so the decimal sign is a point whatever the system's
    // language.
    const double value = QString::fromStdString(text).trimmed().toDouble(&ok);
    if (!ok)
    {
      Fail("\"" + std::string(attribute) + "\" of <" + Name() + "> is not a number: \"" + text + "\"");
    }
    // The conversion accepts "nan" and "inf", which would spoil every later computation, so they
    // are refused separately.
    if (!std::isfinite(value))
    {
      Fail("\"" + std::string(attribute) + "\" of <" + Name() + "> is not a finite number: \"" + text + "\"");
    }
    return value;
  }

  VertexId Id(const char * attribute) const
  {
    const std::string text = Text(attribute);
    bool ok = false;
    const qulonglong value = QString::fromStdString(text).toULongLong(&ok, 10);
    // ErrorId marks the absence of a vertex and cannot be used as one. A leading plus sign would
    // pass the conversion, so it is tested for: "12" is an id, "+12" and "-1" are not.
    if (!ok || value == TubeGraph::ErrorId || text.empty() || text.front() == '+')
    {
      Fail("\"" + std::string(attribute) + "\" of <" + Name() + "> is not a vertex id (0 to " +
           std::to_string(TubeGraph::ErrorId - 1) + "): \"" + text + "\"");
    }
    return static_cast<VertexId>(value);
  }

  NamedTube TubeOf() const { return { Tube(Id("from"), Id("to")), m_Xml.lineNumber() }; }

  /** A point and its radius; the radius is finite and not negative. */
  TubeElement Element() const
  {
    TubeElement element = MakeTubeElement(Number("x"), Number("y"), Number("z"), 0.0);
    const double radius = Number("radius");
    if (radius < 0.0)
    {
      Fail("the radius of <" + Name() + "> is negative: " + Text("radius"));
    }
    // Files hold the radius, the graph the diameter: 1.5 in the file becomes 3.0.
    element.diameter = 2.0 * radius;
    return element;
  }

  void ReadSection()
  {
    const std::string name = Name();
    if (name == tgx::Geometry)
      ReadGeometry();
    else if (name == tgx::RootTube)
    {
      // Line numbers start at 1, so 0 means that no root has been read. Whether the root is an
      // edge can only be checked in Build(), as the edges may follow later.
      if (m_RootLine != 0)
      {
        Fail("a second <root> (the first is at line " + std::to_string(m_RootLine) + ")");
      }
      m_Root = TubeOf();
      m_RootLine = m_Root.line;
      Leaf();
    }
    else if (name == tgx::Vertices)
      ReadList(tgx::Vertex, [this] { ReadVertex(); });
    else if (name == tgx::Edges)
      ReadList(tgx::Edge, [this] { ReadEdge(); });
    else if (name == tgx::LabelGroups)
      ReadList(tgx::LabelGroup, [this] { ReadGroup(); });
    else if (name == tgx::Annotations)
      ReadList(tgx::Annotation, [this] { ReadAnnotation(); });
    else
      Unexpected(tgx::Root);
  }

  /** Reads the children of a list element, each of the one kind it holds. */
  template <typename ReadOne>
  void ReadList(const char * item, ReadOne readOne)
  {
    // A list section that occurs twice adds to the same records, unlike <geometry> and <root>,
    // which may occur once.
    const std::string within = Name();
    while (NextChild())
    {
      if (m_Xml.name() != QLatin1String(item))
      {
        Unexpected(within);
      }
      // Must leave the stream at the end of the item, or the next step would go into its children
      // instead of on to its neighbour.
      readOne();
    }
  }

  void ReadGeometry()
  {
    if (m_GeometryRead)
    {
      Fail("a second <geometry>");
    }
    m_GeometryRead = true;
    while (NextChild())
    {
      const std::string name = Name();
      if (name == tgx::Origin || name == tgx::Spacing)
      {
        // All three attributes are read before Leaf() moves the stream away from them.
        const double xyz[3] = { Number("x"), Number("y"), Number("z") };
        for (unsigned int axis = 0; axis < 3; ++axis)
        {
          if (name == tgx::Origin)
            m_Origin[axis] = xyz[axis];
          else if (xyz[axis] <= 0.0)
            Fail("the spacing must be positive along every axis");
          else
            m_Spacing[axis] = xyz[axis];
        }
        Leaf();
      }
      else if (name == tgx::Direction)
      {
        // This already moves to the end tag, so no Leaf() follows. A child element inside makes
        // the stream report an error, which CheckXml() turns into a failure.
        const QString text = m_Xml.readElementText();
        CheckXml();
        // Line breaks and tabs become single blanks, so the three rows may stand on lines of their
        // own.
        const QStringList numbers = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = numbers.size() == 9;
        for (int k = 0; ok && k < 9; ++k)
        {
          const double value = numbers[k].toDouble(&ok);
          ok = ok && std::isfinite(value);
          // The numbers come row by row: the sixth, k = 5, goes to row 1, column 2.
          m_Direction[k / 3][k % 3] = value;
        }
        if (!ok)
        {
          Fail("<direction> holds nine finite numbers (three rows), not \"" + text.simplified().toStdString() + "\"");
        }
        // Kept for Build(), where the geometry refuses a singular matrix.
        m_DirectionLine = m_Xml.lineNumber();
      }
      else
      {
        Unexpected(tgx::Geometry);
      }
    }
  }

  void ReadVertex()
  {
    ParsedVertex vertex;
    vertex.id = Id("id");
    vertex.element = Element();
    vertex.line = m_Xml.lineNumber();
    m_Vertices.push_back(vertex);
    Leaf();
  }

  void ReadEdge()
  {
    ParsedEdge edge;
    edge.ends = TubeOf();
    while (NextChild())
    {
      if (m_Xml.name() != QLatin1String(tgx::Element))
      {
        Unexpected(tgx::Edge);
      }
      // The elements keep the order of the file; an edge without any is accepted.
      edge.elements.push_back(Element());
      Leaf();
    }
    m_Edges.push_back(std::move(edge));
  }

  void ReadGroup()
  {
    ParsedGroup group;
    group.name = Text("name");
    while (NextChild())
    {
      if (m_Xml.name() != QLatin1String(tgx::Label))
      {
        Unexpected(tgx::LabelGroup);
      }
      ParsedLabel label;
      label.name = Text("name");
      // A label without the attribute is visible. Only the two exact words are allowed, so "1" or
      // "True" fails.
      const std::string visible = m_Xml.attributes().hasAttribute("visible") ? Text("visible") : "true";
      if (visible != "true" && visible != "false")
      {
        Fail("\"visible\" is \"true\" or \"false\", not \"" + visible + "\"");
      }
      label.visible = visible == "true";
      const char * const channels[3] = { "red", "green", "blue" };
      for (unsigned int c = 0; c < 3; ++c)
      {
        const double value = Number(channels[c]);
        // Fractions within the range are kept, as the colour is stored in floats.
        if (value < 0.0 || value > 255.0)
        {
          Fail("the " + std::string(channels[c]) + " of the label \"" + label.name + "\" lies outside 0 to 255");
        }
        label.color[c] = static_cast<float>(value);
      }
      while (NextChild())
      {
        if (m_Xml.name() != QLatin1String(tgx::Tube))
        {
          Unexpected(tgx::Label);
        }
        label.tubes.push_back(TubeOf());
        Leaf();
      }
      group.labels.push_back(std::move(label));
    }
    m_Groups.push_back(std::move(group));
  }

  void ReadAnnotation()
  {
    ParsedAnnotation annotation;
    annotation.name = Text("name");
    annotation.description = m_Xml.attributes().hasAttribute("description") ? Text("description") : std::string();
    annotation.tube = TubeOf();
    m_Annotations.push_back(std::move(annotation));
    Leaf();
  }

  TubeGraph::Pointer Build() const
  {
    // The order below matters: edges need their vertices, and the root, labels and annotations
    // need the edges.
    TubeGraph::Pointer graph = TubeGraph::New();
    std::map<VertexId, qint64> vertexLines;
    for (const ParsedVertex & vertex : m_Vertices)
    {
      // A second insertion leaves the first entry alone, so the message can name the line where
      // the id was first used.
      const auto known = vertexLines.emplace(vertex.id, vertex.line);
      if (!known.second)
      {
        FailAt(vertex.line, "a second vertex " + std::to_string(vertex.id) + " (the first is at line " +
                              std::to_string(known.first->second) + ")");
      }
      graph->AddVertexWithId(vertex.id, TubeGraphVertex(vertex.element));
    }
    tgx::JoinedVertices components;
    for (const ParsedEdge & edge : m_Edges)
    {
      const Tube & tube = edge.ends.tube;
      for (VertexId end : { tube.first, tube.second })
      {
        if (!graph->HasVertex(end))
        {
          FailAt(edge.ends.line, "the edge " + TubeText(tube) + " names vertex " + std::to_string(end) +
                                   ", which no <vertex> of the file defines");
        }
      }
      if (tube.first == tube.second)
      {
        FailAt(edge.ends.line, "the edge " + TubeText(tube) + " runs from a vertex to itself");
      }
      // Tested before the join below. A repeated edge also links vertices that are already
      // connected, and in a tree it would be reported as a cycle.
      if (graph->HasEdge(tube))
      {
        FailAt(edge.ends.line,
               "a second edge between the vertices " + std::to_string(tube.first) + " and " + std::to_string(tube.second));
      }
      // The join comes first in the condition, so it runs for both kinds. It fails when the two
      // ends are already connected: after 1-2 and 2-3, the edge 3-1 closes a cycle.
      if (!components.Join(tube.first, tube.second) && m_Tree)
      {
        FailAt(edge.ends.line, "the edge " + TubeText(tube) + " closes a cycle, which a file of kind \"tree\" cannot hold");
      }
      graph->AddEdge(tube.first, tube.second, TubeGraphEdge(edge.elements));
    }
    if (m_RootLine != 0 && !graph->SetRootTube(m_Root.tube))
    {
      FailAt(m_RootLine, "the root " + TubeText(m_Root.tube) + " is no edge of the file");
    }
    BaseGeometry * geometry = graph->GetGeometry();
    geometry->SetOrigin(m_Origin);
    geometry->SetSpacing(m_Spacing);
    try
    {
      // The geometry throws its own exception, which knows neither file nor line; it is replaced
      // by a failure that names both.
      geometry->SetDirection(m_Direction);
    }
    catch (const itk::ExceptionObject &)
    {
      FailAt(m_DirectionLine, "the direction matrix is singular");
    }
    // A file without labels and annotations gives a graph without the property; users of the graph
    // have to expect null.
    if (!m_Groups.empty() || !m_Annotations.empty())
    {
      graph->SetProperty(TubeGraphProperty::Key, BuildProperty(*graph));
    }
    return graph;
  }

  void CheckTube(const TubeGraph & graph, const NamedTube & tube, const std::string & what) const
  {
    // The property would take a label for a tube that does not exist, so the check has to be made
    // here.
    if (!graph.HasEdge(tube.tube))
    {
      FailAt(tube.line, what + " names the tube " + TubeText(tube.tube) + ", which is no edge of the file");
    }
  }

  TubeGraphProperty::Pointer BuildProperty(const TubeGraph & graph) const
  {
    TubeGraphProperty::Pointer property = TubeGraphProperty::New();
    for (const ParsedGroup & parsed : m_Groups)
    {
      auto group = std::make_unique<TubeGraphProperty::LabelGroup>(parsed.name);
      for (const ParsedLabel & label : parsed.labels)
      {
        group->AddLabel(label.name, label.color, label.visible);
      }
      // The move hands over ownership but not the address, so this pointer stays good. The labels
      // can be given to tubes only after that, because SetLabelOfTube() ignores groups the
      // property does not own.
      TubeGraphProperty::LabelGroup * added = group.get();
      property->AddLabelGroup(std::move(group), property->GetNumberOfLabelGroups());
      // Made anew for each group: a tube may carry one label from every group, but not two from
      // the same one.
      std::set<Tube> labelled;
      for (std::size_t l = 0; l < parsed.labels.size(); ++l)
      {
        // The labels were added in the order of the file, so index l means the same label in both
        // lists.
        for (const NamedTube & tube : parsed.labels[l].tubes)
        {
          CheckTube(graph, tube, "the label \"" + parsed.labels[l].name + "\"");
          // Brings the tube into the graph's own direction, so that naming it once as (4,7) and
          // once as (7,4) counts as the same tube.
          const Tube key = graph.GetOrientedEdge(tube.tube);
          if (!labelled.insert(key).second)
          {
            FailAt(tube.line,
                   "the tube " + TubeText(tube.tube) + " carries two labels of the group \"" + parsed.name + "\"");
          }
          property->SetLabelOfTube(key, added, added->labels[l].get());
        }
      }
    }
    for (const ParsedAnnotation & parsed : m_Annotations)
    {
      CheckTube(graph, parsed.tube, "the annotation \"" + parsed.name + "\"");
      auto annotation = std::make_unique<TubeGraphProperty::Annotation>();
      annotation->name = parsed.name;
      annotation->description = parsed.description;
      // Keeps the direction written in the file, unlike the labels.
      annotation->tube = parsed.tube.tube;
      property->AddAnnotation(std::move(annotation));
    }
    return property;
  }

  std::string m_Path;
  // Reads from the device without owning it, so the device must outlive the parser.
  QXmlStreamReader m_Xml;
  bool m_Tree = false;
  bool m_GeometryRead = false;
  Point3D m_Origin;
  Vector3D m_Spacing;
  Matrix3D m_Direction;
  qint64 m_DirectionLine = 0;
  NamedTube m_Root;
  qint64 m_RootLine = 0;
  std::vector<ParsedVertex> m_Vertices;
  std::vector<ParsedEdge> m_Edges;
  std::vector<ParsedGroup> m_Groups;
  std::vector<ParsedAnnotation> m_Annotations;
};

} // namespace

std::vector<BaseData::Pointer> TubeGraphReader::Read(const std::string & path) const
{
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
  {
    orvaThrow("Could not open tube graph \"" << path << "\": " << file.errorString().toStdString());
  }
  // The file is declared before the parser and so is destroyed after it.
  Parser parser(path, file);
  // The returned list takes its own reference to the graph before the temporary pointer from
  // Parse() lets go of it.
  return { parser.Parse().GetPointer() };
}

} // namespace orva
