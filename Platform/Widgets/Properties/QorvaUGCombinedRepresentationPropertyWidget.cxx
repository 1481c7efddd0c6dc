/*
 * Merges a grid representation, a volume mapper and a volume switch into one list of combo items.
 * Show rebuilds that list from the bound properties, and OnActivated decodes the chosen item and
 * writes it back. Both rely on the item data, where one high bit tells a mapper id from a
 * representation id. A watch on each property calls Show on outside changes and clears the raw
 * pointer when the property goes away.
 */
#include "QorvaUGCombinedRepresentationPropertyWidget.h"

#include "orvaPropertyWatch.h"

#include <QSignalBlocker>

namespace
{

// Item data: the entry id, with this bit set for volume renderers.
const unsigned int VolumeItem = 0x10000;

} // namespace

QorvaUGCombinedRepresentationPropertyWidget::QorvaUGCombinedRepresentationPropertyWidget(QWidget * parent)
  : QComboBox(parent)
{
  connect(this, QOverload<int>::of(&QComboBox::activated), this, &QorvaUGCombinedRepresentationPropertyWidget::OnActivated);
  this->Show();
}

QorvaUGCombinedRepresentationPropertyWidget::~QorvaUGCombinedRepresentationPropertyWidget() = default;

std::unique_ptr<orva::PropertyWatch> QorvaUGCombinedRepresentationPropertyWidget::Watch(orva::BaseProperty * property)
{
  if (property == nullptr)
  {
    return nullptr;
  }
  // One removal callback serves all three slots: it clears whichever pointer still equals the
  // removed property, then redraws without it.
  return std::unique_ptr<orva::PropertyWatch>(new orva::PropertyWatch(
    property, [this]() { this->Show(); },
    [this, property]() {
      if (property == m_Representation)
        m_Representation = nullptr;
      if (property == m_Mapper)
        m_Mapper = nullptr;
      if (property == m_Volume)
        m_Volume = nullptr;
      this->Show();
    }));
}

void QorvaUGCombinedRepresentationPropertyWidget::SetProperty(orva::GridRepresentationProperty * representation,
                                                              orva::GridVolumeMapperProperty * mapper,
                                                              orva::BoolProperty * volume)
{
  // The old watches go first, so no callback of a former property can run while the pointers are
  // being replaced.
  for (auto & watch : m_Watches)
  {
    watch.reset();
  }
  m_Representation = representation;
  m_Mapper = mapper;
  m_Volume = volume;
  m_Watches[0] = this->Watch(representation);
  m_Watches[1] = this->Watch(mapper);
  m_Watches[2] = this->Watch(volume);
  this->Show();
}

void QorvaUGCombinedRepresentationPropertyWidget::Show()
{
  const QSignalBlocker blocker(this);
  clear();
  if (m_Representation != nullptr)
  {
    for (const auto & entry : m_Representation->GetEnumIds())
    {
      addItem(QString::fromStdString(entry.second), entry.first);
    }
  }
  const bool volumeItems = m_Mapper != nullptr && m_Volume != nullptr;
  if (volumeItems)
  {
    for (const auto & entry : m_Mapper->GetEnumIds())
    {
      addItem(QStringLiteral("Volume (%1)").arg(QString::fromStdString(entry.second)), entry.first | VolumeItem);
    }
  }
  setEnabled(count() > 0);
  if (volumeItems && m_Volume->GetValue())
  {
    // With mapper id 2 and the switch on, this looks for 0x10002; if no item matches, findData
    // gives -1 and the box shows no current item.
    setCurrentIndex(findData(m_Mapper->GetValueAsId() | VolumeItem));
  }
  else if (m_Representation != nullptr)
  {
    setCurrentIndex(findData(m_Representation->GetValueAsId()));
  }
  else
  {
    setCurrentIndex(-1);
  }
}

void QorvaUGCombinedRepresentationPropertyWidget::OnActivated(int index)
{
  if (index < 0)
  {
    return;
  }
  // The data is read before any edit, since Show clears the items. For example 0x10001 is volume
  // mapper id 1, plain 1 is representation id 1.
  const unsigned int data = itemData(index).toUInt();
  const auto id = static_cast<orva::EnumerationProperty::IdType>(data & ~VolumeItem);
  // Each property changes as one edit of this widget's; the box shows the result afterwards.
  if ((data & VolumeItem) != 0)
  {
    // The mapper is set before the switch, so volume rendering comes on with the chosen mapper
    // already in place.
    m_Watches[1]->Modify([this, id]() { m_Mapper->SetValue(id); });
    m_Watches[2]->Modify([this]() { m_Volume->SetValue(true); });
  }
  else
  {
    m_Watches[0]->Modify([this, id]() { m_Representation->SetValue(id); });
    if (m_Volume != nullptr)
    {
      m_Watches[2]->Modify([this]() { m_Volume->SetValue(false); });
    }
  }
  this->Show();
}
