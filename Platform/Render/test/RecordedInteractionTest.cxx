// Recording interaction and replaying it: what the recorder writes is what the parser reads back,
// replayed clicks, drags, wheel turns and keys leave the windows as the user left them, and files
// that are not recordings are refused with the line at fault.
#include "InteractionTestScene.h"

#include "orvaDispatcher.h"
#include "orvaEventRecorder.h"
#include "orvaInteractionEventObserver.h"
#include "orvaXML2EventParser.h"

#include "lumlogRecorder.h"
#include "nubGetModuleContext.h"
#include "nubModuleContext.h"

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

// Sets this test binary up as a module, so that nub::GetModuleContext() has a context in which the
// recorders can be registered.
NUB_INITIALIZE_MODULE(OrvaRenderTests)

namespace
{

using orva::InteractionEvent;
using Type = orva::InteractionEvent::Type;

// For recordings expected to be flawless: a warning fails the test just as an error does. The
// checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a value. The
// events are held by smart pointers and outlive the parser.
std::vector<InteractionEvent::Pointer> Parse(const std::string & path)
{
  std::ifstream file(path);
  orva::XML2EventParser parser(file);
  EXPECT_EQ(parser.GetError(), "");
  EXPECT_TRUE(parser.GetWarnings().empty());
  return parser.GetInteractions();
}

// Hands each event to the dispatcher of the window it came from, without going through Qt. The
// senders must still exist; the parser leaves out events whose window it cannot find.
void Replay(const std::vector<InteractionEvent::Pointer> & events)
{
  for (const InteractionEvent::Pointer & event : events)
  {
    event->GetSender()->GetDispatcher()->ProcessEvent(event);
  }
}

// The stream is gone when this returns, so it relies on the parser having read everything in its
// constructor.
orva::XML2EventParser ParseText(const std::string & text)
{
  std::istringstream stream(text);
  return orva::XML2EventParser(stream);
}

const std::string Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<interactions version=\"1\">\n";

class RecordedInteraction : public rendertest::InteractionScene
{
protected:
  // The file is named before the start, and the recorder is registered as an observer so that it
  // hears what the windows dispatch. A failed ASSERT leaves just this helper; the calling test
  // runs on.
  void StartRecording(const char * name)
  {
    path = folder.filePath(name).toStdString();
    recorder.SetOutputFile(path);
    registration = nub::GetModuleContext()->RegisterService<orva::InteractionEventObserver>(&recorder,
                                                                                            { { "name", "EventRecorder" } });
    ASSERT_TRUE(recorder.StartRecording());
  }

  void TearDown() override
  {
    // The registry was given a plain pointer to the recorder, so it has to let go before the
    // recorder is destroyed. A test that registered nothing has nothing to undo.
    if (registration)
    {
      registration.Unregister();
    }
  }

