/*
 * Checks the numeric property editors at two levels: the slider, which stores integer positions
 * but speaks in doubles, and the editors, which build spin boxes with or without a row. The slider
 * tests need no model; they set values directly or by key and read the announcements through
 * signal spies. The editor tests use the attribute model fixture and pass either a null row or one
 * built over an object's attribute whose metadata decides the step. The unique_ptr that holds an
 * editor's widget is declared after the parent, so the widget goes first and the parent does not
 * delete it again.
 */
#include "PropertyEditors/OvQNumericEditors.h"

#include "OvAttributeModelTestSupport.h"

#include "PropertyEditors/OvQAttributeModel.h"
#include "PropertyEditors/OvQQuatdEditor.h"
#include "PropertyEditors/OvQVectorEditors.h"

#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using Testing::OvAttributeModelTest;

// The slider of a floating-point value keeps 10^decimals positions per unit: a value goes to the
// position below it (towards zero), a position to its value, and every change of the slider is
// announced in values.
TEST(OvQDoubleSliderTest, PositionsAreValuesTimesTenToTheDecimalsTruncated)
{
  struct Case
  {
    const char* name;
    unsigned int decimals;
    double value;
    int position;
    // The position divided by 10^decimals, so it differs from value when digits were dropped:
    // 0.299 goes to position 29 and reads back as 0.29.
    double readBack;
  };
  const Case cases[] = {
      {"a position of 150 at two decimals", 2, 1.5, 150, 1.5},
      {"0.299 at two decimals", 2, 0.299, 29, 0.29},
      {"-0.299 at two decimals, towards zero", 2, -0.299, -29, -0.29},
      {"whole numbers", 0, 7.9, 7, 7.0},
      {"three decimals", 3, 2.0005, 2000, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvQDoubleSlider slider(Qt::Horizontal, nullptr, c.decimals);
    // The range must come before the value, because a slider clamps a value to its range: with the
    // default maximum of 99, position 150 would be cut. The range holds 0, where a new slider
    // starts, so setting it moves nothing.
    slider.setRangeDouble(-10.0, 10.0);
    QSignalSpy changes(&slider, &OvQDoubleSlider::valueChangedDouble);
    slider.setValueDouble(c.value);
    EXPECT_EQ(slider.value(), c.position);
    EXPECT_EQ(slider.valueDouble(), c.readBack);
    // A slider already at the wanted position announces nothing, so a case whose position is 0
    // expects no signal.
    ASSERT_EQ(changes.count(), c.position == 0 ? 0 : 1);
    if (!changes.isEmpty()) {
      // The announced value is the one the slider can hold, not the one passed in: 2.0005 is
      // announced as 2.0.
      EXPECT_EQ(changes.first().first().toDouble(), c.readBack);
    }
  }
}

TEST(OvQDoubleSliderTest, RangeStepsAndUserMovesAreAnnouncedInValues)
{
  OvQDoubleSlider slider(Qt::Horizontal, nullptr, 2);
  QSignalSpy ranges(&slider, &OvQDoubleSlider::rangeChangedDouble);
  slider.setRangeDouble(-1.5, 2.25);
  EXPECT_EQ(slider.minimum(), -150);
  EXPECT_EQ(slider.maximum(), 225);
  EXPECT_EQ(slider.minimumDouble(), -1.5);
  EXPECT_EQ(slider.maximumDouble(), 2.25);
  ASSERT_EQ(ranges.count(), 1);
  EXPECT_EQ(ranges.first().at(0).toDouble(), -1.5);
  EXPECT_EQ(ranges.first().at(1).toDouble(), 2.25);
  slider.setSingleStepDouble(0.25);
  slider.setPageStepDouble(0.5);
  EXPECT_EQ(slider.singleStepDouble(), 0.25);
  EXPECT_EQ(slider.pageStepDouble(), 0.5);

  // The user's keys move it by its steps.
  slider.setValueDouble(0.0);
  // Attached after the value is set to 0, so only the two keys count: Right adds 25 positions and
  // gives 0.25, Page Up adds 50 more and gives 0.75.
  QSignalSpy changes(&slider, &OvQDoubleSlider::valueChangedDouble);
  QTest::keyClick(&slider, Qt::Key_Right);
  QTest::keyClick(&slider, Qt::Key_PageUp);
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes.at(0).first().toDouble(), 0.25);
  EXPECT_EQ(changes.at(1).first().toDouble(), 0.75);
  EXPECT_EQ(slider.sliderPositionDouble(), 0.75);

  // A slider made with the defaults stands upright and counts thousandths.
  OvQDoubleSlider plain;
  EXPECT_EQ(plain.orientation(), Qt::Vertical);
  plain.setRangeDouble(0.0, 1.0);
  EXPECT_EQ(plain.maximum(), 1000);
}

