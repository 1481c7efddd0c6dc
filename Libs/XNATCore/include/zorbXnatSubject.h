#ifndef zorbXnatSubject_h
#define zorbXnatSubject_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

class zorbXnatSubjectPrivate;

/** An XNAT subject of a project; its name is its label. Its children are its experiments (image
 *  sessions first, then subject-variable experiments), addressed by their labels, and its
 *  resource folder. */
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

  /** The parent's path, "/subjects/" and the id (the label when there is no id). */
  QString resourceUri() const override;
  /** The "label" property. */
  QString name() const override;
  void setName(const QString & name) override;
  /** Clears the insert date and user, then forgets the children as every object does. */
  void reset() override;

  QString label() const;
  void setLabel(const QString & label);
  QString dateOfBirth() const;
  void setDateOfBirth(const QString & dateOfBirth);
  QString gender() const;
  void setGender(const QString & gender);
  QString handedness() const;
  void setHandedness(const QString & handedness);
  QString height() const;
  void setHeight(const QString & height);
  QString weight() const;
  void setWeight(const QString & weight);
  QString projectID() const;
  void setProjectID(const QString & projectId);

  /** Kept apart from the properties (a listing's "insert_date" and "insert_user" columns are
   *  properties, read with `property`). */
  const QString & insertDate() const;
  void setInsertDate(const QString & insertDate);
  const QString & insertUser() const;
  void setInsertUser(const QString & insertUser);

private:
  /** Lists the image sessions and the subject-variable experiments, then adds the resource
   *  folder. */
  void fetchImpl() override;
  /** Downloads nothing: the REST interface offers no archive of a whole subject. */
  void downloadImpl(const QString & fileName) override;

  /** The image sessions of the subject (objects without parent, the caller's). */
  QList<zorbXnatObject *> fetchImageSessionData();
  /** The subject-variable experiments of the subject (objects without parent, the caller's). */
  QList<zorbXnatObject *> fetchSubjectVariablesData();

  Q_DECLARE_PRIVATE(zorbXnatSubject)
};

#endif
