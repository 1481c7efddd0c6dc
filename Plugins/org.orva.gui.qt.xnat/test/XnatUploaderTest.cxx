// Uploads of data nodes against the stand-in server: the node arrives under its name with the
// extension of its kind, byte for byte and with the digest the server lists, the temporary file
// is private and gone afterwards (also after a failure), node names that cannot be file names and
// data of other kinds are refused before anything is sent, and the destinations proposed from the
// "xnat.url" of a node's direct sources.
#include "QorvaXnatUploader.h"
#include "XnatPluginTesting.h"

#include "orvaDataNode.h"
#include "orvaDialogRecorder.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaStringProperty.h"
#include "orvaUnstructuredGrid.h"
#include "tarvicWatchdog.h"
#include "tarvicWorkbenchTesting.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatResource.h"
#include "zorbXnatSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatTestScope;

namespace
{

using xnatplugintest::FilesBelow;
using xnatplugintest::ReadFile;

const QString SegmentationResource = QStringLiteral(
  "/data/archive/projects/P1/subjects/S01/experiments/S01_MR1/resources/segmentation");


class XnatUploader : public ::testing::Test
{
protected:
  XnatUploader()
    : session(Profile())
  {
    session.open();
    uploader.SetTemporaryFolder(temporary.filePath("XNAT_UPLOADS"));
    uploader.SetSilentMode(true);
    const QString path = temporary.filePath("image.nrrd");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("NRRD0004\ntype: unsigned char\ndimension: 3\nsizes: 2 2 2\nspacings: 1 1 1\nencoding: raw\n\n");
    file.write(QByteArray("\1\2\3\4\5\6\7\10"));
    file.close();
    image = orva::DataNode::New();
    image->SetData(orva::IOUtil::LoadImage(path.toStdString()));
    image->SetName("kidney left");
  }

  zorbXnatLoginProfile Profile() const
  {
    zorbXnatLoginProfile profile;
    profile.setName("Default");
    profile.setServerUrl(QUrl(scope.Url()));
    profile.setUserName(XnatTestScope::User());
    profile.setPassword(XnatTestScope::Password());
    return profile;
  }

  /** The resource "segmentation" of S01_MR1, as the tree holds it. */
  zorbXnatObject * Resource()
  {
    zorbXnatObject * object = session.dataModel();
    for (const QString step : { "P1", "S01", "S01_MR1", "resources", "segmentation" })
    {
      object->fetch();
      zorbXnatObject * next = nullptr;
      for (zorbXnatObject * child : object->children())
      {
        next = child->id() == step || child->name() == step || child->property("label") == step ? child : next;
      }
      if (!next)
      {
        ADD_FAILURE() << "no " << step.toStdString();
        return nullptr;
      }
      object = next;
    }
    scope.ClearRequestLog();
    return object;
  }

  int Puts() const { return xnatplugintest::Requests(scope, "PUT").size(); }