  // Declared first and so destroyed last: a recorder that is still writing can finish its file
  // before the folder is removed.
  QTemporaryDir folder;
  std::string path;
  orva::EventRecorder recorder;
  nub::ServiceRegistration<orva::InteractionEventObserver> registration;
};

TEST_F(RecordedInteraction, ReplayedUserInteractionLeavesSlicesAndCamerasAsTheUserLeftThem)
{
  const rendertest::ViewState start = State();
  StartRecording("session.xml");
  orva::Point3D target = Window("axial")->GetSliceNavigationController()->GetCurrentPlaneCenter();
  // Off the centre in both directions, by 12 / 3 = 4 and 9 / 3 = 3 voxels, so that the click has
  // somewhere to move the slices to.
  target[0] += 12.0;
  target[1] -= 9.0;
  Click("axial", At("axial", target));
  Drag("sagittal", Qt::LeftButton, QPoint(300, 100), QPoint(330, 180));
  Wheel("coronal", 240);
  Key("axial", Qt::Key_PageUp);
  Key("axial", Qt::Key_A); // taken by nobody, recorded all the same
  Drag("3d", Qt::LeftButton, QPoint(100, 100), QPoint(160, 130));
  Drag("axial", Qt::MiddleButton, QPoint(150, 150), QPoint(120, 170));
  Drag("coronal", Qt::RightButton, QPoint(150, 150), QPoint(150, 110));
  Wheel("sagittal", -120, Qt::ControlModifier);
  // Sent through QTest directly, as the scene has no helper for double clicks.
  QTest::mouseDClick(Display("3d"), Qt::LeftButton); // the 3-D window alone
  recorder.StopRecording();
  const rendertest::ViewState end = State();
  // Without this the test could pass emptily: if the input had changed nothing, a replay that did
  // nothing would match too.
  ASSERT_FALSE(end == start);
  EXPECT_EQ(widget.GetMaximized(), Window("3d"));

  // Back to the start (reinit and all four windows), then the recording once more.
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
  widget.SetMaximized(nullptr);
  // The replay repeats movements relative to where the windows stand, so it can reach the same end
  // only from the same start.
  ASSERT_TRUE(State() == start);
  const std::vector<InteractionEvent::Pointer> events = Parse(path);
  EXPECT_EQ(events.size(), recorder.GetNumberOfRecordedEvents());
  // The recorder is still registered but has been stopped, so the replayed events are not added to
  // the file.
  Replay(events);
  EXPECT_EQ(State().slices, end.slices);
  EXPECT_EQ(State().cameras, end.cameras);
  EXPECT_EQ(widget.GetMaximized(), Window("3d"));
}

TEST_F(RecordedInteraction, EveryKindOfEventComesBackAsItWasWritten)
{
  // A sender whose name needs escaping, and positions that need all their digits.
  orva::BaseRenderer::Pointer odd = orva::BaseRenderer::New("odd \"name\" <&>");
  StartRecording("kinds.xml");
  std::vector<InteractionEvent::Pointer> written;
  // The returned pointer and the one in `written` refer to the same event, so what is set on it
  // afterwards is also what gets recorded.
  auto add = [&](orva::BaseRenderer * sender, Type type) {
    written.push_back(InteractionEvent::New(sender, type));
    return written.back();
  };
  InteractionEvent::Pointer press = add(Window("axial")->GetRenderer(), Type::MousePress);
  press->SetButton(InteractionEvent::RightButton);
  // The buttons held down are a combination, while the button that caused the event is a single
  // one; the two are given different values so that mixing them up shows.
  press->SetButtons(InteractionEvent::RightButton | InteractionEvent::LeftButton);
  press->SetModifiers(InteractionEvent::ShiftModifier | InteractionEvent::AltModifier);
  press->SetPositionFromDisplay(101.25, 57.0);
  ASSERT_TRUE(press->HasPositionInWorld());
  orva::Point3D world;
  world[0] = 0.1;
  // A third has no finite decimal form: it comes back equal only if enough digits are written. The
  // 1e-7 after it tests a very small value in the same way.
  world[1] = -1.0 / 3.0;
  world[2] = 1e-7;
  InteractionEvent::Pointer move = add(odd, Type::MouseMove);
  move->SetButtons(InteractionEvent::MiddleButton);
  move->SetPositionFromDisplay(-3.5, 4000.0); // no camera: no world point
  InteractionEvent::Pointer release = add(Window("3d")->GetRenderer(), Type::MouseRelease);
  release->SetButton(InteractionEvent::MiddleButton);
  release->SetPositionInWorld(world);
  InteractionEvent::Pointer twice = add(Window("coronal")->GetRenderer(), Type::MouseDoubleClick);
  twice->SetButton(InteractionEvent::LeftButton);
  InteractionEvent::Pointer wheel = add(Window("sagittal")->GetRenderer(), Type::MouseWheel);
  wheel->SetWheelDelta(-360);
  wheel->SetModifiers(InteractionEvent::ControlModifier);
  InteractionEvent::Pointer key = add(odd, Type::KeyPress);
  key->SetKey("<");
  for (const InteractionEvent::Pointer & event : written)
  {
    // Given straight to the recorder, so no window reacts to these events and the file holds
    // exactly this list.
    recorder.Notify(event, false);
  }
  recorder.StopRecording();

  const std::vector<InteractionEvent::Pointer> read = Parse(path);
  // Fatal, since the loop below uses one index for both lists.
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i)
  {
    SCOPED_TRACE(i);
    const InteractionEvent & a = *written[i];
    const InteractionEvent & b = *read[i];
    // The same renderer object is expected, not just an equal name, so the escaped name must have
    // been restored exactly for the lookup to succeed.
    EXPECT_EQ(b.GetSender(), a.GetSender());
    EXPECT_EQ(b.GetType(), a.GetType());
    EXPECT_EQ(b.GetButton(), a.GetButton());
    EXPECT_EQ(b.GetButtons(), a.GetButtons());
    EXPECT_EQ(b.GetModifiers(), a.GetModifiers());
    // Compared without a tolerance, as is the world position: a recording must not round.
    EXPECT_EQ(b.GetPositionInDisplay(), a.GetPositionInDisplay());
    EXPECT_EQ(b.HasPositionInWorld(), a.HasPositionInWorld());
    EXPECT_EQ(b.GetPositionInWorld(), a.GetPositionInWorld());
    EXPECT_EQ(b.GetWheelDelta(), a.GetWheelDelta());
    EXPECT_EQ(b.GetKey(), a.GetKey());
  }
}

