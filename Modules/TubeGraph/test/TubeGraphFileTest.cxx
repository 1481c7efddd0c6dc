// Tube-graph files (".tgx") through the platform's file I/O: a generated vessel tree and a labelled,
// annotated graph saved and opened again, the file as a person reads it, files that break the
// format refused with the file, the line and the problem, and graphs the writer refuses.
#include "TubeGraphTestData.h"
#include "tarvicVesselTree.h"

#include "orvaCoreObjectFactory.h"
#include "orvaIOUtil.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaTubeGraphProperty.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{

using orva::TubeGraph;
using orva::TubeGraphProperty;
using tubegraphtest::Tube;

// The result is empty both for an empty file and for one that cannot be opened, so a comparison
// with earlier contents also fails when the file has gone.
QByteArray ReadAll(const QString & path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString & path, const QByteArray & bytes)
{
  QFile file(path);
  // ASSERT_TRUE returns from this helper only; the calling test goes on, with the failure
  // recorded.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The bytes may still sit in QFile's buffer here. The destructor closes the file at the end of
  // the function, so they are written out before a caller opens the path for reading.
  file.write(bytes);
}

// Writes the graph and reads it back through the same IOUtil calls for each caller. The result is
// null when nothing was loaded or the first object is no TubeGraph, so callers assert on it before
// they dereference it.
TubeGraph::Pointer SaveAndLoad(const TubeGraph * graph, const QString & path)
{
  orva::IOUtil::Save(graph, path.toStdString());
  const std::vector<orva::BaseData::Pointer> loaded = orva::IOUtil::Load(path.toStdString());
  // EXPECT and not ASSERT, because the fatal macros of GoogleTest need a function returning void.
  // The next line therefore has to cope with an empty vector itself.
  EXPECT_EQ(loaded.size(), 1u);
  // The returned smart pointer takes its own reference before the vector goes out of scope, so the
  // graph outlives the list it came in.
  return loaded.empty() ? nullptr : dynamic_cast<TubeGraph *>(loaded.front().GetPointer());
}

/** Vertices (ids, points, diameters), edges (as added, with their elements), root and geometry. */
void ExpectSameGraph(const TubeGraph & expected, const TubeGraph & actual)
{
  // The ids are compared before they are used: the loop looks up each expected id in both graphs,
  // which makes sense only once both are known to have the same ones. A failed ASSERT leaves this
  // helper, not the test that called it.
  ASSERT_EQ(actual.GetVertexIds(), expected.GetVertexIds());
  for (TubeGraph::VertexDescriptorType id : expected.GetVertexIds())
  {
    ASSERT_EQ(actual.GetVertex(id).GetTubeElement(), expected.GetVertex(id).GetTubeElement()) << id;
  }
  // The same order as for the vertices: first the descriptors, then the elements along each edge,
  // looked up by those descriptors.
  ASSERT_EQ(actual.GetEdgeIds(), expected.GetEdgeIds());
  for (const Tube & tube : expected.GetEdgeIds())
  {
    ASSERT_EQ(actual.GetEdge(tube).GetElementVector(), expected.GetEdge(tube).GetElementVector());
  }
  EXPECT_EQ(actual.GetRootTube(), expected.GetRootTube());
  EXPECT_EQ(actual.GetGeometry()->GetOrigin(), expected.GetGeometry()->GetOrigin());
  EXPECT_EQ(actual.GetGeometry()->GetSpacing(), expected.GetGeometry()->GetSpacing());
  EXPECT_EQ(actual.GetGeometry()->GetDirection(), expected.GetGeometry()->GetDirection());
}

