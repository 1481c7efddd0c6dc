#ifndef sylvEditorPart_h
#define sylvEditorPart_h

#include "sylvIEditorPart.h"
#include "sylvWorkbenchPart.h"

namespace sylv
{

/** The base of editors: keeps the site and input given to Init. */
class EditorPart : public WorkbenchPart, public IEditorPart
{
  Q_OBJECT

public:
  sylvObjectMacro(sylv::EditorPart)

    void Init(const IEditorSite::Pointer & site, const IEditorInput::Pointer & input) override;
  IEditorInput::Pointer GetEditorInput() const override { return m_Input; }
  IEditorSite::Pointer GetEditorSite() const override;

protected:
  EditorPart();

  void SetInput(const IEditorInput::Pointer & input) { m_Input = input; }

private:
  IEditorInput::Pointer m_Input;
};

/** An editor built from Qt widgets (CreatePartControl hands the parent to CreateQtPartControl). */
class QtEditorPart : public EditorPart
{
  Q_OBJECT

public:
  sylvObjectMacro(sylv::QtEditorPart)

    void CreatePartControl(QWidget * parent) override;

protected:
  QtEditorPart();

  virtual void CreateQtPartControl(QWidget * parent) = 0;
};

} // namespace sylv

#endif
