#ifndef zorbXnatAssessor_h
#define zorbXnatAssessor_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

class zorbXnatAssessorPrivate;

/** An XNAT assessor of an experiment; its one child is its resource folder. */
class zorbXnatAssessor : public zorbXnatObject
{
public:
  explicit zorbXnatAssessor(zorbXnatObject * parent = nullptr,
                            const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_ASSESSOR);
  zorbXnatAssessor(const zorbXnatAssessor & other);
  ~zorbXnatAssessor() override;

  /** The assessor folder's path, a slash and the id. */
  QString resourceUri() const override;

private:
  /** Adds the resource folder (the assessor's path followed by "/resources"). */
  void fetchImpl() override;
  /** The zip archive of its files. */
  void downloadImpl(const QString & fileName) override;
};

#endif