// Saves a generated tree with a turned geometry, compares the loaded graph with the one in memory,
// then looks at the text itself, and last loads the same file into a storage. The text checks
// catch a writer and a reader that agree with each other but have both left the format.
TEST(TubeGraphFile, AVesselTreeOpensAsItWasSavedThroughThePlatformsFileIO)
{
  QTemporaryDir folder;
  const TubeGraph::Pointer tree = tarvic::testing::MakeVesselTree();
  orva::Matrix3D direction;
  // All nine entries are cleared first, since only three of them are set below.
  direction.Fill(0.0);
  direction[0][1] = 1.0; // a turned scanner frame
  // With the entry above this is a quarter turn about z, with determinant 1, so it passes as a
  // direction that is not singular. It is also not symmetric, so a matrix that came back
  // transposed would differ.
  direction[1][0] = -1.0;
  direction[2][2] = 1.0;
  tree->GetGeometry()->SetDirection(direction);
  const QString path = folder.filePath("liver vessels.tgx");

  const TubeGraph::Pointer loaded = SaveAndLoad(tree, path);
  ASSERT_TRUE(loaded);
  ExpectSameGraph(*tree, *loaded);
  // The tree was saved without a property, and the reader must not attach an empty one in its
  // place.
  EXPECT_EQ(loaded->GetProperty(TubeGraphProperty::Key), nullptr);

  // The file reads as what it is: a tree, one element per vertex and sample, numbers as short
  // as they can be and still read back exactly.
  const QByteArray text = ReadAll(path);
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.left(80).toStdString();
  EXPECT_TRUE(text.contains("<tubegraph version=\"1\" kind=\"tree\">"));
  EXPECT_TRUE(text.contains("<origin x=\"-160\" y=\"-160\" z=\"-120\"/>"));
  EXPECT_TRUE(text.contains("<spacing x=\"0.75\" y=\"0.75\" z=\"1.25\"/>"));
  // The matrix is written row by row: 0 1 0, then -1 0 0, then 0 0 1. Written column by column it
  // would read 0 -1 0 1 0 0 0 0 1 and this check would fail.
  EXPECT_TRUE(text.contains("<direction>0 1 0 -1 0 0 0 0 1</direction>"));
  EXPECT_TRUE(text.contains("<root from=\"0\" to=\"1\"/>"));
  EXPECT_TRUE(text.contains("<vertex id=\"0\" "));

  // Opened into a storage, as File > Open and the command line do: one node named after the file.
  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  const auto nodes = orva::IOUtil::Load(path.toStdString(), *storage);
  ASSERT_EQ(nodes->Size(), 1u);
  // The node's name is the file name without folder and extension; the blank in it is kept.
  EXPECT_EQ(nodes->ElementAt(0)->GetName(), "liver vessels");
  EXPECT_TRUE(dynamic_cast<TubeGraph *>(nodes->ElementAt(0)->GetData()));

  // The file dialogs offer the format.
  const std::string filter = orva::CoreObjectFactory::GetInstance()->GetFileExtensions();
  EXPECT_NE(filter.find("Tube graphs (*.tgx)"), std::string::npos) << filter;
  // The filter for writing is asked for with a data object, so it lists what can store this tree,
  // whereas the one above covers the formats to open.
  EXPECT_EQ(orva::CoreObjectFactory::GetInstance()->GetWriterFileExtensions(tree), "Tube graphs (*.tgx)");
}

