// The properties table: a property list's keys in order, the values of each kind edited in place
// (in the property objects themselves, so every holder sees the change), and a table that follows
// its list.
#include "QorvaPropertiesTableEditor.h"
#include "QorvaPropertyListModel.h"
#include "orvaDataNode.h"
#include "orvaProperties.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QImage>
#include <QTableView>

#include <gtest/gtest.h>

namespace
{

// Reads column 0 row by row through the model, so the result has the order the table shows. The
// tests compare whole lists, which catches a missing key, a surplus row and a wrong order alike;
// an empty model gives an empty list.
QStringList Keys(const QAbstractItemModel & model)
{
  QStringList keys;
  for (int row = 0; row < model.rowCount(); ++row)
  {
    keys << model.index(row, 0).data().toString();
  }
  return keys;
}

// Searches the keys anew on each call, because a key added to or removed from the list can shift
// the rows. An unknown key gives -1.
int RowOf(const QAbstractItemModel & model, const QString & key)
{
  return Keys(model).indexOf(key);
}

TEST(PropertiesTableEditor, ShowsTheListInKeyOrderAndEditsEachKind)
{
  auto list = orva::PropertyList::New();
  // The keys go in unsorted ("visible" first, "color" fifth), so the order expected below can only
  // come from sorting, not from insertion.
  list->SetProperty("visible", orva::BoolProperty::New(true));
  list->SetProperty("layer", orva::IntProperty::New(2));
  list->SetProperty("opacity", orva::FloatProperty::New(0.5f));
  list->SetProperty("name", orva::StringProperty::New("<b>femur</b>"));
  list->SetProperty("color", orva::ColorProperty::New(1.0f, 0.0f, 0.0f));
  list->SetProperty("material.interpolation", orva::VtkInterpolationProperty::New());
  list->SetProperty("path", orva::StringProperty::New("/data/femur.vtk"));
  QorvaPropertiesTableEditor editor(nullptr, list);
  QAbstractItemModel & model = *editor.GetTable()->model();
  EXPECT_EQ(Keys(model), (QStringList{ "color", "layer", "material.interpolation", "name", "opacity", "path", "visible" }));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Property");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Value");
  EXPECT_EQ(model.index(RowOf(model, "name"), 1).data().toString(), "<b>femur</b>"); // plain text
  // The edit role carries a QColor for the colour dialog or editor to use, while the display text
  // checked further down lists the components from 0 to 1: red is "1, 0, 0".
  EXPECT_EQ(model.index(RowOf(model, "color"), 1).data(Qt::EditRole).value<QColor>(), QColor(Qt::red));
  // Pixel (7, 7) is the middle of the 14 by 14 icon, clear of a frame that might be drawn around
  // the colour.
  const QImage swatch =
    model.index(RowOf(model, "color"), 1).data(Qt::DecorationRole).value<QIcon>().pixmap(14, 14).toImage();
  EXPECT_EQ(swatch.pixelColor(7, 7), QColor(Qt::red));
  EXPECT_EQ(model.index(RowOf(model, "color"), 1).data().toString(), "1, 0, 0");

