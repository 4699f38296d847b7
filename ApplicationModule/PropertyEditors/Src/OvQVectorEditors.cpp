/*
 * Lets the user edit vector fields of two or three components, double or float, in a line of spin
 * boxes for a row that may hold several values. An editor creates its widget, loads it from the
 * row's values and greys a component on which they disagree. A change then travels from the spin
 * box to the widget's editorValueChanged, which sends the component's index to the editor's
 * valueChangedSlot, and that slot writes the one component into each value of the row. Loading
 * sets the same spin boxes, so it runs inside an OvLoadingScope and the slot ignores what it
 * sends. The cell text is made from the same collected components as the widget.
 */
#include "PropertyEditors/OvQVectorEditors.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "PropertyEditors/OvQNumericEditors.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvMathUtils.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvMetaDataHelper.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace OvApplication {

using OvFoundation::OvField;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

namespace {

// Besides colouring the text, this sheet marks a component as disagreeing: watchTypingOverGrey
// compares the spin box's sheet with this exact string, so grey set through any other sheet would
// go unnoticed there.
const char* const cDisagreeingStyle = "* {color: #808080;}";

// The cell text uses the same key and the same fallback of 3 as the spin boxes' configuration, so
// both show a number with equally many decimals.
int readDecimals(OvFieldItem* item)
{
  const OvFoundation::OvAttributeInterface* attribute = item != nullptr ? item->getAttribute() : nullptr;
  if (attribute == nullptr)
    return 3;
  return int(attribute->getMetaDataObject()->getNumericValue("decimals", 3.0, true));
}

// Declared ahead because createComponent needs it before its definition below.
QSize fitText(const QDoubleSpinBox* spinBox);

OvQDoubleSpinBox* createComponent(QWidget* parent, QHBoxLayout* layout)
{
  // The parent widget owns the spin box; the layout only places it.
  OvQDoubleSpinBox* spinBox = new OvQDoubleSpinBox(parent);
  layout->addWidget(spinBox);
  // Each component keeps the width its text needs, however narrow the widget's cell.
  QObject::connect(spinBox, &QDoubleSpinBox::textChanged, spinBox,
                   [spinBox]() { spinBox->setMinimumWidth(fitText(spinBox).width()); });
  // The connection above reacts to later changes only, so the text present from the start is
  // measured here.
  spinBox->setMinimumWidth(fitText(spinBox).width());
  return spinBox;
}

// The size a component needs to show its text whole, with its frame and buttons. A spin box
// measures itself by the texts of its range's bounds, which for the default range are wider
// than any cell.
QSize fitText(const QDoubleSpinBox* spinBox)
{
  // The option is filled by hand, since the spin box's own initStyleOption is protected and cannot
  // be called from a free function.
  QStyleOptionSpinBox option;
  option.initFrom(spinBox);
  option.buttonSymbols = spinBox->buttonSymbols();
  option.frame = spinBox->hasFrame();
  option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
  if (spinBox->buttonSymbols() != QAbstractSpinBox::NoButtons)
    option.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  // The spin box's inner line edit gives the height of the contents; without one the spin box's
  // own hint serves.
  const QLineEdit* line = spinBox->findChild<const QLineEdit*>();
  // The line's own margins and its cursor, as the spin box counts them.
  const QSize contents(spinBox->fontMetrics().horizontalAdvance(spinBox->text()) + 6,
                       line != nullptr ? line->sizeHint().height() : spinBox->sizeHint().height());
  return spinBox->style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, spinBox);
}

