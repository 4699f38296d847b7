#include "PropertyEditors/OvQAttributeEditor.h"

#include "OvAttributeModelTestSupport.h"
#include "OvStyleParametersTestSupport.h"

#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQAttributeModel.h"
#include "PropertyEditors/OvQFontEditor.h"
#include "PropertyEditors/OvQMainFieldEditorWidget.h"
#include "PropertyEditors/OvQUrlEditor.h"

#include "FontPackage/OvFontFormat.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec3.h"

#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace OvApplication {
namespace {

using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvObjectTesting::OvTestWidget;
using Testing::OvAttributeModelTest;
using Testing::OvTestDerivedWidget;

class OvAttributeEditorTest : public OvAttributeModelTest
{
protected:
  void SetUp() override
  {
    OvAttributeModelTest::SetUp();
    mEditor.reset(new OvQAttributeEditor());
    mEditor->resize(500, 400);
  }
  void TearDown() override
  {
    mEditor.reset();
    OvAttributeModelTest::TearDown();
  }

  // The names of the top-level attribute rows.
  std::set<std::string> getRowNames() const
  {
    std::set<std::string> names;
    OvFieldItem* root = mEditor->getModel()->getRootItem();
    for (int i = 0; i < root->countFieldItemChildren(); ++i)
      names.insert(root->getFieldItemChild(i)->getName().toStdString());
    for (unsigned c = 0; c < root->countSubCategories(); ++c)
      for (int i = 0; i < root->getSubCategory(c)->countChildren(); ++i)
        if (OvFieldItem* row = dynamic_cast<OvFieldItem*>(root->getSubCategory(c)->getChild(i)))
          names.insert(row->getName().toStdString());
    return names;
  }

  // Opens the editor of the first row's value cell, as a click on it does: the main field
  // editor widget that then holds the cell's editor, or null.
  OvQMainFieldEditorWidget* openFirstValueCell()
  {
    const QModelIndex cell = mEditor->getModel()->index(0, 1);
    mEditor->setCurrentIndex(cell);
    mEditor->edit(cell);
    QApplication::processEvents();
    return mEditor->findChild<OvQMainFieldEditorWidget*>();
  }

  static OvDynamicObject* createDynamic(int value)
  {
    OvDynamicObject* object = OvDynamicObject::create();
    object->addAttribute(true, "Size", OvField(value), false, false);
    object->addAttribute(true, "Title", OvField(std::string("t")), false, false);
    return object;
  }

  std::unique_ptr<OvQAttributeEditor> mEditor;
};

// A text typed into a value cell is read as the attribute's type. A dynamic attribute whose type
// does not read it takes it as text and becomes a text attribute, with no report: the edit
// succeeded. A class attribute refuses it, reported once with the type's refusal, and keeps its
// value.
TEST_F(OvAttributeEditorTest, ATextItsTypeDoesNotReadIsReportedOnlyWhenRefused)
{
  struct Case
  {
    const char* name;
    bool dynamic; // the "Size" attribute of a dynamic object, else the class attribute "Count"
    OvField before;
    const char* text;
    bool taken;
    OvField after;
    std::vector<std::string> reports;
  };
  const std::string refusal =
      "OvField::fromString => The text \"12abc\" holds no whole value of \"OvInt32Field\"; the field keeps its value.";
  const std::vector<Case> cases = {
      {"a dynamic whole number read", true, OvField(4), "42", true, OvField(42), {}},
      {"a dynamic whole number given a text", true, OvField(4), "12abc", true, OvField(std::string("12abc")), {}},
      {"a dynamic decimal number given a text", true, OvField(2.5), "fast", true, OvField(std::string("fast")), {}},
      {"a dynamic truth value given a text", true, OvField(true), "maybe", true, OvField(std::string("maybe")), {}},
      {"a dynamic whole number given nothing", true, OvField(4), "", true, OvField(std::string()), {}},
      {"a class whole number read", false, OvField(4), "7", true, OvField(7), {}},
      {"a class whole number given a text", false, OvField(4), "12abc", false, OvField(4), {refusal}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvTestWidget widget;
    widget.setCount(c.before.getValue<int>());
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "Size", c.before, false, false));
    if (c.dynamic)
      mEditor->editObject(object);
    else
      mEditor->editObject(&widget, {{"", "Count"}});
    OvQAttributeModel* model = mEditor->getModel();
    QModelIndex cell;
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, 0).data().toString() == QLatin1String(c.dynamic ? "Size" : "Count"))
        cell = model->index(row, 1);
    ASSERT_TRUE(cell.isValid());
    takeReports();

    EXPECT_EQ(model->setData(cell, QString::fromUtf8(c.text)), c.taken);
    const OvField now = c.dynamic ? object->getAttributeValue("Size") : OvField(widget.getCount());
    EXPECT_EQ(now.getRTTIType(), c.after.getRTTIType());
    EXPECT_EQ(now.toString(), c.after.toString());
    EXPECT_EQ(cell.data().toString().toStdString(), c.after.toString());
    EXPECT_EQ(takeReports(), c.reports);
    mEditor->editObject(nullptr);
    object->destroy();
  }
}

