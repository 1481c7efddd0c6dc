/*
 * Presents a property list as a table with keys in column 0 and values in column 1. Reload copies
 * the list's map into m_Rows, so rows can be reached by number while still pointing at the list's
 * own property objects. Reading goes through EditValue and writing through Assign, two chains of
 * type tests that must cover the same kinds. An observer on the list runs ListModified, which
 * decides between refreshing the values and rebuilding the rows.
 */
#include "QorvaPropertyListModel.h"

#include "orvaProperties.h"

#include <itkCommand.h>

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace
{

// Components are clamped because QColor accepts 0 to 1 here: 1.2 becomes 1.0 and -0.1 becomes 0.0.
QColor ToQColor(const orva::Color & color)
{
  return QColor::fromRgbF(qBound(0.0, double(color[0]), 1.0), qBound(0.0, double(color[1]), 1.0),
                          qBound(0.0, double(color[2]), 1.0));
}

/** A swatch of the colour with a dark frame (so that white shows on white). */
QIcon Swatch(const QColor & color)
{
  QPixmap swatch(14, 14);
  swatch.fill(color);
  QPainter painter(&swatch);
  painter.setPen(QColor(60, 60, 60));
  // A one-pixel outline is one pixel larger than the given size, so 13 by 13 fills the 14 by 14
  // pixmap to its edges.
  painter.drawRect(0, 0, 13, 13);
  return QIcon(swatch);
}

// Three significant digits per component: (1, 0.5, 0.33333) gives "1, 0.5, 0.333".
QString ColorText(const orva::Color & color)
{
  return QStringLiteral("%1, %2, %3").arg(color[0], 0, 'g', 3).arg(color[1], 0, 'g', 3).arg(color[2], 0, 'g', 3);
}

/** The value to edit, or an invalid variant for kinds this model does not edit. */
QVariant EditValue(const orva::BaseProperty * property)
{
  if (const auto * p = dynamic_cast<const orva::BoolProperty *>(property))
    return p->GetValue();
  if (const auto * p = dynamic_cast<const orva::IntProperty *>(property))
    return p->GetValue();
  // Widened to double so that the delegate's type switch picks the double spin box for floats too.
  if (const auto * p = dynamic_cast<const orva::FloatProperty *>(property))
    return double(p->GetValue());
  if (const auto * p = dynamic_cast<const orva::DoubleProperty *>(property))
    return p->GetValue();
  if (const auto * p = dynamic_cast<const orva::StringProperty *>(property))
    return QString::fromStdString(p->GetValue());
  if (const auto * p = dynamic_cast<const orva::ColorProperty *>(property))
    return ToQColor(p->GetValue());
  if (const auto * p = dynamic_cast<const orva::EnumerationProperty *>(property))
    return QString::fromStdString(p->GetValueAsString());
  return QVariant();
}

/** Sets the property from an edited value; false when the value does not fit. */
bool Assign(orva::BaseProperty * property, const QVariant & value)
{
  if (auto * p = dynamic_cast<orva::BoolProperty *>(property))
  {
    p->SetValue(value.toBool());
    return true;
  }
  // The numeric branches set the property only after a successful conversion, so text such as
  // "abc" is refused and the old value stays.
  bool ok = false;
  if (auto * p = dynamic_cast<orva::IntProperty *>(property))
  {
    const int number = value.toInt(&ok);
    if (ok)
      p->SetValue(number);
    return ok;
  }
  if (auto * p = dynamic_cast<orva::FloatProperty *>(property))
  {
    const double number = value.toDouble(&ok);
    if (ok)
      p->SetValue(static_cast<float>(number));
    return ok;
  }
  if (auto * p = dynamic_cast<orva::DoubleProperty *>(property))
  {
    const double number = value.toDouble(&ok);
    if (ok)
      p->SetValue(number);
    return ok;
  }
  if (auto * p = dynamic_cast<orva::StringProperty *>(property))
  {
    p->SetValue(value.toString().toStdString());
    return true;
  }
  if (auto * p = dynamic_cast<orva::ColorProperty *>(property))
  {
    const QColor color = value.value<QColor>();
    if (!color.isValid())
      return false;
    p->SetValue(orva::ColorProperty::MakeColor(float(color.redF()), float(color.greenF()), float(color.blueF())));
    return true;
  }
  if (auto * p = dynamic_cast<orva::EnumerationProperty *>(property))
  {
    // The entry is set by name, and the property's own answer tells whether the edit took effect.
    return p->SetValue(value.toString().toStdString());
  }
  return false;
}

} // namespace

QorvaPropertyListModel::QorvaPropertyListModel(QObject * parent)
  : QAbstractTableModel(parent)
{
}

// The observer's command holds a plain pointer to this model, so it must be removed before the
// model goes.
QorvaPropertyListModel::~QorvaPropertyListModel()
{
  this->SetPropertyList(nullptr);
}

void QorvaPropertyListModel::SetPropertyList(orva::PropertyList * list)
{
  if (list == m_List.GetPointer())
  {
    return;
  }
  // The tag was issued by the old list, so it is used up before m_List changes.
  if (m_List)
  {
    m_List->RemoveObserver(m_ObserverTag);
  }
  m_List = list;
  if (m_List)
  {
    auto command = itk::SimpleMemberCommand<QorvaPropertyListModel>::New();
    command->SetCallbackFunction(this, &QorvaPropertyListModel::ListModified);
    m_ObserverTag = m_List->AddObserver(itk::ModifiedEvent(), command);
  }
  this->Reload();
}

