#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvQFieldEditor.h"

#include <QDoubleSpinBox>
#include <QSlider>

namespace OvApplication {

// A slider with a floating-point interface: 10^decimals integer positions per unit; values
// go to positions truncated toward zero. Positions are 32-bit: a range beyond it cannot be
// represented.
class OV_APPLICATION_API OvQDoubleSlider : public QSlider
{
  Q_OBJECT

public:
  explicit OvQDoubleSlider(QWidget* parent = nullptr, unsigned int decimals = 3);
  OvQDoubleSlider(Qt::Orientation orientation, QWidget* parent, unsigned int decimals);

  void setMinimumDouble(double value);
  void setMaximumDouble(double value);
  void setRangeDouble(double minimum, double maximum);
  void setSingleStepDouble(double value);
  void setPageStepDouble(double value);
  void setSliderPositionDouble(double value);

  double minimumDouble() const;
  double maximumDouble() const;
  double singleStepDouble() const;
  double pageStepDouble() const;
  double sliderPositionDouble() const;
  double valueDouble() const;

signals:
  void rangeChangedDouble(double pMin, double pMax);
  void sliderMovedDouble(double pValue);
  void valueChangedDouble(double pValue);

public slots:
  void setValueDouble(double pValue);

protected slots:
  void rangeChangedSlot(int pMin, int pMax);
  void sliderMovedSlot(int pValue);
  void valueChangedSlot(int pValue);

private:
  void connectSlider();
  int toPosition(double value) const;

  int mFactor;
};

// A floating-point spin box that takes a point or a comma as decimal separator in every
// locale. A value that is not a number or is infinite shows in its text form ("nan", "-nan",
// "inf", "-inf") and is given back as it was, until the user types or steps another one.
// A number with more digits than the spin box shows is given back whole while the spin box
// shows it, typed again included: only another number replaces it.
class OV_APPLICATION_API OvQDoubleSpinBox : public QDoubleSpinBox
{
  Q_OBJECT

public:
  explicit OvQDoubleSpinBox(QWidget* parent = nullptr);

  // The text form of a value that is not finite, as a standard stream writes it.
  static QString nonFiniteText(double value);

  void setValue(double value);
  double value() const;

  QValidator::State validate(QString& text, int& pos) const override;
  double valueFromText(const QString& text) const override;
  QString textFromValue(double value) const override;
  void stepBy(int steps) override;

protected:
  // Return and Enter announce the value only when it changed.
  void keyPressEvent(QKeyEvent* event) override;

private:
  void userEditedSlot(const QString& text);

  // The value held while the spin box itself holds a number of its range in its place.
  double mNonFinite = 0.0;
  bool mHoldsNonFinite = false;
  // The number last set, with all its digits.
  double mGiven = 0.0;
  bool mHoldsGiven = false;
};

// Whole numbers (int, unsigned int, short, unsigned short) in a spin box, with a slider when
// the metadata gives a range ("range_min", "range_max", "step", "show_slider"). Unsigned
// values use the whole unsigned range.
class OV_APPLICATION_API OvQIntEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQIntEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;

private slots:
  void valueChangedSlot(int pValue);
  void unsignedValueChangedSlot(double pValue);

private:
  void watchTyping(QAbstractSpinBox* spinBox) const;
  void commit(QObject* sender);
};

// Floating-point numbers (float, double) in a spin box with "decimals", with a slider when
// the metadata gives a range. A float stays a float.
class OV_APPLICATION_API OvQDoubleEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQDoubleEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;

private slots:
  void valueChangedSlot(double pValue);
  void sliderValueChangedSlot(double pValue);
};

} // namespace OvApplication