TEST_F(OvAttributeEditorTest, SeveralObjectsShowWhatTheyShare)
{
  OvTestWidget base;
  OvTestDerivedWidget derived;
  base.mValues = {1.0};
  mEditor->editObject(&derived);
  std::set<std::string> single = getRowNames();
  EXPECT_TRUE(single.count("Extra"));
  EXPECT_TRUE(single.count("Values"));
  EXPECT_FALSE(single.count("Secret")) << "write-only";

  mEditor->editObjects({&base, &derived});
  const std::set<std::string> shared = getRowNames();
  EXPECT_TRUE(shared.count("Count"));
  EXPECT_TRUE(shared.count("Label"));
  EXPECT_FALSE(shared.count("Extra"));
  EXPECT_FALSE(shared.count("Values")) << "a container shared by several objects gets no row";
  EXPECT_EQ(mEditor->getEditedObjects().size(), 2u);

  mEditor->editObject(&base, {{"", "Count"}, {"", ".Ratio"}, {"", "Missing"}});
  EXPECT_EQ(getRowNames(), std::set<std::string>{"Count"});
  mEditor->editObject(nullptr);
  EXPECT_TRUE(getRowNames().empty());
  EXPECT_EQ(mEditor->getEditedObject(), nullptr);
}

// Every attribute the objects share gets one row, filed under the class that declares it, with
// its value and with a value cell that takes edits only when the attribute can be written; a
// write-only attribute gets none. Two objects show each shared attribute once, their common
// value, or the type's default where they differ; a container shared by both gets no row.
TEST_F(OvAttributeEditorTest, EveryAttributeShowsWithItsCategoryFlagsAndValue)
{
  OvTestDerivedWidget first;
  OvTestDerivedWidget second;
  for (OvTestDerivedWidget* widget : {&first, &second}) {
    widget->setCount(4);
    widget->setRatio(0.5);
    widget->setLabel("tag");
    widget->mExtra = 9;
    widget->mValues = {1.0, 2.0};
  }
  second.setLabel("other");
  mEditor->setOptions(OvQAttributeEditor::eGroupByDeclaringType | OvQAttributeEditor::eDisplayCategories |
                      OvQAttributeEditor::eAcceptAnyValueType);
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  struct Row
  {
    std::string category;
    bool editable;
    QString value;
  };
  // Name -> (category, editable value cell, value text) of every top-level attribute row.
  auto rows = [this]() {
    std::map<std::string, Row> found;
    OvQAttributeModel* model = mEditor->getModel();
    for (int c = 0; c < model->rowCount(); ++c) {
      const QModelIndex category = model->index(c, 0);
      for (int r = 0; r < model->rowCount(category); ++r) {
        const QModelIndex name = model->index(r, 0, category);
        const QModelIndex value = model->index(r, 1, category);
        found[model->data(name).toString().toStdString()] = {model->data(category).toString().toStdString(),
                                                             model->flags(value).testFlag(Qt::ItemIsEditable),
                                                             model->data(value).toString()};
      }
    }
    return found;
  };
  struct Case
  {
    const char* name;
    const char* category;
    bool editable;
    const char* one;  // the value shown for the first object alone
    const char* both; // shown for both objects; null: no row
  };
  const Case cases[] = {
      {"Count", "OvTestWidget", true, "4", "4"},        {"Ratio", "OvTestWidget", true, "0.5", "0.5"},
      {"Label", "OvTestWidget", true, "tag", ""},       {"Ready", "OvTestWidget", false, "1", "1"},
      {"Extra", "OvTestDerivedWidget", true, "9", "9"}, {"Values", "OvTestWidget", true, "", nullptr},
  };
  for (const bool together : {false, true}) {
    SCOPED_TRACE(together ? "both objects" : "one object");
    if (together)
      mEditor->editObjects({&first, &second});
    else
      mEditor->editObject(&first);
    const std::map<std::string, Row> shown = rows();
    EXPECT_EQ(shown.count("Secret"), 0u);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const auto row = shown.find(c.name);
      if (together && c.both == nullptr) {
        EXPECT_EQ(row, shown.end());
        continue;
      }
      ASSERT_NE(row, shown.end());
      EXPECT_EQ(row->second.category, c.category);
      EXPECT_EQ(row->second.editable, c.editable);
      if (std::string(c.name) != "Values") {
        EXPECT_EQ(row->second.value, QString::fromLatin1(together ? c.both : c.one));
      }
    }
  }
}