// Builds a property with the awkward cases of the format, such as a repeated label name, an empty
// group, characters XML reserves and tubes named from either end, and expects all but the
// selection to come back.
TEST(TubeGraphFile, LabelGroupsLabelsColoursVisibilityAndAnnotationsAreKept)
{
  QTemporaryDir folder;
  TubeGraph::Pointer graph = tubegraphtest::MakeSmallGraph();
  // A cycle: the file says "graph" and keeps it.
  graph->AddEdge(5, 3, orva::TubeGraphEdge());
  TubeGraphProperty::Pointer property = TubeGraphProperty::New();
  graph->SetProperty(TubeGraphProperty::Key, property);
  auto vessels = std::make_unique<TubeGraphProperty::LabelGroup>("Vessel Type");
  vessels->AddLabel("Undefined", TubeGraphProperty::MakeColor(170, 170, 169));
  vessels->AddLabel("Artery", TubeGraphProperty::MakeColor(255, 0, 0));
  // Hidden from the start. Tube (2,4) gets this label below, which is why it must be invisible
  // after loading.
  vessels->AddLabel("Portal Vein", TubeGraphProperty::MakeColor(0, 0, 125), false);
  // With two labels called "Artery", the tubes below can only come back to the right one if labels
  // are not told apart by name. The red of 12.5 sends a channel that is no whole number through
  // the file as well.
  vessels->AddLabel("Artery", TubeGraphProperty::MakeColor(12.5f, 0, 0)); // names may repeat
  property->AddLabelGroup(std::move(vessels), 0);
  // The group name holds a letter outside ASCII and the characters <, & and ", which need escaping
  // in an XML attribute. The group has no labels, so it also shows that an empty group is not
  // dropped.
  property->AddLabelGroup(std::make_unique<TubeGraphProperty::LabelGroup>("Résection <&\"status\">"), 1);
  // The unique_ptr was emptied by the move above, so the group is fetched again from the property,
  // which owns it now. The raw pointers to it and its labels are good only as long as the property
  // keeps them.
  TubeGraphProperty::LabelGroup * group = property->GetLabelGroups()[0];
  // The tubes are named from one end here and from the other in the checks after loading: (1,0) is
  // asked for as (0,1), (2,4) as (4,2) and (3,5) as (5,3). The direction must not matter to the
  // lookup.
  property->SetLabelOfTube(Tube(1, 0), group, group->labels[1].get());
  property->SetLabelOfTube(Tube(2, 4), group, group->labels[2].get());
  property->SetLabelOfTube(Tube(3, 5), group, group->labels[3].get());
  auto note = std::make_unique<TubeGraphProperty::Annotation>();
  note->name = "stenosis";
  // An XML parser turns a raw line break inside an attribute into a space, so this text comes back
  // unchanged only if the break is written as a character reference.
  note->description = "narrow <50%>\nsee report & images";
  note->tube = Tube(2, 4);
  property->AddAnnotation(std::move(note));
  // One tube is made active before saving; without it the check for no active tubes at the end
  // would prove nothing.
  property->SetTubesActive({ Tube(0, 1) });

  const TubeGraph::Pointer loaded = SaveAndLoad(graph, folder.filePath("labelled.tgx"));
  ASSERT_TRUE(loaded);
  ExpectSameGraph(*graph, *loaded);
  EXPECT_TRUE(ReadAll(folder.filePath("labelled.tgx")).contains("kind=\"graph\""));
  auto * kept = dynamic_cast<TubeGraphProperty *>(loaded->GetProperty(TubeGraphProperty::Key));
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->GetNumberOfLabelGroups(), 2u);
  const TubeGraphProperty::LabelGroup * keptGroup = kept->GetLabelGroups()[0];
  EXPECT_EQ(keptGroup->name, "Vessel Type");
  EXPECT_EQ(kept->GetLabelGroups()[1]->name, "Résection <&\"status\">");
  EXPECT_TRUE(kept->GetLabelGroups()[1]->labels.empty());
  // Fatal, because the loop below indexes four labels in both groups.
  ASSERT_EQ(keptGroup->labels.size(), 4u);
  for (std::size_t l = 0; l < 4; ++l)
  {
    EXPECT_EQ(keptGroup->labels[l]->name, group->labels[l]->name);
    EXPECT_EQ(keptGroup->labels[l]->isVisible, group->labels[l]->isVisible);
    // The colours are compared exactly, without a tolerance, so a channel rounded on its way
    // through the file shows up here.
    EXPECT_EQ(keptGroup->labels[l]->color, group->labels[l]->color);
  }
  EXPECT_EQ(kept->GetLabelOfTube(Tube(0, 1), keptGroup), keptGroup->labels[1].get());
  EXPECT_EQ(kept->GetLabelOfTube(Tube(4, 2), keptGroup), keptGroup->labels[2].get());
  EXPECT_EQ(kept->GetLabelOfTube(Tube(5, 3), keptGroup), keptGroup->labels[3].get());
  // A tube without a label in the group gives null, not the label "Undefined".
  EXPECT_EQ(kept->GetLabelOfTube(Tube(1, 2), keptGroup), nullptr);
  EXPECT_FALSE(kept->IsTubeVisible(Tube(2, 4)));
  ASSERT_EQ(kept->GetAnnotations().size(), 1u);
  EXPECT_EQ(kept->GetAnnotations()[0]->name, "stenosis");
  EXPECT_EQ(kept->GetAnnotations()[0]->description, "narrow <50%>\nsee report & images");
  EXPECT_TRUE(TubeGraph::IsSameTube(kept->GetAnnotations()[0]->tube, Tube(2, 4)));
  // The selection is the session's, not the file's.
  EXPECT_EQ(kept->GetNumberOfActiveTubes(), 0u);
}

