/*
 * Shows an XNAT project in a form and, in CREATE_NEW mode, writes the edited fields back into it.
 * SetProject() keeps the pointer and fills the form; GetProject() stores the fields if the mode
 * asks for it and returns that pointer.
 */
#include "QorvaXnatProjectWidget.h"
#include "ui_QorvaXnatProjectWidgetControls.h"

#include "QorvaXnatInfoFields.h"

#include "zorbXnatProject.h"

QorvaXnatProjectWidget::QorvaXnatProjectWidget(QWidget * parent)
  : QorvaXnatProjectWidget(SHOW_ONLY, parent)
{
}

QorvaXnatProjectWidget::QorvaXnatProjectWidget(Mode mode, QWidget * parent)
  : QWidget(parent)
  , m_Controls(new Ui::QorvaXnatProjectWidgetControls)
  , m_Mode(mode)
{
  Init();
}

QorvaXnatProjectWidget::~QorvaXnatProjectWidget() = default;

void QorvaXnatProjectWidget::Init()
{
  m_Controls->setupUi(this);
  QorvaXnatInfoFields::UsePlainText(this);
  // The ID row is for creating only; SetProject() still fills the hidden field.
  if (m_Mode == SHOW_ONLY)
  {
    m_Controls->idLabel->hide();
    m_Controls->idLineEdit->hide();
    m_Controls->mandatoryLabel->hide();
  }
}

void QorvaXnatProjectWidget::SetProject(zorbXnatProject * project)
{
  m_Project = project;
  QorvaXnatInfoFields::Show(m_Controls->idLineEdit, project, QStringLiteral("ID"));
  QorvaXnatInfoFields::Show(m_Controls->nameLineEdit, project, QStringLiteral("name"));
  QorvaXnatInfoFields::Show(m_Controls->descriptionLineEdit, project, QStringLiteral("description"));
  const QString lastName = project ? project->property(QStringLiteral("pi_lastname")) : QString();
  // Joined as "last name, first name". Without a last name the line stays empty, even if there is
  // a first name; a non-empty one also proves that project is not null.
  m_Controls->piLineEdit->setText(
    lastName.isEmpty() ? QString() : lastName + QStringLiteral(", ") + project->property(QStringLiteral("pi_firstname")));
  m_Controls->piLineEdit->setCursorPosition(0);
}

zorbXnatProject * QorvaXnatProjectWidget::GetProject() const
{
  // The joined "pi" line is not written back; its two properties stay as they are.
  if (m_Mode == CREATE_NEW)
  {
    QorvaXnatInfoFields::Store(m_Controls->idLineEdit, m_Project, QStringLiteral("ID"));
    QorvaXnatInfoFields::Store(m_Controls->nameLineEdit, m_Project, QStringLiteral("name"));
    QorvaXnatInfoFields::Store(m_Controls->descriptionLineEdit, m_Project, QStringLiteral("description"));
  }
  return m_Project;
}
