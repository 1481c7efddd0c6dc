#ifndef zorbXnatResource_h
#define zorbXnatResource_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

/** An XNAT resource: a named collection of files of a project, subject, experiment, scan or
 *  assessor. Its id is the server's "xnat_abstractresource_id", its name the "label"; it is
 *  addressed by its label, or by its id when it has no real label ("NO NAME"). */
class zorbXnatResource : public zorbXnatObject
{
public:
  static const QString ID;
  static const QString CONTENT;
  static const QString FORMAT;
  static const QString TAGS;

  explicit zorbXnatResource(zorbXnatObject * parent = nullptr,
                            const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_RESOURCE);
  zorbXnatResource(const zorbXnatResource & other);
  ~zorbXnatResource() override;

  /** The "xnat_abstractresource_id" property. */
  QString id() const override;
  void setId(const QString & id) override;
  QString resourceUri() const override;
  /** The "label" property. */
  QString name() const override;
  void setName(const QString & name) override;

  QString label() const;
  void setLabel(const QString & label);

private:
  void fetchImpl() override;
  void downloadImpl(const QString & fileName) override;
};

#endif