/** That the action fails with a message naming the file and the problem. */
void ExpectRefused(const std::function<void()> & action, const QString & path, const std::string & problem)
{
  try
  {
    action();
    // Reached only when the action returns normally. An exception of another type is not caught
    // here and fails the test through GoogleTest.
    ADD_FAILURE() << "not refused";
  }
  catch (const itk::ExceptionObject & error)
  {
    const std::string message = error.GetDescription();
    EXPECT_NE(message.find("\"" + path.toStdString() + "\""), std::string::npos) << message;
    // The problem is looked for as a part of the message, so a case states just the line and the
    // wording that matter to it.
    EXPECT_NE(message.find(problem), std::string::npos) << message;
  }
}

/** A valid file of the small graph with `replace` put in place of `what`. */
QByteArray SmallFile(const QByteArray & what = QByteArray(), const QByteArray & replace = QByteArray())
{
  // The number after each row is its line in the file, and the cases below quote it as "line N". A
  // row added or removed here moves the numbers in all cases that refer to later rows.
  QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"                                        // 1
                    "<tubegraph version=\"1\" kind=\"tree\">\n"                                           // 2
                    "  <root from=\"0\" to=\"1\"/>\n"                                                     // 3
                    "  <vertices>\n"                                                                      // 4
                    "    <vertex id=\"0\" x=\"0\" y=\"0\" z=\"0\" radius=\"1\"/>\n"                       // 5
                    "    <vertex id=\"1\" x=\"10\" y=\"0\" z=\"0\" radius=\"1\"/>\n"                      // 6
                    "    <vertex id=\"2\" x=\"20\" y=\"0\" z=\"0\" radius=\"1\"/>\n"                      // 7
                    "  </vertices>\n"                                                                     // 8
                    "  <edges>\n"                                                                         // 9
                    "    <edge from=\"0\" to=\"1\">\n"                                                    // 10
                    "      <element x=\"5\" y=\"0\" z=\"0\" radius=\"1\"/>\n"                             // 11
                    "    </edge>\n"                                                                       // 12
                    "    <edge from=\"1\" to=\"2\"/>\n"                                                   // 13
                    "  </edges>\n"                                                                        // 14
                    "  <labelgroups>\n"                                                                   // 15
                    "    <labelgroup name=\"Vessel Type\">\n"                                             // 16
                    "      <label name=\"Artery\" visible=\"true\" red=\"255\" green=\"0\" blue=\"0\">\n" // 17
                    "        <tube from=\"1\" to=\"0\"/>\n"                                               // 18
                    "      </label>\n"                                                                    // 19
                    "    </labelgroup>\n"                                                                 // 20
                    "  </labelgroups>\n"                                                                  // 21
                    "  <annotations>\n"                                                                   // 22
                    "    <annotation name=\"a\" description=\"b\" from=\"1\" to=\"2\"/>\n"                // 23
                    "  </annotations>\n"                                                                  // 24
                    "</tubegraph>\n";
  if (!what.isEmpty())
  {
    // If an edit of the text above made a search string disappear, the file would stay valid and
    // the case would test nothing; this reports it.
    EXPECT_TRUE(text.contains(what)) << what.toStdString();
    text.replace(what, replace);
  }
  return text;
}

