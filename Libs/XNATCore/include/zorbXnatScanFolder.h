#ifndef zorbXnatScanFolder_h
#define zorbXnatScanFolder_h

#include "zorbXnatObject.h"

class zorbXnatScanFolderPrivate;

/** The fixed folder "Scans" of an experiment (id "scans", the last step of its path): its
 *  children are the experiment's scans. It is no server type. */
class zorbXnatScanFolder : public zorbXnatObject
{
public:
  explicit zorbXnatScanFolder(zorbXnatObject * parent = nullptr);
  zorbXnatScanFolder(const zorbXnatScanFolder & other);
  ~zorbXnatScanFolder() override;

  /** The experiment's path, a slash and the id "scans". */
  QString resourceUri() const override;
  /** The label ("Scans"). */
  QString name() const override;

  /** The "label" property. */
  virtual QString label() const;

private:
  /** Lists the scans; a scan without label takes its series description as label. */
  void fetchImpl() override;
  /** The zip archive of the files of all scans. */
  void downloadImpl(const QString & fileName) override;
};

#endif