// Typing into a greyed component the number it shows (the 0 of disagreeing values) sends no
// change, yet it is the user's choice for every value: `typed` is then called, as a change is.
template <class Typed> void watchTypingOverGrey(OvQDoubleSpinBox* spinBox, const Typed& typed)
{
  QLineEdit* line = spinBox->findChild<QLineEdit*>();
  if (line == nullptr)
    return;
  // Connected after the spin box's own handling of the text, which announces a changed value
  // (and so clears the grey).
  QObject::connect(line, &QLineEdit::textChanged, spinBox, [spinBox, line, typed]() {
    // A typed 5 changes the value, so editorValueChanged has already removed the grey and nothing
    // is sent twice. A typed 0 over the grey 0 leaves the value and the grey as they are, and only
    // this branch reports it. isModified() is false for text set by the program, and
    // hasAcceptableInput() holds back half-typed text such as a lone minus sign.
    if (spinBox->styleSheet() == QLatin1String(cDisagreeingStyle) && line->isModified() &&
        spinBox->hasAcceptableInput())
      typed();
  });
}

// Adds up the widths and takes the greatest height. Boxes 40, 50 and 60 wide with a spacing of 2
// give 2 * 2 + 150 = 154, plus the layout's margins. The list needs at least one box, as the gaps
// are counted as one fewer than the boxes.
QSize fitTexts(std::initializer_list<const QDoubleSpinBox*> spinBoxes, const QHBoxLayout* layout)
{
  QSize size(layout->spacing() * int(spinBoxes.size() - 1), 0);
  for (const QDoubleSpinBox* spinBox : spinBoxes) {
    const QSize one = fitText(spinBox);
    size = QSize(size.width() + one.width(), std::max(size.height(), one.height()));
  }
  const QMargins margins = layout->contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// The common components of a row's values, each value read through `toVector`; same[i] is
// false where the values disagree. True when the row holds a value at all.
template <class Vector, unsigned N, class ToVector>
bool collectComponents(OvFieldItem* item, const ToVector& toVector, Vector& components, bool (&same)[N])
{
  std::vector<OvField> values;
  item->getValues(values);
  for (unsigned i = 0; i < N; ++i) {
    components[i] = 0.0;
    same[i] = true;
  }
  for (size_t k = 0; k < values.size(); ++k) {
    const Vector c = toVector(values[k]);
    // The first value is the reference for all later ones, and a component once found different
    // stays so. Values (1, 2, 3) and (1, 5, 3) give components (1, 2, 3) with same = true, false,
    // true; the 2 must then not be shown as common.
    if (k == 0) {
      components = c;
      continue;
    }
    for (unsigned i = 0; i < N; ++i)
      if (!OvFoundation::isDoubleAlmostEqual(components[i], c[i], 4))
        same[i] = false;
  }
  return !values.empty();
}

// "[x; y]" or "[x; y; z]", each component multiplied by `scale`, "??" where the values disagree.
template <class Vector, unsigned N>
QString componentsText(const Vector& components, const bool (&same)[N], int decimals, double scale)
{
  QString text = N == 2 ? QStringLiteral("[%1; %2]") : QStringLiteral("[%1; %2; %3]");
  for (unsigned i = 0; i < N; ++i) {
    // Finiteness is tested after scaling, so a finite component that overflows through the scale,
    // such as 1e308 * 100, is also shown by the non-finite text.
    const double shown = components[i] * scale;
    if (!same[i])
      text = text.arg(QStringLiteral("??"));
    else if (!std::isfinite(shown))
      text = text.arg(OvQDoubleSpinBox::nonFiniteText(shown));
    else
      text = text.arg(QLocale::system().toString(shown, 'f', decimals));
  }
  return text;
}

// Writes the edited component alone into every value of the row: each value keeps its own
// other components, also those shown as 0 because the values disagreed on them.
template <class ToVector, class ToField>
void writeComponent(OvFieldItem* item, unsigned index, double edited, const ToVector& toVector, const ToField& toField)
{
  // The values are read afresh from the row, not from the widget. With index 1 edited to 7, the
  // values (1, 2, 3) and (4, 5, 6) become (1, 7, 3) and (4, 7, 6).
  std::vector<OvField> values;
  item->getValues(values);
  for (OvField& value : values) {
    auto c = toVector(value);
    c[index] = edited;
    // The value's own type is passed on before the value is replaced, so a float vector is stored
    // as a float vector again. Its untouched components survive the way through double unchanged,
    // because every float is exact as a double.
    value = toField(c, value.getRTTIType());
  }
  // One call hands over the whole row, after all values are changed.
  item->setValues(values);
}

// The components of a float vector take no number beyond the largest float (it would
// become infinite).
void boundToFloat(QWidget* widget, const OvFoundation::OvAttributeInterface* attribute)
{
  const std::string type = attribute->getValueRTTIType().name();
  if (type != typeid(OvVec2<float>).name() && type != typeid(OvVec3<float>).name())
    return;
  // Both bounds are clamped, so a narrower range such as 0 to 1 stays and the default of -DBL_MAX
  // to DBL_MAX shrinks to the float limits. This has to follow the widget's configure(), which
  // would set the wider range again.
  const double largest = FLT_MAX;
  for (OvQDoubleSpinBox* box : widget->findChildren<OvQDoubleSpinBox*>())
    box->setRange(std::min(std::max(box->minimum(), -largest), largest),
                  std::min(std::max(box->maximum(), -largest), largest));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Widgets

OvQVec3dWidget::OvQVec3dWidget(QWidget* parent)
  : QWidget(parent)
  , mLayout(new QHBoxLayout())
{
  mLayout->setContentsMargins(0, 0, 0, 0);
  mLayout->setSpacing(2);
  mFirstSpinBox = createComponent(this, mLayout);
  mSecondSpinBox = createComponent(this, mLayout);
  mThirdSpinBox = createComponent(this, mLayout);
  setLayout(mLayout);
  OvUInt index = 0;
  for (OvQDoubleSpinBox* spinBox : {mFirstSpinBox, mSecondSpinBox, mThirdSpinBox}) {
    connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &OvQVec3dWidget::editorValueChanged);
    // The callback does by hand what editorValueChanged does for a real change: it clears the
    // grey, then reports the component. The index is captured by copy, so each spin box keeps its
    // own number while the loop counts on.
    watchTypingOverGrey(spinBox, [this, spinBox, index]() {
      spinBox->setStyleSheet(QString());
      emit valueChanged(index);
    });
    ++index;
  }
  // Focus given to the whole widget goes to the first component, so typing can start there.
  setFocusProxy(mFirstSpinBox);
}

// Each component has its own bounds, while step and decimals are shared. A new range can move a
// spin box's value, for example from 0 to 1 when the range becomes 1 to 5, and that is announced
// as a change; createEditor therefore configures the widget before it connects to valueChanged.
void OvQVec3dWidget::configure(const OvVec3<double>& min, const OvVec3<double>& max, double step, int decimals)
{
  OvQDoubleSpinBox* boxes[] = {mFirstSpinBox, mSecondSpinBox, mThirdSpinBox};
  for (unsigned i = 0; i < 3; ++i) {
    boxes[i]->setRange(min[i], max[i]);
    boxes[i]->setSingleStep(step);
    boxes[i]->setDecimals(decimals);
  }
}

// Sets the components one after another, so up to three changes are announced, and during the
// first the other two still hold their old numbers.
void OvQVec3dWidget::setVec3(OvVec3<double> value)
{
  setFirstValue(value[0]);
  setSecondValue(value[1]);
  setThirdValue(value[2]);
}

void OvQVec3dWidget::setFirstSpinBoxStyleSheet(const QString& styleSheet)
{
  mFirstSpinBox->setStyleSheet(styleSheet);
}
void OvQVec3dWidget::setSecondSpinBoxStyleSheet(const QString& styleSheet)
{
  mSecondSpinBox->setStyleSheet(styleSheet);
}
void OvQVec3dWidget::setThirdSpinBoxStyleSheet(const QString& styleSheet)
{
  mThirdSpinBox->setStyleSheet(styleSheet);
}

// Measured from the texts shown at the time of the call, so the hint grows and shrinks with the
// numbers.
QSize OvQVec3dWidget::sizeHint() const
{
  return fitTexts({mFirstSpinBox, mSecondSpinBox, mThirdSpinBox}, mLayout);
}

// Equal to the hint, so that a layout does not squeeze the components below the width of their
// texts.
QSize OvQVec3dWidget::minimumSizeHint() const
{
  return sizeHint();
}

// Gives nullptr for an index outside 0 to 2.
OvQDoubleSpinBox* OvQVec3dWidget::getSpinBox(int index) const
{
  return index == 0 ? mFirstSpinBox : index == 1 ? mSecondSpinBox : index == 2 ? mThirdSpinBox : nullptr;
}

// Returns what the spin boxes hold: a greyed component reads as 0, which is none of the row's
// agreed values. Callers that write to the row should therefore take only the component that was
// edited.
OvVec3<double> OvQVec3dWidget::vec3() const
{
  return OvVec3<double>(getFirstValue(), getSecondValue(), getThirdValue());
}

double OvQVec3dWidget::getFirstValue() const
{
  return mFirstSpinBox->value();
}
double OvQVec3dWidget::getSecondValue() const
{
  return mSecondSpinBox->value();
}
double OvQVec3dWidget::getThirdValue() const
{
  return mThirdSpinBox->value();
}
void OvQVec3dWidget::setFirstValue(double value)
{
  mFirstSpinBox->setValue(value);
}
void OvQVec3dWidget::setSecondValue(double value)
{
  mSecondSpinBox->setValue(value);
}
void OvQVec3dWidget::setThirdValue(double value)
{
  mThirdSpinBox->setValue(value);
}

// Relies on sender(), so it has to be reached through a spin box's signal. It clears the grey for
// any change, by the user or by the program, which is why setEditorData sets the style after the
// value.
void OvQVec3dWidget::editorValueChanged(double /*pValue*/)
{
  QWidget* spinBox = qobject_cast<QWidget*>(sender());
  if (spinBox != nullptr)
    spinBox->setStyleSheet(QString());
  // The second spin box gives 1 and the third 2; the first, or no known sender, gives 0.
  emit valueChanged(spinBox == mSecondSpinBox ? 1u : spinBox == mThirdSpinBox ? 2u : 0u);
}

OvQVec2dWidget::OvQVec2dWidget(QWidget* parent)
  : QWidget(parent)
  , mLayout(new QHBoxLayout())
{
  mLayout->setContentsMargins(0, 0, 0, 0);
  mLayout->setSpacing(2);
  mFirstSpinBox = createComponent(this, mLayout);
  mSecondSpinBox = createComponent(this, mLayout);
  setLayout(mLayout);
  OvUInt index = 0;
  for (OvQDoubleSpinBox* spinBox : {mFirstSpinBox, mSecondSpinBox}) {
    connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &OvQVec2dWidget::editorValueChanged);
    // Covers a number typed over the grey that equals the one shown, for which editorValueChanged
    // is not called.
    watchTypingOverGrey(spinBox, [this, spinBox, index]() {
      spinBox->setStyleSheet(QString());
      emit valueChanged(index);
    });
    ++index;
  }
  setFocusProxy(mFirstSpinBox);
}

