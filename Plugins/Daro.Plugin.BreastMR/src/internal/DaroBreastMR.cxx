/*
 * Measures the image selected in the data manager when the button is clicked and appends the
 * result to a text box. CreateViewControls must run first, since it fills the controls that the
 * other methods use. Selection changes update the warning and the button, while Measure reads the
 * selection afresh at each click.
 */
#include "DaroBreastMR.h"

#include "DaroLabelVolume.h"
#include "DaroViewTemplate.h"
#include "lumlog.h"
#include "orvaLogBox.h"

#include <itkMacro.h>


const QString DaroBreastMR::ViewId = QStringLiteral("org.orva.views.darobreastmr");

DaroBreastMR::~DaroBreastMR() = default;

void DaroBreastMR::SetFocus()
{
  m_Controls.m_MeasurementBtn->setFocus(Qt::OtherFocusReason);
}

void DaroBreastMR::CreateViewControls(QWidget * parent)
{
  m_Controls.setupUi(parent);
  connect(m_Controls.m_MeasurementBtn, &QPushButton::clicked, this, &DaroBreastMR::Measure);
}

void DaroBreastMR::OnSelectionChanged(sylv::IWorkbenchPart::Pointer, const QList<orva::DataNode::Pointer> & nodes)
{
  DaroViewTemplate::FollowSelection(nodes, m_Controls.labelWarning, m_Controls.m_MeasurementBtn);
}

void DaroBreastMR::Measure()
{
  const orva::DataNode::Pointer node = DaroViewTemplate::ImageToProcess(GetDataManagerSelection());
  // Null when the selection offers no image to process; the click then changes neither log nor
  // box.
  if (node.IsNull())
  {
    return;
  }
  LUM_INFO << DaroViewTemplate::ProcessingText(node);
  const QString name = DaroViewTemplate::NameOf(node);

  DaroLabelVolume volume;
  try
  {
    // The cast is unchecked and relies on ImageToProcess returning only nodes that hold an image.
    volume = DaroLabelVolume::Measure(static_cast<const orva::Image *>(node->GetData()));
  }
  catch (const itk::ExceptionObject & exception)
  {
    const QString text = QStringLiteral("The label volume of '%1' cannot be measured: %2")
                           .arg(name, QString::fromLocal8Bit(exception.GetDescription()));
    LUM_WARN << text;
    DaroViewTemplate::ShowFailure(QStringLiteral("Measurement"), text);
    return;
  }

  // Six significant digits: 1234567 reads "1.23457e+06". A volume of 0 is a result and is appended
  // too.
  orva::InsertAtEndOfLogBox(m_Controls.m_OutputEdit, QStringLiteral("Volume of ") + name + QStringLiteral(": ") +
                                                     QString::number(volume.Volume(), 'g', 6) + QStringLiteral(" (mm^3) \n"));
}
