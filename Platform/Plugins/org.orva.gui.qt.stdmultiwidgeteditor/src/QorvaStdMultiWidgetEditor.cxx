/*
 * Hosts the multi-widget as a workbench editor and forwards render window requests to it. Init
 * settles the input; CreateQtPartControl then builds the widget and connects it to the input's
 * storage. The widget is held in a QPointer, which turns null when Qt deletes it, so the getters
 * test it and return null or an empty map without it. Update requests go through WindowsOf and so
 * reach this editor's windows only.
 */
#include "QorvaStdMultiWidgetEditor.h"

#include "QorvaStdMultiWidget.h"
#include "orvaDataStorageEditorInput.h"
#include "orvaReferenceGeometry.h"

#include <QVBoxLayout>

const QString QorvaStdMultiWidgetEditor::EDITOR_ID = QStringLiteral("org.orva.editors.stdmultiwidget");

QorvaStdMultiWidgetEditor::QorvaStdMultiWidgetEditor() = default;

// If Qt has already deleted the widget along with its parent, the QPointer is null and the delete
// does nothing.
QorvaStdMultiWidgetEditor::~QorvaStdMultiWidgetEditor()
{
  // The workbench may keep the controls a little longer; the windows must not outlive the part
  // that handed them out.
  delete m_MultiWidget.data();
}

void QorvaStdMultiWidgetEditor::Init(const sylv::IEditorSite::Pointer & site, const sylv::IEditorInput::Pointer & input)
{
  sylv::QtEditorPart::Init(site, input ? input : sylv::IEditorInput::Pointer(new orva::DataStorageEditorInput()));
}

void QorvaStdMultiWidgetEditor::CreateQtPartControl(QWidget * parent)
{
  auto * layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  m_MultiWidget = new QorvaStdMultiWidget(parent);
  layout->addWidget(m_MultiWidget);

  // An input of another type leaves the reference and the storage null; the widget is still built,
  // but no view is initialised.
  const auto * input = dynamic_cast<const orva::DataStorageEditorInput *>(GetEditorInput().GetPointer());
  orva::IDataStorageReference::Pointer reference = input ? input->GetDataStorageReference()
                                                         : orva::IDataStorageReference::Pointer();
  orva::DataStorage::Pointer storage = reference ? reference->GetDataStorage() : orva::DataStorage::Pointer();
  m_MultiWidget->SetDataStorage(storage);
  if (storage)
  {
    orva::BaseGeometry::Pointer geometry = orva::ComputeVisibleReferenceGeometry3D(*storage);
    if (geometry)
    {
      for (QorvaRenderWindow * window : m_MultiWidget->GetRenderWindows())
      {
        window->InitializeView(geometry, true);
      }
    }
  }
}

QorvaStdMultiWidget * QorvaStdMultiWidgetEditor::GetStdMultiWidget() const
{
  return m_MultiWidget;
}

void QorvaStdMultiWidgetEditor::SetFocus()
{
  if (m_MultiWidget && m_MultiWidget->GetActiveRenderWindow())
  {
    m_MultiWidget->GetActiveRenderWindow()->GetDisplayWidget()->setFocus(Qt::OtherFocusReason);
  }
}

orva::IRenderWindow * QorvaStdMultiWidgetEditor::GetActiveRenderWindow() const
{
  return m_MultiWidget ? m_MultiWidget->GetActiveRenderWindow() : nullptr;
}

QMap<QString, orva::IRenderWindow *> QorvaStdMultiWidgetEditor::GetRenderWindows() const
{
  QMap<QString, orva::IRenderWindow *> windows;
  if (m_MultiWidget)
  {
    for (QorvaRenderWindow * window : m_MultiWidget->GetRenderWindows())
    {
      // QMap sorts by key, so callers iterate in the order "3d", "axial", "coronal", "sagittal",
      // whatever order the widget lists its windows in.
      windows.insert(window->objectName(), window);
    }
  }
  return windows;
}

orva::IRenderWindow * QorvaStdMultiWidgetEditor::GetRenderWindow(const QString & name) const
{
  return m_MultiWidget ? m_MultiWidget->GetRenderWindow(name) : nullptr;
}

orva::RenderingManager * QorvaStdMultiWidgetEditor::GetRenderingManager() const
{
  return orva::RenderingManager::GetInstance();
}

QList<orva::IRenderWindow *> QorvaStdMultiWidgetEditor::WindowsOf(orva::RenderingManager::RequestType type) const
{
  QList<orva::IRenderWindow *> windows;
  for (orva::IRenderWindow * window : GetRenderWindows())
  {
    const bool is2D = window->GetMapperId() == orva::IRenderWindow::Standard2D;
    // Except for REQUEST_UPDATE_ALL, both sides of the comparison must agree. A 2D request makes
    // the left side true and takes the windows with is2D true; any other type makes it false and
    // takes the windows that are not 2D.
    if (type == orva::RenderingManager::REQUEST_UPDATE_ALL ||
        (type == orva::RenderingManager::REQUEST_UPDATE_2DWINDOWS) == is2D)
    {
      windows << window;
    }
  }
  return windows;
}

void QorvaStdMultiWidgetEditor::RequestUpdate(orva::RenderingManager::RequestType type)
{
  for (orva::IRenderWindow * window : WindowsOf(type))
  {
    window->RequestUpdate();
  }
}

void QorvaStdMultiWidgetEditor::ForceImmediateUpdate(orva::RenderingManager::RequestType type)
{
  for (orva::IRenderWindow * window : WindowsOf(type))
  {
    window->ForceImmediateUpdate();
  }
}
