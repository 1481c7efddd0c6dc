#include "QorvaXnatUploader.h"
#include "QorvaXnatOrigin.h"
#include "QorvaXnatTreeGuard.h"
#include "org_orva_gui_qt_xnatinterface_Activator.h"

#include "QorvaHttpStatusCodeHandler.h"
#include "QorvaMessageBox.h"
#include "QorvaXnatFailureCause.h"

#include "lumlog.h"
#include "orvaDataStorage.h"
#include "orvaException.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaNodePredicateProperty.h"
#include "orvaPathNames.h"
#include "orvaPointSet.h"
#include "orvaSurface.h"
#include "qFolioAPI.h"
#include "zorbPluginContext.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatException.h"
#include "zorbXnatFile.h"
#include "zorbXnatSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QTemporaryDir>

#include <memory>

namespace
{

const QString NotSupported = QStringLiteral("Could not upload file! File-type not supported");

void Refuse(const QString & text)
{
  LUM_WARN << text;
  QorvaMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok);
  box.exec();
}

/** The resource's own child named `name`, so that when the upload replaces a file, the object a
 *  row shows takes the digest of the new copy (a download checks against it); null when the tree
 *  holds none. */
zorbXnatFile * ChildNamed(zorbXnatObject * resource, const QString & name)
{
  for (zorbXnatObject * child : resource->children())
  {
    auto * present = dynamic_cast<zorbXnatFile *>(child);
    if (present && present->name() == name)
    {
      return present;
    }
  }
  return nullptr;
}

/** The session of the tree the object belongs to; null when it belongs to none. */
zorbXnatSession * SessionOf(const zorbXnatObject * object)
{
  while (object && object->parent())
  {
    object = object->parent();
  }
  const auto * dataModel = dynamic_cast<const zorbXnatDataModel *>(object);
  return dataModel ? dataModel->session() : nullptr;
}

} // namespace

QString QorvaXnatUploader::ExtensionFor(const orva::BaseData * data)
{
  if (dynamic_cast<const orva::Image *>(data))
  {
    return QStringLiteral(".nrrd");
  }
  if (dynamic_cast<const orva::Surface *>(data))
  {
    return QStringLiteral(".vtk");
  }
  if (dynamic_cast<const orva::PointSet *>(data))
  {
    return QStringLiteral(".mps");
  }
  return QString();
}

void QorvaXnatUploader::SetProgressBox(QGroupBox * box, QProgressBar * bar)
{
  m_ProgressBox = box;
  m_ProgressBar = bar;
}

QString QorvaXnatUploader::TemporaryFolder()
{
  zorbPluginContext * context = orva::org_orva_gui_qt_xnatinterface_Activator::GetPluginContext();
  const QDir dataFolder = context ? QDir(context->getDataFile(QString()).absoluteFilePath()) : QDir::temp();
  return dataFolder.filePath(QStringLiteral("XNAT_UPLOADS"));
}

bool QorvaXnatUploader::CheckUploadable(const orva::DataNode * node) const
{
  if (!node || !node->GetData())
  {
    return false;
  }
  if (ExtensionFor(node->GetData()).isEmpty())
  {
    Refuse(NotSupported);
    return false;
  }
  return true;
}

bool QorvaXnatUploader::UploadNode(const orva::DataNode * node, zorbXnatObject * resource)
{
  if (!resource || !CheckUploadable(node))
  {
    return false;
  }
  const QString extension = ExtensionFor(node->GetData());
  const QString nodeName = QString::fromStdString(node->GetName());
  const QString name = nodeName + extension;
  const QString problem = orva::CheckPathName(nodeName);
  if (!problem.isEmpty())
  {
    Refuse(QStringLiteral("Could not upload the data node: %1.").arg(problem));
    return false;
  }
  // A folder of this upload's own (0700): no other user sees the file, and no other upload (nor a
  // planted link) shares its name. It goes with the file whatever happens below.
  QDir().mkpath(m_TemporaryFolder);
  QTemporaryDir folder(QDir(m_TemporaryFolder).filePath(QStringLiteral("upload-XXXXXX")));
  const QString path = folder.filePath(name);
  try
  {
    if (!folder.isValid())
    {
      throw std::runtime_error(("no temporary folder can be made in " + m_TemporaryFolder).toStdString());
    }
    orva::IOUtil::Save(node->GetData(), path.toStdString());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  }
  catch (const std::exception & failure)
  {
    Refuse(QStringLiteral("Could not upload %1: %2").arg(name, QString::fromLocal8Bit(failure.what())));
    return false;
  }
  zorbXnatFile * file = nullptr;
  const Replacing replacing = AskReplace(resource, name, file);
  if (replacing == Replacing::Keep)
  {
    return false;
  }
  file->setLocalFilePath(path);
  return UploadFile(file, replacing == Replacing::Replace);
}

