#ifndef QorvaUploadToXNATAction_h
#define QorvaUploadToXNATAction_h

#include "orvaIContextMenuAction.h"

#include <QObject>

/** The data manager's "Upload to XNAT": uploads the one selected data node into a resource the
 *  user picks in the upload-destination dialog, which names the server. The dialog proposes the
 *  resources next to those the node's direct sources were downloaded from (their "xnat.url") on
 *  the server of the session, or a resource anywhere in the archive. A node that came from another
 *  server, or from one its origin does not name, gets no proposal: the dialog says so, and the
 *  destination is picked in the tree. The node is sent as QorvaXnatUploader sends it (a temporary
 *  file, removed afterwards); a successful upload is not announced, failures are. */
class QorvaUploadToXNATAction : public QObject, public orva::IContextMenuAction
{
  Q_OBJECT
  Q_INTERFACES(orva::IContextMenuAction)

public:
  QorvaUploadToXNATAction() = default;
  ~QorvaUploadToXNATAction() override = default;

  void Run(const QList<orva::DataNode::Pointer> & selectedNodes) override;
  void SetDataStorage(orva::DataStorage *) override {}
  void SetSmoothed(bool) override {}
  void SetDecimated(bool) override {}
  void SetFunctionality(sylv::QtViewPart *) override {}
};

#endif
