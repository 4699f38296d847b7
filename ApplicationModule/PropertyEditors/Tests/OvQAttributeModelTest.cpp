/*
 * Checks OvQAttributeModel against live objects: a test adds rows from lists of object and
 * attribute pairs, then looks at them both through the row items and through Qt model indexes.
 * Writes pass through the model into the objects, so results are read back from the widgets as
 * well as from the rows. Every model is built on the fixture's mCategories, which also supplies
 * the display order used when category rows are sorted. Rows refer to the objects they show, so a
 * model must go first: widgets are declared before it, and objects made with create() are
 * destroyed after the inner scope that holds it.
 */
#include "PropertyEditors/OvQAttributeModel.h"

#include "OvAttributeModelTestSupport.h"

#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvAssert.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvProxyAttribute.h"

#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvObjectTesting::OvTestWidget;
using Testing::OvAttributeModelTest;
using Testing::OvTestDerivedWidget;

// One row can stand for the same attribute of several objects. Its value is defined only while all
// of them agree, and a row with a single pair is the plain case to compare with.
TEST_F(OvAttributeModelTest, ValuesAcrossObjectsAreCommonOrUndefined)
{
  OvTestWidget first, second;
  first.setCount(4);
  second.setCount(4);
  const auto* count = widgetAttribute("Count");
  OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
  OvFieldItem* one = model.addItem("Count", {{&first, count}}, nullptr);
  OvFieldItem* both = model.addItem("Count", {{&first, count}, {&second, count}}, nullptr);
  EXPECT_EQ(one->getValue().getValue<int>(), 4);
  EXPECT_FALSE(both->isValueUndefined());
  EXPECT_EQ(both->getValue().getValue<int>(), 4);

  // The change is made on the widget, not through the model, and the row still notices it: 9 or 4
  // is never remembered, the objects are asked again. With 4 and 7 there is no common value.
  second.setCount(7);
  EXPECT_TRUE(both->isValueUndefined());
  // An undefined value keeps the attribute's type and reads as 0 for an int. It looks just like a
  // real 0, so a caller must ask isValueUndefined() to tell them apart.
  const OvField undefined = both->getValue();
  ASSERT_TRUE(undefined.isOfType<int>());
  EXPECT_EQ(undefined.getValue<int>(), 0);
  // The single values stay available when the common one is undefined. They come in the order of
  // the pairs given to addItem, so values[1] is the 7 of the second widget.
  std::vector<OvField> values;
  both->getValues(values);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1].getValue<int>(), 7);

  // Writes reach every object; a vector of values gives each its own.
  ASSERT_TRUE(both->setValue(OvField(int(9))));
  EXPECT_EQ(first.getCount(), 9);
  EXPECT_EQ(second.getCount(), 9);
  ASSERT_TRUE(both->setValues({OvField(int(1)), OvField(int(2))}));
  EXPECT_EQ(first.getCount(), 1);
  EXPECT_EQ(second.getCount(), 2);
}

// For attributes that hold objects, disagreement reads as a null object of a valid kind, and it
// also takes away the placeholder child that lets a row be expanded.
TEST_F(OvAttributeModelTest, ObjectValuesThatDifferGiveANullObject)
{
  OvDynamicObject* a = OvDynamicObject::create();
  OvDynamicObject* b = OvDynamicObject::create();
  OvDynamicObject* targetA = OvDynamicObject::create();
  OvDynamicObject* targetB = OvDynamicObject::create();
  ASSERT_TRUE(a->addAttribute(false, "Target", OvField(static_cast<OvFoundation::OvObject*>(targetA)), false, false));
  ASSERT_TRUE(b->addAttribute(false, "Target", OvField(static_cast<OvFoundation::OvObject*>(targetB)), false, false));
  {
    OvQAttributeModel model(nullptr, true, false, false, false, &mCategories);
    OvFieldItem* item =
        model.addItem("Target", {{a, a->getAttribute("Target")}, {b, b->getAttribute("Target")}}, nullptr);
    EXPECT_TRUE(item->isValueUndefined());
    // Starts as false so that the later check proves toOvObject() set it: null here is a
    // successful conversion, not a failed one.
    bool ok = false;
    EXPECT_EQ(item->getValue().toOvObject(&ok), nullptr);
    EXPECT_TRUE(ok);
    // No common object: nothing to expand.
    EXPECT_FALSE(item->hasFakeChildItem());
    // Through one object the value is targetA, so there is something to expand. The placeholder is
    // there only while the row is closed: opening removes it and closing puts it back.
    OvFieldItem* single = model.addItem("Target", {{a, a->getAttribute("Target")}}, nullptr);
    EXPECT_TRUE(single->hasFakeChildItem());
    single->setOpen(true);
    EXPECT_FALSE(single->hasFakeChildItem());
    single->setOpen(false);
    EXPECT_TRUE(single->hasFakeChildItem());
  }
  // Each of the four objects was created here and is destroyed here, a target separately from the
  // object whose attribute refers to it.
  for (OvDynamicObject* object : {a, b, targetA, targetB})
    object->destroy();
}