// What gets a row: the "display" metadata hides an attribute unless the options ignore it or a
// filter decides; a blacklist leaves out its attributes; new options rebuild with every
// attribute, the same options change nothing.
TEST_F(OvAttributeEditorTest, RowsFollowTheDisplayMetadataFiltersAndOptions)
{
  OvDynamicObject* object = createDynamic(1);
  ASSERT_TRUE(object->addAttribute(true, "Hidden", OvField(int(5)), false, false));
  setMetaData(object->getAttribute("Hidden"), "display=false;");
  const std::set<std::string> all{"Name", "Size", "Title", "Hidden"};
  struct Case
  {
    const char* name;
    QFlags<OvQAttributeEditor::OvOptions> options;
    OvQAttributeEditor::OvAttributeFilter filter;
    OvQAttributeEditor::OvAttributeList blacklist;
    std::set<std::string> shown;
  };
  const Case cases[] = {
      {"display metadata", OvQAttributeEditor::eAcceptAnyValueType, nullptr, {}, {"Name", "Size", "Title"}},
      {"metadata ignored",
       OvQAttributeEditor::eAcceptAnyValueType | OvQAttributeEditor::eIgnoreDisplayMetadata,
       nullptr,
       {},
       all},
      {"a filter taking all",
       OvQAttributeEditor::eAcceptAnyValueType,
       [](const OvFoundation::OvObject*, const OvFoundation::OvAttributeInterface*) { return true; },
       {},
       all},
      {"a filter taking sizes only",
       OvQAttributeEditor::eAcceptAnyValueType | OvQAttributeEditor::eIgnoreDisplayMetadata,
       [](const OvFoundation::OvObject* owner, const OvFoundation::OvAttributeInterface* attribute) {
         return owner->getAttribute("Size") == attribute;
       },
       {},
       {"Size"}},
      {"a blacklist", OvQAttributeEditor::eAcceptAnyValueType, nullptr, {{"", "Title"}, {"", "Name"}}, {"Size"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEditor.reset(new OvQAttributeEditor(nullptr, c.filter));
    mEditor->setOptions(c.options);
    mEditor->editObjectsWithBlacklist({object}, c.blacklist);
    EXPECT_EQ(getRowNames(), c.shown);
  }

  // The same options keep the rows; new options show every attribute again, also after an
  // attribute list.
  mEditor.reset(new OvQAttributeEditor());
  mEditor->setOptions(OvQAttributeEditor::eAcceptAnyValueType);
  mEditor->editObject(object, {{"", "Size"}});
  const OvQAttributeModel* model = mEditor->getModel();
  mEditor->setOptions(OvQAttributeEditor::eAcceptAnyValueType);
  EXPECT_EQ(mEditor->getModel(), model);
  EXPECT_EQ(getRowNames(), std::set<std::string>{"Size"});
  mEditor->setOptions(OvQAttributeEditor::eAcceptAnyValueType | OvQAttributeEditor::eIgnoreDisplayMetadata);
  EXPECT_EQ(getRowNames(), all);
  mEditor.reset();
  object->destroy();
}

// The selection, read and set: a selected attribute row gives its object, attribute and name;
// setting a container's row with categories selects and opens it, and an element position it
// has selects that element; without categories only the row is selected.
TEST_F(OvAttributeEditorTest, SelectionGoesToTheAttributeAndItsElement)
{
  OvTestWidget widget;
  widget.mValues = {1.0, 2.0};
  const OvFoundation::OvAttributeInterface* values = widgetAttribute("Values");
  const OvFoundation::OvAttributeInterface* count = widgetAttribute("Count");
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  struct Case
  {
    bool categories;
    const OvFoundation::OvAttributeInterface* attribute;
    int element;
    const char* selected; // the name column of the selected row
    bool expanded;
  };
  const Case cases[] = {
      {true, values, 1, "1", true},     {true, values, 3, "Values", true},   {true, values, -1, "Values", true},
      {true, count, 0, "Count", false}, {false, values, 1, "Values", false}, {false, count, 0, "Count", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selected) + " " + std::to_string(c.element) +
                 (c.categories ? " with categories" : " without"));
    mEditor->setOptions(c.categories
                            ? OvQAttributeEditor::eGroupByDeclaringType | OvQAttributeEditor::eDisplayCategories
                            : QFlags<OvQAttributeEditor::OvOptions>(OvQAttributeEditor::eGroupByDeclaringType));
    mEditor->editObject(&widget);
    OvFoundation::OvObject* object = &widget;
    OvFoundation::OvAttributeInterface* attribute = nullptr;
    QString name = QStringLiteral("x");
    mEditor->getSelectedAttribute(object, attribute, name);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(attribute, nullptr);
    EXPECT_TRUE(name.isEmpty());

    mEditor->setSelectedAttribute(c.attribute, c.element);
    const QModelIndexList selected = mEditor->selectionModel()->selectedRows(0);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].data().toString(), QLatin1String(c.selected));
    const bool isElement = std::string(c.selected) == "1";
    // The attribute's own row: the element's parent when an element is selected.
    const QModelIndex rowIndex = isElement ? selected[0].parent() : selected[0];
    EXPECT_EQ(mEditor->isExpanded(rowIndex), c.expanded);
    if (!isElement) {
      mEditor->getSelectedAttribute(object, attribute, name);
      EXPECT_EQ(object, &widget);
      EXPECT_EQ(attribute, c.attribute);
      EXPECT_EQ(name, QLatin1String(c.selected));
    }
  }
}

