// Data interactors: event configurations and state machines read from XML, the order in which a
// renderer's dispatcher asks interactors, navigation and observers, the binding of an interactor
// to its node, and the point-set interactor in the standard windows.
#include "InteractionTestScene.h"

#include "orvaDispatcher.h"
#include "orvaInteractionEventObserver.h"
#include "orvaPointSet.h"
#include "orvaPointSetDataInteractor.h"

#include "lumlogRecorder.h"
#include "nubGetModuleContext.h"
#include "nubModuleContext.h"
#include "nubModuleRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace
{

using orva::InteractionEvent;
using Type = orva::InteractionEvent::Type;

// Builds a mouse event with the held buttons that fit its type: a press holds the button that went
// down, any other type holds none. A move with a button held has to be set up by hand.
InteractionEvent::Pointer MakeEvent(orva::BaseRenderer * sender, Type type, InteractionEvent::MouseButton button,
                                    unsigned int modifiers = InteractionEvent::NoModifier)
{
  InteractionEvent::Pointer event = InteractionEvent::New(sender, type);
  event->SetButton(button);
  event->SetButtons(type == Type::MousePress ? button : 0u);
  event->SetModifiers(modifiers);
  return event;
}

/** Files of a test's own, in a temporary folder. */
class Files
{
public:
  // Writes the text under the given name, replacing an earlier file of that name, and returns its
  // path. The QFile closes when the function returns, so the text is on disk by the time the
  // caller passes the path on.
  std::string Write(const char * name, const std::string & text)
  {
    QFile file(m_Folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.c_str());
    return file.fileName().toStdString();
  }

private:
  // Deletes the folder and its files when it goes, so the paths from Write hold no longer than
  // this object.
  QTemporaryDir m_Folder;
};

// "Press" names no modifiers and so refuses a press with a key held, while "Release" takes any
// button and any modifiers. The parameter is there for the test that reads it back.
const char * PressConfig = "<eventConfig>\n"
                           "  <input name=\"Press\" type=\"MousePress\" button=\"Left\"/>\n"
                           "  <input name=\"Release\" type=\"MouseRelease\" modifiers=\"Any\"/>\n"
                           "  <parameter name=\"Colour\" value=\"red\"/>\n"
                           "</eventConfig>\n";

// Idle has two transitions for the same input, and their conditions exclude each other: the first
// needs Allowed, the second needs Greedy and not Allowed. With neither flag set a press finds no
// transition. Pressed knows no press at all, so a second press is declined until a release or a
// reset.
const char * PressMachine = "<stateMachine start=\"Idle\">\n"
                            "  <state name=\"Idle\">\n"
                            "    <transition input=\"Press\" target=\"Pressed\">\n"
                            "      <condition name=\"Allowed\"/>\n"
                            "      <action name=\"Take\"/>\n"
                            "    </transition>\n"
                            "    <transition input=\"Press\" target=\"Idle\">\n"
                            "      <condition name=\"Allowed\" inverted=\"true\"/>\n"
                            "      <condition name=\"Greedy\"/>\n"
                            "      <action name=\"Note\"/>\n"
                            "    </transition>\n"
                            "  </state>\n"
                            "  <state name=\"Pressed\">\n"
                            "    <transition input=\"Release\" target=\"Idle\">\n"
                            "      <action name=\"Note\"/>\n"
                            "    </transition>\n"
                            "  </state>\n"
                            "</stateMachine>\n";

/** Takes left presses while allowed (and, when greedy, notes them otherwise), notes releases. */
class TestInteractor : public orva::DataInteractor
{
public:
  using Self = TestInteractor;
  using Superclass = orva::DataInteractor;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);
  // The tests expect this class name in the logged messages, such as "unknown to TestInteractor".
  itkTypeMacro(TestInteractor, orva::DataInteractor);

  // Not owned, and used by both actions without a check: set it before the first event that can
  // run an action.
  std::vector<std::string> * journal = nullptr;
  std::string name;
  // The conditions and actions read these flags at each event, so a test can change them after the
  // machine is loaded.
  bool allowed = true;
  bool greedy = false;
  bool broken = false;

protected:
  // Binds the names that the XML may use to code. These two conditions and two actions are the
  // whole vocabulary: the tests below expect a machine with another name, such as "Fly" or
  // "Tired", to be refused.
  void ConnectActionsAndFunctions() override
  {
    AddCondition("Allowed", [this](const InteractionEvent *) { return allowed; });
    AddCondition("Greedy", [this](const InteractionEvent *) { return greedy; });
    AddAction("Take", [this](InteractionEvent *) {
      // Thrown before the journal is written, so a broken interactor leaves no entry.
      if (broken)
      {
        throw std::runtime_error("the interactor broke");
      }
      journal->push_back(name + " takes");
    });
    AddAction("Note", [this](InteractionEvent *) { journal->push_back(name + " notes"); });
  }
};