  Watchdog watchdog{ 60 };
  FrameworkRun run{ xnatplugintest::XnatPlugins() };
  XnatTestScope scope;
  zorbXnatSession session;
  QTemporaryDir temporary;
  orva::DataNode::Pointer image;
  QorvaXnatUploader uploader;
};

TEST_F(XnatUploader, AnImageArrivesWithItsBytesAndDigestAndTheTemporaryFileIsGone)
{
  zorbXnatObject * resource = Resource();
  ASSERT_TRUE(resource);
  // While the upload runs, the file is private.
  QStringList seen;
  QObject::connect(&session, &zorbXnatSession::progress, [&] {
    const QDir uploads(temporary.filePath("XNAT_UPLOADS"));
    for (const QString & file : FilesBelow(uploads.path()))
    {
      seen << file + (QFile::permissions(uploads.filePath(file)) ==
                          (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
                        ? " private"
                        : " open");
    }
  });
  DialogRecorder dialogs;
  ASSERT_TRUE(uploader.UploadNode(image, resource));
  // Whether the server holds the file already is asked as the library asks before it sends: a
  // HEAD of the file's path, not a listing of the resource.
  const QStringList requests = xnatplugintest::Requests(scope);
  ASSERT_FALSE(requests.isEmpty());
  EXPECT_EQ(requests.first(), "HEAD " + SegmentationResource + "/files/kidney left.nrrd");
  EXPECT_FALSE(requests.contains("GET " + SegmentationResource + "/files")) << requests.join(", ").toStdString();
  EXPECT_TRUE(dialogs.Dialogs().isEmpty()); // silent
  EXPECT_EQ(run.Log().Count("Upload of kidney left.nrrd completed!"), 1);
  EXPECT_TRUE(FilesBelow(temporary.filePath("XNAT_UPLOADS")).isEmpty());
  ASSERT_FALSE(seen.isEmpty()); // the progress of the upload was reported
  for (const QString & file : seen)
  {
    EXPECT_TRUE(file.endsWith("/kidney left.nrrd private")) << file.toStdString();
  }

  // The server has what the platform writes for the image, and lists its digest.
  const QString reference = temporary.filePath("reference.nrrd");
  orva::IOUtil::Save(image->GetData(), reference.toStdString());
  const QString back = temporary.filePath("back.nrrd");
  session.download(back, SegmentationResource + "/files/kidney%20left.nrrd");
  EXPECT_EQ(ReadFile(back), ReadFile(reference));
  const QByteArray md5 = QCryptographicHash::hash(ReadFile(back), QCryptographicHash::Md5).toHex();
  bool listed = false;
  for (const QVariantMap & row : session.httpSync(session.httpGet(SegmentationResource + "/files")))
  {
    if (row.value("Name").toString() == "kidney left.nrrd")
    {
      listed = true;
      EXPECT_EQ(row.value("digest").toByteArray(), md5);
    }
  }
  EXPECT_TRUE(listed);

  // Again, not silent: the file of that name is replaced once the user says so; the success box.
  uploader.SetSilentMode(false);
  dialogs.Answer(QMessageBox::Yes);
  ASSERT_TRUE(uploader.UploadNode(image, resource));
  ASSERT_EQ(dialogs.Dialogs().size(), 2);
  EXPECT_EQ(dialogs.Dialogs()[0].text, "kidney left.nrrd already exists in segmentation. Replace it?");
  EXPECT_EQ(dialogs.Dialogs()[1].text, "Upload of kidney left.nrrd completed!");
}

TEST_F(XnatUploader, AFailedUploadIsShownAndLeavesNoTemporaryFile)
{
  zorbXnatObject * resource = Resource();
  ASSERT_TRUE(resource);
  scope.SetKnobs(QJsonObject{ { "digest", "wrong" } });
  QStringList lines;
  uploader.SetStatusHandler([&lines](const QString & line) { lines << line; });
  DialogRecorder dialogs;
  // The library's own failure: its description, and beside it which upload failed.
  EXPECT_FALSE(uploader.UploadNode(image, resource));
  ASSERT_EQ(dialogs.Dialogs().size(), 1); // silent mode shows failures
  EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Critical);
  const QString failed = "Upload of kidney left.nrrd failed! ";
  EXPECT_EQ(dialogs.Dialogs()[0].informativeText, failed + dialogs.Dialogs()[0].text);
  EXPECT_EQ(lines, QStringList{ failed + dialogs.Dialogs()[0].text });
  EXPECT_TRUE(FilesBelow(temporary.filePath("XNAT_UPLOADS")).isEmpty());

  // The server's refusal: its status, with which upload failed, in the box and on the line.
  xnatplugintest::ForgetTheLastHttpCode();
  scope.SetRules({ QJsonObject{ { "method", "PUT" }, { "status", 500 } } });
  EXPECT_FALSE(uploader.UploadNode(image, resource));
  ASSERT_EQ(dialogs.Dialogs().size(), 2);
  EXPECT_EQ(dialogs.Dialogs()[1].title, "HTTP ERROR");
  EXPECT_EQ(dialogs.Dialogs()[1].text,
            "An Http Error occured with error code 500 and server message: Internal Server Error");
  EXPECT_EQ(dialogs.Dialogs()[1].informativeText, failed + "Internal Server Error (HTTP 500)");
  EXPECT_EQ(lines.last(), failed + "Internal Server Error (HTTP 500)");
  EXPECT_TRUE(FilesBelow(temporary.filePath("XNAT_UPLOADS")).isEmpty());
}

TEST_F(XnatUploader, ASessionThatEndsWhileTheUploadWaitsOrAsksTakesItsObjectsAlongAndNothingMoreIsSent)
{
  ASSERT_TRUE(uploader.UploadNode(image, Resource())); // the resource holds "kidney left.nrrd" now
  uploader.SetSilentMode(false);
  // The browser closes a session that timed out once the wait ends; a disconnect may come while
  // the question is open. Either deletes the object tree.
  const struct
  {
    const char * when;
    int closingWait; // the wait whose end closes the session (1: the listing, 2: the upload)
    bool closedAtQuestion;
    bool arrives;
  } table[] = {
    { "after the listing", 1, false, false },
    { "during the question", 0, true, false },
    { "after the upload", 2, false, true },
  };
  for (const auto & row : table)
  {
    if (!session.isOpen())
    {
      session.open();
    }
    zorbXnatObject * resource = Resource();
    ASSERT_TRUE(resource);
    int waits = 0;
    uploader.SetWaitingHandler([&](bool waiting) {
      if (!waiting && ++waits == row.closingWait)
      {
        session.close();
      }
    });
    DialogRecorder dialogs;
    dialogs.Answer([&](QDialog &) {
      if (row.closedAtQuestion)
      {
        session.close();
      }
      return int(QMessageBox::Yes);
    });
    EXPECT_EQ(uploader.UploadNode(image, resource), row.arrives) << row.when;
    EXPECT_EQ(Puts(), row.arrives ? 1 : 0) << row.when;
    EXPECT_FALSE(session.isOpen()) << row.when;
  }
  EXPECT_EQ(run.Log().Count("Upload of kidney left.nrrd cancelled: the XNAT session has ended."), 2);
  EXPECT_TRUE(FilesBelow(temporary.filePath("XNAT_UPLOADS")).isEmpty());
}

TEST_F(XnatUploader, RefusesNodeNamesThatCannotBeFileNamesAndOtherKindsOfData)
{
  zorbXnatObject * resource = Resource();
  ASSERT_TRUE(resource);
  DialogRecorder dialogs;
  for (const char * name : { "../../etc/evil", "a/b", "", "x\ny" })
  {
    image->SetName(name);
    EXPECT_FALSE(uploader.UploadNode(image, resource)) << name;
    ASSERT_FALSE(dialogs.Dialogs().isEmpty());
    EXPECT_TRUE(dialogs.Dialogs().last().text.contains("Could not upload the data node")) << name;
  }
  auto grid = orva::DataNode::New();
  grid->SetData(orva::UnstructuredGrid::New());
  grid->SetName("grid");
  EXPECT_FALSE(uploader.UploadNode(grid, resource));
  EXPECT_EQ(dialogs.Dialogs().last().text, "Could not upload file! File-type not supported");
  EXPECT_EQ(Puts(), 0);
  EXPECT_TRUE(FilesBelow(temporary.path()).filter("XNAT_UPLOADS").isEmpty());
}

TEST_F(XnatUploader, ProposesTheResourcesNextToWhereTheDirectSourcesCameFromOnTheSessionsServer)
{
  const QUrl server(scope.Url());
  const QString origin = scope.Url() + SegmentationResource;
  auto storage = orva::StandaloneDataStorage::New();
  auto source = orva::DataNode::New();
  source->SetName("downloaded");
  source->SetProperty("xnat.url", orva::StringProperty::New(origin.toStdString()));
  auto unmarked = orva::DataNode::New();
  unmarked->SetName("unmarked");
  // The same path on another server, and as earlier versions kept it, without a server.
  auto elsewhere = orva::DataNode::New();
  elsewhere->SetName("elsewhere");
  const QString otherServer = "http://127.0.0.1:1/other";
  elsewhere->SetProperty("xnat.url", orva::StringProperty::New((otherServer + SegmentationResource).toStdString()));
  auto unplaced = orva::DataNode::New();
  unplaced->SetName("unplaced");
  unplaced->SetProperty("xnat.url", orva::StringProperty::New(SegmentationResource.toStdString()));
  auto parents = orva::DataStorage::SetOfObjects::New();
  for (const orva::DataNode::Pointer & parent : { source, unmarked, elsewhere, unplaced })
  {
    storage->Add(parent);
    parents->push_back(parent);
  }
  storage->Add(image, parents);
  auto grandchild = orva::DataNode::New();
  auto imageOnly = orva::DataStorage::SetOfObjects::New();
  imageOnly->push_back(image);
  storage->Add(grandchild, imageOnly);

  const QString listing = "/data/archive/projects/P1/subjects/S01/experiments/S01_MR1/resources/";
  EXPECT_EQ(QorvaXnatUploader::ResourceListings(*storage, image, server), QStringList({ listing }));
  EXPECT_TRUE(QorvaXnatUploader::ResourceListings(*storage, image, QUrl(otherServer + "x")).isEmpty());
  EXPECT_EQ(QorvaXnatUploader::ResourceListings(*storage, image, QUrl(otherServer)), QStringList({ listing }));
  EXPECT_TRUE(QorvaXnatUploader::ResourceListings(*storage, grandchild, server).isEmpty()); // direct sources only
  // A node downloaded itself offers its own resource folder, and its resource first.
  EXPECT_EQ(QorvaXnatUploader::ResourceListings(*storage, source, server), QStringList({ listing }));
  EXPECT_TRUE(QorvaXnatUploader::ResourceListings(*storage, unplaced, server).isEmpty());
  EXPECT_EQ(QorvaXnatUploader::Origin(*storage, image), SegmentationResource); // the last marked source's
  EXPECT_EQ(QorvaXnatUploader::Origin(*storage, source), origin);
  EXPECT_EQ(QorvaXnatUploader::Origin(*storage, grandchild), "");
  EXPECT_EQ(QorvaXnatUploader::ProposedResourceNames(session, { listing }), QStringList({ "segmentation" }));
}

} // namespace
