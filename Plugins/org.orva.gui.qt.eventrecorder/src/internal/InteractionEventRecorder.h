#ifndef InteractionEventRecorder_h
#define InteractionEventRecorder_h

#include "QorvaAbstractView.h"
#include "orvaEventRecorder.h"
#include "orvaInteractionEventObserver.h"

#include "nubServiceRegistration.h"

#include "ui_InteractionEventRecorderControls.h"

#include <memory>

namespace orva
{
class RenderWindowBase;
}

/** A view for testing the user interface: records the interaction with the render windows into a
 *  file and replays a recorded file through the windows' dispatchers, and puts the windows into
 *  fixed states ("Rotated Planes": oblique axial slices; "Rotate 3D View": the 3-D camera turned to
 *  a fixed angle). Its recorder is registered as the service "org.orva.InteractionEventObserver"
 *  with "name" = "EventRecorder" while the view is open. */
class InteractionEventRecorder : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  InteractionEventRecorder();
  /** Stops the recording, takes the recorder out of the registry and deletes it. */
  ~InteractionEventRecorder() override;

  void SetFocus() override;

public slots:
  void StartRecording();
  void StopRecording();
  void OpenFile();
  void RotatePlanes();
  void RotateView();
  void Play();

protected:
  void CreateViewControls(QWidget * parent) override;

private:
  /** The path in the file field, as the recorder and the replay take it. */
  std::string FileName() const;
  /** The window "axial" of the render window part; null when there is none. */
  orva::RenderWindowBase * AxialWindow() const;

  Ui::InteractionEventRecorderControls m_Controls;
  std::unique_ptr<orva::EventRecorder> m_CurrentObserver;
  nub::ServiceRegistration<orva::InteractionEventObserver> m_ServiceRegistration;
};

#endif