// Records each event it is told of, with whether it was handled. It stores bare pointers for
// comparing identity, so a test must keep the events alive until it has compared them.
class JournalObserver : public orva::InteractionEventObserver
{
public:
  void Notify(const InteractionEvent * event, bool isHandled) override { seen.emplace_back(event, isHandled); }
  std::vector<std::pair<const InteractionEvent *, bool>> seen;
};

TEST(EventConfig, InputsMatchTypeButtonsModifiersAndKeysAsWritten)
{
  orva::BaseRenderer::Pointer renderer = orva::BaseRenderer::New("config test");
  struct Case
  {
    const char * input;
    Type type;
    InteractionEvent::MouseButton button;
    // The held buttons as a bit mask, apart from the one button that caused the event: Left is 1,
    // Right 2 and Middle 4, so "Left+Right" is 3.
    unsigned int buttons;
    unsigned int modifiers;
    const char * key;
    bool matches;
  };
  const unsigned int Shift = InteractionEvent::ShiftModifier;
  const unsigned int Control = InteractionEvent::ControlModifier;
  // Each row puts its attributes into a single <input> and describes one event. Neighbouring rows
  // differ in little, so a failure points at the attribute that was misread.
  const Case cases[] = {
    { "type=\"MousePress\" button=\"Left\"", Type::MousePress, InteractionEvent::LeftButton, 1, 0, "", true },
    { "type=\"MousePress\" button=\"Left\"", Type::MouseRelease, InteractionEvent::LeftButton, 0, 0, "", false },
    { "type=\"MousePress\" button=\"Left\"", Type::MousePress, InteractionEvent::RightButton, 2, 0, "", false },
    // No modifiers written: none may be held.
    { "type=\"MousePress\" button=\"Left\"", Type::MousePress, InteractionEvent::LeftButton, 1, Shift, "", false },
    { "type=\"MousePress\" button=\"Left\" modifiers=\"Shift\"", Type::MousePress, InteractionEvent::LeftButton, 1, Shift,
      "", true },
    { "type=\"MousePress\" modifiers=\"Shift\"", Type::MousePress, InteractionEvent::MiddleButton, 4, Shift | Control, "",
      false },
    { "type=\"MousePress\" modifiers=\"Control+Shift\"", Type::MousePress, InteractionEvent::MiddleButton, 4,
      Shift | Control, "", true },
    { "type=\"MousePress\" modifiers=\"Any\"", Type::MousePress, InteractionEvent::MiddleButton, 4, Shift | Control, "",
      true },
    { "type=\"MouseMove\" buttons=\"Left+Right\"", Type::MouseMove, InteractionEvent::NoButton, 3, 0, "", true },
    { "type=\"MouseMove\" buttons=\"Left\"", Type::MouseMove, InteractionEvent::NoButton, 3, 0, "", false },
    { "type=\"KeyPress\" key=\"Del\"", Type::KeyPress, InteractionEvent::NoButton, 0, 0, "Del", true },
    { "type=\"KeyPress\" key=\"Del\"", Type::KeyPress, InteractionEvent::NoButton, 0, 0, "Ins", false },
    { "type=\"KeyPress\"", Type::KeyPress, InteractionEvent::NoButton, 0, 0, "Ins", true },
  };
  for (const Case & c : cases)
  {
    // Adds the attributes to a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.input);
    orva::EventConfig config;
    std::string error;
    ASSERT_TRUE(config.Read(QByteArray("<eventConfig><input name=\"It\" ") + c.input + "/></eventConfig>", error)) << error;
    InteractionEvent::Pointer event = InteractionEvent::New(renderer, c.type);
    event->SetButton(c.button);
    event->SetButtons(c.buttons);
    event->SetModifiers(c.modifiers);
    event->SetKey(c.key);
    // The configuration has the one input "It", so the answer is either that name or an empty
    // list.
    EXPECT_EQ(config.GetInputs(*event), c.matches ? std::vector<std::string>{ "It" } : std::vector<std::string>{});
  }

  // Several inputs of one event in file order; parameters.
  orva::EventConfig config;
  std::string error;
  ASSERT_TRUE(config.Read("<eventConfig><input name=\"B\" type=\"KeyPress\"/><input name=\"A\" type=\"KeyPress\" key=\"X\"/>"
                          "<parameter name=\"Tolerance\" value=\"2.5\"/></eventConfig>",
                          error));
  // Both inputs fit this event: "B" asks for no key and "A" asks for X. As "B" is written first,
  // the expected order differs from the alphabetical one.
  InteractionEvent::Pointer x = InteractionEvent::New(renderer, Type::KeyPress);
  x->SetKey("X");
  EXPECT_EQ(config.GetInputs(*x), (std::vector<std::string>{ "B", "A" }));
  EXPECT_EQ(config.GetParameter("Tolerance"), "2.5");
  // The second argument is the answer for a parameter that the configuration does not have.
  EXPECT_EQ(config.GetParameter("Colour", "grey"), "grey");

  // Mistakes are refused with their line, and the configuration stays as it was.
  const std::pair<const char *, const char *> wrong[] = {
    { "<eventConfig>\n<input name=\"A\" type=\"MouseSqueeze\"/></eventConfig>",
      "line 2: unknown event type \"MouseSqueeze\"" },
    { "<eventConfig>\n<input type=\"KeyPress\"/></eventConfig>", "line 2: <input> needs the attribute \"name\"" },
    { "<eventConfig><input name=\"A\" type=\"MousePress\" button=\"Thumb\"/></eventConfig>",
      "line 1: unknown button \"Thumb\"" },
    { "<eventConfig><input name=\"A\" type=\"MousePress\" modifier=\"Shift\"/></eventConfig>",
      "line 1: <input> has an unknown attribute \"modifier\"" },
    { "<eventConfig><inptu name=\"A\"/></eventConfig>", "line 1: unknown element <inptu>" },
    { "<stateMachine start=\"A\"/>", "line 1: the root element is <stateMachine>, not <eventConfig>" },
  };
  // All six texts go to the configuration that already holds "Tolerance". Where a text has a line
  // break, the mistake stands after it, which tells a counted line number from a constant 1.
  for (const auto & mistake : wrong)
  {
    EXPECT_FALSE(config.Read(mistake.first, error));
    EXPECT_EQ(error, mistake.second);
  }
  // None of the refused texts has this parameter, so a reader that emptied the configuration
  // before finding the mistake would fail here.
  EXPECT_EQ(config.GetParameter("Tolerance"), "2.5");
}