// One pair of bounds serves both components, unlike the widget for three, which takes bounds for
// each.
void OvQVec2dWidget::configure(double min, double max, double step, int decimals)
{
  for (OvQDoubleSpinBox* spinBox : {mFirstSpinBox, mSecondSpinBox}) {
    spinBox->setRange(min, max);
    spinBox->setSingleStep(step);
    spinBox->setDecimals(decimals);
  }
}

QSize OvQVec2dWidget::sizeHint() const
{
  return fitTexts({mFirstSpinBox, mSecondSpinBox}, mLayout);
}

QSize OvQVec2dWidget::minimumSizeHint() const
{
  return sizeHint();
}

// Gives nullptr for an index other than 0 or 1.
OvQDoubleSpinBox* OvQVec2dWidget::getSpinBox(int index) const
{
  return index == 0 ? mFirstSpinBox : index == 1 ? mSecondSpinBox : nullptr;
}

void OvQVec2dWidget::editorValueChanged(double /*pValue*/)
{
  QWidget* spinBox = qobject_cast<QWidget*>(sender());
  if (spinBox != nullptr)
    spinBox->setStyleSheet(QString());
  emit valueChanged(spinBox == mSecondSpinBox ? 1u : 0u);
}

// ---------------------------------------------------------------------------------------
// Three components