// The element rows of a container shown in the editor follow the container: an element set
// changes its row, an element inserted at a position appends a row so that the rows show the
// elements in order, an element removed takes the last row away.
TEST_F(OvAttributeEditorTest, ElementRowsFollowTheirContainer)
{
  OvTestWidget widget;
  widget.mValues = {0.0, 1.0, 2.0, 3.0, 4.0};
  const OvFoundation::OvAttributeInterface* values = widgetAttribute("Values");
  mEditor->editObject(&widget, {{"", "Values"}});
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  OvQAttributeModel* model = mEditor->getModel();
  const QModelIndex container = model->index(0, 0);
  ASSERT_EQ(container.data().toString(), QStringLiteral("Values"));
  mEditor->expand(container);
  // What the element rows show: "position=value" each.
  auto shown = [model, &container]() {
    QStringList rows;
    for (int i = 0; i < model->rowCount(container); ++i)
      rows << model->index(i, 0, container).data().toString() + QLatin1Char('=') +
                  model->index(i, 1, container).data().toString();
    return rows.join(QLatin1Char(' '));
  };
  ASSERT_EQ(shown(), QStringLiteral("0=0 1=1 2=2 3=3 4=4"));
  struct Step
  {
    const char* name;
    std::function<bool()> change;
    const char* rows;
  };
  const Step steps[] = {
      {"set", [&]() { return values->setValue(&widget, OvField(7.5), 1); }, "0=0 1=7.5 2=2 3=3 4=4"},
      {"inserted at 2", [&]() { return values->addValue(&widget, OvField(9.0), 2); }, "0=0 1=7.5 2=9 3=2 4=3 5=4"},
      {"removed at 0",
       [&]() {
         OvField removed;
         return values->removeValue(&widget, removed, 0, true);
       },
       "0=7.5 1=9 2=2 3=3 4=4"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(step.change());
    QApplication::processEvents();
    EXPECT_EQ(shown(), QLatin1String(step.rows));
  }
}

TEST_F(OvAttributeEditorTest, ComponentsAreShownWhenEveryObjectHasThem)
{
  OvDynamicObject* first = createDynamic(1);
  OvDynamicObject* second = createDynamic(2);
  for (OvDynamicObject* object : {first, second}) {
    OvFoundation::OvComponent* light =
        OvFoundation::OvComponent::cast(OvFoundation::OvObject::create(*OvFoundation::OvComponent::msType));
    light->setName("Light");
    light->addAttribute(true, "Power", OvField(5), false, false);
    ASSERT_TRUE(object->addComponent(light));
  }
  mEditor->editObjects({first, second});
  EXPECT_TRUE(getRowNames().count("Power"));
  // Removing the component from one object rebuilds the rows without it.
  ASSERT_TRUE(second->removeComponentByName("Light", true));
  EXPECT_FALSE(getRowNames().count("Power"));
  EXPECT_TRUE(getRowNames().count("Size"));
  first->destroy();
  second->destroy();
}

TEST_F(OvAttributeEditorTest, DestroyedObjectsLeaveTheEditor)
{
  OvDynamicObject* objects[] = {createDynamic(1), createDynamic(2), createDynamic(3)};
  mEditor->editObjects({objects[0], objects[1], objects[2]}, {{"", "Size"}});
  objects[1]->destroy();
  EXPECT_EQ(mEditor->getEditedObjects(), (std::vector<OvFoundation::OvObject*>{objects[0], objects[2]}));
  EXPECT_EQ(getRowNames(), std::set<std::string>{"Size"});
  objects[0]->destroy();
  objects[2]->destroy();
  EXPECT_TRUE(mEditor->getEditedObjects().empty());
  EXPECT_TRUE(getRowNames().empty());
}

TEST_F(OvAttributeEditorTest, TheEditorFollowsValueChangesAndNewAttributes)
{
  OvDynamicObject* object = createDynamic(1);
  mEditor->editObject(object);
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  QSignalSpy spy(mEditor.get(), &OvQAttributeEditor::editedObjectModified);
  object->setAttributeValue("Size", OvField(7));
  ASSERT_EQ(spy.count(), 1);
  const QModelIndex index = spy.at(0).at(4).value<QModelIndex>();
  EXPECT_EQ(mEditor->getModel()->data(index.sibling(index.row(), 1)).toString(), QStringLiteral("7"));

  ASSERT_TRUE(object->addAttribute(true, "Added", OvField(2.5), false, false));
  EXPECT_TRUE(getRowNames().count("Added"));
  ASSERT_TRUE(object->removeAttribute("Title"));
  EXPECT_FALSE(getRowNames().count("Title"));
  mEditor.reset();
  object->destroy();
}

// The value column holds each value as its cell shows it (the field editor's text, which may
// be longer than the value's text form), at the editor's size and when it is narrowed, also
// after the program changed a value to a longer one.
TEST_F(OvAttributeEditorTest, ValuesReadWholeInTheirColumn)
{
  OvDynamicObject* object = OvDynamicObject::create();
  object->addAttribute(true, "Position", OvField(OvFoundation::OvVec3<double>(1e6, 2e6, 3e6)), false, false);
  object->addAttribute(true, "Tint", OvField(OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1.0f)), false, false);
  object->addAttribute(true, "Size", OvField(1), false, false);
  mEditor->editObject(object);
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  std::vector<std::string> cut;
  auto check = [&](const char* when) {
    QApplication::processEvents();
    const int margins = 2 * (mEditor->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mEditor.get()) + 1);
    std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
      for (int row = 0; row < mEditor->model()->rowCount(parent); ++row) {
        const QModelIndex value = mEditor->model()->index(row, 1, parent);
        if (OvFieldItem* item = dynamic_cast<OvFieldItem*>(mEditor->getModel()->getItem(value))) {
          OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(item);
          const QString text = editor->getText(item);
          const int needed =
              editor->getPixmap(item).width() + 2 + QFontMetrics(mEditor->font()).horizontalAdvance(text);
          if (mEditor->header()->sectionSize(1) < needed + margins)
            cut.push_back(std::string(when) + ": " + text.toStdString());
        }
        visit(mEditor->model()->index(row, 0, parent));
      }
    };
    visit(QModelIndex());
  };
  check("first size");
  mEditor->resize(160, 400);
  check("narrowed");
  object->setAttributeValue("Position", OvField(OvFoundation::OvVec3<double>(123456789.0, 2e6, 3e6)));
  check("changed");
  EXPECT_EQ(std::vector<std::string>(), cut);
  mEditor.reset();
  object->destroy();
}

