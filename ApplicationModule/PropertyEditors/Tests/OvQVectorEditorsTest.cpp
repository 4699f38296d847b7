/*
 * Drives the spin-box editors of vector rows as a user would, by key presses, and reads the
 * results back from the objects' attributes, the cell text and the boxes. Most tests go through
 * one fixture: it holds two objects with the same attribute, puts both behind a single model row,
 * and opens that row's value cell in a tree view. The widget found there belongs to the delegate's
 * field editor, which also gives the cell text and can reload the widget. Two tests work without
 * that shared row: one opens a narrow attribute editor on a single object, the other creates the
 * widget straight from the field editor to read its ranges.
 */
#include "PropertyEditors/OvQVectorEditors.h"

#include "OvAttributeModelTestSupport.h"
#include "OvCellClicks.h"

#include "PropertyEditors/OvQAttributeEditor.h"
#include "PropertyEditors/OvQAttributeModel.h"
#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQMainFieldEditorWidget.h"
#include "PropertyEditors/OvQNumericEditors.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace OvApplication {
namespace {

using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using Testing::OvAttributeModelTest;

// Fixture for a row shared by two objects. The objects live for the whole test, while model, view
// and item are replaced on each call of openSharedRow(), so a pointer to a widget or item from an
// earlier call must not be used after the next one.
class OvVectorEditorTest : public OvAttributeModelTest
{
protected:
  void SetUp() override
  {
    OvAttributeModelTest::SetUp();
    mFirst = OvDynamicObject::create();
    mSecond = OvDynamicObject::create();
  }
  void TearDown() override
  {
    // Order matters: the view uses a model it does not own, and the model's row refers to
    // attributes of the two objects. Each is therefore dropped before what it depends on, and the
    // base fixture, whose categories the model was given, is torn down last.
    mView.reset();
    mModel.reset();
    mFirst->destroy();
    mSecond->destroy();
    OvAttributeModelTest::TearDown();
  }

  // A tree over one row standing for the attribute "Position" of both objects, made anew with
  // these values; gives the opened editor's widget.
  QWidget* openSharedRow(const OvField& first, const OvField& second)
  {
    // Lets a test call this once per case: an attribute left from the previous case goes first, so
    // the new one can have another type, such as a two-component vector after a three-component
    // one.
    for (OvDynamicObject* object : {mFirst, mSecond})
      if (object->getAttribute("Position") != nullptr)
        object->removeAttribute("Position");
    mFirst->addAttribute(false, "Position", first, false, false);
    mSecond->addAttribute(false, "Position", second, false, false);
    mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
    // One item with two object and attribute pairs: a write through the editor reaches both
    // objects, and components on which they differ count as mixed.
    mItem = mModel->addItem("Position",
                            {{mFirst, mFirst->getAttribute("Position")}, {mSecond, mSecond->getAttribute("Position")}},
                            nullptr);
    mView.reset(new QTreeView());
    // setItemDelegate() takes no ownership, so the view is made the delegate's parent and deletes
    // it along with itself.
    mView->setItemDelegate(new OvQAttributeItemDelegate(mView.get()));
    mView->setModel(mModel.get());
    mView->resize(500, 200);
    mView->show();
    if (!QTest::qWaitForWindowExposed(mView.get()))
      return nullptr;
    // Column 1 holds the value. The editor that opens is a host widget around the one made for the
    // type, and callers want the inner one; null comes back when no editor opened, so callers
    // assert on the result before using it.
    mView->edit(mModel->index(0, 1));
    QApplication::processEvents();
    OvQMainFieldEditorWidget* host = mView->findChild<OvQMainFieldEditorWidget*>();
    return host != nullptr ? host->getSpecializedFieldEditorWidget() : nullptr;
  }

  // The form in which cells and boxes are expected to show a finite number: three decimals with
  // the system locale's separator, so 2.0 becomes "2.000" or "2,000" depending on the machine.
  static QString number(double value) { return QLocale::system().toString(value, 'f', 3); }