void QorvaPropertyListModel::Reload()
{
  // The rows change only between the begin and end calls; views drop their selection and indexes
  // on a reset.
  beginResetModel();
  m_Rows.clear();
  if (m_List)
  {
    for (const auto & entry : *m_List->GetMap())
    {
      m_Rows.emplace_back(entry.first, entry.second);
    }
  }
  endResetModel();
}

void QorvaPropertyListModel::ListModified()
{
  // Same keys with the same objects: only values changed.
  const orva::PropertyList::PropertyMap & map = *m_List->GetMap();
  // Comparing sizes first also keeps the row iterator in range. With three rows, a changed value
  // leaves keys and pointers equal and refreshes column 1; a replaced property object differs by
  // pointer and reloads everything.
  bool sameRows = map.size() == m_Rows.size();
  auto row = m_Rows.begin();
  for (auto it = map.begin(); sameRows && it != map.end(); ++it, ++row)
  {
    sameRows = it->first == row->first && it->second == row->second;
  }
  if (!sameRows)
  {
    this->Reload();
  }
  else if (!m_Rows.empty())
  {
    // This keeps the selection, which a reset would lose. An empty table is left out because its
    // last row would be -1.
    emit dataChanged(index(0, 1), index(int(m_Rows.size()) - 1, 1));
  }
}

orva::BaseProperty * QorvaPropertyListModel::GetProperty(int row) const
{
  // An invalid index has row -1 and so gives null, which data, flags and setData rely on for their
  // checks.
  return row >= 0 && row < int(m_Rows.size()) ? m_Rows[std::size_t(row)].second.GetPointer() : nullptr;
}

int QorvaPropertyListModel::rowCount(const QModelIndex & parent) const
{
  // The cells of a table have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : int(m_Rows.size());
}

int QorvaPropertyListModel::columnCount(const QModelIndex & parent) const
{
  return parent.isValid() ? 0 : 2;
}

QVariant QorvaPropertyListModel::data(const QModelIndex & index, int role) const
{
  const orva::BaseProperty * property = this->GetProperty(index.row());
  if (property == nullptr)
  {
    return QVariant();
  }
  if (index.column() == 0)
  {
    return role == Qt::DisplayRole || role == Qt::ToolTipRole
             ? QString::fromStdString(m_Rows[std::size_t(index.row())].first)
             : QVariant();
  }
  const auto * boolean = dynamic_cast<const orva::BoolProperty *>(property);
  const auto * color = dynamic_cast<const orva::ColorProperty *>(property);
  switch (role)
  {
    case Qt::DisplayRole:
      // A bool shows as a check box through CheckStateRole, so its text stays empty.
      if (boolean != nullptr)
        return QVariant();
      if (color != nullptr)
        return ColorText(color->GetValue());
      return QString::fromStdString(property->GetValueAsString());
    case Qt::EditRole:
      return EditValue(property);
    case Qt::CheckStateRole:
      return boolean != nullptr ? QVariant(boolean->GetValue() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::DecorationRole:
      return color != nullptr ? QVariant(Swatch(ToQColor(color->GetValue()))) : QVariant();
    // A valid answer to this role is what makes the delegate open a combo box; other kinds must
    // return an invalid variant.
    case EnumerationNamesRole:
      if (const auto * enumeration = dynamic_cast<const orva::EnumerationProperty *>(property))
      {
        QStringList names;
        for (const auto & entry : enumeration->GetEnumIds())
        {
          names << QString::fromStdString(entry.second);
        }
        return names;
      }
      return QVariant();
    default:
      return QVariant();
  }
}

QVariant QorvaPropertyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
  {
    return QVariant();
  }
  return section == 0 ? QStringLiteral("Property") : section == 1 ? QStringLiteral("Value") : QVariant();
}

Qt::ItemFlags QorvaPropertyListModel::flags(const QModelIndex & index) const
{
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  const orva::BaseProperty * property = this->GetProperty(index.row());
  if (index.column() != 1 || property == nullptr)
  {
    return flags;
  }
  // Bools are toggled in place and are not marked editable, so no editor opens over the check box.
  if (dynamic_cast<const orva::BoolProperty *>(property) != nullptr)
  {
    return flags | Qt::ItemIsUserCheckable;
  }
  // Asking EditValue keeps the flag in step with data: a kind without an edit value is shown but
  // read-only.
  return EditValue(property).isValid() ? flags | Qt::ItemIsEditable : flags;
}

// Writes into the property object that the list itself holds, so an accepted edit needs no further
// step to reach the list.
bool QorvaPropertyListModel::setData(const QModelIndex & index, const QVariant & value, int role)
{
  orva::BaseProperty * property = this->GetProperty(index.row());
  if (index.column() != 1 || property == nullptr || (role != Qt::EditRole && role != Qt::CheckStateRole))
  {
    return false;
  }
  QVariant given = value;
  if (role == Qt::CheckStateRole)
  {
    if (dynamic_cast<orva::BoolProperty *>(property) == nullptr)
      return false;
    // Check states arrive as numbers: Qt::Checked (2) becomes true, 0 and 1 become false.
    given = value.toInt() == Qt::Checked;
  }
  if (!Assign(property, given))
  {
    return false;
  }
  // Sent by the model itself, so the cell is redrawn without waiting for an event from the list.
  emit dataChanged(index, index);
  return true;
}
