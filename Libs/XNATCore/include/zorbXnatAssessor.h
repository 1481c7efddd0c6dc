#ifndef zorbXnatAssessor_h
#define zorbXnatAssessor_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

/** An XNAT assessor of an experiment. */
class zorbXnatAssessor : public zorbXnatObject
{
public:
  explicit zorbXnatAssessor(zorbXnatObject * parent = nullptr,
                            const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_ASSESSOR);
  zorbXnatAssessor(const zorbXnatAssessor & other);
  ~zorbXnatAssessor() override;

  QString resourceUri() const override;

private:
  void fetchImpl() override;
  void downloadImpl(const QString & fileName) override;
};

#endif
