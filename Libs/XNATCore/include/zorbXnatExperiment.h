#ifndef zorbXnatExperiment_h
#define zorbXnatExperiment_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

/** An XNAT experiment (image session) of a subject; its name is its label. */
class zorbXnatExperiment : public zorbXnatObject
{
public:
  static const QString DATE_OF_ACQUISITION;
  static const QString TIME_OF_ACQUISITION;
  static const QString SCANNER_TYPE;
  static const QString IMAGE_MODALITY;

  explicit zorbXnatExperiment(zorbXnatObject * parent = nullptr,
                              const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_EXPERIMENT);
  zorbXnatExperiment(const zorbXnatExperiment & other);
  ~zorbXnatExperiment() override;

  QString resourceUri() const override;
  /** The "label" property. */
  QString name() const override;
  void setName(const QString & name) override;

private:
  void fetchImpl() override;
  void downloadImpl(const QString & fileName) override;
};

#endif
