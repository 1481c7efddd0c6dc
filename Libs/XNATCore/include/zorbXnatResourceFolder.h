#ifndef zorbXnatResourceFolder_h
#define zorbXnatResourceFolder_h

#include "zorbXnatObject.h"

class zorbXnatResourceFolderPrivate;

/** The fixed folder "Resources" that collects the resources of a project, subject, experiment or
 *  assessor (id "resources", the last step of its path). It is no server type and is never saved. */
class zorbXnatResourceFolder : public zorbXnatObject
{
public:
  explicit zorbXnatResourceFolder(zorbXnatObject * parent = nullptr);
  zorbXnatResourceFolder(const zorbXnatResourceFolder & other);
  ~zorbXnatResourceFolder() override;

  /** The parent's path followed by "/resources". */
  QString resourceUri() const override;
  /** The label ("Resources"). */
  QString name() const override;

  /** The "label" property. */
  virtual QString label() const;

private:
  /** Lists the resources; one without label is called "NO NAME" (and addressed by its id). */
  void fetchImpl() override;
  /** The zip archive of all files of all resources. */
  void downloadImpl(const QString & fileName) override;
  /** Nothing: the folder exists wherever its parent does. */
  void saveImpl(bool overwrite) override;
};

#endif