// The unchanged file has to load first, so that each refusal after it can be put down to the one
// replacement made in its case.
TEST(TubeGraphFile, FilesThatBreakTheFormatAreRefusedWithTheFileTheLineAndTheProblem)
{
  QTemporaryDir folder;
  const QString valid = folder.filePath("valid.tgx");
  WriteAll(valid, SmallFile());
  const std::vector<orva::BaseData::Pointer> read = orva::IOUtil::Load(valid.toStdString());
  ASSERT_EQ(read.size(), 1u);
  const auto * graph = dynamic_cast<const TubeGraph *>(read.front().GetPointer());
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->GetNumberOfEdges(), 2u);
  // The label group and the annotation in the file bring a property with them, unlike the plain
  // tree of the first test.
  EXPECT_TRUE(graph->GetProperty(TubeGraphProperty::Key));

  // Source of the truncated case, which keeps the text up to eight characters into the second
  // edge. It ends in "<edge fr", in the middle of an attribute name.
  const QByteArray whole = SmallFile();
  struct Case
  {
    const char * name;
    QByteArray text;
    const char * problem;
  };
  const Case cases[] = {
    { "dangling edge", SmallFile("<edge from=\"1\" to=\"2\"/>", "<edge from=\"1\" to=\"9\"/>"),
      "line 13: the edge [1,9] names vertex 9, which no <vertex> of the file defines" },
    { "cycle in a tree",
      SmallFile("    <edge from=\"1\" to=\"2\"/>\n", "    <edge from=\"1\" to=\"2\"/>\n<edge from=\"2\" to=\"0\"/>\n"),
      "line 14: the edge [2,0] closes a cycle, which a file of kind \"tree\" cannot hold" },
    { "NaN radius", SmallFile("x=\"10\" y=\"0\" z=\"0\" radius=\"1\"", "x=\"10\" y=\"0\" z=\"0\" radius=\"nan\""),
      "line 6: \"radius\" of <vertex> is not a finite number: \"nan\"" },
    { "truncated file", whole.left(whole.indexOf("<edge from=\"1\"") + 8), "the file ends before the tube graph does" },
    { "negative radius",
      SmallFile("<element x=\"5\" y=\"0\" z=\"0\" radius=\"1\"/>", "<element x=\"5\" y=\"0\" z=\"0\" radius=\"-1\"/>"),
      "line 11: the radius of <element> is negative: -1" },
    { "coordinate not a number", SmallFile("x=\"20\"", "x=\"20 mm\""),
      "line 7: \"x\" of <vertex> is not a number: \"20 mm\"" },
    { "missing coordinate",
      SmallFile(" z=\"0\" radius=\"1\"/>\n    <vertex id=\"2\"", " radius=\"1\"/>\n    <vertex id=\"2\""),
      "line 6: <vertex> needs the attribute \"z\"" },
    { "tube from a vertex to itself", SmallFile("<edge from=\"1\" to=\"2\"/>", "<edge from=\"2\" to=\"2\"/>"),
      "line 13: the edge [2,2] runs from a vertex to itself" },
    { "second edge between two vertices", SmallFile("<edge from=\"1\" to=\"2\"/>", "<edge from=\"1\" to=\"0\"/>"),
      "line 13: a second edge between the vertices 1 and 0" },
    { "second vertex of an id", SmallFile("<vertex id=\"2\"", "<vertex id=\"1\""),
      "line 7: a second vertex 1 (the first is at line 6)" },
    { "vertex id not an id", SmallFile("<vertex id=\"2\"", "<vertex id=\"-2\""),
      "line 7: \"id\" of <vertex> is not a vertex id" },
    { "root that is no edge", SmallFile("<root from=\"0\" to=\"1\"/>", "<root from=\"0\" to=\"2\"/>"),
      "line 3: the root [0,2] is no edge of the file" },
    { "label on a missing tube", SmallFile("<tube from=\"1\" to=\"0\"/>", "<tube from=\"2\" to=\"0\"/>"),
      "line 18: the label \"Artery\" names the tube [2,0], which is no edge of the file" },
    { "two labels of one group",
      SmallFile("<tube from=\"1\" to=\"0\"/>", "<tube from=\"1\" to=\"0\"/><tube from=\"0\" to=\"1\"/>"),
      "line 18: the tube [0,1] carries two labels of the group \"Vessel Type\"" },
    { "colour out of range", SmallFile("red=\"255\"", "red=\"256\""),
      "line 17: the red of the label \"Artery\" lies outside 0 to 255" },
    { "annotation on a missing tube",
      SmallFile("from=\"1\" to=\"2\"/>\n  </annotations>", "from=\"0\" to=\"2\"/>\n  </annotations>"),
      "line 23: the annotation \"a\" names the tube [0,2], which is no edge of the file" },
    { "unknown element", SmallFile("  <vertices>\n", "  <vertexes/>\n  <vertices>\n"),
      "line 4: <vertexes> does not belong in <tubegraph>" },
    { "unknown version", SmallFile("version=\"1\"", "version=\"2\""), "line 2: version \"2\" of the format is not known" },
    { "unknown kind", SmallFile("kind=\"tree\"", "kind=\"forest\""),
      "line 2: the kind is \"tree\" or \"graph\", not \"forest\"" },
    { "zero spacing",
      SmallFile("  <vertices>\n", "  <geometry><spacing x=\"1\" y=\"0\" z=\"1\"/></geometry>\n  <vertices>\n"),
      "line 4: the spacing must be positive along every axis" },
    { "singular direction",
      SmallFile("  <vertices>\n", "  <geometry><direction>1 0 0 1 0 0 0 0 1</direction></geometry>\n  <vertices>\n"),
      "line 4: the direction matrix is singular" },
    { "not a tube graph", "<?xml version=\"1.0\"?>\n<point_set_file/>\n", "line 2: not a tube graph file" },
    { "not XML", "tube graph\n", "not a tube graph file" },
  };
  for (const Case & c : cases)
  {
    // Puts the case's name into each failure message, including those raised inside ExpectRefused,
    // which would otherwise all point to the same lines.
    SCOPED_TRACE(c.name);
    // The case's name is also the file name, so names must be distinct and usable as file names.
    const QString path = folder.filePath(QStringLiteral("%1.tgx").arg(QString::fromLatin1(c.name)));
    WriteAll(path, c.text);
    // A new storage for each case, so that what the last check counts can only come from this
    // file.
    orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
    ExpectRefused([&] { orva::IOUtil::Load(path.toStdString(), *storage); }, path, c.problem);
    // A refused file must leave nothing behind, not even the part read before the error.
    EXPECT_EQ(storage->GetAll()->Size(), 0u);
  }
}

