/*
 * Checks how the rotation editor turns a quaternion into three angles and back, through the cell's
 * text, the spin boxes and the attributes themselves. makeRow() creates objects with a "Rotation"
 * attribute and one model row over them all, and the delegate then finds the editor for that row.
 * Tests that write create a widget, register it with the row, set its spin boxes, read the result
 * from the objects and unregister the widget. toVec3d() and toField() work in radians, while text
 * and spin boxes use the row's unit, hence the factors of 180 and cPi.
 */
#include "PropertyEditors/OvQQuatdEditor.h"

#include "OvAttributeModelTestSupport.h"

#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvQNumericEditors.h"

#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <QLocale>

#include <cmath>
#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvDynamicObject;
using OvFoundation::OvField;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using Testing::OvAttributeModelTest;

const double cPi = 3.14159265358979323846;

class OvQuatEditorTest : public OvAttributeModelTest
{
protected:
  void TearDown() override
  {
    // The model goes before the objects its row points to, and before the base fixture, whose
    // mCategories it was given.
    mModel.reset();
    for (OvDynamicObject* object : mObjects)
      object->destroy();
    OvAttributeModelTest::TearDown();
  }

  // One row over the attribute "Rotation" of as many objects as values given.
  OvFieldItem* makeRow(const std::vector<OvField>& values, const std::string& metaData)
  {
    // Several values make several objects under one row, which is how a selection that disagrees
    // is built. Objects of earlier calls stay until TearDown(), so mObjects.back() belongs to the
    // latest call.
    OvObjectsAttributes pairs;
    for (const OvField& value : values) {
      OvDynamicObject* object = OvDynamicObject::create();
      object->addAttribute(false, "Rotation", value, false, false);
      object->editAttribute("Rotation")->setMetaData(metaData);
      mObjects.push_back(object);
      pairs.emplace_back(object, object->getAttribute("Rotation"));
    }
    // The model of an earlier call is destroyed here, so use a row only until the next call. A new
    // model also puts the row at index (0, 0).
    mModel.reset(new OvQAttributeModel(nullptr, false, false, false, false, &mCategories));
    return mModel->addItem("Rotation", pairs, nullptr);
  }

  // Formats with the system's locale, so the expected texts also match where the decimal mark is a
  // comma. Three decimals turn 1.5708 into 1.571.
  static QString number(double value) { return QLocale::system().toString(value, 'f', 3); }

  std::vector<OvDynamicObject*> mObjects;
  std::unique_ptr<OvQAttributeModel> mModel;
};

TEST_F(OvQuatEditorTest, RotationsShowAsAnglesInTheirUnit)
{
  // Half of the 90 degree yaw, in radians: a quaternion holds the sine and cosine of half its
  // angle, here 45 degrees, with the sine on the Y axis.
  const double half = cPi / 4.0;
  const OvField yaw90(OvQuat<double>(0.0, std::sin(half), 0.0, std::cos(half)));
  OvFieldItem* degrees = makeRow({yaw90}, "");
  OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(degrees);
  ASSERT_NE(dynamic_cast<OvQQuatdEditor*>(editor), nullptr);
  EXPECT_EQ(editor->getText(degrees), QStringLiteral("[%1; %2; %3]").arg(number(0.0), number(90.0), number(0.0)));
  // Column 0 is the name cell, which carries the unit, so the numbers in the text need none.
  EXPECT_EQ(mModel->data(mModel->index(0, 0)).toString(), QStringLiteral("Rotation (deg)"));
  OvFieldItem* radians = makeRow({yaw90}, "unit=rad;");
  EXPECT_EQ(editor->getText(radians), QStringLiteral("[%1; %2; %3]").arg(number(0.0), number(1.5708), number(0.0)));
  OvFieldItem* identity = makeRow({OvField(OvQuat<double>())}, "");
  EXPECT_EQ(editor->getText(identity), QStringLiteral("[%1; %1; %1]").arg(number(0.0)));
}