// Opens the editor of the "Size" value as a click on its cell would: its spin box, null when
// there is no such row or editor.
QSpinBox* openSizeEditor(OvQAttributeEditor& editor)
{
  QModelIndex value;
  for (int row = 0; row < editor.getModel()->rowCount(); ++row)
    if (editor.getModel()->index(row, 0).data().toString() == QStringLiteral("Size"))
      value = editor.getModel()->index(row, 1);
  if (!value.isValid())
    return nullptr;
  editor.setCurrentIndex(value);
  editor.edit(value);
  QApplication::processEvents();
  return editor.findChild<QSpinBox*>();
}

// A value changed by the program while its cell is being edited shows in the open editor, and
// the next keystroke starts from it.
TEST_F(OvAttributeEditorTest, AnOpenEditorShowsAChangeMadeMeanwhile)
{
  OvDynamicObject* object = createDynamic(1);
  mEditor->editObject(object);
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  QSpinBox* spinBox = openSizeEditor(*mEditor);
  ASSERT_NE(spinBox, nullptr);
  EXPECT_EQ(spinBox->value(), 1);
  object->setAttributeValue("Size", OvField(7));
  QApplication::processEvents();
  spinBox = mEditor->findChild<QSpinBox*>();
  ASSERT_NE(spinBox, nullptr);
  EXPECT_EQ(spinBox->value(), 7);
  QTest::keyClick(spinBox, Qt::Key_Up);
  EXPECT_EQ(object->getAttributeValue("Size").getValue<int>(), 8);
  // The editor's own writes are not given back to it while the user types.
  spinBox->selectAll();
  QTest::keyClicks(spinBox, "42");
  EXPECT_EQ(spinBox->text(), QStringLiteral("42"));
  EXPECT_EQ(object->getAttributeValue("Size").getValue<int>(), 42);
  mEditor.reset();
  object->destroy();
}

// An object destroyed while its cell is being edited: the open editor writes only into the
// objects still edited, and typing or Return into it afterwards touches no destroyed object.
TEST_F(OvAttributeEditorTest, AnObjectDestroyedUnderAnOpenEditor)
{
  OvDynamicObject* kept = createDynamic(1);
  OvDynamicObject* destroyed = createDynamic(1);
  mEditor->editObjects({kept, destroyed}, {{"", "Size"}});
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  QPointer<QSpinBox> spinBox = openSizeEditor(*mEditor);
  ASSERT_FALSE(spinBox.isNull());
  destroyed->destroy();
  // The view lets go of the editors of the rows it no longer has, as the event loop would.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(spinBox.isNull());
  spinBox = openSizeEditor(*mEditor);
  ASSERT_FALSE(spinBox.isNull());
  spinBox->selectAll();
  QTest::keyClicks(spinBox, "5");
  EXPECT_EQ(kept->getAttributeValue("Size").getValue<int>(), 5);
  QTest::keyClick(spinBox, Qt::Key_Return);
  QApplication::processEvents();

  // The last object goes too: the editor is left with nothing to write into.
  spinBox = openSizeEditor(*mEditor);
  kept->destroy();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(spinBox.isNull());
  if (!spinBox.isNull()) {
    QTest::keyClicks(spinBox, "7");
    QTest::keyClick(spinBox, Qt::Key_Return);
    QApplication::processEvents();
  }
  EXPECT_TRUE(mEditor->getEditedObjects().empty());
  mEditor.reset();
}

// With editors drawn in every cell, a changed value is drawn anew, not as the picture of the
// editor made for the old value.
TEST_F(OvAttributeEditorTest, ADrawnEditorShowsTheChangedValue)
{
  OvDynamicObject* object = createDynamic(1);
  mEditor->setOptions(OvQAttributeEditor::eGroupByDeclaringType | OvQAttributeEditor::eDisplayEditors);
  mEditor->editObject(object);
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  const QImage before = mEditor->viewport()->grab().toImage();
  object->setAttributeValue("Size", OvField(7));
  const QImage changed = mEditor->viewport()->grab().toImage();
  EXPECT_NE(changed, before);
  object->setAttributeValue("Size", OvField(1));
  EXPECT_EQ(mEditor->viewport()->grab().toImage(), before);
  mEditor.reset();
  object->destroy();
}

// The pictures of editors drawn in the cells are made by widgets deleted later: an attribute
// editor destroyed before they go leaves nothing behind for the next editor to trip on.
TEST_F(OvAttributeEditorTest, AnEditorDestroyedWithDrawnCellsLeavesEditingWorking)
{
  OvDynamicObject* object = createDynamic(1);
  mEditor->setOptions(OvQAttributeEditor::eGroupByDeclaringType | OvQAttributeEditor::eDisplayEditors);
  mEditor->editObject(object);
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  mEditor->viewport()->grab();
  object->setAttributeValue("Size", OvField(7));
  mEditor->viewport()->grab();
  mEditor.reset();

  mEditor.reset(new OvQAttributeEditor());
  mEditor->editObject(object);
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  QSpinBox* spinBox = openSizeEditor(*mEditor);
  ASSERT_NE(spinBox, nullptr);
  QTest::keyClick(spinBox, Qt::Key_Up);
  EXPECT_EQ(object->getAttributeValue("Size").getValue<int>(), 8);
  mEditor.reset();
  object->destroy();
}