zorbXnatFile * QorvaXnatUploader::UploadLocalFile(const QString & path, zorbXnatObject * resource)
{
  const QString name = QFileInfo(path).fileName();
  zorbXnatFile * file = nullptr;
  const Replacing replacing = resource ? AskReplace(resource, name, file) : Replacing::Keep;
  if (replacing == Replacing::Keep)
  {
    return nullptr;
  }
  const QorvaXnatTreeGuard tree(resource);
  file->setLocalFilePath(path);
  // The end of the wait may have closed the session, and the file went with its tree.
  return UploadFile(file, replacing == Replacing::Replace) && tree.Holds() ? file : nullptr;
}

QorvaXnatUploader::Replacing QorvaXnatUploader::AskReplace(zorbXnatObject * resource, const QString & name,
                                                           zorbXnatFile *& file) const
{
  file = nullptr;
  zorbXnatFile * candidate = ChildNamed(resource, name);
  const bool made = !candidate;
  if (made)
  {
    candidate = new zorbXnatFile(resource, zorbXnatDefaultSchemaTypes::XSI_FILE);
    candidate->setName(name);
  }
  if (!SessionOf(resource))
  {
    file = candidate;
    return Replacing::NewFile;
  }
  // The wait and the question run event loops in which the session may time out or be closed,
  // which deletes the resource with its tree (the candidate too): after each, nothing goes on
  // without it.
  const QorvaXnatTreeGuard tree(resource);
  const QString resourceName = resource->name();
  const auto sessionEnded = [&name] {
    LUM_INFO << "Upload of " << name << " cancelled: the XNAT session has ended.";
    return Replacing::Keep;
  };
  const auto keep = [&] {
    if (made && tree.Holds())
    {
      resource->remove(candidate);
      delete candidate;
    }
    return Replacing::Keep;
  };
  // The library's own check, as it makes it before it sends: whether the server has the file.
  bool exists = false;
  try
  {
    const QorvaXnatWaiting waiting(m_WaitingHandler);
    exists = candidate->exists();
  }
  catch (const zorbRuntimeException & failure)
  {
    Failed(name, failure);
    return keep();
  }
  if (!tree.Holds())
  {
    return sessionEnded();
  }
  if (!exists)
  {
    file = candidate;
    return Replacing::NewFile;
  }
  if (!m_Silent)
  {
    QorvaMessageBox question(QMessageBox::Question, QStringLiteral("Replace file on XNAT"),
                             QStringLiteral("%1 already exists in %2. Replace it?").arg(name, resourceName),
                             QMessageBox::Yes | QMessageBox::No);
    question.setDefaultButton(QMessageBox::No);
    question.setTextFormat(Qt::PlainText);
    if (question.exec() != QMessageBox::Yes)
    {
      LUM_INFO << "Upload of " << name << " cancelled: the file on the server is kept.";
      return keep();
    }
    if (!tree.Holds())
    {
      return sessionEnded();
    }
  }
  file = candidate;
  return Replacing::Replace;
}

bool QorvaXnatUploader::UploadFile(zorbXnatFile * file, bool overwrite)
{
  if (m_ProgressBox)
  {
    m_ProgressBox->setTitle(QStringLiteral("Uploading file..."));
    m_ProgressBox->show();
  }
  // The end of the wait may close the session (a time-out said then), deleting the file object.
  const QString name = file->name();
  std::unique_ptr<zorbException> failure;
  try
  {
    const QorvaXnatWaiting waiting(m_WaitingHandler);
    file->save(overwrite);
  }
  catch (const zorbRuntimeException & thrown)
  {
    failure.reset(thrown.clone());
  }
  // The box is shown once the progress box is gone: it says how the upload ended.
  if (m_ProgressBox)
  {
    m_ProgressBox->hide();
  }
  if (failure)
  {
    if (m_ProgressBar)
    {
      m_ProgressBar->setValue(0);
    }
    Failed(name, *failure);
    return false;
  }
  const QString message = QStringLiteral("Upload of ") + name + QStringLiteral(" completed!");
  LUM_INFO << message;
  if (m_StatusHandler)
  {
    m_StatusHandler(message);
  }
  if (!m_Silent && m_SuccessBoxes)
  {
    QorvaMessageBox box(QMessageBox::Information, QString(), message, QMessageBox::Ok);
    box.exec();
  }
  return true;
}

