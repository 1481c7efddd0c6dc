/*
 * Connects the foot form's one button to a single log line. Selection changes go to
 * FollowSelection, which works on the label and button, while a click asks for the data manager's
 * selection afresh, so no node is kept between the two. CreateViewControls has to run before
 * anything else uses m_Controls.
 */
#include "DaroMedicalFoot.h"

#include "DaroViewTemplate.h"
#include "lumlog.h"

const QString DaroMedicalFoot::ViewId = QStringLiteral("org.orva.views.daromedicalfoot");

DaroMedicalFoot::~DaroMedicalFoot() = default;

void DaroMedicalFoot::SetFocus()
{
  m_Controls.buttonPerformImageProcessing->setFocus(Qt::OtherFocusReason);
}

void DaroMedicalFoot::CreateViewControls(QWidget * parent)
{
  m_Controls.setupUi(parent);
  connect(m_Controls.buttonPerformImageProcessing, &QPushButton::clicked, this, &DaroMedicalFoot::DoImageProcessing);
}

void DaroMedicalFoot::OnSelectionChanged(sylv::IWorkbenchPart::Pointer, const QList<orva::DataNode::Pointer> & nodes)
{
  DaroViewTemplate::FollowSelection(nodes, m_Controls.labelWarning, m_Controls.buttonPerformImageProcessing);
}

void DaroMedicalFoot::DoImageProcessing()
{
  const orva::DataNode::Pointer node = DaroViewTemplate::ImageToProcess(GetDataManagerSelection());
  // The button can be enabled while there is nothing to process: with a surface first and an image
  // second, the click ends here.
  if (node.IsNull())
  {
    return;
  }
  LUM_INFO << DaroViewTemplate::ProcessingText(node);
}