OvQVec3dEditor::OvQVec3dEditor() = default;

// Widens a float vector without loss. A field of any other type counts as (0, 0, 0), also when it
// is compared with the row's other values.
OvVec3<double> OvQVec3dEditor::toVec3d(const OvField& value) const
{
  if (value.isOfType<OvVec3<double>>())
    return value.getValue<OvVec3<double>>();
  if (value.isOfType<OvVec3<float>>()) {
    const OvVec3<float>& v = value.getValue<OvVec3<float>>();
    return OvVec3<double>(v[0], v[1], v[2]);
  }
  return OvVec3<double>(0.0, 0.0, 0.0);
}

// The reverse of toVec3d: `type` is the type of the field being replaced. Components are rounded
// to the nearest float for a float vector, and every other type yields a double vector.
OvField OvQVec3dEditor::toField(const OvVec3<double>& components, const std::type_info& type) const
{
  if (std::string(type.name()) == typeid(OvVec3<float>).name())
    return OvField(OvVec3<float>(float(components[0]), float(components[1]), float(components[2])));
  return OvField(components);
}

void OvQVec3dEditor::configureWidget(OvFoundation::OvMetaData* metaData, OvQVec3dWidget* widget, double defaultStep,
                                     OvVec3<double> defaultMin, OvVec3<double> defaultMax) const
{
  const double step = metaData->getNumericValue("step", defaultStep, true);
  // Looks for a list of numbers under the key first, then for a single number, and last falls back
  // to the default. A list read from text counts only with more than one number; a lone one is
  // left to the single-number reading below.
  auto readBound = [metaData](const char* key, OvVec3<double> bound) {
    std::vector<double> list;
    // A list read from metadata text arrives as the text "0 1": it is read as numbers too.
    const bool found =
        metaData->getNumericValues(key, list, true) ||
        (OvFoundation::OvMetaDataHelper::getNumericValues(metaData->getMetaData(), key, list) && list.size() > 1);
    if (found && !list.empty()) {
      // A single number stands for all three components: {5} gives (5, 5, 5).
      if (list.size() == 1)
        list.assign(3, list[0]);
      // A list of two replaces the first two components and leaves the third at its default;
      // numbers after the third are ignored.
      for (size_t i = 0; i < list.size() && i < 3; ++i)
        bound[unsigned(i)] = list[i];
      return bound;
    }
    // Without a list all three components get the same bound, and the default's first component
    // stands in for a missing number.
    const double single = metaData->getNumericValue(key, bound[0], true);
    return OvVec3<double>(single, single, single);
  };
  const int decimals = int(metaData->getNumericValue("decimals", 3.0, true));
  widget->configure(readBound("range_min", defaultMin), readBound("range_max", defaultMax), step, decimals);
}

