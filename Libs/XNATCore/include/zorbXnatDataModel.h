#ifndef zorbXnatDataModel_h
#define zorbXnatDataModel_h

#include "zorbXnatObject.h"

class zorbXnatDataModelPrivate;
class zorbXnatProject;
class zorbXnatSession;

/** The root of the XNAT object tree of one session: its children are the server's projects. The
 *  session makes it when it opens (with the server URL as its "label") and deletes it, with the
 *  whole tree, when it closes. */
class zorbXnatDataModel : public zorbXnatObject
{
public:
  explicit zorbXnatDataModel(zorbXnatSession * session);
  ~zorbXnatDataModel() override;

  /** The empty text: paths of projects begin at the server URL. */
  QString resourceUri() const override;
  /** "Projects". */
  QString childDataType() const override;

  zorbXnatSession * session() const;
  QList<zorbXnatProject *> projects() const;

private:
  /** Lists the server's projects and adds them. */
  void fetchImpl() override;
  /** Downloads nothing: a whole archive is not offered by the REST interface. */
  void downloadImpl(const QString & fileName) override;

  Q_DECLARE_PRIVATE(zorbXnatDataModel)
};

#endif
