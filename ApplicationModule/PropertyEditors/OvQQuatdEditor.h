#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvQVectorEditors.h"

namespace OvApplication {

// The three angles of a rotation (pitch, yaw, roll), shown in degrees when asked; the values
// handed on are radians.
class OV_APPLICATION_API OvQQuatdWidget : public OvQVec3dWidget
{
  Q_OBJECT

public:
  OvQQuatdWidget(QWidget* parent, bool isDegrees);

  double getFirstValue() const override;
  double getSecondValue() const override;
  double getThirdValue() const override;
  void setFirstValue(double value) override;
  void setSecondValue(double value) override;
  void setThirdValue(double value) override;

private:
  double fromShown(double value) const;
  double toShown(double value) const;

  bool mIsDegrees;
};

// OvQuat of double or float edited as pitch, yaw and roll; the metadata "unit" (default "deg")
// says whether the angles show in degrees. An edit writes into every selected value the
// rotation of the angles shown, and keeps each value's own angle where the selection disagrees
// on it or where the angle shown is the value's own as the spin box rounds it.
class OV_APPLICATION_API OvQQuatdEditor : public OvQVec3dEditor
{
  Q_OBJECT

public:
  OvQQuatdEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  QString getText(OvFieldItem* item) override;
  std::string getDefaultUnit() override;
  OvFoundation::OvVec3<double> toVec3d(const OvFoundation::OvField& value) const override;
  OvFoundation::OvField toField(const OvFoundation::OvVec3<double>& angles, const std::type_info& type) const override;

protected slots:
  void valueChangedSlot(OvUInt pIndex) override;
};

} // namespace OvApplication