// Without an item or its attribute the spin boxes keep their own default range, step and decimals.
QWidget* OvQVec3dEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  OvQVec3dWidget* widget = new OvQVec3dWidget(parent);
  if (item != nullptr && item->getAttribute() != nullptr)
    configureWidget(item->getAttribute()->getMetaDataObject(), widget, 0.1,
                    OvVec3<double>(-DBL_MAX, -DBL_MAX, -DBL_MAX), OvVec3<double>(DBL_MAX, DBL_MAX, DBL_MAX));
  if (item != nullptr && item->getAttribute() != nullptr)
    boundToFloat(widget, item->getAttribute());
  // The widget lies over the cell, whose text would otherwise show through between the spin boxes.
  widget->setAutoFillBackground(true);
  connect(widget, &OvQVec3dWidget::valueChanged, this, &OvQVec3dEditor::valueChangedSlot);
  return widget;
}

void OvQVec3dEditor::collect(OvFieldItem* item, OvVec3<double>& components, bool (&same)[3], bool& any) const
{
  any = collectComponents(
      item, [this](const OvField& value) { return toVec3d(value); }, components, same);
}

void OvQVec3dEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  OvQVec3dWidget* widget = qobject_cast<OvQVec3dWidget*>(editor);
  if (widget == nullptr)
    return;
  // Without this scope the setters below would reach valueChangedSlot, and merely showing a row
  // would write the 0 of a disagreeing component into all its values.
  OvLoadingScope loading;
  OvVec3<double> components;
  bool same[3];
  bool any = false;
  collect(item, components, same, any);
  void (OvQVec3dWidget::*setters[])(double) = {&OvQVec3dWidget::setFirstValue, &OvQVec3dWidget::setSecondValue,
                                               &OvQVec3dWidget::setThirdValue};
  void (OvQVec3dWidget::*styles[])(const QString&) = {&OvQVec3dWidget::setFirstSpinBoxStyleSheet,
                                                      &OvQVec3dWidget::setSecondSpinBoxStyleSheet,
                                                      &OvQVec3dWidget::setThirdSpinBoxStyleSheet};
  for (unsigned i = 0; i < 3; ++i) {
    // The value first: setting it clears the component's grey. A component the values agree
    // on again loses its grey also when it already showed their value (the 0 of disagreeing
    // values), which sends no change.
    (widget->*setters[i])(same[i] ? components[i] : 0.0);
    // The sheet is set only when it differs, which spares the restyling that setStyleSheet brings.
    // For (1, 2, 3) and (1, 5, 3) the widget shows 1, a grey 0 and 3.
    const QString style = same[i] ? QString() : QString(QLatin1String(cDisagreeingStyle));
    if (widget->getSpinBox(int(i))->styleSheet() != style)
      (widget->*styles[i])(style);
  }
}

