#include "PropertyEditors/OvQBasicEditors.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "PropertyEditors/OvQNumericEditors.h"
#include "QtIntegration/OvQtConversions.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <limits>
#include <vector>

namespace OvApplication {

using OvFoundation::OvColor;
using OvFoundation::OvField;

namespace {

bool readBoolean(OvFieldItem* item, const char* key, bool defaultValue)
{
  const OvFoundation::OvAttributeInterface* attribute = item != nullptr ? item->getAttribute() : nullptr;
  if (attribute == nullptr)
    return defaultValue;
  return attribute->getMetaDataObject()->getBooleanValue(key, defaultValue, true);
}

int toByte(float component)
{
  const float scaled = component * 255.0f;
  if (!(scaled > 0.0f))
    return 0;
  return scaled >= 255.0f ? 255 : int(scaled);
}

// The objects of a row and the value each held when its colour dialog opened, followed while
// the dialog runs: the row may go meanwhile (the editor turned to other objects), and what
// tracking wrote is then put back into the objects that are still there.
class OvColorDialogTargets : public OvFoundation::OvHasSlots
{
public:
  explicit OvColorDialogTargets(OvFieldItem* item)
    : mName(toOvString(item->getName()))
  {
    typedef OvFoundation::OvSlot4<OvColorDialogTargets, const OvFoundation::OvObject*,
                                  OvFoundation::OvObjectModificationType, const std::string&, unsigned int>
        OvTargetSlot;
    for (const auto& pair : *item->getObjectsAttributes()) {
      OvField value;
      if (!OvFieldItem::isTakingPart(pair) || !pair.second->getValue(pair.first, value, 0))
        continue;
      bool watched = false;
      for (const OvTarget& target : mTargets)
        watched = watched || target.mObject == pair.first;
      if (!watched)
        pair.first->editModifiedSignal().connect(OvTargetSlot(this, &OvColorDialogTargets::modified));
      mTargets.push_back({pair.first, pair.second, value, true});
    }
  }
  ~OvColorDialogTargets() override = default;

  void restore() const
  {
    for (const OvTarget& target : mTargets)
      if (target.mLive)
        target.mAttribute->setValue(target.mObject, target.mValue, 0);
  }

private:
  struct OvTarget
  {
    OvFoundation::OvObject* mObject;
    const OvFoundation::OvAttributeInterface* mAttribute;
    OvField mValue;
    bool mLive;
  };

  void modified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                const std::string& name, unsigned int /*index*/)
  {
    const bool gone = type == OvFoundation::eObjectDestroyed || type == OvFoundation::eObjectDestroyRequested ||
                      (type == OvFoundation::eAttributeRemoved && name == mName);
    for (OvTarget& target : mTargets)
      if (gone && target.mObject == object)
        target.mLive = false;
  }

  std::string mName;
  std::vector<OvTarget> mTargets;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Text

OvQStringEditor::OvQStringEditor() = default;

namespace {

// Whether the user typed into the widget since it was last loaded.
bool isEditedByUser(QWidget* editor)
{
  if (QLineEdit* line = qobject_cast<QLineEdit*>(editor))
    return line->isModified();
  if (QFontComboBox* box = qobject_cast<QFontComboBox*>(editor))
    return box->lineEdit() != nullptr && box->lineEdit()->isModified();
  return false;
}

} // namespace

QWidget* OvQStringEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  std::string kind;
  if (item != nullptr && item->getAttribute() != nullptr)
    kind = item->getAttribute()->getMetaDataObject()->getStringValue("string_type", "", true);
  QWidget* widget = nullptr;
  if (kind == "font-family") {
    QFontComboBox* box = new QFontComboBox(parent);
    connect(box, &QComboBox::editTextChanged, this, &OvQStringEditor::valueChangedSlot);
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [self = const_cast<OvQStringEditor*>(this), box](int) { self->valueChangedSlot(box->currentText()); });
    widget = box;
  } else {
    QLineEdit* line = new QLineEdit(parent);
    // A line edit keeps 32767 characters unless told otherwise: a longer text would be cut
    // on loading and written back cut.
    line->setMaxLength(std::numeric_limits<int>::max());
    connect(line, &QLineEdit::textChanged, this, &OvQStringEditor::valueChangedSlot);
    widget = line;
  }
  widget->setAutoFillBackground(true);
  return widget;
}

void OvQStringEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  const OvField value = item->getValue();
  if (!value.isOfType<std::string>())
    return;
  OvLoadingScope loading;
  const QString text = toQString(value.getValue<std::string>());
  if (QLineEdit* line = qobject_cast<QLineEdit*>(editor))
    line->setText(text);
  else if (QFontComboBox* box = qobject_cast<QFontComboBox*>(editor))
    box->setEditText(text);
}

void OvQStringEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  QString text;
  if (QLineEdit* line = qobject_cast<QLineEdit*>(editor))
    text = line->text();
  else if (QFontComboBox* box = qobject_cast<QFontComboBox*>(editor))
    text = box->currentText();
  const OvField current = item->getValue();
  if (isCommittingEditor()) {
    if (current.isOfType<std::string>()) {
      if (toQString(current.getValue<std::string>()) == text)
        return;
    } else if (!isEditedByUser(editor) || toQString(current.toString()) == text) {
      // A value of another kind is shown as no text: closing its editor untouched would
      // write the empty text over it, and what was typed has been written already.
      return;
    }
  }
  item->setValue(OvField(toOvString(text)));
}

void OvQStringEditor::valueChangedSlot(const QString& /*pValue*/)
{
  writeSenderToModel();
}

// ---------------------------------------------------------------------------------------
// Booleans

OvQBoolEditor::OvQBoolEditor() = default;

QWidget* OvQBoolEditor::createEditor(QWidget* parent, OvFieldItem* /*item*/) const
{
  QCheckBox* box = new QCheckBox(parent);
  box->setAutoFillBackground(true);
  connect(box, &QCheckBox::stateChanged, this, &OvQBoolEditor::valueChangedSlot);
  return box;
}

void OvQBoolEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  QCheckBox* box = qobject_cast<QCheckBox*>(editor);
  const OvField value = item->getValue();
  if (box == nullptr || !value.isOfType<bool>())
    return;
  OvLoadingScope loading;
  // Objects that disagree are neither true nor false: the box is partly checked, with no text,
  // and the user's click makes it one of the two for all of them.
  if (item->isValueUndefined()) {
    box->setCheckState(Qt::PartiallyChecked);
    box->setText(QString());
    return;
  }
  const bool checked = value.toInt() != 0;
  box->setTristate(false);
  box->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  box->setText(checked ? tr("True") : tr("False"));
}

void OvQBoolEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  QCheckBox* box = qobject_cast<QCheckBox*>(editor);
  if (box == nullptr)
    return;
  // A box still partly checked shows no value to write.
  if (box->checkState() == Qt::PartiallyChecked)
    return;
  const OvField current = item->getValue();
  const bool checked = box->checkState() == Qt::Checked;
  if (isCommittingEditor() && current.isOfType<bool>() && (current.toInt() != 0) == checked)
    return;
  item->setValue(OvField(checked));
}

QString OvQBoolEditor::getText(OvFieldItem* item)
{
  if (item->isValueUndefined())
    return QString();
  return item->getValue().toInt() != 0 ? tr("True") : tr("False");
}

void OvQBoolEditor::valueChangedSlot(int pState)
{
  QCheckBox* box = qobject_cast<QCheckBox*>(sender());
  if (box == nullptr)
    return;
  if (pState == Qt::Checked)
    box->setText(tr("True"));
  else if (pState == Qt::Unchecked)
    box->setText(tr("False"));
  // Once the user made the box true or false it toggles between the two: partly checked is
  // no value the user can choose.
  if (pState != Qt::PartiallyChecked && box->isTristate())
    box->setTristate(false);
  if (isLoadingEditor())
    return;
  OvFieldItem* item = getFieldItem(box);
  if (item != nullptr)
    setModelData(box, item);
}

// ---------------------------------------------------------------------------------------
// Colours

OvQColorEditor::OvQColorEditor()
  : mCurrentItem(nullptr)
  , mColorChanged(false)
{
}

bool OvQColorEditor::getHasAlpha(OvFieldItem* item) const
{
  return readBoolean(item, "has_alpha", true);
}

bool OvQColorEditor::getTrackEditor(OvFieldItem* item) const
{
  return readBoolean(item, "track_editor", true);
}

