#ifndef DaroViewTemplate_h
#define DaroViewTemplate_h

#include "orvaDataNode.h"

#include <QList>
#include <QString>

class QWidget;

/** What the research group's views share: a red warning label and one action button that follow
 *  the data manager's selection, the checks at the start of the action, and the box that tells
 *  the user why an action left the data unchanged. */
class DaroViewTemplate
{
public:
  /** Hides `warning` and enables `action` when a selected node holds an image (the first such
   *  node decides); otherwise, also for an empty selection, shows the warning and disables the
   *  action. */
  static void FollowSelection(const QList<orva::DataNode::Pointer> & nodes, QWidget * warning, QWidget * action);

  /** The node an action works on: the first selected node when it holds an image. Null for an
   *  empty selection and for a first node without an image; a null first entry is answered with
   *  the information box "Template" before null is returned. Further selected nodes are ignored. */
  static orva::DataNode::Pointer ImageToProcess(const QList<orva::DataNode::Pointer> & selection);

  /** "Performing image processing for image 'name'." (without the apostrophes and the name when
   *  the node has no "name" property). */
  static QString ProcessingText(const orva::DataNode * node);

  /** The node's "name" property; empty when it has none. */
  static QString NameOf(const orva::DataNode * node);

  /** Shows why an action failed in a warning box with no parent, when the workbench shows
   *  message boxes (tests switch them off; the caller logs the text). */
  static void ShowFailure(const QString & title, const QString & text);
};

#endif
