#include "QorvaXnatCreateObjectDialog.h"

#include "QorvaXnatExperimentWidget.h"
#include "QorvaXnatSubjectWidget.h"

#include "QorvaMessageBox.h"
#include "orvaModalDialogs.h"
#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatSubject.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
void Warn(const QString & text)
{
  QorvaMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok);
  box.exec();
}
} // namespace

QorvaXnatCreateObjectDialog::QorvaXnatCreateObjectDialog(SpecificType type, QWidget * parent)
  : QDialog(parent)
  , m_SpecificType(type)
{
  if (type == NEW_SUBJECT)
  {
    auto * subject = new zorbXnatSubject(nullptr, zorbXnatDefaultSchemaTypes::XSI_SUBJECT);
    auto * widget = new QorvaXnatSubjectWidget(QorvaXnatSubjectWidget::CREATE_NEW, this);
    widget->SetSubject(subject);
    m_NewXnatObject = subject;
    m_InfoWidget = widget;
  }
  else
  {
    auto * experiment = new zorbXnatExperiment(nullptr, zorbXnatDefaultSchemaTypes::XSI_EXPERIMENT);
    auto * widget = new QorvaXnatExperimentWidget(QorvaXnatExperimentWidget::CREATE_NEW, this);
    widget->SetExperiment(experiment);
    m_NewXnatObject = experiment;
    m_InfoWidget = widget;
  }

  for (QLineEdit * edit : m_InfoWidget->findChildren<QLineEdit *>())
  {
    edit->setReadOnly(false);
  }

  auto * buttons = new QHBoxLayout;
  auto * create = new QPushButton(tr("Create"));
  auto * cancel = new QPushButton(tr("Cancel"));
  create->setDefault(true);
  buttons->addWidget(create);
  buttons->addWidget(cancel);
  connect(create, &QPushButton::clicked, this, &QorvaXnatCreateObjectDialog::OnAcceptClicked);
  connect(cancel, &QPushButton::clicked, this, &QorvaXnatCreateObjectDialog::OnCancelClicked);

  // The buttons go under the form's last field, in its own grid.
  if (auto * grid = m_InfoWidget->findChild<QGridLayout *>(QStringLiteral("gridLayout")))
  {
    grid->addLayout(buttons, grid->rowCount() + 1, 1);
  }
  auto * layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_InfoWidget);
}

QorvaXnatCreateObjectDialog::~QorvaXnatCreateObjectDialog()
{
  delete m_InfoWidget;
}

zorbXnatObject * QorvaXnatCreateObjectDialog::GetXnatObject()
{
  return m_NewXnatObject;
}

int QorvaXnatCreateObjectDialog::exec()
{
  return orva::ModalDialogs::Exec(*this, [this] { return QDialog::exec(); });
}

void QorvaXnatCreateObjectDialog::OnAcceptClicked()
{
  const zorbXnatObject * object = nullptr;
  if (m_SpecificType == NEW_SUBJECT)
  {
    const zorbXnatSubject * subject = static_cast<QorvaXnatSubjectWidget *>(m_InfoWidget)->GetSubject();
    if (subject->property(QStringLiteral("label")).isEmpty())
    {
      Warn(tr("Please fill in an ID to create a new subject!"));
      return;
    }
    object = subject;
  }
  else
  {
    const zorbXnatExperiment * experiment = static_cast<QorvaXnatExperimentWidget *>(m_InfoWidget)->GetExperiment();
    if (experiment->property(QStringLiteral("label")).isEmpty())
    {
      Warn(tr("Please fill in an ID to create a new experiment!"));
      return;
    }
    const QString type = experiment->property(QStringLiteral("xsiType"));
    if (type.isEmpty() || type == zorbXnatDefaultSchemaTypes::XSI_EXPERIMENT)
    {
      Warn(tr("Please fill in an XSI Type to create a new experiment!"));
      return;
    }
    object = experiment;
  }
  if (m_LabelCheck)
  {
    // No second "Create" and no "Cancel" while the check waits; closed meanwhile (the window's
    // close button), the dialog is not accepted after all.
    m_Checking = true;
    m_ClosedWhileChecking = false;
    setEnabled(false);
    const QString problem = m_LabelCheck(object->property(QStringLiteral("label")));
    setEnabled(true);
    m_Checking = false;
    if (m_ClosedWhileChecking)
    {
      return;
    }
    if (!problem.isEmpty())
    {
      Warn(problem);
      return;
    }
  }
  accept();
}

void QorvaXnatCreateObjectDialog::done(int result)
{
  m_ClosedWhileChecking = m_ClosedWhileChecking || m_Checking;
  QDialog::done(result);
}

void QorvaXnatCreateObjectDialog::OnCancelClicked()
{
  reject();
}
