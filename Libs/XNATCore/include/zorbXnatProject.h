#ifndef zorbXnatProject_h
#define zorbXnatProject_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

class zorbXnatProjectPrivate;

/** An XNAT project (its name is the "name" property); its children are its subjects, addressed by
 *  their labels, and its resource folder. */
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

  /** The parent's path, "/data/archive/projects/" and the id. */
  QString resourceUri() const override;
  /** "Subjects". */
  QString childDataType() const override;

  QString projectDescription() const;
  void setProjectDescription(const QString & description);
  QString piFirstName() const;
  void setPiFirstName(const QString & name);
  QString piLastName() const;
  void setPiLastName(const QString & name);
  QString secondaryId() const;
  void setSecondaryId(const QString & id);

private:
  /** Lists the subjects (each takes its label as id), then adds the resource folder. */
  void fetchImpl() override;
  /** Downloads nothing: the REST interface offers no archive of a whole project. */
  void downloadImpl(const QString & fileName) override;
};

#endif
