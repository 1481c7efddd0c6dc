/*
 * Static helpers for views whose one action works on a selected image. The same image test decides
 * whether the button is enabled and which node the action gets, and the other functions build its
 * texts and report its failure. No state is kept between calls.
 */
#include "DaroViewTemplate.h"

#include "orvaImage.h"
#include "orvaQtSafeApplication.h"
#include "QorvaMessageBox.h"

#include <QWidget>

namespace
{

bool HoldsImage(const orva::DataNode * node)
{
  // The null check must come first; a node whose data pointer is null also fails, because
  // dynamic_cast of null yields null.
  return node != nullptr && dynamic_cast<const orva::Image *>(node->GetData()) != nullptr;
}

} // namespace

void DaroViewTemplate::FollowSelection(const QList<orva::DataNode::Pointer> & nodes, QWidget * warning,
                                       QWidget * action)
{
  for (const orva::DataNode::Pointer & node : nodes)
  {
    if (HoldsImage(node))
    {
      warning->setVisible(false);
      action->setEnabled(true);
      return;
    }
  }
  warning->setVisible(true);
  action->setEnabled(false);
}

// An enabled button does not promise a node: with a non-image first and an image second,
// FollowSelection enables the action, yet this returns null, so callers must check.
orva::DataNode::Pointer DaroViewTemplate::ImageToProcess(const QList<orva::DataNode::Pointer> & selection)
{
  if (selection.isEmpty())
  {
    return nullptr;
  }
  const orva::DataNode::Pointer node = selection.first();
  if (node.IsNull())
  {
    QorvaMessageBox::information(nullptr, QStringLiteral("Template"),
                             QStringLiteral("Please load and select an image before starting image processing."),
                             QMessageBox::Ok);
    return nullptr;
  }
  return HoldsImage(node) ? node : nullptr;
}

// The node is dereferenced unchecked, so it must not be null.
QString DaroViewTemplate::ProcessingText(const orva::DataNode * node)
{
  QString text = QStringLiteral("Performing image processing for image ");
  std::string name;
  if (node->GetName(name))
  {
    text += QLatin1Char('\'') + QString::fromStdString(name) + QLatin1Char('\'');
  }
  return text + QLatin1Char('.');
}

QString DaroViewTemplate::NameOf(const orva::DataNode * node)
{
  return QString::fromStdString(node->GetName());
}

void DaroViewTemplate::ShowFailure(const QString & title, const QString & text)
{
  if (orva::QtSafeApplication::AreMessageBoxesEnabled())
  {
    QorvaMessageBox::warning(nullptr, title, text);
  }
}