TEST_F(OvAttributeModelTest, AnUnexpandableObjectGetsNoPlaceholder)
{
  OvDynamicObject* owner = OvDynamicObject::create();
  OvDynamicObject* target = OvDynamicObject::create();
  ASSERT_TRUE(
      owner->addAttribute(false, "Target", OvField(static_cast<OvFoundation::OvObject*>(target)), false, false));
  // A row with one non-null object would otherwise get a placeholder, as the test before this one
  // shows; the metadata on the attribute is what prevents it. It is set before the row is added,
  // so this says nothing about a change made to an existing row.
  owner->editAttribute("Target")->setMetaData("expandable=false;");
  {
    OvQAttributeModel model(nullptr, true, false, true, false, &mCategories);
    OvFieldItem* item = model.addItem("Target", {{owner, owner->getAttribute("Target")}}, nullptr);
    EXPECT_FALSE(item->hasFakeChildItem());
  }
  owner->destroy();
  target->destroy();
}

// The pairs of a row are written in order and the first refusal ends the write with false. The
// refusing pair comes first here, so the test does not show what happens to objects written before
// a refusal.
TEST_F(OvAttributeModelTest, AWriteStopsAtTheFirstRefusal)
{
  OvTestWidget first, second, third;
  const auto* ready = widgetAttribute("Ready");
  const auto* count = widgetAttribute("Count");
  OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
  // Ready refuses the int 5 while Count would accept it. Both counts staying at 0 therefore proves
  // that the write stopped, not that each object refused it.
  OvFieldItem* item = model.addItem("Mixed", {{&first, ready}, {&second, count}, {&third, count}}, nullptr);
  EXPECT_FALSE(item->setValue(OvField(int(5))));
  EXPECT_EQ(second.getCount(), 0);
  EXPECT_EQ(third.getCount(), 0);
}

