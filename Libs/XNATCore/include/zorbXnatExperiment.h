#ifndef zorbXnatExperiment_h
#define zorbXnatExperiment_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

class zorbXnatExperimentPrivate;

/** An XNAT experiment (image session) of a subject; its name is its label. Its children are the
 *  fixed folders "Scans", "Reconstructions" and "Assessments", each only when the server lists
 *  something for it, and its resource folder. */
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

  /** The parent's path, "/experiments/" and the id (the label when there is no id). */
  QString resourceUri() const override;
  /** The "label" property. */
  QString name() const override;
  void setName(const QString & name) override;

  QString label() const;
  void setLabel(const QString & label);
  QString dateOfAcquisition() const;
  void setDateOfAcquisition(const QString & date);
  QString timeOfAcquisition() const;
  void setTimeOfAcquisition(const QString & time);
  QString scannerType() const;
  void setScannerType(const QString & scanner);
  QString imageModality() const;
  void setImageModality(const QString & modality);

private:
  /** Lists scans, reconstructions and assessors and adds the folder of each that is not empty
   *  (a listing that fails is logged as a warning and counts as empty), then the resource folder. */
  void fetchImpl() override;
  /** Downloads nothing: the REST interface offers no archive of a whole experiment. */
  void downloadImpl(const QString & fileName) override;
};

#endif
