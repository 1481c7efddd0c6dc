// The project, subject and experiment info widgets in both modes, and the dialog that creates
// subjects and experiments with its three warnings.
#include "QorvaXnatCreateObjectDialog.h"
#include "QorvaXnatExperimentWidget.h"
#include "QorvaXnatProjectWidget.h"
#include "QorvaXnatSubjectWidget.h"

#include "orvaDialogRecorder.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatProject.h"
#include "zorbXnatSubject.h"

#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using tarvic::testing::DialogRecorder;

namespace
{

QLineEdit * Edit(const QWidget & widget, const char * name)
{
  auto * edit = widget.findChild<QLineEdit *>(QString::fromLatin1(name));
  EXPECT_TRUE(edit) << name;
  return edit;
}

QLabel * Label(const QWidget & widget, const char * name)
{
  auto * label = widget.findChild<QLabel *>(QString::fromLatin1(name));
  EXPECT_TRUE(label) << name;
  return label;
}

void Type(const QWidget & widget, const char * name, const QString & text)
{
  QLineEdit * edit = Edit(widget, name);
  edit->clear();
  QTest::keyClicks(edit, text);
}

TEST(XnatInfoWidgets, TheModesShowOrMarkTheIdentifier)
{
  QorvaXnatSubjectWidget shown;
  QorvaXnatSubjectWidget created(QorvaXnatSubjectWidget::CREATE_NEW);
  EXPECT_EQ(Label(shown, "labelLabel")->text(), "ID:");
  EXPECT_TRUE(Label(shown, "mandatoryLabel")->isHidden());
  EXPECT_EQ(Label(created, "labelLabel")->text(), "ID*:");
  EXPECT_FALSE(Label(created, "mandatoryLabel")->isHidden());
  EXPECT_EQ(Label(created, "mandatoryLabel")->text(), "* mandatory field");
  EXPECT_TRUE(Edit(created, "labelLineEdit")->isReadOnly());

  QorvaXnatProjectWidget project;
  EXPECT_TRUE(Label(project, "idLabel")->isHidden());
  EXPECT_TRUE(Edit(project, "idLineEdit")->isHidden());
  EXPECT_TRUE(Label(project, "mandatoryLabel")->isHidden());
  EXPECT_EQ(Label(project, "columnLabel")->text(), "Project Information");

  QorvaXnatExperimentWidget experiment(QorvaXnatExperimentWidget::CREATE_NEW);
  EXPECT_EQ(Label(experiment, "modalityLabel")->text(), "Type*:");
  QLineEdit * type = Edit(experiment, "modalityLineEdit");
  EXPECT_EQ(type->placeholderText(), "Start with \"xnat::\"");
  ASSERT_TRUE(type->completer());
  const QAbstractItemModel * types = type->completer()->model();
  ASSERT_EQ(types->rowCount(), 28);
  EXPECT_EQ(types->index(0, 0).data().toString(), "xnat:crSessionData");
  EXPECT_EQ(types->index(15, 0).data().toString(), "xnat:mrSessionData");
  EXPECT_EQ(types->index(27, 0).data().toString(), "xnat:xcvSessionData");
  EXPECT_EQ(Label(QorvaXnatExperimentWidget(), "modalityLabel")->text(), "Modality:");
}

TEST(XnatInfoWidgets, ShowThePropertiesAndWhereTheObjectLies)
{
  zorbXnatProject project;
  project.setProperty("name", "Kidney <b>study</b>");
  project.setProperty("description", "Renal shapes");
  project.setProperty("pi_lastname", "Curie");
  project.setProperty("pi_firstname", "Marie");
  auto * subject = new zorbXnatSubject(&project);
  subject->setProperty("label", "S01");
  subject->setProperty("ID", "S01"); // the object tree addresses subjects by label
  subject->setProperty("URI", "/data/subjects/XNAT_S00001");
  subject->setProperty("dob", "1970-01-01");
  subject->setProperty("gender", "female");
  auto * experiment = new zorbXnatExperiment(subject);
  experiment->setProperty("label", "S01_MR1");
  experiment->setProperty("modality", "MR");
  experiment->setProperty("date", "2020-02-03");

  QorvaXnatProjectWidget projectWidget;
  projectWidget.SetProject(&project);
  EXPECT_EQ(Edit(projectWidget, "nameLineEdit")->text(), "Kidney <b>study</b>");
  EXPECT_EQ(Edit(projectWidget, "descriptionLineEdit")->text(), "Renal shapes");
  EXPECT_EQ(Edit(projectWidget, "piLineEdit")->text(), "Curie, Marie");
  EXPECT_EQ(projectWidget.GetProject(), &project);
  zorbXnatProject withoutPi;
  projectWidget.SetProject(&withoutPi);
  EXPECT_EQ(Edit(projectWidget, "piLineEdit")->text(), "");

  QorvaXnatSubjectWidget subjectWidget;
  subjectWidget.SetSubject(subject);
  EXPECT_EQ(Edit(subjectWidget, "labelLineEdit")->text(), "XNAT_S00001"); // under "ID:", the id

  EXPECT_EQ(Edit(subjectWidget, "birthdateLineEdit")->text(), "1970-01-01");
  EXPECT_EQ(Edit(subjectWidget, "genderLineEdit")->text(), "female");
  QLabel * breadcrumb = Label(subjectWidget, "breadcrumbLabel");
  EXPECT_EQ(breadcrumb->text(), "Project:Kidney <b>study</b>");
  EXPECT_EQ(breadcrumb->textFormat(), Qt::PlainText); // server names never become markup
  // Reading back in the show mode changes nothing.
  Edit(subjectWidget, "genderLineEdit")->setText("male");
  EXPECT_EQ(subjectWidget.GetSubject()->property("gender"), "female");

  QorvaXnatExperimentWidget experimentWidget;
  experimentWidget.SetExperiment(experiment);
  EXPECT_EQ(Edit(experimentWidget, "labelLineEdit")->text(), "S01_MR1"); // no id yet: the label
  EXPECT_EQ(Edit(experimentWidget, "modalityLineEdit")->text(), "MR");
  EXPECT_EQ(Edit(experimentWidget, "dateLineEdit")->text(), "2020-02-03");
  EXPECT_EQ(Label(experimentWidget, "breadcrumbLabel")->text(), "Project:Kidney <b>study</b> > Subject:S01");
}

TEST(XnatInfoWidgets, CreateModeCopiesOnlyTheFilledFields)
{
  zorbXnatExperiment experiment;
  experiment.setProperty("scanner", "Prisma");
  QorvaXnatExperimentWidget widget(QorvaXnatExperimentWidget::CREATE_NEW);
  widget.SetExperiment(&experiment);
  // The fields are read-only here (the create dialog opens them).
  Edit(widget, "scannerLineEdit")->setText("");
  Edit(widget, "labelLineEdit")->setText("S01_MR2");
  Edit(widget, "dateLineEdit")->setText("2021-05-06");
  Edit(widget, "timeLineEdit")->setText("10:11:12");
  EXPECT_EQ(widget.GetExperiment(), &experiment);
  EXPECT_EQ(experiment.property("label"), "S01_MR2");
  EXPECT_EQ(experiment.property("date"), "2021-05-06");
  EXPECT_EQ(experiment.property("time"), "10:11:12");
  EXPECT_EQ(experiment.property("scanner"), "Prisma");
  EXPECT_EQ(experiment.property("xsiType"), "xnat:experimentData");
}

TEST(XnatCreateObjectDialog, RefusesWithoutIdentifierOrTypeAndKeepsTheObjectForTheCaller)
{
  const struct
  {
    QorvaXnatCreateObjectDialog::SpecificType type;
    const char * label;
    const char * xsiType;
    const char * warning; // empty: accepted
  } table[] = {
    { QorvaXnatCreateObjectDialog::NEW_SUBJECT, "", "", "Please fill in an ID to create a new subject!" },
    { QorvaXnatCreateObjectDialog::NEW_SUBJECT, "S04", "", "" },
    { QorvaXnatCreateObjectDialog::NEW_EXPERIMENT, "", "xnat:mrSessionData",
      "Please fill in an ID to create a new experiment!" },
    { QorvaXnatCreateObjectDialog::NEW_EXPERIMENT, "S01_MR2", "", "Please fill in an XSI Type to create a new experiment!" },
    { QorvaXnatCreateObjectDialog::NEW_EXPERIMENT, "S01_MR2", "xnat:experimentData",
      "Please fill in an XSI Type to create a new experiment!" },
    { QorvaXnatCreateObjectDialog::NEW_EXPERIMENT, "S01_MR2", "xnat:mrSessionData", "" },
  };
  for (const auto & row : table)
  {
    DialogRecorder dialogs;
    std::unique_ptr<zorbXnatObject> created;
    {
      QorvaXnatCreateObjectDialog dialog(row.type);
      created.reset(dialog.GetXnatObject());
      for (QLineEdit * edit : dialog.findChildren<QLineEdit *>())
      {
        EXPECT_FALSE(edit->isReadOnly()) << edit->objectName().toStdString();
      }
      Type(dialog, "labelLineEdit", row.label);
      if (row.type == QorvaXnatCreateObjectDialog::NEW_EXPERIMENT)
      {
        Type(dialog, "modalityLineEdit", row.xsiType);
      }
      dialog.setResult(-1);
      auto * create = dialog.findChild<QPushButton *>();
      ASSERT_TRUE(create);
      EXPECT_EQ(create->text(), "Create");
      create->click();
      if (*row.warning)
      {
        ASSERT_EQ(dialogs.Dialogs().size(), 1) << row.label << " " << row.xsiType;
        EXPECT_EQ(dialogs.Dialogs()[0].text, row.warning);
        EXPECT_EQ(dialogs.Dialogs()[0].title, "");
        EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(dialogs.Dialogs()[0].parent, nullptr);
        EXPECT_EQ(dialog.result(), -1); // still open
      }
      else
      {
        EXPECT_TRUE(dialogs.Dialogs().isEmpty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetXnatObject()->property("label"), row.label);
        if (row.type == QorvaXnatCreateObjectDialog::NEW_EXPERIMENT)
        {
          EXPECT_EQ(dialog.GetXnatObject()->schemaType(), row.xsiType);
        }
      }
    }
    // The dialog is gone; the object stays the caller's.
    EXPECT_EQ(created->parent(), nullptr);
  }

  DialogRecorder dialogs;
  QorvaXnatCreateObjectDialog dialog(QorvaXnatCreateObjectDialog::NEW_SUBJECT);
  std::unique_ptr<zorbXnatObject> created(dialog.GetXnatObject());
  dialog.findChildren<QPushButton *>().at(1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
