#ifndef zorbXnatResourceFolder_h
#define zorbXnatResourceFolder_h

#include "zorbXnatObject.h"

/** The fixed folder "Resources" that collects the resources of a project, subject, experiment or
 *  assessor (id "resources", the last step of its path). It is no server type and is never saved. */
class zorbXnatResourceFolder : public zorbXnatObject
{
public:
  explicit zorbXnatResourceFolder(zorbXnatObject * parent = nullptr);
  zorbXnatResourceFolder(const zorbXnatResourceFolder & other);
  ~zorbXnatResourceFolder() override;

  QString resourceUri() const override;
  /** The label ("Resources"). */
  QString name() const override;

  /** The "label" property. */
  virtual QString label() const;

private:
  void fetchImpl() override;
  void downloadImpl(const QString & fileName) override;
  /** Nothing: the folder exists wherever its parent does. */
  void saveImpl(bool overwrite) override;
};

#endif
