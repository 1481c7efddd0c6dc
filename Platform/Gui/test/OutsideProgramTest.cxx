#include "orvaOutsideProgram.h"
#include "orvaPathNames.h"
#include "tarvicProgramRunner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarvic::testing;

namespace
{

/** A stand-in program that writes each argument on a line of args.txt in its working folder. */
void WriteRecorder(const QString & path, int status)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\nexit %1\n")
               .arg(status)
               .toUtf8());
  file.close();
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

class OutsideProgram : public ::testing::Test
{
protected:
  void TearDown() override { orva::OverrideOutsideProgramFolders({}); }
  TemporaryFolder folder{ "programs" };
  QString Folder(const char * name) const
  {
    const QString path = QString::fromStdString((folder / name).string());
    QDir().mkpath(path);
    return path;
  }
};

TEST_F(OutsideProgram, RunsTheFirstFoundWithEachArgumentAsOneArgument)
{
  const QString first = Folder("first");
  const QString second = Folder("second");
  const QString work = Folder("work dir");
  WriteRecorder(second + "/Remesh", 0);
  WriteRecorder(first + "/Remesh", 3);
  orva::OverrideOutsideProgramFolders({ first, second });

  const orva::OutsideProgramRun run =
    orva::RunOutsideProgram("Remesh", { work + "/in.vtk", "-o", "a;b $(x)", "" }, work);
  EXPECT_EQ(run.program, first + "/Remesh");
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_FALSE(run.Succeeded());
  EXPECT_FALSE(run.error.isEmpty());
  EXPECT_EQ(ReadText((folder / "work dir" / "args.txt")),
            (work + "/in.vtk\n-o\na;b $(x)\n\n").toStdString());
  EXPECT_EQ(orva::CommandLineText("Remesh", { "a b", "c" }), "Remesh a b c");
}

TEST_F(OutsideProgram, IsNeverTakenFromTheCurrentFolder)
{
  const QString work = Folder("cwd");
  WriteRecorder(work + "/Lurker", 0);
  const QString previous = QDir::currentPath();
  QDir::setCurrent(work);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (":.:relative:" + path).c_str(), 1);
  EXPECT_TRUE(orva::FindOutsideProgram("Lurker").isEmpty());
  const orva::OutsideProgramRun run = orva::RunOutsideProgram("Lurker", {});
  EXPECT_FALSE(run.started);
  EXPECT_FALSE(run.error.isEmpty());
  EXPECT_FALSE(orva::OutsideProgramFolders().contains("."));
  setenv("PATH", path.c_str(), 1);
  QDir::setCurrent(previous);
  EXPECT_TRUE(orva::FindOutsideProgram("../cwd/Lurker").isEmpty());
}

TEST_F(OutsideProgram, CountsOnlyFilesWrittenSinceTheRunStarted)
{
  const QString work = Folder("results");
  const QDateTime start = QDateTime::currentDateTime();
  for (const char * name : { "earlier.vtk", "fresh.vtk" })
  {
    QFile file(work + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  QFile earlier(work + "/earlier.vtk");
  ASSERT_TRUE(earlier.open(QIODevice::ReadWrite));
  ASSERT_TRUE(earlier.setFileTime(start.addSecs(-60), QFileDevice::FileModificationTime));
  earlier.close();

  const struct
  {
    const char * name;
    bool written;
  } cases[] = { { "fresh.vtk", true }, { "earlier.vtk", false }, { "missing.vtk", false }, { "", false } };
  for (const auto & c : cases)
  {
    EXPECT_EQ(orva::WrittenSince(work + "/" + c.name, start), c.written) << c.name;
  }
}

TEST(PathNames, RefusesNamesThatAreNotOneFileName)
{
  for (const char * name : { "S01", "S01_Model", "a b", "ü.nii", ".hidden" })
  {
    EXPECT_TRUE(orva::CheckPathName(name).isEmpty()) << name;
  }
  for (const char * name : { "", ".", "..", "a/b", "..\\x", "c:", "tab\there", "new\nline" })
  {
    EXPECT_FALSE(orva::CheckPathName(name).isEmpty()) << name;
  }
}

TEST(PathNames, InsideFolder)
{
  TemporaryFolder folder("inside");
  const QString base = QString::fromStdString(folder.Path().string());
  QDir().mkpath(base + "/work");
  EXPECT_TRUE(orva::IsInsideFolder(base + "/work", base + "/work/S01/temp.nii.gz"));
  EXPECT_TRUE(orva::IsInsideFolder(base + "/work/", base + "/work//S01"));
  EXPECT_FALSE(orva::IsInsideFolder(base + "/work", base + "/work/../elsewhere"));
  EXPECT_FALSE(orva::IsInsideFolder(base + "/work", base + "/workshop/x"));
  EXPECT_FALSE(orva::IsInsideFolder(base + "/work", base + "/work"));
}

} // namespace
