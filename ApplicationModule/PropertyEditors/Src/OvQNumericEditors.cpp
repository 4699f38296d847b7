#include "PropertyEditors/OvQNumericEditors.h"

#include "PropertyEditors/OvAttributeModelItems.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvMetaData.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegExp>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

namespace OvApplication {

using OvFoundation::OvField;

namespace {

const char* const cEditorWidgetName = "editorWidget";
const double cUnsignedMaximum = 4294967295.0;

double readNumber(const OvFoundation::OvAttributeInterface* attribute, const char* key, double defaultValue)
{
  return attribute->getMetaDataObject()->getNumericValue(key, defaultValue, true);
}

bool readBoolean(const OvFoundation::OvAttributeInterface* attribute, const char* key, bool defaultValue)
{
  return attribute->getMetaDataObject()->getBooleanValue(key, defaultValue, true);
}

int truncateToInt(double value)
{
  if (!(value == value))
    return 0;
  if (value >= 2147483647.0)
    return INT_MAX;
  if (value <= -2147483648.0)
    return INT_MIN;
  return int(value);
}

bool isUnsignedType(const std::type_info& type)
{
  return type == typeid(unsigned int) || type == typeid(unsigned short) || type == typeid(uint64_t) ||
         type == typeid(unsigned long long);
}

// Values that a signed 32-bit spin box cannot hold.
bool isWideUnsignedType(const std::type_info& type)
{
  return type == typeid(unsigned int) || type == typeid(uint64_t) || type == typeid(unsigned long long);
}

// A number brought within what the value type holds: a short value never takes a number
// whose low bits alone it would keep.
int boundToValueType(const std::type_info& type, int value)
{
  if (type == typeid(unsigned short))
    return std::min(std::max(value, 0), 65535);
  if (type == typeid(short))
    return std::min(std::max(value, -32768), 32767);
  return value;
}

template <typename SpinBox> SpinBox* findSpinBox(QWidget* widget)
{
  if (widget == nullptr)
    return nullptr;
  if (SpinBox* spinBox = qobject_cast<SpinBox*>(widget))
    return spinBox;
  return widget->findChild<SpinBox*>(QString());
}

// The widget registered for a spin box: its container when it has one.
QWidget* getEditingWidget(QWidget* spinBox)
{
  QWidget* parent = spinBox->parentWidget();
  if (parent != nullptr && parent->objectName() == QLatin1String(cEditorWidgetName))
    return parent;
  return spinBox;
}

// The value a double spin box shows for a number: bounded by its range and rounded to its
// decimals, as QDoubleSpinBox::setValue makes it.
double shownValue(const QDoubleSpinBox& spinBox, double value)
{
  // OvQDoubleSpinBox holds a value that is not finite as it is.
  if (!std::isfinite(value))
    return value;
  const double bounded = std::min(std::max(value, spinBox.minimum()), spinBox.maximum());
  return QString::number(bounded, 'f', spinBox.decimals()).toDouble();
}

// Whether the user typed into a row whose objects disagree a number that the spin box holds
// already: the number held behind the empty field (0) is none of the objects' values, so what
// was typed is the user's choice for all of them, though the spin box announces no change.
bool isTypedOverDisagreement(QAbstractSpinBox* spinBox, const OvFieldItem* item)
{
  const QLineEdit* line = spinBox->findChild<QLineEdit*>();
  return line != nullptr && line->isModified() && spinBox->hasAcceptableInput() && item->isValueUndefined();
}

// Objects that disagree have no number in common: the field shows none, though the spin box
// holds the row's stand-in (0) behind it. Cleared, the spin box keeps the field empty until the
// user types or steps, and interprets nothing of it meanwhile, so that leaving it writes nothing.
void showNoValueOverDisagreement(QAbstractSpinBox* spinBox, const OvFieldItem* item)
{
  if (item->isValueUndefined())
    spinBox->clear();
}

// The whole-number spin box of the editor: a step from an empty field (objects that disagree)
// steps from the number held behind it and announces the result. QAbstractSpinBox would only
// bring back the number held, showing it as if it were the objects' value, and announce nothing.
class OvIntSpinBox : public QSpinBox
{
public:
  using QSpinBox::QSpinBox;

