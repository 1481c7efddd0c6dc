#ifndef zorbXnatScan_h
#define zorbXnatScan_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

/** An XNAT scan of an experiment; its path is the listing of its resources. */
class zorbXnatScan : public zorbXnatObject
{
public:
  static const QString QUALITY;
  static const QString SERIES_DESCRIPTION;
  static const QString TYPE;

  explicit zorbXnatScan(zorbXnatObject * parent = nullptr,
                        const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_SCAN);
  zorbXnatScan(const zorbXnatScan & other);
  ~zorbXnatScan() override;

  QString resourceUri() const override;

private:
  void fetchImpl() override;
  void downloadImpl(const QString & fileName) override;
};

#endif