TEST_F(OvAttributeEditorTest, AReadOnlyEditorOpensNoEditor)
{
  OvTestWidget widget;
  mEditor->setOptions(OvQAttributeEditor::eGroupByDeclaringType | OvQAttributeEditor::eReadOnly);
  mEditor->editObject(&widget, {{"", "Count"}});
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  const QModelIndex value = mEditor->getModel()->index(0, 1);
  const QRect cell = mEditor->visualRect(value);
  QTest::mouseDClick(mEditor->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(mEditor->findChild<OvQMainFieldEditorWidget*>(), nullptr);

  mEditor->setOptions(OvQAttributeEditor::eGroupByDeclaringType);
  ASSERT_EQ(getRowNames().count("Count"), 1u);
  mEditor->edit(mEditor->getModel()->index(0, 1));
  EXPECT_NE(mEditor->findChild<OvQMainFieldEditorWidget*>(), nullptr);
}

TEST_F(OvAttributeEditorTest, ObjectValuesExpandIntoTheirAttributes)
{
  OvDynamicObject* owner = OvDynamicObject::create();
  OvDynamicObject* target = createDynamic(4);
  ASSERT_TRUE(owner->addAttribute(true, "Target", OvField(static_cast<OvFoundation::OvObject*>(target)), false, false));
  mEditor->setOptions(OvQAttributeEditor::eExpandObjectValues | OvQAttributeEditor::eAcceptAnyValueType);
  mEditor->editObject(owner, {{"", "Target"}});
  OvFieldItem* row = mEditor->getModel()->getRootItem()->getFieldItemChild(0);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->hasFakeChildItem());
  mEditor->expand(mEditor->getModel()->index(row));
  EXPECT_FALSE(row->hasFakeChildItem());
  EXPECT_GE(row->countFieldItemChildren(), 2);
  mEditor->collapse(mEditor->getModel()->index(row));
  EXPECT_TRUE(row->hasFakeChildItem());
  EXPECT_EQ(row->countFieldItemChildren(), 1);
  mEditor.reset();
  owner->destroy();
  target->destroy();
}