// Walks one interactor through its machine by calling HandleEvent directly, without a dispatcher.
// The return value tells whether a transition was taken, and the journal tells which action ran.
TEST(EventStateMachine, TransitionsFollowInputsConditionsAndStates)
{
  Files files;
  std::vector<std::string> journal;
  TestInteractor::Pointer interactor = TestInteractor::New();
  interactor->journal = &journal;
  interactor->name = "it";
  ASSERT_TRUE(interactor->LoadStateMachine(files.Write("machine.xml", PressMachine)));
  ASSERT_TRUE(interactor->SetEventConfig(files.Write("config.xml", PressConfig)));
  EXPECT_EQ(interactor->GetEventConfig().GetParameter("Colour"), "red");
  EXPECT_EQ(interactor->GetCurrentState(), "Idle");

  orva::BaseRenderer::Pointer renderer = orva::BaseRenderer::New("machine test");
  auto press = MakeEvent(renderer, Type::MousePress, InteractionEvent::LeftButton);
  // Shift is held on purpose: "Release" is configured with modifiers "Any", so it must still
  // match.
  auto release = MakeEvent(renderer, Type::MouseRelease, InteractionEvent::LeftButton, InteractionEvent::ShiftModifier);
  EXPECT_FALSE(interactor->HandleEvent(release)); // no release transition from Idle
  EXPECT_TRUE(interactor->HandleEvent(press));
  EXPECT_EQ(interactor->GetCurrentState(), "Pressed");
  EXPECT_FALSE(interactor->HandleEvent(press)); // no press transition from Pressed
  EXPECT_TRUE(interactor->HandleEvent(release));
  EXPECT_EQ(interactor->GetCurrentState(), "Idle");
  // With Allowed false the first transition is out, and the second is out as long as greedy is
  // false.
  interactor->allowed = false;
  EXPECT_FALSE(interactor->HandleEvent(press)); // neither condition set holds
  interactor->greedy = true;
  EXPECT_TRUE(interactor->HandleEvent(press)); // the second transition, inverted condition
  EXPECT_EQ(interactor->GetCurrentState(), "Idle");
  // Greedy would accept a press now, but with Control held the event does not match "Press", so
  // the machine gets no input.
  EXPECT_FALSE(interactor->HandleEvent(
    MakeEvent(renderer, Type::MousePress, InteractionEvent::LeftButton, InteractionEvent::ControlModifier)));
  // One entry for each event that was taken: the first press, the release and the greedy press.
  // The four declined events left nothing behind.
  EXPECT_EQ(journal, (std::vector<std::string>{ "it takes", "it notes", "it notes" }));
}