// Empty because valueChangedSlot has already written each edit. Writing the whole vector here
// would also store the zeros shown for disagreeing components.
void OvQVec3dEditor::setModelData(QWidget* /*editor*/, OvFieldItem* /*item*/) const {}

QString OvQVec3dEditor::getText(OvFieldItem* item)
{
  return getComponentsText(item, 1.0);
}

// The scale affects the text alone; the row's values and the editor widget keep the unscaled
// numbers.
QString OvQVec3dEditor::getComponentsText(OvFieldItem* item, double scale) const
{
  OvVec3<double> components;
  bool same[3];
  bool any = false;
  collect(item, components, same, any);
  return componentsText(components, same, readDecimals(item), scale);
}

void OvQVec3dEditor::valueChangedSlot(OvUInt pIndex)
{
  OvQVec3dWidget* widget = qobject_cast<OvQVec3dWidget*>(sender());
  // Leaves out changes sent while an editor is being loaded, and an index that names no component.
  if (widget == nullptr || isLoadingEditor() || pIndex > 2)
    return;
  OvFieldItem* item = getFieldItem(widget);
  if (item == nullptr)
    return;
  writeComponent(
      item, pIndex, widget->vec3()[pIndex], [this](const OvField& value) { return toVec3d(value); },
      [this](const OvVec3<double>& c, const std::type_info& type) { return toField(c, type); });
}

// ---------------------------------------------------------------------------------------
// Two components

OvQVec2dEditor::OvQVec2dEditor() = default;