QWidget* OvQColorEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  QPushButton* button = new QPushButton(QStringLiteral("..."), parent);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setAutoFillBackground(true);
  // The host hands its focus to the button (the delegate makes it the host's focus proxy), so
  // that Space opens the dialog. A proxy from the button back up to the host or the view would
  // close a loop, which Qt refuses with a warning and which leaves the focus in the view.
  connect(button, &QPushButton::clicked, this, &OvQColorEditor::clickedSlot);
  setEditorData(button, item);
  return button;
}

void OvQColorEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  QPushButton* button = qobject_cast<QPushButton*>(editor);
  if (button == nullptr || item == nullptr)
    return;
  const OvField value = item->getValue();
  if (!value.isOfType<OvColor>())
    return;
  // Objects that disagree have no colour in common: the button shows none rather than the
  // row's stand-in.
  if (item->isValueUndefined()) {
    button->setStyleSheet(QString());
    return;
  }
  const QColor color = toQColor(value.getValue<OvColor>());
  const float luminance = 0.2126f * float(color.red()) + 0.7152f * float(color.green()) + 0.0722f * float(color.blue());
  const QColor text = luminance < 128.0f ? QColor(255, 255, 255) : QColor(0, 0, 0);
  button->setStyleSheet(QStringLiteral("background-color: #%1;").arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')) +
                        QStringLiteral("color: #%1;").arg(text.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')));
}

void OvQColorEditor::setModelData(QWidget* /*editor*/, OvFieldItem* /*item*/) const {}

QString OvQColorEditor::getText(OvFieldItem* item)
{
  const OvField value = item->getValue();
  if (!value.isOfType<OvColor>() || item->isValueUndefined())
    return QString();
  const OvColor& color = value.getValue<OvColor>();
  // A component that is not finite has no byte: it shows as its text form.
  auto component = [&color](unsigned index) {
    return std::isfinite(color[index]) ? QString::number(toByte(color[index]))
                                       : OvQDoubleSpinBox::nonFiniteText(double(color[index]));
  };
  QString text = QStringLiteral("[%1, %2, %3]").arg(component(0), component(1), component(2));
  if (getHasAlpha(item))
    text += QStringLiteral(" (%1)").arg(component(3));
  return text;
}

QPixmap OvQColorEditor::getPixmap(OvFieldItem* item)
{
  const OvField value = item->getValue();
  if (!value.isOfType<OvColor>() || item->isValueUndefined())
    return QPixmap();
  QColor color = toQColor(value.getValue<OvColor>());
  color.setAlpha(255);
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  return pixmap;
}

void OvQColorEditor::clickedSlot()
{
  QPushButton* button = qobject_cast<QPushButton*>(sender());
  OvFieldItem* item = getFieldItem(button);
  if (button == nullptr || item == nullptr)
    return;
  QColor initial;
  const OvField value = item->getValue();
  if (value.isOfType<OvColor>())
    initial = toQColor(value.getValue<OvColor>());
  // Each object's own colour, exactly, to put back when the dialog is cancelled after
  // tracking: the row's colour is a default when the objects disagree, and a QColor holds
  // bytes only.
  std::vector<OvField> before;
  item->getValues(before);
  mColorChanged = false;
  mCurrentItem = item;
  // The dialog is a child of the row's editor, which its host may delete while the dialog
  // runs: it lives on the heap, and nothing of the row is used once the button is gone.
  QPointer<QPushButton> guard(button);
  const OvColorDialogTargets targets(item);
  QPointer<QColorDialog> dialog = new QColorDialog(initial, button->parentWidget());
  dialog->setOptions(getHasAlpha(item) ? QColorDialog::ShowAlphaChannel : QColorDialog::ColorDialogOptions());
  // The dialog takes the alpha of its first colour only once it shows the alpha channel.
  if (initial.isValid())
    dialog->setCurrentColor(initial);
  // The colour as the dialog holds it (bytes): accepting it unchanged is no choice. Over
  // objects that disagree it is only the row's default, though: once the user moved in the
  // dialog, coming back to it and accepting is a choice for all of them.
  const QColor opened = dialog->currentColor();
  const bool disagreeing = item->isValueUndefined();
  bool moved = false;
  connect(dialog.data(), &QColorDialog::currentColorChanged, this, [&moved]() { moved = true; });
  if (getTrackEditor(item))
    connect(dialog.data(), &QColorDialog::currentColorChanged, this, &OvQColorEditor::currentColorChangedSlot);
  dialog->exec();
  mCurrentItem = nullptr;
  if (dialog.isNull() || guard.isNull()) {
    delete dialog.data();
    // The row went with its editor: the dialog was neither accepted nor cancelled, and what
    // tracking wrote is taken back as on cancel.
    if (mColorChanged)
      targets.restore();
    return;
  }
  const QColor selected = dialog->selectedColor();
  const bool accepted = dialog->result() == QDialog::Accepted;
  delete dialog.data();
  if (accepted && selected.isValid() && (selected != opened || (moved && disagreeing))) {
    item->setValue(OvField(toOvColor(selected)));
    setEditorData(button, item);
  } else if (mColorChanged) {
    item->setValues(before);
    setEditorData(button, item);
  }
}

void OvQColorEditor::currentColorChangedSlot(const QColor& pColor)
{
  mColorChanged = true;
  if (mCurrentItem != nullptr)
    mCurrentItem->setValue(OvField(toOvColor(pColor)));
}

// ---------------------------------------------------------------------------------------
// Void

OvQVoidEditor::OvQVoidEditor() = default;

QWidget* OvQVoidEditor::createEditor(QWidget* parent, OvFieldItem* /*item*/) const
{
  return new QLabel(tr("No value"), parent);
}

void OvQVoidEditor::setEditorData(QWidget* /*editor*/, OvFieldItem* /*item*/) const {}

void OvQVoidEditor::setModelData(QWidget* /*editor*/, OvFieldItem* /*item*/) const {}

QString OvQVoidEditor::getText(OvFieldItem* /*item*/)
{
  return tr("No value");
}

// ---------------------------------------------------------------------------------------
// Enumerations

OvQEnumEditor::OvQEnumEditor() = default;

QWidget* OvQEnumEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  QComboBox* box = new QComboBox(parent);
  const OvFoundation::OvEnumerationType* enumeration =
      item != nullptr ? item->getValue().getEnumerationType() : nullptr;
  // The names are engine text, read in the engine's character set as the cell text is, so
  // that the value shown is found among them and the name chosen is written back unchanged.
  if (enumeration != nullptr)
    for (unsigned i = 0; i < enumeration->getNbValues(); ++i)
      box->addItem(toQString(std::string(enumeration->getValueName(i))));
  connect(box, QOverload<int>::of(&QComboBox::activated), this, &OvQEnumEditor::valueChangedSlot);
  box->setAutoFillBackground(true);
  return box;
}