// Covers where a category name comes from: the category metadata if given, else the class that
// declares the attribute. An attribute added to a dynamic object goes under that object's class,
// and one added to a component under the component's name.
TEST_F(OvAttributeModelTest, RowsAreFiledInTheirCategories)
{
  OvTestDerivedWidget widget;
  OvDynamicObject* dynamic = OvDynamicObject::create();
  ASSERT_TRUE(dynamic->addAttribute(false, "Free", OvField(int(1)), false, false));
  OvFoundation::OvComponent* component =
      OvFoundation::OvComponent::cast(OvFoundation::OvObject::create(*OvFoundation::OvComponent::msType));
  component->setName("Lights");
  ASSERT_TRUE(component->addAttribute(false, "Power", OvField(int(2)), false, false));
  // Ratio would otherwise be filed with Count under OvTestWidget. A category named by metadata
  // belongs to no class, so its type is null.
  setMetaData(widgetAttribute("Ratio"), "category=Tuning;");
  {
    OvQAttributeModel model(nullptr, false, true, true, false, &mCategories);
    OvFieldItem* root = model.getRootItem();
    OvFieldItem* extra =
        model.addItem("Extra", {{&widget, OvTestDerivedWidget::msType->getAttribute("Extra")}}, nullptr);
    OvFieldItem* count = model.addItem("Count", {{&widget, widgetAttribute("Count")}}, nullptr);
    OvFieldItem* ratio = model.addItem("Ratio", {{&widget, widgetAttribute("Ratio")}}, nullptr);
    OvFieldItem* free = model.addItem("Free", {{dynamic, dynamic->getAttribute("Free")}}, nullptr);
    OvFieldItem* power = model.addItem("Power", {{component, component->getAttribute("Power")}}, nullptr);

    EXPECT_EQ(extra->getCategory()->getName(), "OvTestDerivedWidget");
    EXPECT_EQ(extra->getCategory()->getType(), OvTestDerivedWidget::msType);
    // Count is shown for a derived widget but filed under the base class, because the declaring
    // class decides and not the class of the object.
    EXPECT_EQ(count->getCategory()->getName(), "OvTestWidget");
    EXPECT_EQ(ratio->getCategory()->getName(), "Tuning");
    EXPECT_EQ(ratio->getCategory()->getType(), nullptr);
    EXPECT_EQ(free->getCategory()->getName(), "OvDynamicObject");
    EXPECT_EQ(free->getCategory()->getType(), OvDynamicObject::msType);
    EXPECT_EQ(power->getCategory()->getName(), "Lights");
    // Five rows give five categories: OvTestDerivedWidget, OvTestWidget, Tuning, OvDynamicObject
    // and Lights. The single child of OvTestWidget is Count, which confirms that Ratio went
    // elsewhere.
    EXPECT_EQ(root->countSubCategories(), 5u);
    EXPECT_EQ(root->findSubCategory("OvTestWidget")->countChildren(), 1);

    // Equal orders: classes first, base before derived, then names without letter case.
    mCategories.getCategoryMetadata("Tuning");
    mCategories.getCategoryMetadata("Lights");
    model.sort(0);
    std::vector<std::string> order;
    for (unsigned i = 0; i < root->countSubCategories(); ++i)
      order.push_back(root->getSubCategory(i)->getName());
    // An absent name would give order.size(), here 5, one past the last place; all five names were
    // checked above.
    auto position = [&order](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(position("OvTestWidget"), position("OvTestDerivedWidget"));
    EXPECT_LT(position("OvDynamicObject"), position("Lights"));
    EXPECT_LT(position("OvTestDerivedWidget"), position("Lights"));
    // The three class categories fill places 0 to 2, so Lights and Tuning follow at 3 and 4 by
    // name. Where OvDynamicObject stands among the widget classes is left open.
    EXPECT_EQ(position("Lights"), 3);
    EXPECT_EQ(position("Tuning"), 4);
    // A display order outranks the rule that classes come first: -1 takes Tuning from place 4 to
    // place 0. The new order is checked after another sort(), so keep that call after the metadata
    // change.
    mCategories.getCategoryMetadata("Tuning")->setMetadata("displayorder=-1;");
    model.sort(0);
    EXPECT_EQ(root->getSubCategory(0)->getName(), "Tuning");

    // Top-level rows have no parent index, whether categories or attribute rows.
    const QModelIndex category = model.index(0, 0);
    EXPECT_FALSE(model.parent(category).isValid());
    EXPECT_EQ(model.parent(model.index(0, 0, category)), category);
    // Ratio is the only row of Tuning, which the second sort has put on top, so the index found
    // from the item must equal the one found by position.
    EXPECT_EQ(model.index(ratio), model.index(0, 0, category));
  }
  component->destroy();
  dynamic->destroy();
}

// Category rows show their names as the engine's strings hold them, in the character set the
// conversions use, and sort by those names without letter case.
TEST_F(OvAttributeModelTest, CategoryNamesReadInTheEnginesCharacterSet)
{
  // The default character set outlives this test's objects and affects later conversions, so the
  // former value is kept and put back after the loop.
  const int previous = getDefaultCharSet();
  for (const int charSet : {106, 4}) {
    SCOPED_TRACE(charSet);
    setDefaultCharSet(charSet);
    // The literal is split because a hex escape takes in every hex digit that follows, and the c
    // of "cole" is one. The other two names go on with r and m, which are not hex digits.
    const QString ecole = QString::fromUtf8("\xc3\x89"
                                            "cole");
    const QString ere = QString::fromUtf8("\xc3\xa8re");
    const QString theme = QString::fromUtf8("Th\xc3\xa8me");
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(false, "A", OvField(int(1)), false, false));
    ASSERT_TRUE(object->addAttribute(false, "B", OvField(int(2)), false, false));
    // toOvString() encodes with the default character set, so setDefaultCharSet() must come before
    // these calls in each pass.
    setMetaData(object->getAttribute("A"), "category=" + toOvString(ecole) + ";");
    setMetaData(object->getAttribute("B"), "category=" + toOvString(ere) + ";");
    OvFoundation::OvComponent* component =
        OvFoundation::OvComponent::cast(OvFoundation::OvObject::create(*OvFoundation::OvComponent::msType));
    // This name reaches its category through the component's name and the other two through
    // metadata, so both ways are covered.
    component->setName(toOvString(theme));
    ASSERT_TRUE(component->addAttribute(false, "C", OvField(int(3)), false, false));
    {
      OvQAttributeModel model(nullptr, false, true, true, false, &mCategories);
      model.addItem("A", {{object, object->getAttribute("A")}}, nullptr);
      model.addItem("B", {{object, object->getAttribute("B")}}, nullptr);
      model.addItem("C", {{component, component->getAttribute("C")}}, nullptr);
      model.sort(0);
      QStringList shown;
      for (int i = 0; i < model.rowCount(); ++i)
        shown << model.data(model.index(i, 0)).toString();
      // Without letter case the first letters compare as t (0x74), è (0xE8) and é (0xE9), which
      // gives this order. If case counted, É (0xC9) would come before è and the last two would
      // change places.
      EXPECT_EQ(shown, (QStringList{theme, ere, ecole}));
    }
    component->destroy();
    object->destroy();
  }
  setDefaultCharSet(previous);
}

