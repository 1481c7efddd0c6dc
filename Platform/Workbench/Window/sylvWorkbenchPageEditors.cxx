// The editors of a workbench page: tabs of the editor area, opened on an input, found and closed.
#include "sylvWorkbenchPage.h"

#include "sylvEditorArea.h"
#include "sylvWorkbench.h"
#include "sylvWorkbenchWindow.h"

#include "lumlog.h"

#include <algorithm>

#include <QMainWindow>

namespace sylv
{

namespace
{

/** The handle FindEditors returns: it follows the editor while it is open. */
class EditorReference : public IEditorReference
{
public:
  EditorReference(const QString & id, const IEditorPart::Pointer & part)
    : m_Id(id)
    , m_Part(part)
  {
  }

  QString GetId() const override { return m_Id; }
  QString GetName() const override
  {
    IEditorPart::Pointer part = m_Part.Lock();
    return part ? part->GetPartName() : QString();
  }
  // The argument is not used: a closed editor is not opened again, and null is returned.
  IEditorPart::Pointer GetEditor(bool) const override { return m_Part.Lock(); }
  IEditorInput::Pointer GetEditorInput() const override
  {
    IEditorPart::Pointer part = m_Part.Lock();
    return part ? part->GetEditorInput() : IEditorInput::Pointer();
  }

private:
  QString m_Id;
  // Weak, so a handle kept by a caller does not hold a closed editor alive; name and input then
  // come back empty, while the id is a copy and stays.
  WeakPointer<IEditorPart> m_Part;
};

} // namespace

void WorkbenchPage::OpenDefaultEditor(const IEditorInput::Pointer & input)
{
  IEditorDescriptor::Pointer editor = m_Window->GetWorkbench()->GetEditorRegistry()->GetDefaultEditor();
  if (editor)
  {
    OpenEditor(input, editor->GetId(), false);
  }
}

// An open editor with both the same id and an equal input is reused instead of opening a second
// tab. Null means an unknown id or a part that could not be made or built.
IEditorPart::Pointer WorkbenchPage::OpenEditor(const IEditorInput::Pointer & input, const QString & editorId, bool activate)
{
  const QList<IEditorReference::Pointer> open = FindEditors(input, editorId, MATCH_INPUT | MATCH_ID);
  if (!open.isEmpty())
  {
    IEditorPart::Pointer editor = open.first()->GetEditor(true);
    if (activate)
    {
      Activate(editor);
    }
    return editor;
  }
  IEditorDescriptor::Pointer descriptor = m_Window->GetWorkbench()->GetEditorRegistry()->FindEditor(editorId);
  if (!descriptor)
  {
    LUM_WARN << "There is no editor with the id " << editorId << ".";
    return IEditorPart::Pointer();
  }
  IEditorPart::Pointer part = descriptor->CreateEditor();
  if (!part)
  {
    LUM_WARN << "The editor " << editorId << " could not be made.";
    return IEditorPart::Pointer();
  }
  PartSite::Pointer site(new PartSite(editorId, QString(), descriptor->GetLabel(), IWorkbenchPage::Pointer(this)));
  site->SetPart(part);
  QWidget * container = NewContainer(editorId + QStringLiteral(".container"));
  // Nothing is registered until the part is built, so a failure has only the site and the
  // parentless container to clean up, and no tab or PartOpened appears.
  try
  {
    part->Init(site, input);
    part->CreatePartControl(container);
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR << "The editor " << editorId << " could not be built: " << exception.what();
    site->Dispose();
    delete container;
    return IEditorPart::Pointer();
  }
  const QString title = part->GetPartName().isEmpty() ? descriptor->GetLabel() : part->GetPartName();
  m_EditorArea->AddPart(container, title, part->GetTitleImage(), false);
  // Entered before PartOpened and Activate: listeners can then find the editor, and Activate
  // ignores a part the page does not hold.
  m_Editors.push_back(std::unique_ptr<EditorHolder>(new EditorHolder{ editorId, part, site, container }));
  PartOpened.Send(part);
  if (activate)
  {
    Activate(part);
  }
  return part;
}

QList<IEditorReference::Pointer> WorkbenchPage::FindEditors(const IEditorInput::Pointer & input, const QString & editorId,
                                                            int matchFlags) const
{
  QList<IEditorReference::Pointer> found;
  if (matchFlags == MATCH_NONE)
  {
    return found;
  }
  for (const auto & holder : m_Editors)
  {
    bool matches = true;
    if (matchFlags & MATCH_INPUT)
    {
      IEditorInput::Pointer own = holder->part->GetEditorInput();
      // A null input matches editors that have no input. For two editors of id a on inputs x and
      // y, x with both flags finds one; MATCH_ID alone finds both.
      matches = input ? (own && *input == own.GetPointer()) : !own;
    }
    if (matchFlags & MATCH_ID)
    {
      matches = matches && holder->id == editorId;
    }
    if (matches)
    {
      found << IEditorReference::Pointer(new EditorReference(holder->id, holder->part));
    }
  }
  return found;
}

QList<IEditorReference::Pointer> WorkbenchPage::GetEditorReferences() const
{
  QList<IEditorReference::Pointer> references;
  for (const auto & holder : m_Editors)
  {
    references << IEditorReference::Pointer(new EditorReference(holder->id, holder->part));
  }
  return references;
}

// Goes by the tab in front, not by m_ActivePart, so an editor is still reported while a view has
// the focus. The container test keeps a destroyed container from equalling an empty CurrentPart.
IEditorPart::Pointer WorkbenchPage::GetActiveEditor() const
{
  for (const auto & holder : m_Editors)
  {
    if (holder->container && holder->container == m_EditorArea->CurrentPart())
    {
      return holder->part;
    }
  }
  return IEditorPart::Pointer();
}

bool WorkbenchPage::CloseEditor(const IEditorPart::Pointer & editor, bool)
{
  auto it = std::find_if(m_Editors.begin(), m_Editors.end(),
                         [&editor](const auto & holder) { return holder->part == editor; });
  if (it == m_Editors.end())
  {
    return false;
  }
  // Out of the list before PartClosed is sent, so listeners no longer find it and a nested close
  // returns false. The local pointer keeps the holder alive, since the caller's reference may be
  // to the part inside it.
  std::unique_ptr<EditorHolder> holder = std::move(*it);
  m_Editors.erase(it);
  PartClosed.Send(holder->part);
  if (m_ActivePart.Lock() == holder->part)
  {
    m_ActivePart = IWorkbenchPart::Pointer();
  }
  holder->site->Dispose();
  QPointer<QWidget> container = holder->container;
  if (container)
  {
    m_EditorArea->RemovePart(container);
  }
  holder.reset();
  if (container)
  {
    // Deferred, because a close request from the editor area may have led here and still be
    // running.
    container->deleteLater();
  }
  return true;
}

bool WorkbenchPage::IsEditorAreaVisible() const
{
  // Asked relative to the main window, so a hidden window does not by itself turn the answer to
  // false.
  return m_EditorArea->isVisibleTo(m_MainWindow);
}

} // namespace sylv
