#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvQFieldEditor.h"

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>
#include <typeinfo>

class QHBoxLayout;

namespace OvFoundation {
class OvField;
class OvMetaData;
} // namespace OvFoundation

namespace OvApplication {

class OvQDoubleSpinBox;

typedef uint32_t OvUInt;

// Three floating-point spin boxes, one per component; valueChanged gives the component edited.
class OV_APPLICATION_API OvQVec3dWidget : public QWidget
{
  Q_OBJECT

public:
  explicit OvQVec3dWidget(QWidget* parent);

  void configure(const OvFoundation::OvVec3<double>& min, const OvFoundation::OvVec3<double>& max, double step,
                 int decimals);
  void setVec3(OvFoundation::OvVec3<double> value);
  void setFirstSpinBoxStyleSheet(const QString& styleSheet);
  void setSecondSpinBoxStyleSheet(const QString& styleSheet);
  void setThirdSpinBoxStyleSheet(const QString& styleSheet);
  OvQDoubleSpinBox* getSpinBox(int index) const;
  // Wide enough for every component to show its text whole.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  virtual OvFoundation::OvVec3<double> vec3() const;
  virtual double getFirstValue() const;
  virtual double getSecondValue() const;
  virtual double getThirdValue() const;
  virtual void setFirstValue(double value);
  virtual void setSecondValue(double value);
  virtual void setThirdValue(double value);

signals:
  void valueChanged(OvUInt pIndex);

protected slots:
  void editorValueChanged(double pValue);

protected:
  OvQDoubleSpinBox* mFirstSpinBox;
  OvQDoubleSpinBox* mSecondSpinBox;
  OvQDoubleSpinBox* mThirdSpinBox;
  QHBoxLayout* mLayout;
};

// Two floating-point spin boxes.
class OV_APPLICATION_API OvQVec2dWidget : public QWidget
{
  Q_OBJECT

public:
  explicit OvQVec2dWidget(QWidget* parent);

  void configure(double min, double max, double step, int decimals);
  OvQDoubleSpinBox* getSpinBox(int index) const;
  // Wide enough for both components to show their text whole.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void valueChanged(OvUInt pIndex);

protected slots:
  void editorValueChanged(double pValue);

private:
  friend class OvQVec2dEditor;

  OvQDoubleSpinBox* mFirstSpinBox;
  OvQDoubleSpinBox* mSecondSpinBox;
  QHBoxLayout* mLayout;
};

// OvVec3 of double or float, one spin box per component, across every edited object: a
// component on which the objects disagree is greyed, and an edit of one component writes that
// component alone into every value.
class OV_APPLICATION_API OvQVec3dEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQVec3dEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  // "[x; y; z]" with "??" for a component on which the objects disagree.
  QString getText(OvFieldItem* item) override;

  virtual OvFoundation::OvVec3<double> toVec3d(const OvFoundation::OvField& value) const;
  virtual OvFoundation::OvField toField(const OvFoundation::OvVec3<double>& components,
                                        const std::type_info& type) const;

protected:
  virtual void configureWidget(OvFoundation::OvMetaData* metaData, OvQVec3dWidget* widget, double defaultStep,
                               OvFoundation::OvVec3<double> defaultMin, OvFoundation::OvVec3<double> defaultMax) const;

protected slots:
  virtual void valueChangedSlot(OvUInt pIndex);

protected:
  // The common components of the row's values; same[i] is false where they disagree.
  void collect(OvFieldItem* item, OvFoundation::OvVec3<double>& components, bool (&same)[3], bool& any) const;
  // The text of getText with each component multiplied by `scale`.
  QString getComponentsText(OvFieldItem* item, double scale) const;
};

// OvVec2 of double or float, as the three-component editor.
class OV_APPLICATION_API OvQVec2dEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQVec2dEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  QString getText(OvFieldItem* item) override;

  virtual OvFoundation::OvVec2<double> toVec2d(const OvFoundation::OvField& value) const;
  virtual OvFoundation::OvField toField(const OvFoundation::OvVec2<double>& components,
                                        const std::type_info& type) const;

private slots:
  void valueChangedSlot(OvUInt pIndex);

private:
  void collect(OvFieldItem* item, OvFoundation::OvVec2<double>& components, bool (&same)[2]) const;
};

} // namespace OvApplication
