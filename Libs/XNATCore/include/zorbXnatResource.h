#ifndef zorbXnatResource_h
#define zorbXnatResource_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

class zorbXnatResourcePrivate;

/** An XNAT resource: a named collection of files of a project, subject, experiment, scan or
 *  assessor. Its id is the server's "xnat_abstractresource_id", its name the "label"; it is
 *  addressed by its label, or by its id when it has no real label ("NO NAME"). Its children are
 *  its files; saving creates it on the server. */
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
  /** The parent's path, a slash and the label (the id when the label is empty or "NO NAME"). */
  QString resourceUri() const override;
  /** The "label" property. */
  QString name() const override;
  void setName(const QString & name) override;

  QString label() const;
  void setLabel(const QString & label);
  QString format() const;
  void setFormat(const QString & format);
  QString content() const;
  void setContent(const QString & content);
  QString tags() const;
  void setTags(const QString & tags);

  /** The MD5 digests of the resource's files by file name, as its catalogue lists them (files
   *  listed without a digest are left out); asks the server. */
  QMap<QString, QString> fileDigests() const;

private:
  /** Lists the files; one without name is called "NO NAME". */
  void fetchImpl() override;
  /** The zip archive of its files. */
  void downloadImpl(const QString & fileName) override;
  /** Creates the resource on the server: a PUT of its path with the schema type ("xsi:type") and
   *  every property but its id. */
  void saveImpl(bool overwrite) override;
};

#endif
