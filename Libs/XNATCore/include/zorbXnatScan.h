#ifndef zorbXnatScan_h
#define zorbXnatScan_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

class zorbXnatScanPrivate;

/** An XNAT scan of an experiment. Its path is the listing of its resources, which are its
 *  children directly (no resource folder between). */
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

  /** The scan folder's path, a slash, the id and "/resources". */
  QString resourceUri() const override;

  QString quality() const;
  void setQuality(const QString & quality);
  QString seriesDescription() const;
  void setSeriesDescription(const QString & description);
  QString type() const;
  void setType(const QString & type);

private:
  /** Lists the resources; one without label is called "NO NAME" (and addressed by its id). */
  void fetchImpl() override;
  /** The zip archive of the files of all resources of the scan. */
  void downloadImpl(const QString & fileName) override;
};

#endif
