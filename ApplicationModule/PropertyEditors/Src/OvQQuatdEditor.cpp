#include "PropertyEditors/OvQQuatdEditor.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "PropertyEditors/OvQNumericEditors.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvMetaData.h"

#include <QLocale>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace OvApplication {

using OvFoundation::OvField;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;

namespace {

const double cDegreesToRadians = 0.017453292519943295;
const double cRadiansToDegrees = 57.29577951308232;

std::string readUnit(OvFieldItem* item)
{
  if (item == nullptr || item->getAttribute() == nullptr)
    return "deg";
  return item->getAttribute()->getMetaDataObject()->getStringValue("unit", "deg", true);
}

} // namespace

OvQQuatdWidget::OvQQuatdWidget(QWidget* parent, bool isDegrees)
  : OvQVec3dWidget(parent)
  , mIsDegrees(isDegrees)
{
  mFirstSpinBox->setToolTip(tr("Pitch"));
  mSecondSpinBox->setToolTip(tr("Yaw"));
  mThirdSpinBox->setToolTip(tr("Roll"));
}

double OvQQuatdWidget::fromShown(double value) const
{
  return mIsDegrees ? value * cDegreesToRadians : value;
}
double OvQQuatdWidget::toShown(double value) const
{
  return mIsDegrees ? value * cRadiansToDegrees : value;
}
double OvQQuatdWidget::getFirstValue() const
{
  return fromShown(mFirstSpinBox->value());
}
double OvQQuatdWidget::getSecondValue() const
{
  return fromShown(mSecondSpinBox->value());
}
double OvQQuatdWidget::getThirdValue() const
{
  return fromShown(mThirdSpinBox->value());
}
void OvQQuatdWidget::setFirstValue(double value)
{
  mFirstSpinBox->setValue(toShown(value));
}
void OvQQuatdWidget::setSecondValue(double value)
{
  mSecondSpinBox->setValue(toShown(value));
}
void OvQQuatdWidget::setThirdValue(double value)
{
  mThirdSpinBox->setValue(toShown(value));
}

OvQQuatdEditor::OvQQuatdEditor() = default;

std::string OvQQuatdEditor::getDefaultUnit()
{
  return "deg";
}

QWidget* OvQQuatdEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  bool isDegrees = false;
  double step = 0.1;
  if (item != nullptr && item->getAttribute() != nullptr) {
    isDegrees = readUnit(item) == "deg";
    if (isDegrees)
      step = 1.0;
  }
  OvQQuatdWidget* widget = new OvQQuatdWidget(parent, isDegrees);
  if (item != nullptr && item->getAttribute() != nullptr)
    configureWidget(item->getAttribute()->getMetaDataObject(), widget, step,
                    OvVec3<double>(-DBL_MAX, -DBL_MAX, -DBL_MAX), OvVec3<double>(DBL_MAX, DBL_MAX, DBL_MAX));
  widget->setAutoFillBackground(true);
  connect(widget, &OvQVec3dWidget::valueChanged, this, &OvQQuatdEditor::valueChangedSlot);
  return widget;
}

namespace {

// The angles of the rotation a quaternion stands for: its direction, whatever its length. A
// quaternion stored scaled would otherwise give the angles of a matrix that is no rotation.
template <typename T> OvVec3<double> anglesOf(OvQuat<T> rotation)
{
  // A quaternion with a component that is not finite stands for no rotation: none of its
  // angles is a number (the angles' formulas would make some of them 0).
  for (unsigned i = 0; i < 4; ++i)
    if (!std::isfinite(rotation[i])) {
      const double nan = std::numeric_limits<double>::quiet_NaN();
      return OvVec3<double>(nan, nan, nan);
    }
  const double length = std::sqrt(double(rotation.getSqrLength()));
  if (length > 0.0 && std::isfinite(length))
    rotation =
        OvQuat<T>(T(rotation.x / length), T(rotation.y / length), T(rotation.z / length), T(rotation.w / length));
  const OvVec3<T> e = rotation.getEulerAngles();
  return OvVec3<double>(e[1], e[0], e[2]);
}

} // namespace

OvVec3<double> OvQQuatdEditor::toVec3d(const OvField& value) const
{
  if (value.isOfType<OvQuat<double>>())
    return anglesOf(value.getValue<OvQuat<double>>());
  if (value.isOfType<OvQuat<float>>())
    return anglesOf(value.getValue<OvQuat<float>>());
  return OvVec3<double>(0.0, 0.0, 0.0);
}

OvField OvQQuatdEditor::toField(const OvVec3<double>& angles, const std::type_info& type) const
{
  const double p = angles[0] / 2.0, h = angles[1] / 2.0, r = angles[2] / 2.0;
  const double x = std::sin(p) * std::cos(h) * std::cos(r) + std::cos(p) * std::sin(h) * std::sin(r);
  const double y = std::cos(p) * std::sin(h) * std::cos(r) - std::sin(p) * std::cos(h) * std::sin(r);
  const double z = std::cos(p) * std::cos(h) * std::sin(r) - std::sin(p) * std::sin(h) * std::cos(r);
  const double w = std::cos(p) * std::cos(h) * std::cos(r) + std::sin(p) * std::sin(h) * std::sin(r);
  if (std::string(type.name()) == typeid(OvQuat<float>).name())
    return OvField(OvQuat<float>(float(x), float(y), float(z), float(w)));
  return OvField(OvQuat<double>(x, y, z, w));
}

// The angles read back from a rotation are not always the ones it was made of: at the lock of
// a pitch of ±90 degrees the roll reads as part of the yaw, and a pitch beyond it reads as
// another set of angles. Writing the edited angle alone into the angles read back would then
// make a rotation other than the one the spin boxes show. So each angle shown is written, but
// where the spin box shows the value's own angle, as it rounds it, that angle keeps its
// digits, and where the selection disagrees it keeps each value's own.
void OvQQuatdEditor::valueChangedSlot(OvUInt pIndex)
{
  OvQQuatdWidget* widget = qobject_cast<OvQQuatdWidget*>(sender());
  if (widget == nullptr || isLoadingEditor() || pIndex > 2)
    return;
  OvFieldItem* item = getFieldItem(widget);
  if (item == nullptr)
    return;
  OvVec3<double> common;
  bool same[3];
  bool any = false;
  collect(item, common, same, any);
  const double scale = item->getAttribute() != nullptr && readUnit(item) == "deg" ? cRadiansToDegrees : 1.0;
  const OvVec3<double> shown = widget->vec3();
  std::vector<OvField> values;
  item->getValues(values);
  for (OvField& value : values) {
    OvVec3<double> angles = toVec3d(value);
    for (unsigned i = 0; i < 3; ++i) {
      if (i != pIndex && !same[i])
        continue;
      const QDoubleSpinBox* box = widget->getSpinBox(int(i));
      const double ownShown = QString::number(angles[i] * scale, 'f', box->decimals()).toDouble();
      if (i == pIndex || !(ownShown == box->value()))
        angles[i] = shown[i];
    }
    value = toField(angles, value.getRTTIType());
  }
  item->setValues(values);
}

QString OvQQuatdEditor::getText(OvFieldItem* item)
{
  return getComponentsText(item, readUnit(item) == "deg" ? cRadiansToDegrees : 1.0);
}

} // namespace OvApplication