  OvDynamicObject* mFirst = nullptr;
  OvDynamicObject* mSecond = nullptr;
  std::unique_ptr<OvQAttributeModel> mModel;
  std::unique_ptr<QTreeView> mView;
  // The row's item from the latest openSharedRow(), used to look up the field editor and to pass
  // to its calls.
  OvFieldItem* mItem = nullptr;
};

TEST_F(OvVectorEditorTest, MixedComponentsAreGreyAndOneComponentIsWrittenAlone)
{
  OvQVec3dWidget* widget = qobject_cast<OvQVec3dWidget*>(
      openSharedRow(OvField(OvVec3<double>(1.0, 2.0, 3.0)), OvField(OvVec3<double>(1.0, 5.0, 3.0))));
  ASSERT_NE(widget, nullptr);
  OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(mItem);
  EXPECT_EQ(editor->getText(mItem), QStringLiteral("[%1; ??; %2]").arg(number(1.0), number(3.0)));
  EXPECT_EQ(widget->getFirstValue(), 1.0);
  EXPECT_EQ(widget->getSecondValue(), 0.0);
  EXPECT_EQ(widget->getSpinBox(1)->styleSheet(), QStringLiteral("* {color: #808080;}"));
  EXPECT_TRUE(widget->getSpinBox(0)->styleSheet().isEmpty());
  // Loading wrote nothing.
  EXPECT_EQ(mSecond->getAttributeValue("Position").getValue<OvVec3<double>>(), OvVec3<double>(1.0, 5.0, 3.0));

  OvQDoubleSpinBox* first = widget->getSpinBox(0);
  // Selecting the text first makes the typed key replace the value instead of adding a digit to
  // it.
  first->selectAll();
  QTest::keyClicks(first, "7");
  // The write happens on the key press, with no Return. Only x changes, and each object keeps its
  // own y: (1, 2, 3) becomes (7, 2, 3) and (1, 5, 3) becomes (7, 5, 3). Writing the whole vector
  // from the boxes would have put the 0 shown for y into both.
  EXPECT_EQ(mFirst->getAttributeValue("Position").getValue<OvVec3<double>>(), OvVec3<double>(7.0, 2.0, 3.0));
  EXPECT_EQ(mSecond->getAttributeValue("Position").getValue<OvVec3<double>>(), OvVec3<double>(7.0, 5.0, 3.0));

  // Typing in the grey component clears its grey and writes it to both.
  OvQDoubleSpinBox* second = widget->getSpinBox(1);
  second->selectAll();
  QTest::keyClicks(second, "4");
  EXPECT_TRUE(second->styleSheet().isEmpty());
  EXPECT_EQ(mSecond->getAttributeValue("Position").getValue<OvVec3<double>>(), OvVec3<double>(7.0, 4.0, 3.0));
}

// A component shown grey because the objects disagreed loses its grey once they agree again,
// also when the value they agree on is the 0 the grey component showed.
TEST_F(OvVectorEditorTest, AComponentTheObjectsAgreeOnAgainIsNoLongerGrey)
{
  // In each case the second object already holds the agreed value, so setting it on the first is
  // enough to end the disagreement. The cell pattern has one placeholder per component.
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
    OvField agreed;
    const char* cell;
  };
  const Case cases[] = {
      {"three components, agreeing on 0", OvField(OvVec3<double>(1.0, 2.0, 3.0)),
       OvField(OvVec3<double>(1.0, 0.0, 3.0)), OvField(OvVec3<double>(1.0, 0.0, 3.0)), "[%1; %2; %3]"},
      {"three components, agreeing on 5", OvField(OvVec3<double>(1.0, 2.0, 3.0)),
       OvField(OvVec3<double>(1.0, 5.0, 3.0)), OvField(OvVec3<double>(1.0, 5.0, 3.0)), "[%1; %2; %3]"},
      {"two components, agreeing on 0", OvField(OvVec2<double>(1.0, 2.0)), OvField(OvVec2<double>(1.0, 0.0)),
       OvField(OvVec2<double>(1.0, 0.0)), "[%1; %2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = openSharedRow(c.first, c.second);
    ASSERT_NE(widget, nullptr);
    QList<OvQDoubleSpinBox*> boxes = widget->findChildren<OvQDoubleSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_GE(boxes.size(), 2);
    // Makes sure the grey was there to begin with; without this the check for its removal below
    // could pass on a box that was never grey.
    EXPECT_FALSE(boxes[1]->styleSheet().isEmpty());
    // The first object changed elsewhere; the open editor is shown the row's values again.
    ASSERT_TRUE(mFirst->setAttributeValue("Position", c.agreed));
    OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(mItem);
    // Reloads the widget that is already open. When the objects agree on 0 the box held 0 before
    // too, so its number does not change and the grey has to be cleared regardless of that.
    editor->setEditorData(widget, mItem);
    const double middle = c.agreed.isOfType<OvVec3<double>>() ? c.agreed.getValue<OvVec3<double>>()[1]
                                                              : c.agreed.getValue<OvVec2<double>>()[1];
    EXPECT_EQ(boxes[1]->value(), middle);
    for (OvQDoubleSpinBox* box : boxes)
      EXPECT_TRUE(box->styleSheet().isEmpty()) << box->text().toStdString();
    const QString cell = boxes.size() == 3 ? QString::fromLatin1(c.cell).arg(number(1.0), number(middle), number(3.0))
                                           : QString::fromLatin1(c.cell).arg(number(1.0), number(middle));
    EXPECT_EQ(editor->getText(mItem), cell);
  }
}

// The widget works in doubles for float vectors as well, so an edit has to be converted back:
// after typing, the attribute must still hold a float vector, not a double one.
TEST_F(OvVectorEditorTest, FloatVectorsStayFloat)
{
  OvQVec2dWidget* widget = qobject_cast<OvQVec2dWidget*>(
      openSharedRow(OvField(OvVec2<float>(1.5f, 2.0f)), OvField(OvVec2<float>(1.5f, 2.0f))));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(OvQAttributeItemDelegate::findFieldEditor(mItem)->getText(mItem),
            QStringLiteral("[%1; %2]").arg(number(1.5), number(2.0)));
  OvQDoubleSpinBox* second = widget->getSpinBox(1);
  second->selectAll();
  QTest::keyClicks(second, "3");
  const OvField value = mFirst->getAttributeValue("Position");
  ASSERT_TRUE(value.isOfType<OvVec2<float>>());
  EXPECT_EQ(value.getValue<OvVec2<float>>(), OvVec2<float>(1.5f, 3.0f));
}

// A component of a float vector takes no number beyond the largest float.
TEST_F(OvVectorEditorTest, FloatComponentsStayFinite)
{
  struct Case
  {
    const char* name;
    OvField value;
  };
  const Case cases[] = {
      {"two components", OvField(OvVec2<float>(1.5f, 2.0f))},
      {"three components", OvField(OvVec3<float>(1.5f, 2.0f, 0.0f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = openSharedRow(c.value, c.value);
    ASSERT_NE(widget, nullptr);
    QList<OvQDoubleSpinBox*> boxes = widget->findChildren<OvQDoubleSpinBox*>();
    ASSERT_GE(boxes.size(), 2);
    boxes[1]->selectAll();
    // Keys are written one by one, so shorter numbers that still fit a float may be stored on the
    // way to one beyond its maximum of about 3.4e38. Which of them remains is left open; the test
    // asks only that it be finite.
    QTest::keyClicks(boxes[1], "9999999999999999999999999999999999999999");
    const OvField value = mFirst->getAttributeValue("Position");
    // The type is checked before a component is read, because the choice below between two and
    // three components relies on it.
    ASSERT_STREQ(value.getRTTIType().name(), c.value.getRTTIType().name());
    const float component =
        value.isOfType<OvVec2<float>>() ? value.getValue<OvVec2<float>>()[1] : value.getValue<OvVec3<float>>()[1];
    EXPECT_TRUE(std::isfinite(component)) << component;
    // Closes the editor and drops the view before its model, so the next case can replace the
    // attributes with none of these still referring to them.
    mView.reset();
    mModel.reset();
  }
}

// Return in a component's spin box without an edit writes nothing: neither the component cut
// to the decimals shown nor the 0 shown for a component on which the objects disagree.
TEST_F(OvVectorEditorTest, ReturnWithoutAnEditWritesNothing)
{
  struct Case
  {
    const char* name;
    OvField first;
    OvField second;
  };
  // Each case would lose data if Return stored what the box shows: 0.123456789 would become 0.123,
  // and the disagreeing vectors would both turn into zeros.
  const Case cases[] = {
      {"more digits than shown", OvField(OvVec3<double>(0.123456789, 2.0, 3.0)),
       OvField(OvVec3<double>(0.123456789, 2.0, 3.0))},
      {"disagreeing components", OvField(OvVec3<double>(1.0, 2.0, 3.0)), OvField(OvVec3<double>(4.0, 5.0, 6.0))},
      {"two float components", OvField(OvVec2<float>(0.123456f, 1.0f)), OvField(OvVec2<float>(0.5f, 1.0f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = openSharedRow(c.first, c.second);
    ASSERT_NE(widget, nullptr);
    for (OvQDoubleSpinBox* box : widget->findChildren<OvQDoubleSpinBox*>())
      QTest::keyClick(box, Qt::Key_Return);
    // Compares the whole values exactly, so even a loss in the last digits fails.
    EXPECT_EQ(mFirst->getAttributeValue("Position"), c.first);
    EXPECT_EQ(mSecond->getAttributeValue("Position"), c.second);
    mView.reset();
    mModel.reset();
  }
}

// A component that is not finite shows in its text form, in the cell and in its spin box, and
// stays as it is when the user edits another component (a number typed over it replaces it,
// also the number the spin box holds in its place).
TEST_F(OvVectorEditorTest, ComponentsThatAreNotFiniteShowAsTheyAre)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  const float inff = std::numeric_limits<float>::infinity();
  // The boxes list gives the expected text of each spin box in order and is empty for a type
  // edited without any. The edited value matters only when editedBox is not negative.
  struct Case
  {
    const char* name;
    OvField value;
    std::vector<QString> boxes;
    QString cell;
    int editedBox; // -1: no edit
    const char* typed;
    OvField edited;
  };
  // In the case that types "0" over "nan", the box already holds 0 in place of the value, so its
  // number does not change and the edit must be written all the same. The quaternion has four
  // components but three boxes and three numbers in its cell. The colour shows its first three
  // components scaled to 255, so 1.0 reads 255, and the fourth unscaled in parentheses.
  const Case cases[] = {
      {"three components",
       OvField(OvVec3<double>(nan, 2.0, inf)),
       {"nan", number(2.0), "inf"},
       QStringLiteral("[nan; %1; inf]").arg(number(2.0)),
       1,
       "7",
       OvField(OvVec3<double>(nan, 7.0, inf))},
      {"two float components",
       OvField(OvVec2<float>(-inff, nanf)),
       {"-inf", "nan"},
       "[-inf; nan]",
       0,
       "7",
       OvField(OvVec2<float>(7.0f, nanf))},
      {"the number held in its place typed over it",
       OvField(OvVec2<double>(nan, 1.0)),
       {"nan", number(1.0)},
       QStringLiteral("[nan; %1]").arg(number(1.0)),
       0,
       "0",
       OvField(OvVec2<double>(0.0, 1.0))},
      {"quaternion",
       OvField(OvFoundation::OvQuat<double>(nan, nan, nan, nan)),
       {"nan", "nan", "nan"},
       "[nan; nan; nan]",
       -1,
       "",
       OvField()},
      {"double", OvField(inf), {"inf"}, "inf", -1, "", OvField()},
      {"float", OvField(nanf), {"nan"}, "nan", -1, "", OvField()},
      {"colour", OvField(OvFoundation::OvColor(nanf, 0.0f, 1.0f, inff)), {}, "[nan, 0, 255] (inf)", -1, "", OvField()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = openSharedRow(c.value, c.value);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(OvQAttributeItemDelegate::findFieldEditor(mItem)->getText(mItem), c.cell);
    QList<OvQDoubleSpinBox*> boxes = widget->findChildren<OvQDoubleSpinBox*>();
    // For a plain double or float the opened widget is itself the spin box, and findChildren()
    // does not include the object it is called on.
    if (OvQDoubleSpinBox* self = qobject_cast<OvQDoubleSpinBox*>(widget))
      boxes.prepend(self);
    // Guards the indexing below, which walks both lists together.
    ASSERT_EQ(std::size_t(boxes.size()), c.boxes.size());
    for (int i = 0; i < boxes.size(); ++i)
      EXPECT_EQ(boxes[i]->text(), c.boxes[std::size_t(i)]) << "box " << i;
    // Return in every box, and closing the editor, write no number.
    for (OvQDoubleSpinBox* box : boxes)
      QTest::keyClick(box, Qt::Key_Return);
    if (c.editedBox >= 0) {
      boxes[c.editedBox]->selectAll();
      QTest::keyClicks(boxes[c.editedBox], c.typed);
      // Compared as text because NaN is not equal to itself, so comparing the values would fail
      // even when nothing went wrong.
      EXPECT_EQ(mFirst->getAttributeValue("Position").toString(), c.edited.toString());
      EXPECT_EQ(mSecond->getAttributeValue("Position").toString(), c.edited.toString());
    }
    mView.reset();
    mModel.reset();
    // Checked only after view and model are gone, so a write made while the editor closes would be
    // noticed too.
    if (c.editedBox < 0) {
      EXPECT_EQ(mFirst->getAttributeValue("Position").toString(), c.value.toString());
      EXPECT_EQ(mSecond->getAttributeValue("Position").toString(), c.value.toString());
    }
  }
}

// In a narrow attribute editor an open vector editor keeps its boxes in view, each showing
// its value whole, also when opened again on a longer value typed into one of them.
TEST_F(OvVectorEditorTest, ComponentsReadWholeInANarrowEditor)
{
  struct Case
  {
    OvField value;
    const char* typed; // into the last component
    double written;
  };
  // The typed numbers are longer than the ones they replace, "-4321.125" against "0.500" for
  // instance, so boxes sized for the first value would cut them off. Both have no more than three
  // decimals, and -65432.125 fits a float exactly.
  const Case cases[] = {{OvField(OvVec3<double>(1234.567, -98.765, 0.5)), "-4321.125", -4321.125},
                        {OvField(OvVec2<float>(1234.5f, -98.75f)), "-65432.125", -65432.125}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toString());
    OvDynamicObject* object = OvDynamicObject::create();
    object->addAttribute(false, "Position", c.value, false, false);
    OvQAttributeEditor editor;
    editor.resize(360, 200);
    editor.editObject(object);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Opens the value cell and gives its boxes, left to right.
    auto open = [&]() {
      // The search is recursive because the attribute's row may sit below another one. When it
      // does not find exactly one row, the empty list returned makes whole() fail.
      const QModelIndexList rows =
          editor.getModel()->match(editor.getModel()->index(0, 0), Qt::DisplayRole, "Position", 1, Qt::MatchRecursive);
      std::vector<OvQDoubleSpinBox*> boxes;
      if (rows.size() != 1)
        return boxes;
      const QModelIndex cell = rows.front().sibling(rows.front().row(), 1);
      // The name first: the value cell opens as it becomes the current one.
      EXPECT_TRUE(Testing::clickUntilOpen(
          editor, cell, [&]() { return !editor.findChildren<OvQDoubleSpinBox*>().isEmpty(); }, rows.front()));
      // Gives the layout and the view's scrolling time to settle before widths and positions are
      // measured.
      QTest::qWait(20);
      for (OvQDoubleSpinBox* box : editor.findChildren<OvQDoubleSpinBox*>())
        boxes.push_back(box);
      // findChildren() promises no order on screen, so the boxes are sorted by their x position in
      // the editor. That makes the last entry the last component, which the typing below relies
      // on.
      std::sort(boxes.begin(), boxes.end(), [&](OvQDoubleSpinBox* left, OvQDoubleSpinBox* right) {
        return left->mapTo(&editor, QPoint(0, 0)).x() < right->mapTo(&editor, QPoint(0, 0)).x();
      });
      return boxes;
    };
    // A fatal assertion in here leaves only this lambda, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    auto whole = [&](const std::vector<OvQDoubleSpinBox*>& boxes) {
      ASSERT_FALSE(boxes.empty());
      for (OvQDoubleSpinBox* box : boxes) {
        const QLineEdit* line = box->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        // The line's margins (2 on each side) and its cursor.
        EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(box->text()) + 5) << box->text().toStdString();
        // Mapped to the viewport's coordinates, so a box that is wide enough but scrolled or
        // pushed out of view still fails.
        const QRect shown(box->mapTo(editor.viewport(), QPoint(0, 0)), box->size());
        EXPECT_TRUE(editor.viewport()->rect().contains(shown)) << box->text().toStdString();
      }
    };
    std::vector<OvQDoubleSpinBox*> boxes = open();
    ASSERT_NO_FATAL_FAILURE(whole(boxes));
    OvQDoubleSpinBox* last = boxes.back();
    last->selectAll();
    QTest::keyClicks(last, QLatin1String(c.typed));
    // Return writes the value and closes the cell.
    QTest::keyClick(last, Qt::Key_Return);
    QTest::qWait(20);
    const OvField written = object->getAttributeValue("Position");
    // The last component is index 1 for the float pair and index 2 for the double triple.
    const double component = c.value.getRTTIType() == typeid(OvVec2<float>) ? written.getValue<OvVec2<float>>()[1]
                                                                            : written.getValue<OvVec3<double>>()[2];
    EXPECT_NEAR(component, c.written, 1e-6);
    SCOPED_TRACE("opened again");
    // The boxes are looked up afresh, since Return closed the cell the earlier pointers belonged
    // to.
    boxes = open();
    ASSERT_NO_FATAL_FAILURE(whole(boxes));
    // Detaches the editor from the object before the object is destroyed; the editor itself lives
    // until the end of the loop body.
    editor.editObject(nullptr);
    object->destroy();
  }
}

TEST_F(OvAttributeModelTest, VectorRangesComeFromOneNumberOrAList)
{
  OvDynamicObject* object = OvDynamicObject::create();
  object->addAttribute(false, "Position", OvField(OvVec3<double>(0.5, 0.5, 0.5)), false, false);
  // A list covers the components it has numbers for, while a single number reaches the others too:
  // "0 1" gives minimums of 0 and 1 and leaves the third at the lowest double, whereas "5" is the
  // maximum of the third as well.
  object->editAttribute("Position")->setMetaData("range_min=0 1;range_max=5;");
  {
    OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
    OvFieldItem* item = model.addItem("Position", {{object, object->getAttribute("Position")}}, nullptr);
    QWidget parent;
    // Declared after its parent, so the widget is deleted first and takes itself off the parent's
    // list of children; in the opposite order it would be deleted twice.
    std::unique_ptr<QWidget> widget(OvQAttributeItemDelegate::findFieldEditor(item)->createEditor(&parent, item));
    OvQVec3dWidget* vector = qobject_cast<OvQVec3dWidget*>(widget.get());
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->getSpinBox(0)->minimum(), 0.0);
    EXPECT_EQ(vector->getSpinBox(1)->minimum(), 1.0);
    EXPECT_EQ(vector->getSpinBox(2)->minimum(), -1.7976931348623157e308);
    EXPECT_EQ(vector->getSpinBox(2)->maximum(), 5.0);
  }
  object->destroy();
}

} // namespace
} // namespace OvApplication