// A cell's editor opens a dialog or a menu, and the program turns the attribute editor to
// other objects while it is up (a timer, a reply): the answer then given goes to no object,
// neither the one the cell was opened on nor the one now shown.
TEST_F(OvAttributeEditorTest, AnAnswerGivenAfterTheEditorTurnedToOtherObjectsGoesNowhere)
{
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ovswitch"));
  const std::string picked = (folder.getPath() / "picked.png").string();
  std::ofstream(picked) << "x";
  OvQAttributeItemDelegate::registerEditableType(typeid(int), "Int");
  OvQAttributeItemDelegate::registerEditableType(typeid(double), "Double");

  struct Case
  {
    const char* name;
    OvField value;
    const char* metadata;
    // The button of the open cell that brings the dialog or the menu up.
    std::function<QPushButton*(OvQMainFieldEditorWidget*)> button;
    // Answers the dialog or the menu once it is up; false while it is not.
    std::function<bool()> answer;
  };
  const Case cases[] = {
      {"a font picked in the font dialog",
       OvField(static_cast<const OvGraphics::OvFontFormat*>(
           OvGraphics::OvFontFormat::create("Arial", 11, OvGraphics::OvFontFormat::eTextured, false, false))),
       "",
       [](OvQMainFieldEditorWidget* host) {
         OvQFontEditorWidget* widget = qobject_cast<OvQFontEditorWidget*>(host->getSpecializedFieldEditorWidget());
         return widget != nullptr ? widget->mMoreButton : nullptr;
       },
       []() {
         QFontDialog* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
         if (dialog == nullptr)
           return false;
         QFont chosen(QStringLiteral("DejaVu Serif"));
         chosen.setPointSize(20);
         dialog->setCurrentFont(chosen);
         dialog->accept();
         return true;
       }},
      {"a file picked in the location dialog", OvField(OvFoundation::OvURL("http://example.org/a.png")), "",
       [](OvQMainFieldEditorWidget* host) {
         OvQUrlWidget* widget = qobject_cast<OvQUrlWidget*>(host->getSpecializedFieldEditorWidget());
         return widget != nullptr ? widget->getBrowseButton() : nullptr;
       },
       [picked]() {
         QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
         if (dialog == nullptr)
           return false;
         dialog->selectFile(QString::fromStdString(picked));
         if (QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
           name->setText(QString::fromStdString(picked));
         static_cast<QDialog*>(dialog)->accept();
         return true;
       }},
      {"a type chosen in the change-type menu", OvField(7), "dyn_attr_type_editable=true;",
       [](OvQMainFieldEditorWidget* host) {
         // The change-type button stands right of the cell's own widget.
         for (QPushButton* button : host->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
           if (button != host->getSpecializedFieldEditorWidget())
             return button;
         return static_cast<QPushButton*>(nullptr);
       },
       []() {
         QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
         if (menu == nullptr)
           return false;
         for (QAction* action : menu->actions())
           if (action->text() == QStringLiteral("Double"))
             menu->setActiveAction(action);
         QTest::keyClick(menu, Qt::Key_Return);
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* opened = OvDynamicObject::create();
    OvDynamicObject* shown = OvDynamicObject::create();
    for (OvDynamicObject* object : {opened, shown}) {
      ASSERT_TRUE(object->addAttribute(true, "Value", c.value, false, false));
      object->editAttribute("Value")->setMetaData(c.metadata);
    }
    const std::string before = c.value.toString();
    mEditor->editObject(opened, {{"", "Value"}});
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    OvQMainFieldEditorWidget* host = openFirstValueCell();
    ASSERT_NE(host, nullptr);
    QPushButton* button = c.button(host);
    ASSERT_NE(button, nullptr);

    bool turned = false;
    bool answered = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
      if (QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr)
        return;
      if (!turned) {
        mEditor->editObject(shown, {{"", "Value"}});
        turned = true;
        return;
      }
      answered = c.answer();
      if (answered)
        timer.stop();
    });
    timer.start();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(answered);
    for (OvDynamicObject* object : {opened, shown}) {
      const OvField value = object->getAttributeValue("Value");
      EXPECT_EQ(value.getRTTIType(), c.value.getRTTIType());
      EXPECT_EQ(value.toString(), before);
    }
    mEditor->editObject(nullptr);
    opened->destroy();
    shown->destroy();
  }
  folder.remove();
}

// A listener of editedObjectModified edits other objects (or the same ones anew) as soon as a
// value changes: the keystroke that changed it is written once into the object the cell was
// opened on, and the editor goes on with the rows of the objects it was given.
TEST_F(OvAttributeEditorTest, AListenerThatEditsAnewWhileTheEditorReacts)
{
  struct Case
  {
    const char* name;
    const char* attribute;
    OvField before;
    int key;
    OvField after;
  };
  const Case cases[] = {
      {"a whole number stepped up", "Size", OvField(1), Qt::Key_Up, OvField(2)},
      {"a real number stepped up", "Ratio", OvField(0.5), Qt::Key_Up, OvField(1.5)},
      {"a letter typed over a text", "Title", OvField(std::string("t")), Qt::Key_X, OvField(std::string("x"))},
      {"a box ticked", "Flag", OvField(false), Qt::Key_Space, OvField(true)},
      {"a component stepped up", "Position", OvField(OvFoundation::OvVec3<double>(1.0, 2.0, 3.0)), Qt::Key_Up,
       OvField(OvFoundation::OvVec3<double>(1.1, 2.0, 3.0))},
  };
  for (const Case& c : cases) {
    for (const bool again : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (again ? ", the same object edited anew" : ", another object edited"));
      OvDynamicObject* opened = OvDynamicObject::create();
      OvDynamicObject* other = OvDynamicObject::create();
      for (OvDynamicObject* object : {opened, other})
        ASSERT_TRUE(object->addAttribute(true, c.attribute, c.before, false, false));
      const std::string attribute = c.attribute;
      mEditor->editObject(opened, {{"", attribute}});
      mEditor->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
      OvDynamicObject* next = again ? opened : other;
      const QMetaObject::Connection listener =
          QObject::connect(mEditor.get(), &OvQAttributeEditor::editedObjectModified, [this, next, attribute]() {
            mEditor->editObject(next, {{"", attribute}});
          });
      OvQMainFieldEditorWidget* host = openFirstValueCell();
      ASSERT_NE(host, nullptr);
      QWidget* widget = host->getSpecializedFieldEditorWidget();
      QWidget* target =
          widget->findChild<QAbstractSpinBox*>() != nullptr ? widget->findChild<QAbstractSpinBox*>() : widget;
      Testing::OvModificationCounter writes(*opened);
      QTest::keyClick(target, Qt::Key(c.key));
      QApplication::processEvents();
      QObject::disconnect(listener);
      EXPECT_EQ(writes.mCount, 1);
      EXPECT_EQ(opened->getAttributeValue(c.attribute).toString(), c.after.toString());
      if (!again) {
        EXPECT_EQ(other->getAttributeValue(c.attribute).toString(), c.before.toString());
      }
      EXPECT_EQ(mEditor->getEditedObject(), next);
      EXPECT_EQ(getRowNames(), std::set<std::string>{c.attribute});
      mEditor->editObject(nullptr);
      // The cells closed go, as the event loop would let them.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      opened->destroy();
      other->destroy();
    }
  }

  // The same listener when an attribute goes: the rows are those of the attributes left.
  OvDynamicObject* object = OvDynamicObject::create();
  for (const char* name : {"Alpha", "Beta", "Gamma"})
    ASSERT_TRUE(object->addAttribute(true, name, OvField(1), false, false));
  const OvQAttributeEditor::OvAttributeList shown{{"", "Alpha"}, {"", "Beta"}, {"", "Gamma"}};
  mEditor->editObject(object, shown);
  const QMetaObject::Connection listener =
      QObject::connect(mEditor.get(), &OvQAttributeEditor::editedObjectModified,
                       [this, object, &shown]() { mEditor->editObject(object, shown); });
  ASSERT_TRUE(object->removeAttribute("Beta"));
  QObject::disconnect(listener);
  EXPECT_EQ(getRowNames(), (std::set<std::string>{"Alpha", "Gamma"}));
  mEditor->editObject(nullptr);
  object->destroy();
}

// A colour previewed in the colour dialog (the row follows the dialog) is no choice: when the
// row goes before the dialog is answered (the editor turned to other objects, or the object
// was destroyed), the objects still there get back the colour they had.
TEST_F(OvAttributeEditorTest, AColourPreviewedWhenItsRowGoesIsTakenBack)
{
  const OvFoundation::OvColor blue(0.0f, 0.0f, 1.0f, 1.0f);
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "the object destroyed" : "other objects edited");
    OvDynamicObject* opened = OvDynamicObject::create();
    OvDynamicObject* other = OvDynamicObject::create();
    for (OvDynamicObject* object : {opened, other})
      ASSERT_TRUE(object->addAttribute(true, "Tint", OvField(blue), false, false));
    mEditor->editObject(opened, {{"", "Tint"}});
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    OvQMainFieldEditorWidget* host = openFirstValueCell();
    ASSERT_NE(host, nullptr);
    QPushButton* button = qobject_cast<QPushButton*>(host->getSpecializedFieldEditorWidget());
    ASSERT_NE(button, nullptr);

    bool previewed = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
      QColorDialog* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      if (!previewed) {
        dialog->setCurrentColor(Qt::red);
        previewed = opened->getAttributeValue("Tint").getValue<OvFoundation::OvColor>() != blue;
        return;
      }
      timer.stop();
      if (destroyed) {
        opened->destroy();
        opened = nullptr;
      } else
        mEditor->editObject(other, {{"", "Tint"}});
    });
    timer.start();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(previewed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (opened != nullptr) {
      EXPECT_EQ(opened->getAttributeValue("Tint").getValue<OvFoundation::OvColor>(), blue);
    }
    EXPECT_EQ(other->getAttributeValue("Tint").getValue<OvFoundation::OvColor>(), blue);
    mEditor->editObject(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (opened != nullptr)
      opened->destroy();
    other->destroy();
  }
}

