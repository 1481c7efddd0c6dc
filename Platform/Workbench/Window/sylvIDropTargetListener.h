#ifndef sylvIDropTargetListener_h
#define sylvIDropTargetListener_h

#include <QFlags>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;

namespace sylv
{

/** Receives what is dragged onto a workbench window and dropped there
 *  (IWorkbenchWindowConfigurer::ConfigureEditorAreaDropListener). The window passes on only drags
 *  that carry one of the transfer types the configurer registered, and only the events the
 *  listener asks for. */
class IDropTargetListener
{
public:
  enum class Event
  {
    NONE = 0x00,
    ENTER = 0x01,
    LEAVE = 0x02,
    MOVE = 0x04,
    DROP = 0x08,
    ALL = ENTER | LEAVE | MOVE | DROP
  };
  Q_DECLARE_FLAGS(Events, Event)

  virtual ~IDropTargetListener() = default;

  virtual Events GetDropTargetEventTypes() const = 0;

  virtual void DragEnterEvent(QDragEnterEvent * event);
  virtual void DragLeaveEvent(QDragLeaveEvent * event);
  virtual void DragMoveEvent(QDragMoveEvent * event);
  virtual void DropEvent(QDropEvent * event);
};

} // namespace sylv

Q_DECLARE_OPERATORS_FOR_FLAGS(sylv::IDropTargetListener::Events)

#endif
