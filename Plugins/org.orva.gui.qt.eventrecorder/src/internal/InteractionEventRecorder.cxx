/*
 * Connects the view's buttons to slots that drive one recorder object and the render windows.
 * CreateViewControls builds the form, creates the recorder and registers it, so it has to run
 * before the slots are used. Recording and replay share the path in the text field, which OpenFile
 * fills. Replay passes parsed events to their senders' dispatchers, while the two rotate slots act
 * on the slice and camera controllers and then ask for a repaint.
 */
#include "InteractionEventRecorder.h"

#include "orvaDispatcher.h"
#include "orvaModalDialogs.h"
#include "orvaRenderWindowBase.h"
#include "orvaRenderingManager.h"
#include "orvaXML2EventParser.h"

#include "lumlog.h"
#include "nubGetModuleContext.h"
#include "nubModuleContext.h"

#include <QFileDialog>
#include <QFileInfo>

#include <fstream>

const QString InteractionEventRecorder::ViewId = QStringLiteral("org.orva.views.interactioneventrecorder");

InteractionEventRecorder::InteractionEventRecorder() = default;

InteractionEventRecorder::~InteractionEventRecorder()
{
  // Null when the view is destroyed without CreateViewControls having run.
  if (m_CurrentObserver)
  {
    m_CurrentObserver->StopRecording();
  }
  // Tested first: the registry may have taken it out already (the plug-in stopped).
  if (m_ServiceRegistration)
  {
    m_ServiceRegistration.Unregister();
  }
}

void InteractionEventRecorder::CreateViewControls(QWidget * parent)
{
  m_Controls.setupUi(parent);
  connect(m_Controls.btnStopRecording, &QPushButton::clicked, this, &InteractionEventRecorder::StopRecording);
  connect(m_Controls.btnStartRecording, &QPushButton::clicked, this, &InteractionEventRecorder::StartRecording);
  connect(m_Controls.btnPlay, &QPushButton::clicked, this, &InteractionEventRecorder::Play);
  connect(m_Controls.btnOpenFile, &QPushButton::clicked, this, &InteractionEventRecorder::OpenFile);
  connect(m_Controls.rotatePlanes, &QPushButton::clicked, this, &InteractionEventRecorder::RotatePlanes);
  connect(m_Controls.rotate3D, &QPushButton::clicked, this, &InteractionEventRecorder::RotateView);

  m_CurrentObserver = std::make_unique<orva::EventRecorder>();
  const nub::ServiceProperties properties{ { QStringLiteral("name"), QStringLiteral("EventRecorder") } };
  // The registry gets a raw pointer while m_CurrentObserver keeps ownership. The destructor
  // therefore unregisters in its body, before the members are destroyed.
  m_ServiceRegistration = nub::GetModuleContext()->RegisterService<orva::InteractionEventObserver>(m_CurrentObserver.get(),
                                                                                                   properties);
}

void InteractionEventRecorder::SetFocus()
{
  m_Controls.textFileName->setFocus(Qt::OtherFocusReason);
}

std::string InteractionEventRecorder::FileName() const
{
  return m_Controls.textFileName->text().toUtf8().toStdString();
}

void InteractionEventRecorder::StartRecording()
{
  LUM_INFO << "Start Recording";
  LUM_INFO << "Performing Reinit";
  // Done before the recorder starts, so this change of the views comes ahead of the recorded
  // interaction.
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(this->GetDataStorage());
  m_CurrentObserver->SetOutputFile(this->FileName());
  m_CurrentObserver->StartRecording();
}

void InteractionEventRecorder::StopRecording()
{
  LUM_INFO << "Stop Recording";
  m_CurrentObserver->StopRecording();
}

void InteractionEventRecorder::OpenFile()
{
  QFileDialog dialog(nullptr, QStringLiteral("Open File..."), QString(), QStringLiteral("All Files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const bool chosen = orva::ModalDialogs::Exec(dialog, [&dialog]() { return dialog.QDialog::exec(); }) == QDialog::Accepted;
  // Cancelling gives an empty path, and the field then keeps its text.
  const QString path = chosen ? dialog.selectedFiles().value(0) : QString();
  if (!path.isEmpty())
  {
    m_Controls.textFileName->setText(path);
  }
}

void InteractionEventRecorder::Play()
{
  const std::string path = this->FileName();
  std::ifstream file(path);
  // Both tests are needed: on some platforms a stream opens on a directory without an error.
  if (!QFileInfo(m_Controls.textFileName->text()).isFile() || !file.is_open())
  {
    LUM_ERROR << "Cannot replay \"" << path << "\": there is no such file to read";
    return;
  }
  orva::XML2EventParser parser(file);
  // An error ends the replay before any event is sent; warnings are only logged.
  if (parser.HasError())
  {
    LUM_ERROR << "Cannot replay \"" << path << "\": " << parser.GetError();
    return;
  }
  for (const std::string & warning : parser.GetWarnings())
  {
    LUM_WARN << "Replaying \"" << path << "\": " << warning;
  }
  const orva::XML2EventParser::EventContainerType events = parser.GetInteractions();
  LUM_INFO << "parsed events";
  for (const orva::InteractionEvent::Pointer & event : events)
  {
    // Events are processed one after another in the parser's order, inside this slot and without
    // pauses between them.
    event->GetSender()->GetDispatcher()->ProcessEvent(event);
  }
  LUM_INFO << "DONE";
}

orva::RenderWindowBase * InteractionEventRecorder::AxialWindow() const
{
  orva::IRenderWindowPart * part = this->GetRenderWindowPart();
  // Also null when the part has no such window or it is of another type, since dynamic_cast passes
  // null through.
  return part != nullptr ? dynamic_cast<orva::RenderWindowBase *>(part->GetRenderWindow(QStringLiteral("axial"))) : nullptr;
}

void InteractionEventRecorder::RotatePlanes()
{
  orva::RenderWindowBase * axial = this->AxialWindow();
  if (axial == nullptr)
  {
    return;
  }
  orva::Point3D point;
  point.Fill(0.0);
  orva::Vector3D first;
  first[0] = 1.0;
  first[1] = 0.5;
  first[2] = 0.25;
  orva::Vector3D second;
  second[0] = 1.0;
  second[1] = 0.25;
  second[2] = 1.0;
  // The point and both directions are constants, so each press asks for the same orientation
  // whatever was shown before.
  axial->GetSliceNavigationController()->ReorientSlices(point, first, second);
  axial->GetRenderer()->RequestUpdate();
}

void InteractionEventRecorder::RotateView()
{
  // Found by its name in the standard windows also where it has no VTK window (no display).
  orva::BaseRenderer * renderer = orva::BaseRenderer::GetByName("stdmulti.widget4");
  orva::Stepper * stepper = renderer != nullptr ? renderer->GetCameraRotationController()->GetSlice() : nullptr;
  if (stepper == nullptr)
  {
    return;
  }
  // An absolute position, so repeated presses do not turn the camera further. It is set even
  // without an axial window; only the repaint request depends on one.
  stepper->SetPos(17);
  if (orva::RenderWindowBase * axial = this->AxialWindow())
  {
    axial->GetRenderer()->RequestUpdate();
  }
}
