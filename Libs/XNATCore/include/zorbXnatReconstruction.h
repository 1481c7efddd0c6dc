#ifndef zorbXnatReconstruction_h
#define zorbXnatReconstruction_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

class zorbXnatReconstructionPrivate;

/** An XNAT reconstruction of an experiment; its children are its files directly. */
class zorbXnatReconstruction : public zorbXnatObject
{
public:
  explicit zorbXnatReconstruction(zorbXnatObject * parent = nullptr,
                                  const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_RECONSTRUCTION);
  zorbXnatReconstruction(const zorbXnatReconstruction & other);
  ~zorbXnatReconstruction() override;

  /** The reconstruction folder's path, a slash and the id. */
  QString resourceUri() const override;

private:
  /** Lists the files (the path followed by "/files"). */
  void fetchImpl() override;
  /** The zip archive of its files. */
  void downloadImpl(const QString & fileName) override;
};

#endif