// Loads a good machine first and then offers faulty ones. Each must be refused with one error that
// names the mistake, and the good machine must remain.
TEST(EventStateMachine, StateMachinesThatDoNotHoldTogetherAreRefusedAndTheOldOneKept)
{
  Files files;
  std::vector<std::string> journal;
  TestInteractor::Pointer interactor = TestInteractor::New();
  interactor->journal = &journal;
  ASSERT_TRUE(interactor->LoadStateMachine(files.Write("good.xml", PressMachine)));
  // Each pair is a faulty machine and the end of its message. The faults are of different kinds:
  // states that do not exist or occur twice, names the interactor has not registered, a bad
  // attribute value, and XML that breaks off.
  const std::pair<std::string, std::string> wrong[] = {
    { "<stateMachine start=\"Nowhere\"><state name=\"A\"/></stateMachine>",
      "the start state \"Nowhere\" is not among the states" },
    { "<stateMachine start=\"A\">\n<state name=\"A\">\n<transition input=\"Press\" target=\"B\"/></state></stateMachine>",
      "line 3: the target state \"B\" is not among the states" },
    { "<stateMachine start=\"A\"><state name=\"A\"/>\n<state name=\"A\"/></stateMachine>", "line 2: a second state \"A\"" },
    { "<stateMachine start=\"A\"><state name=\"A\"><transition input=\"Press\" target=\"A\"><action name=\"Fly\"/>"
      "</transition></state></stateMachine>",
      "the action \"Fly\" is unknown to TestInteractor" },
    { "<stateMachine start=\"A\"><state name=\"A\"><transition input=\"Press\" target=\"A\"><condition name=\"Tired\"/>"
      "</transition></state></stateMachine>",
      "the condition \"Tired\" is unknown to TestInteractor" },
    { "<stateMachine start=\"A\"><state name=\"A\"><transition input=\"Press\" target=\"A\"><condition name=\"Allowed\" "
      "inverted=\"yes\"/></transition></state></stateMachine>",
      "line 1: inverted is \"true\" or \"false\", not \"yes\"" },
    { "<stateMachine start=\"A\"><state name=\"A\"><transition input=\"Press\" target=\"A\">",
      "line 1: Premature end of document." },
  };
  for (const auto & mistake : wrong)
  {
    SCOPED_TRACE(mistake.first);
    // A new recorder for each pass, so that the single error counted below belongs to this mistake
    // alone.
    lumlog::Recorder log;
    EXPECT_FALSE(interactor->LoadStateMachine(files.Write("wrong.xml", mistake.first)));
    const std::vector<lumlog::Message> errors = log.Find("not loaded", lumlog::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Compares the end of the message and leaves its beginning open. The text for the XML that
    // breaks off is the wording of Qt's XML reader.
    EXPECT_TRUE(errors[0].text.endsWith(QString::fromStdString(mistake.second))) << errors[0].text.toStdString();
  }
  // "Idle" is the start state of the good machine and occurs in none of the faulty ones, so it
  // shows which machine is in use.
  EXPECT_EQ(interactor->GetCurrentState(), "Idle");

  // Files that are not there, in a module or outside.
  lumlog::Recorder log;
  // With a module the name is looked up among the module's resources; without one, as in the next
  // call, it is a file path. Each way has its own message.
  EXPECT_FALSE(interactor->LoadStateMachine("Missing.xml", nub::ModuleRegistry::GetModule("OrvaRender")));
  EXPECT_FALSE(interactor->SetEventConfig("/nonexistent/Config.xml"));
  EXPECT_EQ(log.Count("The module OrvaRender has no resource \"Missing.xml\""), 1);
  EXPECT_EQ(log.Count("Cannot read \"/nonexistent/Config.xml\""), 1);
}

// A renderer on a storage, to which tests add nodes with interactors. All interactors share one
// journal, so the order of its entries is the order in which they acted.
class DispatcherOrder : public ::testing::Test
{
protected:
  void SetUp() override { renderer->SetDataStorage(storage); }

  // Adds a node on the given layer and attaches a fully configured interactor to it. The files are
  // written anew for each call under the same names, which works because each is read at once.
  TestInteractor::Pointer AddInteractor(const std::string & name, int layer)
  {
    auto node = orva::DataNode::New();
    node->SetName(name);
    node->SetIntProperty("layer", layer);
    storage->Add(node);
    TestInteractor::Pointer interactor = TestInteractor::New();
    interactor->journal = &journal;
    interactor->name = name;
    // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns
    // void.
    EXPECT_TRUE(interactor->LoadStateMachine(files.Write("machine.xml", PressMachine)));
    EXPECT_TRUE(interactor->SetEventConfig(files.Write("config.xml", PressConfig)));
    interactor->SetDataNode(node);
    return interactor;
  }

  Files files;
  // Declared before the storage and the renderer and so destroyed after them. The interactors
  // write to it through a bare pointer.
  std::vector<std::string> journal;
  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  orva::BaseRenderer::Pointer renderer = orva::BaseRenderer::New("dispatcher test");
};

// Checks the asking order in three steps: the sorted list of interactors, who takes repeated
// presses, and what the observers hear in the end. The later counts depend on the earlier events,
// so an event added in between changes them.
TEST_F(DispatcherOrder, InteractorsByLayerThenNavigationThenObservers)
{
  TestInteractor::Pointer low = AddInteractor("low", 1);
  TestInteractor::Pointer first = AddInteractor("first of five", 5);
  TestInteractor::Pointer later = AddInteractor("later of five", 5);
  TestInteractor::Pointer hidden = AddInteractor("hidden", 9);
  // Layer 9 would put it at the front, but a node that is invisible in this renderer is left out
  // of the list.
  hidden->GetDataNode()->SetVisibility(false, renderer);
  std::vector<std::string> order;
  for (const orva::DataInteractor::Pointer & interactor : renderer->GetDispatcher()->GetDataInteractors())
  {
    order.push_back(interactor->GetDataNode()->GetName());
  }
  // The highest layer comes first, and on the same layer the node added last comes first.
  EXPECT_EQ(order, (std::vector<std::string>{ "later of five", "first of five", "low" }));

  JournalObserver observer;
  JournalObserver disabled;
  disabled.Disable();
  // The service is a local variable of this test, so it has to be unregistered before the test
  // ends, or the registry would keep a pointer to a dead object.
  auto registration = nub::GetModuleContext()->RegisterService<orva::InteractionEventObserver>(&observer);
  auto disabledRegistration = nub::GetModuleContext()->RegisterService<orva::InteractionEventObserver>(&disabled);
  orva::Dispatcher * dispatcher = renderer->GetDispatcher();

  // The first that takes it ends the asking.
  auto press = MakeEvent(renderer, Type::MousePress, InteractionEvent::LeftButton);
  EXPECT_TRUE(dispatcher->ProcessEvent(press));
  EXPECT_TRUE(dispatcher->ProcessEvent(press)); // "later" is pressed: no press transition there
  EXPECT_EQ(journal, (std::vector<std::string>{ "later of five takes", "first of five takes" }));

  // A broken interactor is logged and passed over.
  journal.clear();
  // The two presses left both interactors of layer 5 in Pressed, where they would decline for that
  // reason alone. Back in Idle, "later" declines because of its conditions and "first" gets as far
  // as its failing action.
  low->ResetToStartState();
  later->ResetToStartState();
  first->ResetToStartState();
  later->allowed = false;
  first->broken = true;
  lumlog::Recorder log;
  // The press passes "later", which is not allowed, then "first", which throws, and reaches "low".
  // The exception must not leave ProcessEvent or end the asking.
  EXPECT_TRUE(dispatcher->ProcessEvent(press));
  EXPECT_EQ(journal, (std::vector<std::string>{ "low takes" }));
  EXPECT_EQ(log.Count("TestInteractor failed on an interaction event: the interactor broke"), 1);

  // Nobody takes a key the navigation does not know; the observers hear it all the same.
  auto key = InteractionEvent::New(renderer, Type::KeyPress);
  // The test interactors have no key input either, so the event goes all the way through without
  // being taken.
  key->SetKey("Q");
  EXPECT_FALSE(dispatcher->ProcessEvent(key));
  // Events of other windows are refused.
  orva::BaseRenderer::Pointer other = orva::BaseRenderer::New("another window");
  EXPECT_FALSE(dispatcher->ProcessEvent(MakeEvent(other, Type::MousePress, InteractionEvent::LeftButton)));

  // Three presses and the key. The event of the other window is missing from the count: it was
  // refused before the observers were told.
  ASSERT_EQ(observer.seen.size(), 4u);
  EXPECT_EQ(observer.seen[0], std::make_pair(static_cast<const InteractionEvent *>(press.GetPointer()), true));
  EXPECT_EQ(observer.seen[3], std::make_pair(static_cast<const InteractionEvent *>(key.GetPointer()), false));
  EXPECT_TRUE(disabled.seen.empty());
  registration.Unregister();
  disabledRegistration.Unregister();
  // Leaves no observer behind that could hear the events of later tests.
  EXPECT_TRUE(orva::Dispatcher::GetObservers().empty());
}

// Follows the link between node and interactor while it is changed from either side, and shows
// that the interactor does not keep its node alive.
TEST_F(DispatcherOrder, AnInteractorFollowsItsNodeAndLetsGoWhenTheNodeGoes)
{
  TestInteractor::Pointer interactor = AddInteractor("first", 0);
  orva::DataNode::Pointer first = interactor->GetDataNode();
  // Not added to the storage, so that this pointer can be the last one to the node further down.
  auto second = orva::DataNode::New();
  interactor->SetDataNode(second);
  EXPECT_EQ(interactor->GetDataNode(), second.GetPointer());
  // Moving to another node also clears the link on the node that was left.
  EXPECT_EQ(first->GetDataInteractor(), nullptr);
  EXPECT_EQ(orva::DataInteractor::GetDataInteractorOf(second), interactor.GetPointer());

  // The node takes another interactor: this one is no longer attached.
  TestInteractor::Pointer replacement = TestInteractor::New();
  // This time the link is made from the node's side, and the interactor it had must be told.
  second->SetDataInteractor(replacement);
  EXPECT_EQ(interactor->GetDataNode(), nullptr);

  // The node goes while the interactor lives on.
  replacement->SetDataNode(nullptr);
  interactor->SetDataNode(second);
  // Drops the last reference to the node. The interactor must then answer null instead of a
  // pointer to a deleted node.
  second = nullptr;
  EXPECT_EQ(interactor->GetDataNode(), nullptr);
  storage->Remove(first);
  first = nullptr;
}


using PointSetInteraction = rendertest::InteractionScene;

// Uses the machine and configuration shipped in the module and real clicks on the windows. One
// click must add a point, four must not, and a last one must add again.
TEST_F(PointSetInteraction, ShiftAndALeftClickAddTheClickedPointInSliceWindowsOnly)
{
  nub::Module * module = nub::ModuleRegistry::GetModule("OrvaRender");
  auto points = orva::PointSet::New();
  orva::DataNode::Pointer node = rendertest::AddNode(storage, "points", points);
  auto interactor = orva::PointSetDataInteractor::New();
  ASSERT_TRUE(interactor->LoadStateMachine("PointSet.xml", module));
  ASSERT_TRUE(interactor->SetEventConfig("PointSetConfig.xml", module));
  interactor->SetDataNode(node);

  const rendertest::ViewState before = State();
  // Starts at the centre of the shown slice and moves 15 and 6 units away within it. A click that
  // navigated would therefore move the other slices and show up in the state.
  orva::Point3D target = Window("axial")->GetSliceNavigationController()->GetCurrentPlaneCenter();
  target[0] += 15.0;
  target[1] += 6.0;
  const QPoint at = At("axial", target);
  orva::Point3D expected;
  // The click lands on a whole pixel, so the expected point is computed back from that pixel
  // instead of taken from the target. The stored point must equal it exactly, while the target
  // need only be within one unit.
  ASSERT_TRUE(Window("axial")->GetRenderer()->DisplayToWorld(at.x(), at.y(), expected));
  Click("axial", at, Qt::ShiftModifier);
  ASSERT_EQ(points->GetSize(), 1);
  EXPECT_EQ(points->GetPoint(0), expected);
  EXPECT_LT((expected - target).GetNorm(), 1.0);
  EXPECT_TRUE(State() == before); // the navigation did not move

  // Not in the 3-D window, not without Shift, not while the node is hidden or holds no point set.
  Click("3d", QPoint(100, 100), Qt::ShiftModifier);
  Click("coronal", QPoint(100, 100));
  EXPECT_FALSE(State() == before); // a plain click navigates
  node->SetVisibility(false);
  Click("sagittal", QPoint(100, 100), Qt::ShiftModifier);
  node->SetVisibility(true);
  // The local pointer keeps the point set alive while the node holds a surface.
  node->SetData(orva::Surface::New());
  Click("sagittal", QPoint(100, 100), Qt::ShiftModifier);
  EXPECT_EQ(points->GetSize(), 1);
  node->SetData(points);
  // The same window, pixel and modifier as the two clicks before. That it works now shows that
  // those failed because of the node and not because of the position.
  Click("sagittal", QPoint(100, 100), Qt::ShiftModifier);
  EXPECT_EQ(points->GetSize(), 2);
}

using StandardWindows = rendertest::InteractionScene;

// Checks that the renderers can be found by name, and that a position of the camera stepper stands
// for a fixed rotation and not for a further turn from the current one.
TEST_F(StandardWindows, AnswerToTheirWidgetNamesAndTheCameraStepperIsAbsolute)
{
  const char * names[] = { "axial", "sagittal", "coronal", "3d" };
  for (int i = 0; i < 4; ++i)
  {
    // The numbers in the names begin at 1 and follow the order of the list: "axial" is widget1 and
    // "3d" is widget4.
    EXPECT_EQ(orva::BaseRenderer::GetByName("stdmulti.widget" + std::to_string(i + 1)), Window(names[i])->GetRenderer());
  }
  EXPECT_EQ(orva::BaseRenderer::GetByName("stdmulti.widget5"), nullptr);

  orva::Stepper * stepper = Window("3d")->GetCameraRotationController()->GetSlice();
  // The start position, to which a reset returns as well. The state taken next is the view that
  // belongs to it.
  EXPECT_EQ(stepper->GetPos(), 180u);
  const rendertest::ViewState start = State();
  stepper->SetPos(17);
  const rendertest::ViewState turned = State();
  EXPECT_FALSE(turned == start);
  // Setting the same position again must not turn the camera any further.
  stepper->SetPos(17);
  EXPECT_TRUE(State() == turned);
  // A reset view is the start again, and the same position turns it the same way.
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
  EXPECT_EQ(stepper->GetPos(), 180u);
  EXPECT_TRUE(State() == start);
  // The reset has put the camera back, so the same view must follow from the same position. A
  // rotation that added up over the calls would end elsewhere.
  stepper->SetPos(17);
  EXPECT_TRUE(State() == turned);
}

} // namespace
