/*
 * Shows an XNAT experiment in a form or, in CREATE_NEW mode, also takes the user's input for a new
 * one. SetExperiment() keeps the pointer and fills the fields from its properties; GetExperiment()
 * writes the fields back in CREATE_NEW mode and returns the same pointer. Init() adapts the labels
 * to the mode once, at construction.
 */
#include "QorvaXnatExperimentWidget.h"
#include "ui_QorvaXnatExperimentWidgetControls.h"

#include "QorvaXnatInfoFields.h"

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatExperiment.h"

#include <QCompleter>

namespace
{
// SetExperiment() and GetExperiment() share these keys, so a field is read from and written to the
// same property. The type field is the exception and spells out its two keys.
const QString Label = QStringLiteral("label");
const QString Date = QStringLiteral("date");
const QString Time = QStringLiteral("time");
const QString Scanner = QStringLiteral("scanner");

// Suggestions for the completer only: the field still takes other text.
QStringList SessionTypes()
{
  using T = zorbXnatDefaultSchemaTypes;
  return { T::XSI_CR_SESSION,  T::XSI_CT_SESSION,   T::XSI_DX_SESSION,          T::XSI_DX3DCRANIOFACIAL_SESSION,
           T::XSI_ECG_SESSION, T::XSI_EEG_SESSION,  T::XSI_EPS_SESSION,         T::XSI_ES_SESSION,
           T::XSI_ESV_SESSION, T::XSI_GM_SESSION,   T::XSI_GMV_SESSION,         T::XSI_HD_SESSION,
           T::XSI_IO_SESSION,  T::XSI_MEG_SESSION,  T::XSI_MG_SESSION,          T::XSI_MR_SESSION,
           T::XSI_OP_SESSION,  T::XSI_OPT_SESSION,  T::XSI_OTHER_DICOM_SESSION, T::XSI_PET_SESSION,
           T::XSI_RF_SESSION,  T::XSI_RT_SESSION,   T::XSI_SM_SESSION,          T::XSI_US_SESSION,
           T::XSI_XA_SESSION,  T::XSI_XA3D_SESSION, T::XSI_XC_SESSION,          T::XSI_XCV_SESSION };
}
} // namespace

QorvaXnatExperimentWidget::QorvaXnatExperimentWidget(QWidget * parent)
  : QorvaXnatExperimentWidget(SHOW_ONLY, parent)
{
}

QorvaXnatExperimentWidget::QorvaXnatExperimentWidget(Mode mode, QWidget * parent)
  : QWidget(parent)
  , m_Controls(new Ui::QorvaXnatExperimentWidgetControls)
  , m_Mode(mode)
{
  Init();
}

QorvaXnatExperimentWidget::~QorvaXnatExperimentWidget() = default;

void QorvaXnatExperimentWidget::Init()
{
  // setupUi() creates the labels, so it has to run before UsePlainText() looks for them and before
  // a text is changed.
  m_Controls->setupUi(this);
  QorvaXnatInfoFields::UsePlainText(this);
  if (m_Mode == SHOW_ONLY)
  {
    m_Controls->labelLabel->setText(tr("ID:"));
    m_Controls->mandatoryLabel->hide();
    return;
  }
  m_Controls->modalityLabel->setText(tr("Type*:"));
  m_Controls->modalityLineEdit->setPlaceholderText(tr("Start with \"xnat::\""));
  m_Controls->modalityLineEdit->setCompleter(new QCompleter(SessionTypes(), this));
}

// A null experiment empties the fields and the breadcrumb.
void QorvaXnatExperimentWidget::SetExperiment(zorbXnatExperiment * experiment)
{
  m_Experiment = experiment;
  QorvaXnatInfoFields::ShowIdentifier(m_Controls->labelLineEdit, experiment, m_Mode == SHOW_ONLY);
  QorvaXnatInfoFields::Show(m_Controls->dateLineEdit, experiment, Date);
  QorvaXnatInfoFields::Show(m_Controls->timeLineEdit, experiment, Time);
  QorvaXnatInfoFields::Show(m_Controls->scannerLineEdit, experiment, Scanner);
  QorvaXnatInfoFields::Show(m_Controls->modalityLineEdit, experiment, QStringLiteral("modality"));
  // The breadcrumb is built from the object's parents: a subject labelled S01 in a project named
  // Demo gives "Project:Demo > Subject:S01". Without a parent subject it stays empty; without a
  // project only the name is left out.
  const zorbXnatObject * subject = experiment ? experiment->parent() : nullptr;
  const zorbXnatObject * project = subject ? subject->parent() : nullptr;
  m_Controls->breadcrumbLabel->setText(subject ? QStringLiteral("Project:") +
                                                   (project ? project->property(QStringLiteral("name")) : QString()) +
                                                   QStringLiteral(" > Subject:") + subject->property(Label)
                                               : QString());
}

// Although const, this changes the experiment in CREATE_NEW mode, so callers see the typed values
// only after calling it. In SHOW_ONLY mode it just returns the pointer.
zorbXnatExperiment * QorvaXnatExperimentWidget::GetExperiment() const
{
  if (m_Mode == CREATE_NEW)
  {
    QorvaXnatInfoFields::Store(m_Controls->labelLineEdit, m_Experiment, Label);
    QorvaXnatInfoFields::Store(m_Controls->dateLineEdit, m_Experiment, Date);
    QorvaXnatInfoFields::Store(m_Controls->timeLineEdit, m_Experiment, Time);
    QorvaXnatInfoFields::Store(m_Controls->scannerLineEdit, m_Experiment, Scanner);
    // The field shows "modality" but is stored as "xsiType", the property the create dialog tests.
    QorvaXnatInfoFields::Store(m_Controls->modalityLineEdit, m_Experiment, QStringLiteral("xsiType"));
  }
  return m_Experiment;
}