  void stepBy(int steps) override
  {
    if (lineEdit()->displayText().isEmpty())
      setValue(value());
    QSpinBox::stepBy(steps);
  }
};

QWidget* wrapWithSlider(QWidget* parent, QWidget* spinBox, QSlider* slider)
{
  QWidget* container = new QWidget(parent);
  container->setObjectName(QLatin1String(cEditorWidgetName));
  QHBoxLayout* layout = new QHBoxLayout();
  layout->insertWidget(0, spinBox);
  layout->insertWidget(1, slider);
  layout->setContentsMargins(0, 0, 0, 0);
  container->setLayout(layout);
  container->setFocusProxy(spinBox);
  return container;
}

// The slider shows the spin box's value without sending it back: its positions hold fewer
// values than the spin box (truncated to its decimals and to 32 bits), so a value sent back
// would replace the one typed.
void followSpinBox(QDoubleSpinBox* spinBox, OvQDoubleSlider* slider)
{
  QObject::connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), slider, [slider](double value) {
    const QSignalBlocker blocker(slider);
    slider->setValueDouble(value);
  });
}

} // namespace

// ---------------------------------------------------------------------------------------
// Slider

OvQDoubleSlider::OvQDoubleSlider(QWidget* parent, unsigned int decimals)
  : OvQDoubleSlider(Qt::Vertical, parent, decimals)
{
}

OvQDoubleSlider::OvQDoubleSlider(Qt::Orientation orientation, QWidget* parent, unsigned int decimals)
  : QSlider(orientation, parent)
  , mFactor(truncateToInt(std::pow(10.0, double(decimals))))
{
  connectSlider();
}

void OvQDoubleSlider::connectSlider()
{
  connect(this, &QSlider::rangeChanged, this, &OvQDoubleSlider::rangeChangedSlot, Qt::UniqueConnection);
  connect(this, &QSlider::sliderMoved, this, &OvQDoubleSlider::sliderMovedSlot, Qt::UniqueConnection);
  connect(this, &QSlider::valueChanged, this, &OvQDoubleSlider::valueChangedSlot, Qt::UniqueConnection);
}

int OvQDoubleSlider::toPosition(double value) const
{
  return truncateToInt(double(mFactor) * value);
}

void OvQDoubleSlider::setMinimumDouble(double value)
{
  setMinimum(toPosition(value));
}
void OvQDoubleSlider::setMaximumDouble(double value)
{
  setMaximum(toPosition(value));
}
void OvQDoubleSlider::setRangeDouble(double minimum, double maximum)
{
  setRange(toPosition(minimum), toPosition(maximum));
}
void OvQDoubleSlider::setSingleStepDouble(double value)
{
  setSingleStep(toPosition(value));
}
void OvQDoubleSlider::setPageStepDouble(double value)
{
  setPageStep(toPosition(value));
}
void OvQDoubleSlider::setSliderPositionDouble(double value)
{
  setSliderPosition(toPosition(value));
}
void OvQDoubleSlider::setValueDouble(double pValue)
{
  setValue(toPosition(pValue));
}

double OvQDoubleSlider::minimumDouble() const
{
  return double(minimum()) / mFactor;
}
double OvQDoubleSlider::maximumDouble() const
{
  return double(maximum()) / mFactor;
}
double OvQDoubleSlider::singleStepDouble() const
{
  return double(singleStep()) / mFactor;
}
double OvQDoubleSlider::pageStepDouble() const
{
  return double(pageStep()) / mFactor;
}
double OvQDoubleSlider::sliderPositionDouble() const
{
  return double(sliderPosition()) / mFactor;
}
double OvQDoubleSlider::valueDouble() const
{
  return double(value()) / mFactor;
}

void OvQDoubleSlider::rangeChangedSlot(int pMin, int pMax)
{
  emit rangeChangedDouble(double(pMin) / mFactor, double(pMax) / mFactor);
}

void OvQDoubleSlider::sliderMovedSlot(int pValue)
{
  emit sliderMovedDouble(double(pValue) / mFactor);
}

