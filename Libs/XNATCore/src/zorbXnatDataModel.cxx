/*
 * Offers the archive's projects as children of an object that is built without a parent and holds
 * the session pointer itself. A fetch sends the GET for the project listing, turns the answer into
 * objects of the project schema type and hands them to `addAll`. `projects` keeps no list of its
 * own but reads the children each time it is called.
 */
#include "zorbXnatDataModel.h"

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatProject.h"
#include "zorbXnatSession.h"

#include <QDebug>

class zorbXnatDataModelPrivate : public zorbXnatObjectPrivate
{
public:
  explicit zorbXnatDataModelPrivate(zorbXnatSession * session)
    : Session(session)
  {
  }

  zorbXnatSession * Session; // not owned
};

zorbXnatDataModel::zorbXnatDataModel(zorbXnatSession * session)
  : zorbXnatObject(*new zorbXnatDataModelPrivate(session))
{
}

zorbXnatDataModel::~zorbXnatDataModel() = default;

QString zorbXnatDataModel::resourceUri() const
{
  // Empty: the one path needed here is spelled out in `fetchImpl`.
  return QString();
}

QString zorbXnatDataModel::childDataType() const
{
  return QStringLiteral("Projects");
}

zorbXnatSession * zorbXnatDataModel::session() const
{
  Q_D(const zorbXnatDataModel);
  return d->Session;
}

QList<zorbXnatProject *> zorbXnatDataModel::projects() const
{
  QList<zorbXnatProject *> projects;
  for (zorbXnatObject * child : children())
  {
    // A child of another type is left out, so the result can be shorter than `children()`.
    if (auto project = dynamic_cast<zorbXnatProject *>(child))
    {
      projects.append(project);
    }
  }
  return projects;
}

void zorbXnatDataModel::fetchImpl()
{
  zorbXnatSession * owner = requireSession();
  const QList<zorbXnatObject *> projects = owner->httpResults(owner->httpGet(QStringLiteral("/data/archive/projects")),
                                                              zorbXnatDefaultSchemaTypes::XSI_PROJECT);
  qDebug() << "zorbXnatDataModel::fetchImpl(): project number:" << projects.size();
  addAll(projects);
}

void zorbXnatDataModel::downloadImpl(const QString &)
{
  qDebug() << "zorbXnatDataModel::downloadImpl(const QString& filename) not yet implemented or not available by REST "
              "API";
}
