/*
 * Gives the drag and drop handlers empty defaults, so a listener overrides only those it needs.
 */
#include "sylvIDropTargetListener.h"

namespace sylv
{

void IDropTargetListener::DragEnterEvent(QDragEnterEvent *) {}
void IDropTargetListener::DragLeaveEvent(QDragLeaveEvent *) {}
void IDropTargetListener::DragMoveEvent(QDragMoveEvent *) {}
void IDropTargetListener::DropEvent(QDropEvent *) {}

} // namespace sylv