void OvQDoubleSlider::valueChangedSlot(int pValue)
{
  emit valueChangedDouble(double(pValue) / mFactor);
}

// ---------------------------------------------------------------------------------------
// Spin box

OvQDoubleSpinBox::OvQDoubleSpinBox(QWidget* parent)
  : QDoubleSpinBox(parent)
{
  // Connected first, so that the editors listening to valueChanged read the new value.
  connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double shown) {
    if (mHoldsNonFinite && shown != QDoubleSpinBox::value())
      mHoldsNonFinite = false;
  });
  connect(lineEdit(), &QLineEdit::textEdited, this, &OvQDoubleSpinBox::userEditedSlot);
}

QString OvQDoubleSpinBox::nonFiniteText(double value)
{
  if (std::isnan(value))
    return std::signbit(value) ? QStringLiteral("-nan") : QStringLiteral("nan");
  return value < 0.0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

void OvQDoubleSpinBox::setValue(double value)
{
  if (std::isfinite(value)) {
    mHoldsNonFinite = false;
    mGiven = value;
    mHoldsGiven = true;
    QDoubleSpinBox::setValue(value);
    return;
  }
  mHoldsGiven = false;
  // Bounded to the range, such a value would show as the largest number, and be given back
  // as that number.
  mNonFinite = value;
  mHoldsNonFinite = true;
  QDoubleSpinBox::setValue(std::min(std::max(0.0, minimum()), maximum()));
}

// The spin box keeps its number cut to its decimals: a value of 0.123456789 shown as 0.12346
// would be given back as 0.12346, and typing the digits shown again would replace the value.
double OvQDoubleSpinBox::value() const
{
  if (mHoldsNonFinite)
    return mNonFinite;
  const double shown = QDoubleSpinBox::value();
  if (mHoldsGiven && mGiven >= minimum() && mGiven <= maximum() &&
      shown == QString::number(mGiven, 'f', decimals()).toDouble())
    return mGiven;
  return shown;
}

QString OvQDoubleSpinBox::textFromValue(double value) const
{
  if (mHoldsNonFinite && value == QDoubleSpinBox::value())
    return nonFiniteText(mNonFinite);
  return QDoubleSpinBox::textFromValue(value);
}

void OvQDoubleSpinBox::stepBy(int steps)
{
  // A step from an empty field (objects that disagree) steps from the number held behind it and
  // announces the result, where QAbstractSpinBox would only bring back the number held.
  if (lineEdit()->displayText().isEmpty())
    setValue(value());
  mHoldsNonFinite = false;
  QDoubleSpinBox::stepBy(steps);
}

// A number typed over a value that is not finite replaces it, even one equal to the number
// the spin box held in its place (the spin box would announce no change then).
void OvQDoubleSpinBox::userEditedSlot(const QString& text)
{
  if (!mHoldsNonFinite)
    return;
  mHoldsNonFinite = false;
  QString copy = text;
  int position = lineEdit()->cursorPosition();
  if (validate(copy, position) == QValidator::Acceptable && valueFromText(copy) == QDoubleSpinBox::value())
    emit valueChanged(QDoubleSpinBox::value());
}

QValidator::State OvQDoubleSpinBox::validate(QString& text, int& pos) const
{
  text.replace(QRegExp(QStringLiteral("[\\.\\,]")), QString(locale().decimalPoint()));
  return QDoubleSpinBox::validate(text, pos);
}

double OvQDoubleSpinBox::valueFromText(const QString& text) const
{
  QString copy = text;
  copy.replace(QRegExp(QStringLiteral("[\\.\\,]")), QString(locale().decimalPoint()));
  return QDoubleSpinBox::valueFromText(copy);
}

// QAbstractSpinBox sends valueChanged again on Return while keyboard tracking is on, though
// nothing changed: a value would be written as the spin box holds it (cut to its decimals,
// or the 0 held for disagreeing values), though the user edited nothing. Every edit has
// already been announced as it was typed.
void OvQDoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
  const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!isReturn || !keyboardTracking()) {
    QDoubleSpinBox::keyPressEvent(event);
    return;
  }
  setKeyboardTracking(false);
  QDoubleSpinBox::keyPressEvent(event);
  setKeyboardTracking(true);
}

