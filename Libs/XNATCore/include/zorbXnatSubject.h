#ifndef zorbXnatSubject_h
#define zorbXnatSubject_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

/** An XNAT subject of a project; its name is its label. */
class zorbXnatSubject : public zorbXnatObject
{
public:
  static const QString DATE_OF_BIRTH;
  static const QString GENDER;
  static const QString HANDEDNESS;
  static const QString HEIGHT;
  static const QString INSERT_DATE;
  static const QString INSERT_USER;
  static const QString PROJECT_ID;
  static const QString WEIGHT;

  explicit zorbXnatSubject(zorbXnatObject * parent = nullptr,
                           const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_SUBJECT);
  zorbXnatSubject(const zorbXnatSubject & other);
  ~zorbXnatSubject() override;

  QString resourceUri() const override;
  /** The "label" property. */
  QString name() const override;
  void setName(const QString & name) override;

private:
  void fetchImpl() override;
  void downloadImpl(const QString & fileName) override;
};

#endif
