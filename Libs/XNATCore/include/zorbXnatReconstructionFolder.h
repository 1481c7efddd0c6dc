#ifndef zorbXnatReconstructionFolder_h
#define zorbXnatReconstructionFolder_h

#include "zorbXnatObject.h"

class zorbXnatReconstructionFolderPrivate;

/** The fixed folder "Reconstructions" of an experiment (id "reconstructions", the last step of
 *  its path): its children are the experiment's reconstructions. It is no server type. */
class zorbXnatReconstructionFolder : public zorbXnatObject
{
public:
  explicit zorbXnatReconstructionFolder(zorbXnatObject * parent = nullptr);
  zorbXnatReconstructionFolder(const zorbXnatReconstructionFolder & other);
  ~zorbXnatReconstructionFolder() override;

  /** The experiment's path, a slash and the id "reconstructions". */
  QString resourceUri() const override;
  /** The label ("Reconstructions"). */
  QString name() const override;

  /** The "label" property. */
  virtual QString label() const;

private:
  /** Lists the reconstructions. */
  void fetchImpl() override;
  /** The zip archive of the files of all resources of all reconstructions. */
  void downloadImpl(const QString & fileName) override;
};

#endif
