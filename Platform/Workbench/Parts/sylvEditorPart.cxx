/*
 * Stores the site and input that an editor receives, and routes widget creation to the hook that
 * Qt-based subclasses implement.
 */
#include "sylvEditorPart.h"

namespace sylv
{

EditorPart::EditorPart() = default;

void EditorPart::Init(const IEditorSite::Pointer & site, const IEditorInput::Pointer & input)
{
  SetSite(site);
  m_Input = input;
}

IEditorSite::Pointer EditorPart::GetEditorSite() const
{
  return GetSite().Cast<IEditorSite>();
}

QtEditorPart::QtEditorPart() = default;

void QtEditorPart::CreatePartControl(QWidget * parent)
{
  CreateQtPartControl(parent);
}

} // namespace sylv
