// The road of the workbench's modal dialogs: answered in place of the user while an answerer
// exists, shown for real otherwise.
#include "QorvaMessageBox.h"
#include "orvaDialogRecorder.h"
#include "orvaModalDialogs.h"

#include <QAbstractButton>
#include <QTimer>

#include <gtest/gtest.h>

using tarvic::testing::DialogRecorder;

// One recorder takes three boxes in turn, two from the static functions and one run by exec() on a
// box built here. Only the first has an answer queued for it.
TEST(ModalDialogs, AnAnswererSeesEachBoxFullyBuiltAndItsAnswerIsTheBoxsResult)
{
  QWidget parent;
  DialogRecorder dialogs;
  dialogs.Answer(QMessageBox::Yes);
  // The queued Yes differs from the default No, so the result can only come from the answer.
  EXPECT_EQ(QorvaMessageBox::question(&parent, "Session Timeout Soon", "Renew?", QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No),
            QMessageBox::Yes);
  EXPECT_EQ(QorvaMessageBox::warning(nullptr, "General Error", "what went wrong"), QMessageBox::Ok); // no answer queued
  QorvaMessageBox box(QMessageBox::Information, "Done", "Downloaded.", QMessageBox::Ok | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Cancel);
  // The queue is empty here, so the default button answers: Cancel, although Ok is offered too.
  EXPECT_EQ(box.exec(), QMessageBox::Cancel);
  EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::Cancel)); // pressed as a user would

  ASSERT_EQ(dialogs.Dialogs().size(), 3);
  const DialogRecorder::Seen & question = dialogs.Dialogs()[0];
  EXPECT_EQ(question.className, "QorvaMessageBox");
  EXPECT_EQ(question.title, "Session Timeout Soon");
  EXPECT_EQ(question.text, "Renew?");
  EXPECT_EQ(question.icon, QMessageBox::Question);
  EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(question.defaultButton, QMessageBox::No);
  EXPECT_EQ(question.parent, &parent);
  EXPECT_EQ(dialogs.Dialogs()[1].icon, QMessageBox::Warning);
  EXPECT_EQ(dialogs.Dialogs()[1].parent, nullptr);
  EXPECT_EQ(dialogs.Titles(), (QStringList{ "Session Timeout Soon", "General Error", "Done" }));
}

// The inner answerer runs the dialog it is handed, and that nested exec() must go to the outer
// recorder. Handed back to the inner one, it would recurse without end.
TEST(ModalDialogs, ADialogThatAnAnswererRunsGoesToTheNextOneOutAndWithoutAnyToTheUser)
{
  {
    DialogRecorder outer;
    outer.Answer(QMessageBox::No);
    orva::ModalDialogs::Answerer inner([](QDialog & dialog) { return dialog.exec(); });
    EXPECT_EQ(QorvaMessageBox::question(nullptr, "Nested", "Run by the inner answerer"), QMessageBox::No);
    EXPECT_EQ(inner.Count(), 1);
    EXPECT_EQ(outer.Dialogs().size(), 1);
    // The first question used up the outer recorder's only answer and this one names no default
    // button, so Yes comes back where No did before.
    EXPECT_EQ(QorvaMessageBox::question(nullptr, "Again", "Still the inner one first"), QMessageBox::Yes);
    EXPECT_EQ(inner.Count(), 2);
  }

  // No answerer: the box is shown modally, and a click once it shows ends it.
  QorvaMessageBox box(QMessageBox::Warning, "Session Timeout", "The session timed out.", QMessageBox::Ok);
  // The timer fires only once exec() turns the event loop, so it has to be set before that
  // blocking call.
  QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::Ok)->click(); });
  // Should the click never end the box, this closes it after 20 seconds, so the test fails instead
  // of hanging.
  QTimer::singleShot(20000, &box, &QDialog::reject); // watchdog
  EXPECT_EQ(box.exec(), QMessageBox::Ok);
  EXPECT_FALSE(box.isVisible());
}