// ---------------------------------------------------------------------------------------
// Integer editor

OvQIntEditor::OvQIntEditor() = default;

QWidget* OvQIntEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  const OvFoundation::OvAttributeInterface* attribute = item != nullptr ? item->getAttribute() : nullptr;
  const bool isUnsigned = attribute != nullptr && isUnsignedType(attribute->getValueRTTIType());
  const bool isWide = attribute != nullptr && isWideUnsignedType(attribute->getValueRTTIType());
  if (attribute == nullptr) {
    QSpinBox* spinBox = new QSpinBox(parent);
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &OvQIntEditor::valueChangedSlot);
    return spinBox;
  }
  const double defaultMinimum = isUnsigned ? 0.0 : -2147483648.0;
  const double defaultMaximum = isWide ? cUnsignedMaximum : 2147483647.0;
  const double step = readNumber(attribute, "step", 1.0);
  const double minimum = readNumber(attribute, "range_min", defaultMinimum);
  const double maximum = readNumber(attribute, "range_max", defaultMaximum);
  const bool hasRange = truncateToInt(minimum) != truncateToInt(defaultMinimum) &&
                        std::trunc(maximum) != std::trunc(defaultMaximum) &&
                        (isWide || truncateToInt(maximum) != 2147483647);
  const bool showSlider = hasRange && readBoolean(attribute, "show_slider", true);

  if (isWide) {
    // A signed 32-bit spin box would clamp values above 2147483647: whole numbers in a double
    // spin box hold the unsigned range exactly.
    OvQDoubleSpinBox* spinBox = new OvQDoubleSpinBox(parent);
    watchTyping(spinBox);
    spinBox->setDecimals(0);
    spinBox->setSingleStep(std::trunc(step));
    spinBox->setRange(std::max(0.0, std::trunc(minimum)), std::min(cUnsignedMaximum, std::trunc(maximum)));
    spinBox->setAutoFillBackground(true);
    connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &OvQIntEditor::unsignedValueChangedSlot);
    if (!showSlider)
      return spinBox;
    OvQDoubleSlider* slider = new OvQDoubleSlider(Qt::Horizontal, nullptr, 0);
    slider->setRangeDouble(spinBox->minimum(), spinBox->maximum());
    slider->setSingleStepDouble(std::trunc(step));
    slider->setPageStepDouble(std::trunc(step));
    QWidget* container = wrapWithSlider(parent, spinBox, slider);
    connect(slider, &OvQDoubleSlider::valueChangedDouble, spinBox, &QDoubleSpinBox::setValue);
    followSpinBox(spinBox, slider);
    return container;
  }

  const std::type_info& valueType = attribute->getValueRTTIType();
  const int lowest = boundToValueType(valueType, truncateToInt(minimum));
  const int highest = boundToValueType(valueType, truncateToInt(maximum));
  QSpinBox* spinBox = new OvIntSpinBox(parent);
  watchTyping(spinBox);
  spinBox->setSingleStep(truncateToInt(step));
  spinBox->setRange(lowest, highest);
  spinBox->setAutoFillBackground(true);
  connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &OvQIntEditor::valueChangedSlot);
  if (!showSlider)
    return spinBox;
  QSlider* slider = new QSlider(Qt::Horizontal, nullptr);
  slider->setRange(lowest, highest);
  slider->setSingleStep(truncateToInt(step));
  slider->setPageStep(truncateToInt(step));
  QWidget* container = wrapWithSlider(parent, spinBox, slider);
  connect(slider, &QSlider::valueChanged, spinBox, &QSpinBox::setValue);
  connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
  return container;
}

void OvQIntEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  OvLoadingScope loading;
  bool ok = false;
  const int64_t value = item->getValue().toInt(&ok);
  if (!ok)
    return;
  if (OvQDoubleSpinBox* wide = findSpinBox<OvQDoubleSpinBox>(editor)) {
    wide->setValue(double(value));
    showNoValueOverDisagreement(wide, item);
    return;
  }
  if (QSpinBox* spinBox = findSpinBox<QSpinBox>(editor)) {
    spinBox->setValue(truncateToInt(double(value)));
    showNoValueOverDisagreement(spinBox, item);
  }
}

void OvQIntEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  const OvField current = item->getValue();
  if (OvQDoubleSpinBox* wide = findSpinBox<OvQDoubleSpinBox>(editor)) {
    wide->interpretText();
    const double value = wide->value();
    // A spin box that still shows its row's value (Return sends the value again, the view
    // commits it on closing) writes nothing: the value it cut to its range is not written,
    // nor the first object's value over the others of a row whose objects disagree.
    bool known = false;
    const int64_t shown = current.toInt(&known);
    if (known && value == std::min(std::max(double(shown), wide->minimum()), wide->maximum()) &&
        !isTypedOverDisagreement(wide, item))
      return;
    if (current.isOfType<uint64_t>())
      item->setValue(OvField(uint64_t(value)));
    else
      item->setValue(OvField(uint32_t(value)));
    return;
  }
  QSpinBox* spinBox = findSpinBox<QSpinBox>(editor);
  if (spinBox == nullptr)
    return;
  spinBox->interpretText();
  const int value = spinBox->value();
  // A spin box that still shows its row's value (Return sends the value again, the view
  // commits it on closing) writes nothing: the value it cut to its range is not written,
  // nor the first object's value over the others of a row whose objects disagree.
  bool known = false;
  const int64_t shown = current.toInt(&known);
  if (known && int64_t(value) == std::min(std::max(shown, int64_t(spinBox->minimum())), int64_t(spinBox->maximum())) &&
      !isTypedOverDisagreement(spinBox, item))
    return;
  if (current.isOfType<unsigned int>())
    item->setValue(OvField(static_cast<unsigned int>(value)));
  else if (current.isOfType<unsigned short>())
    item->setValue(OvField(static_cast<unsigned short>(static_cast<unsigned int>(value) & 0xFFFFu)));
  else if (current.isOfType<short>())
    item->setValue(OvField(static_cast<short>(static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)))));
  else
    item->setValue(OvField(value));
}

// Typing the number the spin box shows sends no change: the text typed is watched too, so that
// such a number typed over disagreeing objects is written at once as well.
void OvQIntEditor::watchTyping(QAbstractSpinBox* spinBox) const
{
  QLineEdit* line = spinBox->findChild<QLineEdit*>();
  if (line == nullptr)
    return;
  // Connected after the spin box's own handling of the text, which announces a changed value.
  connect(line, &QLineEdit::textChanged, this, [self = const_cast<OvQIntEditor*>(this), spinBox]() {
    if (isLoadingEditor())
      return;
    QWidget* editingWidget = getEditingWidget(spinBox);
    OvFieldItem* item = getFieldItem(editingWidget);
    if (item != nullptr && isTypedOverDisagreement(spinBox, item))
      self->setModelData(editingWidget, item);
  });
}

void OvQIntEditor::commit(QObject* sender)
{
  QWidget* widget = qobject_cast<QWidget*>(sender);
  if (widget == nullptr || isLoadingEditor())
    return;
  QWidget* editingWidget = getEditingWidget(widget);
  OvFieldItem* item = getFieldItem(editingWidget);
  if (item != nullptr)
    setModelData(editingWidget, item);
}

void OvQIntEditor::valueChangedSlot(int /*pValue*/)
{
  commit(sender());
}

void OvQIntEditor::unsignedValueChangedSlot(double /*pValue*/)
{
  commit(sender());
}

// ---------------------------------------------------------------------------------------
// Floating-point editor

OvQDoubleEditor::OvQDoubleEditor() = default;