TEST_F(RecordedInteraction, TheRecorderStartsOnceStopsCleanlyAndSaysWhenItCannotWrite)
{
  // Collects the log messages from here on, so the failures below can be checked by their text and
  // level.
  lumlog::Recorder log;
  recorder.SetOutputFile(folder.filePath("missing/folder/file.xml").toStdString());
  EXPECT_FALSE(recorder.StartRecording());
  EXPECT_FALSE(recorder.IsRecording());
  EXPECT_EQ(log.Find("Cannot record interaction to", lumlog::Error).size(), 1u);
  recorder.SetOutputFile("");
  EXPECT_FALSE(recorder.StartRecording());
  EXPECT_EQ(log.Find("no file named", lumlog::Error).size(), 1u);
  recorder.StopRecording(); // without a start: nothing

  // A second start goes on with the same file; the events before it stay.
  StartRecording("twice.xml");
  Click("axial", QPoint(200, 150));
  // Naming another file during a recording does not redirect it: the second click still goes to
  // twice.xml, and other.xml is not created.
  recorder.SetOutputFile(folder.filePath("other.xml").toStdString());
  EXPECT_TRUE(recorder.StartRecording());
  Click("axial", QPoint(210, 150));
  EXPECT_FALSE(QFile::exists(folder.filePath("other.xml")));
  {
    // Ended by its destructor: a complete file.
    orva::EventRecorder second;
    second.SetOutputFile(folder.filePath("destroyed.xml").toStdString());
    auto registration2 = nub::GetModuleContext()->RegisterService<orva::InteractionEventObserver>(&second);
    ASSERT_TRUE(second.StartRecording());
    Key("axial", Qt::Key_Down);
    // Has to come before the closing brace, where `second` is destroyed; the registry would
    // otherwise keep a pointer to a dead recorder.
    registration2.Unregister();
  }
  recorder.StopRecording();
  // Each click is a press and a release: 2 x 2 + 1 key = 5.
  EXPECT_EQ(Parse(path).size(), 5u); // both recorders heard the key
  EXPECT_EQ(Parse(folder.filePath("destroyed.xml").toStdString()).size(), 1u);

  // A disabled recorder hears nothing.
  recorder.SetOutputFile(path);
  ASSERT_TRUE(recorder.StartRecording());
  recorder.Disable();
  Click("axial", QPoint(200, 150));
  recorder.Enable();
  recorder.StopRecording();
  EXPECT_TRUE(Parse(path).empty());
}

TEST_F(RecordedInteraction, AnUnfinishedRecordingKeepsItsEventsAndMissingWindowsAreLeftOut)
{
  StartRecording("unfinished.xml");
  Click("axial", QPoint(200, 150));
  Key("coronal", Qt::Key_Up);
  // The session ends here without StopRecording: the file lacks its end.
  QFile file(QString::fromStdString(path));
  // Read while the recorder still has the file open, so each event must have been written out as
  // it came and not held back until the stop.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::string text = file.readAll().toStdString();
  ASSERT_EQ(text.find("</interactions>"), std::string::npos);
  text.insert(text.find("<event"), "  <event type=\"KeyPress\" sender=\"closed window\" key=\"Up\"/>\n");

  orva::XML2EventParser parser = ParseText(text);
  EXPECT_EQ(parser.GetError(), "");
  // Press, release and key. The inserted event is not among them, and the missing end does not
  // cost the events before it.
  ASSERT_EQ(parser.GetInteractions().size(), 3u);
  EXPECT_EQ(parser.GetInteractions()[0]->GetSender(), Window("axial")->GetRenderer());
  EXPECT_EQ(parser.GetInteractions()[2]->GetSender(), Window("coronal")->GetRenderer());
  ASSERT_EQ(parser.GetWarnings().size(), 2u);
  EXPECT_EQ(parser.GetWarnings()[0], "line 3: no render window \"closed window\"; the KeyPress event is left out");
  EXPECT_NE(parser.GetWarnings()[1].find("the recording was not finished, its first 3 events are kept"), std::string::npos)
    << parser.GetWarnings()[1];

  // An empty recording is no error.
  orva::XML2EventParser empty = ParseText(Head + "</interactions>\n");
  EXPECT_EQ(empty.GetError(), "");
  EXPECT_TRUE(empty.GetInteractions().empty());
  EXPECT_TRUE(empty.GetWarnings().empty());
}