void QorvaXnatUploader::Failed(const QString & name, const zorbException & failure) const
{
  const QString failed = QStringLiteral("Upload of ") + name + QStringLiteral(" failed!");
  const QString line = QorvaXnatFailureCause::After(failed, failure);
  LUM_WARN << line;
  if (m_StatusHandler)
  {
    m_StatusHandler(line);
  }
  if (dynamic_cast<const zorbXnatException *>(&failure))
  {
    // The library's own account of what went wrong (a missing file, a digest that differs, a
    // stall), and beside it which upload and why.
    const QString description = qFolioAPI::withoutUserInfo(failure.message());
    QorvaMessageBox box(QMessageBox::Critical, QString(), description, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(line == description ? QString() : line);
    box.exec();
    return;
  }
  QorvaHttpStatusCodeHandler::HandleErrorMessage(failure, failed);
}

namespace
{

QList<orva::DataNode::Pointer> MarkedSources(const orva::DataStorage & storage, const orva::DataNode * node)
{
  const orva::NodePredicateProperty::Pointer marked = orva::NodePredicateProperty::New(QorvaXnatOrigin::Property);
  const orva::DataStorage::SetOfObjects::ConstPointer sources = storage.GetSources(node, marked, true);
  QList<orva::DataNode::Pointer> list;
  for (const orva::DataNode::Pointer & source : sources->CastToSTLConstContainer())
  {
    list << source;
  }
  return list;
}

} // namespace

QString QorvaXnatUploader::ListingOf(const QString & serverPath)
{
  const QString marker = QStringLiteral("resources/");
  const int at = serverPath.lastIndexOf(marker);
  return at < 0 ? QString() : serverPath.left(at + marker.size());
}

QStringList QorvaXnatUploader::ResourceListings(const orva::DataStorage & storage, const orva::DataNode * node,
                                                const QUrl & server)
{
  QStringList listings;
  for (const orva::DataNode::Pointer & source : MarkedSources(storage, node))
  {
    listings << ListingOf(QorvaXnatOrigin::PathOn(QorvaXnatOrigin::OfNode(source), server));
  }
  // A node downloaded itself offers its own resource folder.
  listings << ListingOf(QorvaXnatOrigin::PathOn(QorvaXnatOrigin::OfNode(node), server));
  listings.removeAll(QString());
  listings.removeDuplicates();
  return listings;
}

QString QorvaXnatUploader::Origin(const orva::DataStorage & storage, const orva::DataNode * node)
{
  const QString own = QorvaXnatOrigin::OfNode(node);
  if (!own.isEmpty())
  {
    return own;
  }
  const QList<orva::DataNode::Pointer> sources = MarkedSources(storage, node);
  return sources.isEmpty() ? QString() : QorvaXnatOrigin::OfNode(sources.last());
}

QStringList QorvaXnatUploader::ProposedResourceNames(zorbXnatSession & session, const QStringList & listings,
                                                     const QString & originPath)
{
  QStringList names;
  for (const QString & listing : listings)
  {
    try
    {
      const QList<zorbXnatObject *> resources = session.httpResults(session.httpGet(listing),
                                                                    zorbXnatDefaultSchemaTypes::XSI_RESOURCE);
      for (zorbXnatObject * resource : resources)
      {
        names << resource->name();
        delete resource;
      }
    }
    catch (const zorbRuntimeException & failure)
    {
      LUM_WARN << failure.message();
    }
  }
  names.removeDuplicates();
  // The resource the data came from is the one proposed.
  const QString own = originPath.mid(ListingOf(originPath).size()).section(QLatin1Char('/'), 0, 0);
  if (names.removeAll(own) > 0)
  {
    names.prepend(own);
  }
  return names;
}
