#ifndef zorbXnatProject_h
#define zorbXnatProject_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

/** An XNAT project; its children are its subjects and its resource folder. */
class zorbXnatProject : public zorbXnatObject
{
public:
  static const QString DESCRIPTION;
  static const QString PI_FIRSTNAME;
  static const QString PI_LASTNAME;
  static const QString SECONDARY_ID;

  explicit zorbXnatProject(zorbXnatObject * parent = nullptr,
                           const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_PROJECT);
  zorbXnatProject(const zorbXnatProject & other);
  ~zorbXnatProject() override;

  QString resourceUri() const override;
  /** "Subjects". */
  QString childDataType() const override;

private:
  void fetchImpl() override;
  void downloadImpl(const QString & fileName) override;
};

#endif