// The header names the two columns and nothing else; a category row answers with its name and
// the invalid-value text; only the value cell of an attribute row takes a written value, in
// the display, edit or check roles; positions out of range give no index.
TEST_F(OvAttributeModelTest, CellsAnswerOnlyWhereTheyShould)
{
  OvTestWidget widget;
  widget.setCount(4);
  OvQAttributeModel model(nullptr, false, true, true, false, &mCategories);
  model.addItem("Count", {{&widget, widgetAttribute("Count")}}, nullptr);
  EXPECT_EQ(model.columnCount(), 2);
  struct Header
  {
    int section;
    Qt::Orientation orientation;
    int role;
    QVariant expected;
  };
  // The last three entries each leave the answered ones in one respect, by section, orientation or
  // role, and expect an invalid QVariant.
  const Header headers[] = {
      {0, Qt::Horizontal, Qt::DisplayRole, QStringLiteral("Name")},
      {1, Qt::Horizontal, Qt::DisplayRole, QStringLiteral("Value")},
      {2, Qt::Horizontal, Qt::DisplayRole, QVariant()},
      {0, Qt::Vertical, Qt::DisplayRole, QVariant()},
      {1, Qt::Horizontal, Qt::ToolTipRole, QVariant()},
  };
  for (const Header& h : headers)
    EXPECT_EQ(model.headerData(h.section, h.orientation, h.role), h.expected) << h.section << " " << h.role;

  // The only attribute row is Count, so the top level holds one category, OvTestWidget, and Count
  // is row 0 beneath it.
  const QModelIndex category = model.index(0, 0);
  ASSERT_TRUE(category.isValid());
  EXPECT_EQ(category.data().toString(), QStringLiteral("OvTestWidget"));
  EXPECT_EQ(model.flags(category), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  // The value column of the category row is an existing cell with an error text, not an invalid
  // index. Its tool tip is null, so the error text must not leak into that role.
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("#Error: Invalid Value"));
  EXPECT_TRUE(model.index(0, 1).data(Qt::ToolTipRole).toString().isNull());
  EXPECT_TRUE(category.data(Qt::ToolTipRole).toString().isNull());
  // Tries one row past the end, a negative row, and one past the only child of the category.
  EXPECT_FALSE(model.index(1, 0).isValid());
  EXPECT_FALSE(model.index(-1, 0).isValid());
  EXPECT_FALSE(model.index(1, 0, category).isValid());

  const QModelIndex name = model.index(0, 0, category);
  const QModelIndex value = model.index(0, 1, category);
  struct Write
  {
    const char* name;
    QModelIndex index;
    int role;
    bool written;
    int count;
  };
  // The entries run in order on one widget, and count is what the widget must hold after each. The
  // four refusals leave the starting 4, then the accepted writes give 12, 13 and 14, so the order
  // matters.
  const Write writes[] = {
      {"the name cell", name, Qt::EditRole, false, 4},    {"a tool tip", value, Qt::ToolTipRole, false, 4},
      {"no cell", QModelIndex(), Qt::EditRole, false, 4}, {"the category", model.index(0, 1), Qt::EditRole, false, 4},
      {"edited", value, Qt::EditRole, true, 12},          {"displayed", value, Qt::DisplayRole, true, 13},
      {"checked", value, Qt::CheckStateRole, true, 14},
  };
  int next = 12;
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    // Made anew in each pass so that its count starts at zero: an accepted write must signal
    // exactly once and a refused one not at all.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A refused write sends 99, which no entry expects, so a value that slipped through would show
    // in the count. The next number is used up only by accepted writes.
    const QString text = QString::number(w.written ? next++ : 99);
    EXPECT_EQ(model.setData(w.index, text, w.role), w.written);
    EXPECT_EQ(widget.getCount(), w.count);
    EXPECT_EQ(changed.count(), w.written ? 1 : 0);
  }
  EXPECT_EQ(value.data().toString(), QStringLiteral("14"));
}

