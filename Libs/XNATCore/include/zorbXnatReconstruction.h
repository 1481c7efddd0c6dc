#ifndef zorbXnatReconstruction_h
#define zorbXnatReconstruction_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

/** An XNAT reconstruction of an experiment. */
class zorbXnatReconstruction : public zorbXnatObject
{
public:
  explicit zorbXnatReconstruction(zorbXnatObject * parent = nullptr,
                                  const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_RECONSTRUCTION);
  zorbXnatReconstruction(const zorbXnatReconstruction & other);
  ~zorbXnatReconstruction() override;

  QString resourceUri() const override;

private:
  void fetchImpl() override;
  void downloadImpl(const QString & fileName) override;
};

#endif