TEST(XML2EventParser, RefusesWhatIsNotARecordingWithTheLineAtFault)
{
  // Keeps a renderer of this name alive for the whole test, so that the cases naming it fail for
  // their own fault and not for a missing window.
  orva::BaseRenderer::Pointer axial = orva::BaseRenderer::New("parser axial");
  const std::string ok = "  <event type=\"KeyPress\" sender=\"parser axial\" key=\"Up\"/>\n";
  struct Case
  {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
    { "", "line 1: " },
    { "plain text", "line 1: " },
    { "<?xml version=\"1.0\"?>\n<stateMachine start=\"a\"/>",
      "line 2: the root element is <stateMachine>, not <interactions>" },
    { "<interactions version=\"2\"/>", "line 1: unknown version \"2\" of recorded interaction" },
    { "<interactions/>", "line 1: <interactions> needs the attribute \"version\"" },
    { Head + ok + "  <click sender=\"parser axial\"/>\n</interactions>", "line 4: unknown element <click>" },
    { Head + ok + "  <event type=\"MouseSqueeze\" sender=\"parser axial\"/>\n</interactions>",
      "line 4: unknown event type \"MouseSqueeze\"" },
    { Head + "  <event type=\"KeyPress\" key=\"Up\"/>\n</interactions>", "line 3: <event> needs the attribute \"sender\"" },
    { Head + "  <event type=\"KeyPress\" sender=\"parser axial\"/>\n</interactions>",
      "line 3: <event> needs the attribute \"key\"" },
    { Head + "  <event type=\"MouseMove\" sender=\"parser axial\" x=\"1\" y=\"nan\"/>\n</interactions>",
      "line 3: y is not a number: \"nan\"" },
    { Head + "  <event type=\"MouseMove\" sender=\"parser axial\" x=\"1\" y=\"2\" world=\"1 2\"/>\n</interactions>",
      "line 3: world is not three numbers: \"1 2\"" },
    { Head + "  <event type=\"MousePress\" sender=\"parser axial\" x=\"1\" y=\"2\" button=\"Left+Right\"/>\n</interactions>",
      "line 3: unknown button \"Left+Right\"" },
    { Head + "  <event type=\"MouseWheel\" sender=\"parser axial\" x=\"1\" y=\"2\" delta=\"1.5\"/>\n</interactions>",
      "line 3: delta is not a whole number: \"1.5\"" },
    { Head + "  <event type=\"KeyPress\" sender=\"parser axial\" key=\"Up\" modifiers=\"Hyper\"/>\n</interactions>",
      "line 3: unknown modifiers \"Hyper\"" },
    { Head + "  <event type=\"KeyPress\" sender=\"parser axial\" key=\"Up\" colour=\"red\"/>\n</interactions>",
      "line 3: <event> has an unknown attribute \"colour\"" },
    // A malformed event of a missing window is still an error.
    { Head + "  <event type=\"MouseMove\" sender=\"gone\" x=\"one\" y=\"2\"/>\n</interactions>",
      "line 3: x is not a number: \"one\"" },
    { Head + ok + "</interactions>\n<more/>", "line 5: " },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.text);
    orva::XML2EventParser parser = ParseText(c.text);
    // Cut to the length of the expected text. A shorter message, or none, is not padded and so
    // fails the comparison.
    EXPECT_EQ(parser.GetError().substr(0, c.error.size()), c.error) << parser.GetError();
    // An error refuses the whole recording, unlike a missing end or a missing window, which cost a
    // warning and keep the other events.
    EXPECT_TRUE(parser.GetInteractions().empty());
  }

  std::ifstream missing("/nonexistent/recording.xml");
  orva::XML2EventParser unopened(missing);
  EXPECT_EQ(unopened.GetError(), "the recording cannot be read (the stream is not open)");
  EXPECT_TRUE(unopened.GetInteractions().empty());
}

} // namespace
