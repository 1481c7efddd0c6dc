/*
 * Runs the dialog that creates a new XNAT subject or experiment. The constructor makes an object
 * of the asked type and shows it in the matching info widget, in that widget's CREATE_NEW mode. A
 * click on "Create" checks the raw text of the fields, has the widget write them into the object,
 * tests the mandatory properties and last asks the optional m_LabelCheck; when all pass, the
 * dialog accepts and GetXnatObject() gives the filled object. m_Checking and m_ClosedWhileChecking
 * link OnAcceptClicked() with done(), so that closing during the label check is noticed.
 */
#include "QorvaXnatCreateObjectDialog.h"

#include "QorvaXnatExperimentWidget.h"
#include "QorvaXnatSubjectWidget.h"

#include "QorvaMessageBox.h"
#include "orvaModalDialogs.h"
#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatSubject.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <QVBoxLayout>

namespace
{
void Warn(const QString & text)
{
  // The messages can quote what the user typed, so the box takes them as plain text, not as
  // markup.
  QorvaMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

enum class Kind
{
  Date,
  Time,
  Number
};

/** Whether a filled field holds a value of its kind: a date as YYYY-MM-DD, a time as hh:mm:ss (or
 *  hh:mm), a number as digits with an optional decimal fraction. */
bool IsValid(const QString & text, Kind kind)
{
  switch (kind)
  {
    case Kind::Date:
      // The pattern fixes digits and separators, then the parser refuses impossible days:
      // "2023-02-30" fits the pattern but is not in the calendar.
      return QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(text).hasMatch() &&
             QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
    case Kind::Time:
      // The length tells the two forms apart once the pattern has matched: "09:30" has 5
      // characters and is parsed as HH:mm, "09:30:15" as HH:mm:ss. "24:00" fits the pattern but
      // fails the parser.
      return QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}(:\\d{2})?$")).match(text).hasMatch() &&
             QTime::fromString(text, text.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss")).isValid();
    case Kind::Number:
      // "72" and "72.5" pass; "-3", ".5", "72,5" and "72 kg" do not.
      return QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)?$")).match(text).hasMatch();
  }
  return false;
}

/** One line for each filled field of the form whose value is not of its kind; empty when all are. */
QString FormatProblems(const QWidget & form)
{
  // One table serves both forms, keyed by the object names of their line edits. A field that the
  // form at hand lacks is not found, counts as empty and is skipped, so renaming a line edit in a
  // form would silently end its check.
  const struct
  {
    const char * field;
    const char * name;
    Kind kind;
  } fields[] = {
    { "birthdateLineEdit", "birthdate", Kind::Date }, { "heightLineEdit", "height", Kind::Number },
    { "weightLineEdit", "weight", Kind::Number },     { "dateLineEdit", "date", Kind::Date },
    { "timeLineEdit", "time", Kind::Time },
  };
  QStringList problems;
  for (const auto & entry : fields)
  {
    const auto * edit = form.findChild<QLineEdit *>(QString::fromLatin1(entry.field));
    const QString text = edit ? edit->text() : QString();
    if (text.isEmpty() || IsValid(text, entry.kind))
    {
      continue;
    }
    const QString name = QString::fromLatin1(entry.name);
    switch (entry.kind)
    {
      case Kind::Date:
        problems << QObject::tr("The %1 \"%2\" is not a date: please write it as YYYY-MM-DD.").arg(name, text);
        break;
      case Kind::Time:
        problems << QObject::tr("The %1 \"%2\" is not a time: please write it as hh:mm:ss.").arg(name, text);
        break;
      case Kind::Number:
        problems << QObject::tr("The %1 \"%2\" is not a number.").arg(name, text);
        break;
    }
  }
  return problems.join(QLatin1Char('\n'));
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

  // The info widgets also serve to show existing objects; here each of their line edits has to
  // take input.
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
    // rowCount() is already the first free row, so the extra 1 leaves an empty row between fields
    // and buttons: with rows 0 to 7 the buttons go into row 9.
    grid->addLayout(buttons, grid->rowCount() + 1, 1);
  }
  auto * layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_InfoWidget);
}

QorvaXnatCreateObjectDialog::~QorvaXnatCreateObjectDialog()
{
  // Deleting a child widget also takes it out of the dialog's children, so Qt's own cleanup does
  // not meet it again.
  delete m_InfoWidget;
}

zorbXnatObject * QorvaXnatCreateObjectDialog::GetXnatObject()
{
  return m_NewXnatObject;
}

int QorvaXnatCreateObjectDialog::exec()
{
  // The qualified QDialog::exec() runs the base loop; a plain exec() in the lambda would call this
  // override again.
  return orva::ModalDialogs::Exec(*this, [this] { return QDialog::exec(); });
}

void QorvaXnatCreateObjectDialog::OnAcceptClicked()
{
  // Values the server would take as they are but that are no dates or numbers are refused before
  // anything is sent, and before the form is read into the object.
  const QString problems = FormatProblems(*m_InfoWidget);
  if (!problems.isEmpty())
  {
    Warn(problems);
    return;
  }
  const zorbXnatObject * object = nullptr;
  if (m_SpecificType == NEW_SUBJECT)
  {
    // GetSubject() writes the form into the object, so the label has to be read after it. The cast
    // holds because the constructor chose the widget by the same m_SpecificType.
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
    // The object was constructed with the generic XSI_EXPERIMENT, so that type counts as no
    // choice, just like an empty one.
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
    // done() has already closed the dialog with its own result; going on to accept() would turn
    // that into an acceptance.
    if (m_ClosedWhileChecking)
    {
      return;
    }
    // An empty answer from the check means that the label can be used; otherwise the answer is the
    // message to show, and the dialog stays open for a correction.
    if (!problem.isEmpty())
    {
      Warn(problem);
      return;
    }
  }
  accept();
}

// QDialog leads accept(), reject() and the window's close button here, so this one place sees a
// close during the label check. The flag is only ever raised here; OnAcceptClicked() lowers it
// before the next check.
void QorvaXnatCreateObjectDialog::done(int result)
{
  m_ClosedWhileChecking = m_ClosedWhileChecking || m_Checking;
  QDialog::done(result);
}

void QorvaXnatCreateObjectDialog::OnCancelClicked()
{
  reject();
}
