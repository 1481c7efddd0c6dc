#ifndef zorbXnatAssessorFolder_h
#define zorbXnatAssessorFolder_h

#include "zorbXnatObject.h"

class zorbXnatAssessorFolderPrivate;

/** The fixed folder "Assessments" of an experiment (id "assessors", the last step of its path):
 *  its children are the experiment's assessors. It is no server type. */
class zorbXnatAssessorFolder : public zorbXnatObject
{
public:
  explicit zorbXnatAssessorFolder(zorbXnatObject * parent = nullptr);
  zorbXnatAssessorFolder(const zorbXnatAssessorFolder & other);
  ~zorbXnatAssessorFolder() override;

  /** The experiment's path, a slash and the id "assessors". */
  QString resourceUri() const override;
  /** The label ("Assessments"). */
  QString name() const override;

  /** The "label" property. */
  virtual QString label() const;

private:
  /** Lists the assessors. */
  void fetchImpl() override;
  /** The zip archive of the files of all resources of all assessors. */
  void downloadImpl(const QString & fileName) override;
};

#endif