// With the fourth argument on and the third off, rows gather under one "default" category. With
// both off there are no category rows, and attribute rows stand at the top level.
TEST_F(OvAttributeModelTest, WithoutGroupingRowsGoToDefault)
{
  OvTestWidget widget;
  OvQAttributeModel model(nullptr, false, false, true, false, &mCategories);
  OvFieldItem* count = model.addItem("Count", {{&widget, widgetAttribute("Count")}}, nullptr);
  EXPECT_EQ(count->getCategory()->getName(), "default");
  OvQAttributeModel flat(nullptr, false, false, false, false, &mCategories);
  OvFieldItem* row = flat.addItem("Count", {{&widget, widgetAttribute("Count")}}, nullptr);
  EXPECT_EQ(row->getCategory(), nullptr);
  EXPECT_FALSE(flat.parent(flat.index(0, 0)).isValid());
  // An index carries its row as an OvModelItem pointer. The comparison is between bare addresses,
  // so the cast to that base is needed: a base part may lie at another address than the whole
  // object.
  EXPECT_EQ(flat.index(0, 0).internalPointer(), static_cast<OvModelItem*>(row));
}

TEST_F(OvAttributeModelTest, ContainerElementsShowTheirPositionAndKeepTheirOrder)
{
  OvTestWidget widget;
  widget.mValues = {3.0, 1.0, 2.0};
  const auto* values = widgetAttribute("Values");
  OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
  OvFieldContainerItem* container = model.addContainerItem("Values", &widget, values, nullptr);
  // All three rows get the same name, so the text shown must come from their position. The order
  // of adding decides which value each one reads: 3.0, 1.0, then 2.0.
  for (int i = 0; i < 3; ++i)
    model.addElementItem("element", &widget, values, container);
  // A descending sort would turn the rows round if it reached them. Elements must stay put because
  // a row's position is also the index it reads and writes in mValues.
  model.sort(0, Qt::DescendingOrder);
  const QModelIndex containerIndex = model.index(container);
  ASSERT_EQ(model.rowCount(containerIndex), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const QModelIndex element = model.index(row, 0, containerIndex);
    EXPECT_EQ(model.data(element).toString(), QString::number(row));
    EXPECT_EQ(model.parent(element), containerIndex);
  }
  EXPECT_EQ(container->getFieldItemChild(0)->getValue().getValue<double>(), 3.0);
  // The write goes to the element at the row's own position, the third, and replaces 2.0 in the
  // widget's vector.
  ASSERT_TRUE(container->getFieldItemChild(2)->setValue(OvField(5.5)));
  EXPECT_EQ(widget.mValues[2], 5.5);
  // A parent that is no container row is the caller's mistake: asserted where assertions are
  // on, refused with null elsewhere.
  if (OvFoundation::cOvAssertionsEnabled)
    EXPECT_DEATH(model.addElementItem("element", &widget, values, model.getRootItem()),
                 "the parent is not a container row");
  else
    EXPECT_EQ(model.addElementItem("element", &widget, values, model.getRootItem()), nullptr);
}