  // Finds the row by key and hands back the result of setData, so each call below also checks
  // whether the model accepted or refused the value.
  auto set = [&model](const char * key, const QVariant & value, int role = Qt::EditRole) {
    return model.setData(model.index(RowOf(model, key), 1), value, role);
  };
  // A check box is edited through its check state; the other kinds use the edit role that the
  // lambda takes by default.
  EXPECT_TRUE(set("visible", Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_TRUE(set("layer", 7));
  EXPECT_TRUE(set("opacity", 0.25));
  EXPECT_TRUE(set("name", QStringLiteral("tibia")));
  // Blue 255 of 255 becomes 1.0 in the property, which is what component 2 is compared with below.
  EXPECT_TRUE(set("color", QColor(0, 0, 255)));
  EXPECT_TRUE(set("material.interpolation", QStringLiteral("Phong")));
  EXPECT_FALSE(set("material.interpolation", QStringLiteral("Glossy"))); // no such entry
  // A refused value must leave the property as it was: the layer is read back as 7 and the
  // interpolation as "Phong", both from the accepted edits before.
  EXPECT_FALSE(set("layer", QStringLiteral("seven")));
  int layer = 0;
  list->GetPropertyValue<orva::IntProperty>("layer", layer);
  EXPECT_EQ(layer, 7);
  EXPECT_FALSE(static_cast<orva::BoolProperty *>(list->GetProperty("visible"))->GetValue());
  // 0.25 has an exact binary form, so going from double to float loses nothing and exact
  // comparison holds.
  EXPECT_EQ(static_cast<orva::FloatProperty *>(list->GetProperty("opacity"))->GetValue(), 0.25f);
  EXPECT_EQ(list->GetProperty("name")->GetValueAsString(), "tibia");
  EXPECT_EQ(static_cast<orva::ColorProperty *>(list->GetProperty("color"))->GetValue()[2], 1.0f);
  EXPECT_EQ(list->GetProperty("material.interpolation")->GetValueAsString(), "Phong");

  // Which values can be edited: all of these kinds, not keys, and not other kinds.
  EXPECT_TRUE(model.flags(model.index(RowOf(model, "visible"), 1)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.flags(model.index(RowOf(model, "opacity"), 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(RowOf(model, "opacity"), 0)) & Qt::ItemIsEditable);
  list->SetProperty("LookupTable", orva::LookupTableProperty::New());
  EXPECT_FALSE(model.flags(model.index(RowOf(model, "LookupTable"), 1)) & Qt::ItemIsEditable);
}

// Drives the table's delegate by hand through the steps a view takes: create the editor, fill it
// from the model, write its value back. The results are read from the node, although the table
// only knows the preview list.
TEST(PropertiesTableEditor, TheEditorsWriteThroughToSharedProperties)
{
  auto node = orva::DataNode::New();
  node->SetProperty("material.interpolation", orva::VtkInterpolationProperty::New());
  node->SetFloatProperty("material.specularPower", 10.0f);
  // A second list holding the node's property objects, as the material editor's preview does.
  auto preview = orva::PropertyList::New();
  // Passes on the node's own property object, not a copy; the checks on the node below depend on
  // this sharing.
  preview->SetProperty("material.interpolation", node->GetProperty("material.interpolation"));
  preview->SetProperty("material.specularPower", node->GetProperty("material.specularPower"));
  QorvaPropertiesTableEditor editor;
  editor.SetPropertyList(preview);
  editor.resize(400, 300);
  QTableView * table = editor.GetTable();
  QAbstractItemDelegate * delegate = table->itemDelegate();

  // "material.interpolation" sorts before "material.specularPower", so it has row 0 and the power
  // row 1. Column 1 holds the values.
  const QModelIndex interpolation = table->model()->index(0, 1);
  QWidget * combo = delegate->createEditor(table->viewport(), QStyleOptionViewItem(), interpolation);
  auto * box = qobject_cast<QComboBox *>(combo);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->count(), 3);
  delegate->setEditorData(box, interpolation);
  // The freshly made property stands at "Gouraud", so choosing "Flat" next is a real change.
  EXPECT_EQ(box->currentText(), "Gouraud");
  box->setCurrentText("Flat");
  // This is the step that commits the editor's value to the model, and through it to the shared
  // property.
  delegate->setModelData(box, table->model(), interpolation);
  EXPECT_EQ(node->GetProperty("material.interpolation")->GetValueAsString(), "Flat");
  // No view manages this editor, so the test deletes it itself instead of leaving it to its
  // parent, the viewport.
  delete combo;

  const QModelIndex power = table->model()->index(1, 1);
  QWidget * spin = delegate->createEditor(table->viewport(), QStyleOptionViewItem(), power);
  auto * number = qobject_cast<QDoubleSpinBox *>(spin);
  ASSERT_TRUE(number);
  // The spin box rounds to its number of decimals. With Qt's default of two, 33.125 could not be
  // held and the exact comparison below would fail; four keep it whole, and as a float it is exact
  // too.
  EXPECT_EQ(number->decimals(), 4);
  number->setValue(33.125);
  delegate->setModelData(number, table->model(), power);
  float value = 0.0f;
  node->GetFloatProperty("material.specularPower", value);
  EXPECT_EQ(value, 33.125f);
  delete spin;
}

// Changes the list behind the table's back in each way (add, change a value, delete, clear) and
// expects the model to have followed by the next line, without an event loop running.
TEST(PropertiesTableEditor, FollowsItsListAndDetaches)
{
  auto list = orva::PropertyList::New();
  list->SetProperty("b", orva::IntProperty::New(1));
  QorvaPropertiesTableEditor editor(nullptr, list);
  // Taken once and used to the end, also after the list is replaced by null, so the test relies on
  // the editor keeping one model object for its lifetime.
  QAbstractItemModel & model = *editor.GetTable()->model();
  // Added after "b" but sorted before it, so the new row has to go in at the top.
  list->SetProperty("a", orva::IntProperty::New(2));
  EXPECT_EQ(Keys(model), (QStringList{ "a", "b" }));
  // Changes the property object itself; the list is not called. "b" is now in row 1, since "a"
  // took row 0.
  static_cast<orva::IntProperty *>(list->GetProperty("b"))->SetValue(5);
  EXPECT_EQ(model.index(1, 1).data().toString(), "5");
  list->DeleteProperty("a");
  EXPECT_EQ(Keys(model), QStringList{ "b" });
  list->Clear();
  EXPECT_EQ(model.rowCount(), 0);

  // Puts a row back after the clear, so that the zero rows after detaching come from letting go of
  // the list and not from its being empty.
  list->SetProperty("c", orva::IntProperty::New(3));
  editor.SetPropertyList(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(editor.GetPropertyList(), nullptr);
  list->SetProperty("d", orva::IntProperty::New(4)); // no longer followed
  EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
