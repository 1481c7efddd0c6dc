/*
 * Stands in for the user in dialogs run through orva::ModalDialogs. The constructor hands Handle
 * to the answerer, which records what a dialog shows, then takes the next queued answer or falls
 * back to a default. Both Answer overloads feed the same queue, so their order of calls is the
 * order of the dialogs.
 */
#include "orvaDialogRecorder.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>

namespace tarvic::testing
{

namespace
{
int Press(QMessageBox & box, QAbstractButton * button)
{
  // With no such button nothing is clicked, and the box's present result is returned as it stands.
  if (button)
  {
    button->click(); // as a user's click: the box records it and closes with its code
  }
  return box.result();
}
} // namespace

DialogRecorder::DialogRecorder()
  : m_Answerer([this](QDialog & dialog) { return Handle(dialog); })
{
}

DialogRecorder::~DialogRecorder() = default;

void DialogRecorder::Answer(QMessageBox::StandardButton button)
{
  m_Answers.emplace_back([button](QDialog & dialog) {
    auto * box = qobject_cast<QMessageBox *>(&dialog);
    // A queued button that meets another kind of dialog is used up and answers Rejected.
    return box ? Press(*box, box->button(button)) : static_cast<int>(QDialog::Rejected);
  });
}

void DialogRecorder::Answer(std::function<int(QDialog &)> answer)
{
  m_Answers.push_back(std::move(answer));
}

QStringList DialogRecorder::Titles() const
{
  QStringList titles;
  for (const Seen & seen : m_Seen)
  {
    titles << seen.title;
  }
  return titles;
}

int DialogRecorder::Handle(QDialog & dialog)
{
  Seen seen;
  seen.className = QString::fromLatin1(dialog.metaObject()->className());
  seen.title = dialog.windowTitle();
  seen.parent = dialog.parentWidget();
  auto * box = qobject_cast<QMessageBox *>(&dialog);
  if (box)
  {
    seen.text = box->text();
    seen.informativeText = box->informativeText();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
  }
  m_Seen << seen;

  if (!m_Answers.empty())
  {
    // Taken off the queue before it runs, so a dialog opened from within the answer gets the next
    // entry.
    const std::function<int(QDialog &)> answer = std::move(m_Answers.front());
    m_Answers.pop_front();
    return answer(dialog);
  }
  if (box)
  {
    QAbstractButton * button = box->defaultButton();
    if (!button && !box->buttons().isEmpty())
    {
      button = box->buttons().first();
    }
    return Press(*box, button);
  }
  dialog.reject();
  return dialog.result();
}

} // namespace tarvic::testing