// A good file is saved first and each spoiled graph is then saved to the same path. The writer has
// to refuse it with the path and the problem, and leave the earlier file as it was.
TEST(TubeGraphFile, GraphsTheFileCannotHoldAreRefusedAndAnEarlierFileStays)
{
  QTemporaryDir folder;
  const QString path = folder.filePath("tree.tgx");
  orva::IOUtil::Save(tubegraphtest::MakeSmallGraph(), path.toStdString());
  const QByteArray before = ReadAll(path);

  struct Case
  {
    const char * name;
    // Changes a small graph in place so that it can no longer be written. Each case starts from a
    // graph of its own, so the changes do not add up.
    std::function<void(TubeGraph &)> spoil;
    const char * problem;
  };
  const Case cases[] = {
    { "NaN radius",
      [](TubeGraph & graph) { graph.SetVertex(3, orva::TubeGraphVertex(orva::MakeTubeElement(30, 0, 0, std::nan("")))); },
      "the radius of vertex 3 is not a finite number of 0 or more" },
    { "infinite coordinate",
      [](TubeGraph & graph) {
        // Replaces the elements of an existing edge with a single one whose x is infinite. The
        // edge itself stays, so the message can name it.
        graph.SetEdge(Tube(0, 1),
                      orva::TubeGraphEdge({ orva::MakeTubeElement(std::numeric_limits<double>::infinity(), 0, 0, 1) }));
      },
      "a coordinate of an element of the edge [0,1] is not a finite number" },
    { "control character in a label",
      [](TubeGraph & graph) {
        TubeGraphProperty::Pointer property = TubeGraphProperty::New();
        auto group = std::make_unique<TubeGraphProperty::LabelGroup>("Vessel Type");
        // XML 1.0 has no way to hold such a character, not even as a character reference, so the
        // writer can only refuse. The line break in an annotation of the earlier test is
        // different: XML allows it.
        group->AddLabel("Art\x01ery", TubeGraphProperty::MakeColor(255, 0, 0));
        property->AddLabelGroup(std::move(group), 0);
        graph.SetProperty(TubeGraphProperty::Key, property);
      },
      "the name of a label of \"Vessel Type\" holds a control character" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    TubeGraph::Pointer graph = tubegraphtest::MakeSmallGraph();
    c.spoil(*graph);
    ExpectRefused([&] { orva::IOUtil::Save(graph, path.toStdString()); }, path, c.problem);
    // Compared byte by byte, so a file that was truncated or partly rewritten before the refusal
    // fails here.
    EXPECT_EQ(ReadAll(path), before);
    // Hidden files are listed too, so a temporary file left beside the target would show up even
    // if its name began with a dot.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "tree.tgx" });
  }
}

} // namespace