// Like toVec3d, turns a field of any other type into zeros.
OvVec2<double> OvQVec2dEditor::toVec2d(const OvField& value) const
{
  if (value.isOfType<OvVec2<double>>())
    return value.getValue<OvVec2<double>>();
  if (value.isOfType<OvVec2<float>>()) {
    const OvVec2<float>& v = value.getValue<OvVec2<float>>();
    return OvVec2<double>(v[0], v[1]);
  }
  return OvVec2<double>(0.0, 0.0);
}

OvField OvQVec2dEditor::toField(const OvVec2<double>& components, const std::type_info& type) const
{
  if (std::string(type.name()) == typeid(OvVec2<float>).name())
    return OvField(OvVec2<float>(float(components[0]), float(components[1])));
  return OvField(components);
}

QWidget* OvQVec2dEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  OvQVec2dWidget* widget = new OvQVec2dWidget(parent);
  if (item != nullptr && item->getAttribute() != nullptr) {
    OvFoundation::OvMetaData* metaData = item->getAttribute()->getMetaDataObject();
    // Both bounds are read as single numbers here, with no list per component.
    widget->configure(
        metaData->getNumericValue("range_min", -DBL_MAX, true), metaData->getNumericValue("range_max", DBL_MAX, true),
        metaData->getNumericValue("step", 0.1, true), int(metaData->getNumericValue("decimals", 3.0, true)));
    boundToFloat(widget, item->getAttribute());
  }
  connect(widget, &OvQVec2dWidget::valueChanged, this, &OvQVec2dEditor::valueChangedSlot);
  return widget;
}

// Leaves out whether the row holds any value, since an empty row is shown as zeros like any other.
void OvQVec2dEditor::collect(OvFieldItem* item, OvVec2<double>& components, bool (&same)[2]) const
{
  collectComponents(
      item, [this](const OvField& value) { return toVec2d(value); }, components, same);
}

void OvQVec2dEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  OvQVec2dWidget* widget = qobject_cast<OvQVec2dWidget*>(editor);
  if (widget == nullptr)
    return;
  // Keeps the setValue calls below from being written back to the row as edits.
  OvLoadingScope loading;
  OvVec2<double> components;
  bool same[2];
  collect(item, components, same);
  OvQDoubleSpinBox* boxes[] = {widget->mFirstSpinBox, widget->mSecondSpinBox};
  for (unsigned i = 0; i < 2; ++i) {
    // The value goes first, because its change signal clears the style that is set next.
    boxes[i]->setValue(same[i] ? components[i] : 0.0);
    const QString style = same[i] ? QString() : QString(QLatin1String(cDisagreeingStyle));
    if (boxes[i]->styleSheet() != style)
      boxes[i]->setStyleSheet(style);
  }
}

// Edits are already in the row by now, as with the three-component editor.
void OvQVec2dEditor::setModelData(QWidget* /*editor*/, OvFieldItem* /*item*/) const {}

QString OvQVec2dEditor::getText(OvFieldItem* item)
{
  OvVec2<double> components;
  bool same[2];
  collect(item, components, same);
  return componentsText(components, same, readDecimals(item), 1.0);
}

void OvQVec2dEditor::valueChangedSlot(OvUInt pIndex)
{
  OvQVec2dWidget* widget = qobject_cast<OvQVec2dWidget*>(sender());
  if (widget == nullptr || isLoadingEditor() || pIndex > 1)
    return;
  OvFieldItem* item = getFieldItem(widget);
  if (item == nullptr)
    return;
  // Only the edited component is read. With the values (1, 2) and (3, 4), changing the second to 9
  // gives (1, 9) and (3, 9), although the first component is shown as a grey 0.
  const double edited = pIndex == 0 ? widget->mFirstSpinBox->value() : widget->mSecondSpinBox->value();
  writeComponent(
      item, pIndex, edited, [this](const OvField& value) { return toVec2d(value); },
      [this](const OvVec2<double>& c, const std::type_info& type) { return toField(c, type); });
}

} // namespace OvApplication