QWidget* OvQDoubleEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  OvQDoubleSpinBox* spinBox = new OvQDoubleSpinBox(parent);
  QWidget* result = spinBox;
  // Typing the number the spin box shows sends no change: the text typed is watched too, so
  // that such a number typed over disagreeing objects is written at once as well. Connected
  // after the spin box's own handling of the text, which announces a changed value.
  if (QLineEdit* line = spinBox->findChild<QLineEdit*>())
    connect(line, &QLineEdit::textChanged, this, [self = const_cast<OvQDoubleEditor*>(this), spinBox]() {
      if (isLoadingEditor())
        return;
      QWidget* editingWidget = getEditingWidget(spinBox);
      OvFieldItem* item = getFieldItem(editingWidget);
      if (item != nullptr && isTypedOverDisagreement(spinBox, item))
        self->setModelData(editingWidget, item);
    });
  const OvFoundation::OvAttributeInterface* attribute = item != nullptr ? item->getAttribute() : nullptr;
  if (attribute != nullptr) {
    const double step = readNumber(attribute, "step", 1.0);
    const int decimals = truncateToInt(readNumber(attribute, "decimals", 5.0));
    const double minimum = readNumber(attribute, "range_min", -DBL_MAX);
    const double maximum = readNumber(attribute, "range_max", DBL_MAX);
    const bool hasRange = minimum != -DBL_MAX && maximum != DBL_MAX;
    spinBox->setSingleStep(step);
    spinBox->setDecimals(decimals);
    // A float value takes no number beyond its largest (it would become infinite).
    if (attribute->getValueRTTIType() == typeid(float))
      spinBox->setRange(std::min(std::max(minimum, double(-FLT_MAX)), double(FLT_MAX)),
                        std::min(std::max(maximum, double(-FLT_MAX)), double(FLT_MAX)));
    else
      spinBox->setRange(minimum, maximum);
    spinBox->setAutoFillBackground(true);
    if (hasRange && readBoolean(attribute, "show_slider", true)) {
      OvQDoubleSlider* slider =
          new OvQDoubleSlider(Qt::Horizontal, nullptr, static_cast<unsigned int>(std::max(0, decimals)));
      slider->setRangeDouble(minimum, maximum);
      slider->setPageStepDouble(step);
      slider->setSingleStepDouble(step);
      result = wrapWithSlider(parent, spinBox, slider);
      connect(slider, &OvQDoubleSlider::valueChangedDouble, this, &OvQDoubleEditor::sliderValueChangedSlot);
      followSpinBox(spinBox, slider);
    }
  }
  connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &OvQDoubleEditor::valueChangedSlot);
  return result;
}

void OvQDoubleEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  OvLoadingScope loading;
  const double value = item->getValue().toDouble();
  if (OvQDoubleSpinBox* spinBox = findSpinBox<OvQDoubleSpinBox>(editor)) {
    spinBox->setValue(value);
    showNoValueOverDisagreement(spinBox, item);
  }
}

void OvQDoubleEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  OvQDoubleSpinBox* spinBox = findSpinBox<OvQDoubleSpinBox>(editor);
  if (spinBox == nullptr)
    return;
  // As for whole numbers: a spin box still showing its row's value writes nothing, so that a
  // value with more digits than the spin box shows keeps them.
  const double current = item->getValue().toDouble();
  const double shown = shownValue(*spinBox, current);
  if ((spinBox->value() == current || spinBox->value() == shown ||
       (std::isnan(spinBox->value()) && std::isnan(shown))) &&
      !isTypedOverDisagreement(spinBox, item))
    return;
  if (item->getValue().isOfType<float>())
    item->setValue(OvField(float(spinBox->value())));
  else
    item->setValue(OvField(spinBox->value()));
}

void OvQDoubleEditor::valueChangedSlot(double /*pValue*/)
{
  QWidget* widget = qobject_cast<QWidget*>(sender());
  OvQDoubleSpinBox* spinBox = findSpinBox<OvQDoubleSpinBox>(widget);
  if (spinBox == nullptr || isLoadingEditor())
    return;
  QWidget* editingWidget = getEditingWidget(spinBox);
  OvFieldItem* item = getFieldItem(editingWidget);
  if (item != nullptr)
    setModelData(editingWidget, item);
}

void OvQDoubleEditor::sliderValueChangedSlot(double pValue)
{
  QWidget* slider = qobject_cast<QWidget*>(sender());
  if (slider == nullptr || slider->parentWidget() == nullptr)
    return;
  OvQDoubleSpinBox* spinBox = slider->parentWidget()->findChild<OvQDoubleSpinBox*>(QString());
  if (spinBox != nullptr && spinBox->value() != pValue)
    spinBox->setValue(pValue);
}

} // namespace OvApplication