// Editors given no row make the toolkit's bare widgets: no range, step or decimals of a row's
// metadata, and no slider.
TEST_F(OvAttributeModelTest, EditorsWithoutARowMakeTheToolkitsBareSpinBoxes)
{
  QWidget parent;
  OvQIntEditor intEditor;
  std::unique_ptr<QWidget> whole(intEditor.createEditor(&parent, nullptr));
  QSpinBox* spinBox = qobject_cast<QSpinBox*>(whole.get());
  ASSERT_NE(spinBox, nullptr);
  // 0, 99 and 1 are the defaults of a plain QSpinBox, so they show that the editor set nothing of
  // its own.
  EXPECT_EQ(spinBox->minimum(), 0);
  EXPECT_EQ(spinBox->maximum(), 99);
  EXPECT_EQ(spinBox->singleStep(), 1);

  OvQDoubleEditor doubleEditor;
  OvQVec3dEditor vectorEditor;
  OvQQuatdEditor rotationEditor;
  // The list's type is spelled out because the three addresses have different pointer types and
  // none could be deduced from the braces.
  for (OvQFieldEditor* editor : std::initializer_list<OvQFieldEditor*>{&doubleEditor, &vectorEditor, &rotationEditor}) {
    std::unique_ptr<QWidget> widget(editor->createEditor(&parent, nullptr));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->findChild<QAbstractSlider*>(), nullptr);
    QList<QDoubleSpinBox*> boxes = widget->findChildren<QDoubleSpinBox*>();
    // findChildren() looks only below the widget, so an editor that returns the spin box itself
    // has to add it here.
    if (QDoubleSpinBox* self = qobject_cast<QDoubleSpinBox*>(widget.get()))
      boxes << self;
    ASSERT_FALSE(boxes.isEmpty());
    for (QDoubleSpinBox* box : boxes) {
      EXPECT_EQ(box->minimum(), 0.0);
      EXPECT_EQ(box->maximum(), 99.99);
      EXPECT_EQ(box->decimals(), 2);
      EXPECT_EQ(box->singleStep(), 1.0);
    }
  }
}

// A rotation steps by a degree, or by a tenth of a radian when its unit is another, unless its
// metadata gives the step.
TEST_F(OvAttributeModelTest, RotationAnglesStepByTheirUnit)
{
  struct Case
  {
    const char* name;
    // Pairs of key and value, each closed by a semicolon; the last two cases show that a given
    // step wins over the unit's own.
    const char* metaData;
    double step;
  };
  const Case cases[] = {
      {"degrees by default", "", 1.0},         {"degrees named", "unit=deg;", 1.0},
      {"radians", "unit=rad;", 0.1},           {"radians with a step", "unit=rad;step=0.25;", 0.25},
      {"degrees with a step", "step=5;", 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(
        object->addAttribute(true, "Turn", OvField(OvFoundation::OvQuat<double>(0.0, 0.0, 0.0, 1.0)), false, false));
    object->editAttribute("Turn")->setMetaData(c.metaData);
    {
      // The inner scope ends the widget, the editor and the model before the object their row
      // refers to is destroyed.
      OvQAttributeModel model(nullptr, false, false, false, false, &mCategories);
      OvFieldItem* item = model.addItem("Turn", {{object, object->getAttribute("Turn")}}, nullptr);
      OvQQuatdEditor editor;
      QWidget parent;
      std::unique_ptr<QWidget> widget(editor.createEditor(&parent, item));
      ASSERT_NE(widget, nullptr);
      const QList<QDoubleSpinBox*> boxes = widget->findChildren<QDoubleSpinBox*>();
      ASSERT_EQ(boxes.size(), 3);
      for (QDoubleSpinBox* box : boxes)
        EXPECT_EQ(box->singleStep(), c.step);
    }
    object->destroy();
  }
}

} // namespace
} // namespace OvApplication