TEST_F(OvAttributeModelTest, FlagsFollowTheMetadataAndTheAttribute)
{
  OvTestWidget widget;
  setMetaData(widgetAttribute("Label"), "enabled=false;");
  setMetaData(widgetAttribute("Ratio"), "read_only=true;unit=m;tooltip=The ratio;");
  OvDynamicObject* owner = OvDynamicObject::create();
  // The read_only metadata is set on the proxy itself before it is handed to owner, and nothing
  // here deletes the proxy afterwards.
  auto* proxy = new OvFoundation::OvProxyAttribute(owner, "Link", false);
  proxy->setMetaData("read_only=true;");
  ASSERT_TRUE(owner->addAttribute(proxy));
  {
    OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
    OvFieldItem* label = model.addItem("Label", {{&widget, widgetAttribute("Label")}}, nullptr);
    // Values is placed under the disabled Label row so that rowCount() can be checked: a disabled
    // row reports 0 children even though it has one.
    model.addContainerItem("Values", &widget, widgetAttribute("Values"), label);
    model.addItem("Ratio", {{&widget, widgetAttribute("Ratio")}}, nullptr);
    model.addItem("Ready", {{&widget, widgetAttribute("Ready")}}, nullptr);
    model.addItem("Count", {{&widget, widgetAttribute("Count")}}, nullptr);
    model.addItem("Link", {{owner, owner->getAttribute("Link")}}, nullptr);

    const QModelIndex labelIndex = model.index(0, 0);
    EXPECT_EQ(model.flags(labelIndex), Qt::NoItemFlags);
    EXPECT_EQ(model.rowCount(labelIndex), 0);
    // Without categories or sorting, rows keep the order of adding: Ratio 1, Ready 2, Count 3,
    // Link 4. Ratio is read-only by metadata; Ready is not editable either, though this test gives
    // it no metadata. Link stays editable in spite of the read_only set on its proxy.
    EXPECT_EQ(model.flags(model.index(1, 1)), Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(model.index(2, 1)), Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(model.index(3, 1)), Qt::ItemIsEnabled | Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(model.index(3, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    EXPECT_EQ(model.flags(model.index(4, 1)), Qt::ItemIsEnabled | Qt::ItemIsEditable);

    // The unit from the metadata is added to the shown name in brackets, so "Ratio" with unit m
    // reads "Ratio (m)".
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("Ratio (m)"));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), QStringLiteral("The ratio"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(model.columnCount(), 2);
  }
  owner->destroy();
}

TEST_F(OvAttributeModelTest, EditedTextKeepsTheTypeAndItsCharacters)
{
  OvTestWidget widget;
  OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
  model.addItem("Count", {{&widget, widgetAttribute("Count")}}, nullptr);
  model.addItem("Label", {{&widget, widgetAttribute("Label")}}, nullptr);
  ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("42")));
  EXPECT_EQ(widget.getCount(), 42);
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("42"));
  // One character of three bytes and one of two. The label must hold exactly these five UTF-8
  // bytes, and reading the cell must give the same text back.
  const QString text = QString::fromUtf8("\xe4\xb8\xad\xc3\xa9");
  ASSERT_TRUE(model.setData(model.index(1, 1), text));
  EXPECT_EQ(widget.getLabel(), "\xe4\xb8\xad\xc3\xa9");
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), text);
  EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("1")));
  // Drops the reports gathered so far, so that the first pass below counts only its own. The call
  // inside the loop does the same for the next pass.
  takeReports();

  // A text the attribute's type does not read whole is refused with a report, and the
  // attribute keeps its value: no number is taken from the front of the text.
  for (const char* refused : {"12abc", "4 5", "", "99999999999"}) {
    // The cases are a number with letters after it, two numbers, no text at all, and a number too
    // large for a 32-bit int, whose highest value is 2147483647.
    SCOPED_TRACE(refused);
    EXPECT_FALSE(model.setData(model.index(0, 1), QString::fromUtf8(refused)));
    EXPECT_EQ(widget.getCount(), 42);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("42"));
    EXPECT_EQ(takeReports().size(), 1u);
  }
  // White space around the number does not count as unread text, so this is accepted as 43.
  ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral(" 43\n")));
  EXPECT_EQ(widget.getCount(), 43);
}

TEST_F(OvAttributeModelTest, RemovedRowsAreDestroyedWithTheirRows)
{
  OvTestWidget widget;
  widget.mValues = {1.0, 2.0};
  OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
  OvFieldItem* count = model.addItem("Count", {{&widget, widgetAttribute("Count")}}, nullptr);
  OvFieldContainerItem* container = model.addContainerItem("Values", &widget, widgetAttribute("Values"), nullptr);
  // Elements are children of the container row, so the top level still has three rows: Count,
  // Values and Ratio.
  model.addElementItem("e", &widget, widgetAttribute("Values"), container);
  model.addElementItem("e", &widget, widgetAttribute("Values"), container);
  model.addItem("Ratio", {{&widget, widgetAttribute("Ratio")}}, nullptr);
  ASSERT_EQ(model.rowCount(), 3);
  // Takes out Count and Values, the latter with its two element rows, and Ratio moves up from row
  // 2 to row 0. From here on count and container refer to removed rows and must not be read
  // through.
  EXPECT_TRUE(model.removeRows(0, 2));
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.getRootItem()->getFieldItemChild(0)->getName(), QStringLiteral("Ratio"));
  (void)count;
}

} // namespace
} // namespace OvApplication
