#include "sylvObjectBrowserView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sylv
{

const QString ObjectBrowserView::ViewId = QStringLiteral("objectbrowser");

ObjectBrowserView::ObjectBrowserView() = default;

ObjectBrowserView::~ObjectBrowserView() = default;

void ObjectBrowserView::Init(const IViewSite::Pointer & site, const IMemento::Pointer & memento)
{
  QtViewPart::Init(site, memento);
  m_StateMemento = memento;
}

void ObjectBrowserView::CreateViewControls(QWidget * parent)
{
  auto * layout = new QVBoxLayout(parent);
  auto * label = new QLabel(parent);
  label->setText(QStringLiteral("Set the CMake variable SYLVAR_DEBUG_SMARTPOINTER to ON for a useful object browser."));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignTop);
  layout->addWidget(label);
}

void ObjectBrowserView::SaveState(const IMemento::Pointer &) {}

void ObjectBrowserView::SetFocus() {}

} // namespace sylv