// Category rows come in the order their metadata gives, then by name; a category that a new
// attribute brings takes its place among them at once.
TEST_F(OvAttributeEditorTest, CategoriesComeInTheirDisplayOrder)
{
  struct Case
  {
    const char* name;
    const char* alpha;
    const char* beta;
    const char* gamma;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no orders", "", "", "", {"Alpha", "Beta", "Gamma"}},
      {"reversed", "displayorder=3;", "displayorder=2;", "displayorder=1;", {"Gamma", "Beta", "Alpha"}},
      {"negative and fractional",
       "displayorder=0.5;",
       "displayorder=-2;",
       "displayorder=0.25;",
       {"Beta", "Gamma", "Alpha"}},
      {"equal orders by name", "displayorder=1;", "displayorder=1;", "displayorder=0;", {"Gamma", "Alpha", "Beta"}},
      {"not a number counts as none", "displayorder=abc;", "displayorder=1;", "", {"Alpha", "Gamma", "Beta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEditor.reset(new OvQAttributeEditor());
    mEditor->resize(500, 400);
    OvCategoriesMetadata* categories = mEditor->editCategoriesMetadata();
    categories->getCategoryMetadata("Alpha")->setMetadata(c.alpha);
    categories->getCategoryMetadata("Beta")->setMetadata(c.beta);
    categories->getCategoryMetadata("Gamma")->setMetadata(c.gamma);
    categories->getCategoryMetadata("Delta")->setMetadata("displayorder=-5;");
    mEditor->setOptions(OvQAttributeEditor::eGroupByDeclaringType | OvQAttributeEditor::eDisplayCategories);
    OvDynamicObject* object = OvDynamicObject::create();
    // Added in an order of their own, so that neither the order of addition nor of names
    // can pass for the display order.
    for (const char* category : {"Beta", "Gamma", "Alpha"}) {
      const std::string name = std::string("In") + category;
      ASSERT_TRUE(object->addAttribute(true, name, OvField(1), false, false));
      object->editAttribute(name)->setMetaData(std::string("category=") + category + ";");
    }
    mEditor->editObject(object);
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    // The named categories as shown, leaving out the one of the object's class attributes.
    auto shown = [this]() {
      std::vector<std::string> names;
      OvQAttributeModel* model = mEditor->getModel();
      for (int i = 0; i < model->rowCount(); ++i) {
        const std::string name = model->data(model->index(i, 0)).toString().toStdString();
        if (name != "OvDynamicObject")
          names.push_back(name);
      }
      return names;
    };
    EXPECT_EQ(shown(), c.expected);
    auto* added = new OvFoundation::OvDynamicAttributeWithSignal(object, "InDelta", OvField(2), false, false);
    added->setMetaData("category=Delta;");
    ASSERT_TRUE(object->addAttribute(added));
    std::vector<std::string> withDelta = c.expected;
    withDelta.insert(withDelta.begin(), "Delta");
    EXPECT_EQ(shown(), withDelta);
    mEditor->editObject(nullptr);
    object->destroy();
  }
}

} // namespace
} // namespace OvApplication