// A quaternion stands for the rotation of its direction whatever its length: a rotation
// stored scaled shows the angles of that rotation, in the cell and in the spin boxes. A zero
// quaternion shows no rotation.
TEST_F(OvQuatEditorTest, AScaledQuaternionShowsItsRotation)
{
  struct Case
  {
    const char* name;
    OvField value;
    double yaw;
  };
  const double half = cPi / 4.0;
  // Scaling all four parts alike keeps the direction: sin 45 and cos 45 are both 0.7071, so 1.4142
  // twice or 0.3536 twice still means 90 degrees.
  const Case cases[] = {
      {"double, twice as long", OvField(OvQuat<double>(0.0, 2.0 * std::sin(half), 0.0, 2.0 * std::cos(half))), 90.0},
      {"float, half as long",
       OvField(OvQuat<float>(0.0f, float(0.5 * std::sin(half)), 0.0f, float(0.5 * std::cos(half)))), 90.0},
      {"zero", OvField(OvQuat<double>(0.0, 0.0, 0.0, 0.0)), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvFieldItem* row = makeRow({c.value}, "");
    OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(row);
    EXPECT_EQ(editor->getText(row), QStringLiteral("[%1; %2; %1]").arg(number(0.0), number(c.yaw)));
    QWidget parent;
    OvQQuatdWidget* widget = qobject_cast<OvQQuatdWidget*>(editor->createFieldEditor(&parent, row, false));
    ASSERT_NE(widget, nullptr);
    OvQFieldEditor::registerFieldEditor(widget, row);
    editor->setEditorData(widget, row);
    EXPECT_NEAR(widget->getSpinBox(1)->value(), c.yaw, 1e-4);
    // Editing the pitch keeps the yaw shown.
    widget->getSpinBox(0)->setValue(10.0);
    // Read from the object rather than the spin boxes, so this proves what was written. The scaled
    // cases must give a pitch of 10 with a yaw of 90, the zero one 10 with 0.
    const OvVec3<double> angles =
        static_cast<OvQQuatdEditor*>(editor)->toVec3d(mObjects.back()->getAttributeValue("Rotation"));
    EXPECT_NEAR(angles[0] * 180.0 / cPi, 10.0, 1e-3);
    EXPECT_NEAR(angles[1] * 180.0 / cPi, c.yaw, 1e-3);
    // Undone while the widget still lives; the parent deletes it at the end of the scope.
    OvQFieldEditor::unregisterFieldEditor(widget);
  }
}

TEST_F(OvQuatEditorTest, EnteredAnglesReadBackAndFloatStaysFloat)
{
  OvFieldItem* row = makeRow({OvField(OvQuat<float>())}, "");
  OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(row);
  QWidget parent;
  OvQQuatdWidget* widget = qobject_cast<OvQQuatdWidget*>(editor->createFieldEditor(&parent, row, false));
  ASSERT_NE(widget, nullptr);
  OvQFieldEditor::registerFieldEditor(widget, row);
  widget->getSpinBox(0)->setValue(30.0);
  widget->getSpinBox(1)->setValue(45.0);
  widget->getSpinBox(2)->setValue(60.0);
  const OvField value = mObjects[0]->getAttributeValue("Rotation");
  // The attribute began as a float quaternion, and an edit must not change its type although the
  // angles are handled in double.
  ASSERT_TRUE(value.isOfType<OvQuat<float>>());
  const OvVec3<double> angles = static_cast<OvQQuatdEditor*>(editor)->toVec3d(value);
  EXPECT_NEAR(angles[0] * 180.0 / cPi, 30.0, 1e-3);
  EXPECT_NEAR(angles[1] * 180.0 / cPi, 45.0, 1e-3);
  EXPECT_NEAR(angles[2] * 180.0 / cPi, 60.0, 1e-3);
  OvQFieldEditor::unregisterFieldEditor(widget);
}

TEST_F(OvQuatEditorTest, AnAngleTheSelectionDisagreesOnIsKept)
{
  // Used only to convert between angles and fields, which needs neither a row nor a widget.
  OvQQuatdEditor probe;
  const OvField roll10 = probe.toField(OvVec3<double>(0.0, 0.0, 10.0 * cPi / 180.0), typeid(OvQuat<double>));
  const OvField roll20 = probe.toField(OvVec3<double>(0.0, 0.0, 20.0 * cPi / 180.0), typeid(OvQuat<double>));
  OvFieldItem* row = makeRow({roll10, roll20}, "");
  OvQFieldEditor* editor = OvQAttributeItemDelegate::findFieldEditor(row);
  // Both objects agree on 0 for the first two angles; 10 against 20 degrees makes the third
  // unknown.
  EXPECT_EQ(editor->getText(row), QStringLiteral("[%1; %1; ??]").arg(number(0.0)));
  QWidget parent;
  OvQQuatdWidget* widget = qobject_cast<OvQQuatdWidget*>(editor->createFieldEditor(&parent, row, false));
  ASSERT_NE(widget, nullptr);
  OvQFieldEditor::registerFieldEditor(widget, row);
  editor->setEditorData(widget, row);
  // The box of the disputed angle shows 0, which must not be written: after the pitch is set, the
  // rolls are still 10 and 20 degrees, each in its own object.
  EXPECT_EQ(widget->getSpinBox(2)->value(), 0.0);
  widget->getSpinBox(0)->setValue(30.0);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const OvVec3<double> angles = probe.toVec3d(mObjects[size_t(k)]->getAttributeValue("Rotation"));
    EXPECT_NEAR(angles[0] * 180.0 / cPi, 30.0, 1e-6);
    EXPECT_NEAR(angles[2] * 180.0 / cPi, k == 0 ? 10.0 : 20.0, 1e-6);
  }
  OvQFieldEditor::unregisterFieldEditor(widget);
}

} // namespace
} // namespace OvApplication