QString OvQEnumEditor::getText(OvFieldItem* item)
{
  // Objects that disagree have no name in common; the row's value is only the type's first.
  if (item->isValueUndefined())
    return QString();
  const std::string text = item->getValue().toString();
  if (text.empty())
    return QString::fromLatin1(OvFoundation::OvEnumerationType::scInvalidEnumValue);
  return toQString(text);
}

void OvQEnumEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  QComboBox* box = qobject_cast<QComboBox*>(editor);
  if (box == nullptr)
    return;
  OvLoadingScope loading;
  // Objects that disagree have no name in common: the row's value is only the type's first
  // name, and showing it as chosen would make choosing it from the keys no change at all.
  if (item->isValueUndefined()) {
    box->setCurrentIndex(-1);
    return;
  }
  box->setCurrentIndex(box->findText(toQString(item->getValue().toString())));
}

void OvQEnumEditor::setModelData(QWidget* editor, OvFieldItem* item) const
{
  QComboBox* box = qobject_cast<QComboBox*>(editor);
  if (box == nullptr)
    return;
  OvField value = item->getValue();
  if (isCommittingEditor() && (box->currentIndex() < 0 || box->currentText() == toQString(value.toString())))
    return;
  if (value.getEnumerationType() == nullptr || !value.fromString(toOvString(box->currentText()), 6))
    return;
  item->setValue(value);
}

void OvQEnumEditor::valueChangedSlot(int /*pState*/)
{
  QComboBox* box = qobject_cast<QComboBox*>(sender());
  if (box == nullptr)
    return;
  OvFieldItem* item = getFieldItem(box);
  if (item != nullptr)
    setModelData(box, item);
}

} // namespace OvApplication
