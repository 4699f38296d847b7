#include "PropertyEditors/OvQFontEditor.h"

#include "PropertyEditors/OvAttributeModelItems.h"
#include "QtIntegration/OvQtConversions.h"

#include "FieldPackage/OvField.h"
#include "FontPackage/OvFontFormat.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvType.h"

#include <QCoreApplication>
#include <QFontComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace OvApplication {

namespace {

// The row's value as a font format; null for an empty value, a null object or an object of
// another type.
const OvGraphics::OvFontFormat* findFontFormat(OvFieldItem* item)
{
  if (item == nullptr)
    return nullptr;
  bool ok = false;
  const OvFoundation::OvObject* object = item->getValue().toOvObject(&ok);
  if (!ok || object == nullptr || !object->getObjectType().isA(OvGraphics::OvFontFormat::getType()))
    return nullptr;
  return static_cast<const OvGraphics::OvFontFormat*>(object);
}

} // namespace

void Ui::OvQFontEditorWidget::setupUi(QWidget* widget)
{
  if (widget->objectName().isEmpty())
    widget->setObjectName(QStringLiteral("OvQFontEditorWidget"));
  widget->resize(176, 23);
  horizontalLayout = new QHBoxLayout(widget);
  horizontalLayout->setSpacing(0);
  horizontalLayout->setContentsMargins(0, 0, 0, 0);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  mFontComboBox = new QFontComboBox(widget);
  mFontComboBox->setObjectName(QStringLiteral("mFontComboBox"));
  mFontComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  QFont font;
  font.setFamily(QStringLiteral("Arial"));
  font.setBold(true);
  font.setWeight(75);
  mFontComboBox->setCurrentFont(font);
  horizontalLayout->addWidget(mFontComboBox);
  mMoreButton = new QPushButton(widget);
  mMoreButton->setObjectName(QStringLiteral("mMoreButton"));
  QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  policy.setHorizontalStretch(0);
  policy.setVerticalStretch(0);
  policy.setHeightForWidth(mMoreButton->sizePolicy().hasHeightForWidth());
  mMoreButton->setSizePolicy(policy);
  mMoreButton->setMinimumSize(QSize(0, 0));
  mMoreButton->setMaximumSize(QSize(32, 23));
  horizontalLayout->addWidget(mMoreButton);
  retranslateUi(widget);
}

void Ui::OvQFontEditorWidget::retranslateUi(QWidget* widget)
{
  widget->setWindowTitle(QCoreApplication::translate("OvQFontEditorWidget", "Form"));
  mMoreButton->setText(QCoreApplication::translate("OvQFontEditorWidget", "..."));
}

OvQFontEditorWidget::OvQFontEditorWidget(bool hasAdvancedEditor, QWidget* parent)
  : QWidget(parent)
  , mShowingFont(false)
{
  setupUi(this);
  mFont = mFontComboBox->currentFont();
  connect(mFontComboBox, &QFontComboBox::currentFontChanged, this, &OvQFontEditorWidget::currentFontChangedSlot);
  mMoreButton->setVisible(hasAdvancedEditor);
  if (hasAdvancedEditor)
    connect(mMoreButton, &QPushButton::clicked, this, &OvQFontEditorWidget::moreButtonClickedSlot);
}

OvQFontEditorWidget::~OvQFontEditorWidget()
{
  disconnect(mFontComboBox, nullptr, this, nullptr);
  disconnect(mMoreButton, nullptr, this, nullptr);
}

void OvQFontEditorWidget::showFont(const QFont& font)
{
  mShowingFont = true;
  mFont = font;
  mFontComboBox->setCurrentFont(font);
  mShowingFont = false;
}

void OvQFontEditorWidget::setFont(const QFont& font)
{
  showFont(font);
}

void OvQFontEditorWidget::showNoFamily()
{
  mShowingFont = true;
  mFont = QFont();
  mFontComboBox->setCurrentIndex(-1);
  mFontComboBox->setEditText(QString());
  mShowingFont = false;
}

void OvQFontEditorWidget::currentFontChangedSlot(const QFont& pFont)
{
  // The combo box gives a picked family as a font of the toolkit's default size and weight:
  // only the family is the user's choice.
  mFamilyPicked = !mShowingFont;
  if (!mShowingFont)
    mFont.setFamily(pFont.family());
  emit fontChanged(mFont);
}

void OvQFontEditorWidget::moreButtonClickedSlot()
{
  bool accepted = false;
  // The dialog runs its own event loop, in which the host may delete this widget (the editor
  // turned to other objects): a font chosen then has no row to go to.
  const QPointer<OvQFontEditorWidget> guard(this);
  const QFont font = QFontDialog::getFont(&accepted, mFont, nullptr, QString(), QFontDialog::FontDialogOptions());
  if (accepted && !guard.isNull())
    showFont(font);
}

OvQFontEditor::OvQFontEditor() = default;

bool OvQFontEditor::getHasAdvancedEditor(OvFieldItem* item) const
{
  const OvFoundation::OvAttributeInterface* attribute = item != nullptr ? item->getAttribute() : nullptr;
  if (attribute == nullptr)
    return true;
  return attribute->getMetaDataObject()->getBooleanValue("has_advanced_font_editor", true, true);
}

QWidget* OvQFontEditor::createEditor(QWidget* parent, OvFieldItem* item) const
{
  OvQFontEditorWidget* widget = new OvQFontEditorWidget(getHasAdvancedEditor(item), parent);
  // The focus the host hands on (the delegate makes this widget its focus proxy) goes to the
  // family the author types; a proxy from here back up to the host or the view would close a
  // loop, which Qt refuses with a warning and which leaves the focus in the view.
  widget->setFocusProxy(widget->mFontComboBox);
  widget->setAutoFillBackground(true);
  connect(widget, &OvQFontEditorWidget::fontChanged, this, &OvQFontEditor::onFontChanged);
  setEditorData(widget, item);
  return widget;
}

void OvQFontEditor::setEditorData(QWidget* editor, OvFieldItem* item) const
{
  OvQFontEditorWidget* widget = qobject_cast<OvQFontEditorWidget*>(editor);
  if (widget == nullptr || item == nullptr)
    return;
  const OvGraphics::OvFontFormat* format = findFontFormat(item);
  if (format == nullptr) {
    // Objects edited together that hold different fonts: the row has none to show, and the
    // combo box's own first font would pass for theirs.
    if (item->isValueUndefined()) {
      OvLoadingScope loading;
      widget->showNoFamily();
    }
    return;
  }
  OvLoadingScope loading;
  widget->setFont(toQFont(*format));
}

void OvQFontEditor::setModelData(QWidget* /*editor*/, OvFieldItem* /*item*/) const {}

QString OvQFontEditor::getText(OvFieldItem* item)
{
  const OvGraphics::OvFontFormat* format = findFontFormat(item);
  return format != nullptr ? toQFont(*format).family() : QString();
}

void OvQFontEditor::onFontChanged(const QFont& pFont)
{
  if (isLoadingEditor())
    return;
  OvQFontEditorWidget* widget = qobject_cast<OvQFontEditorWidget*>(sender());
  if (widget == nullptr)
    return;
  OvFieldItem* item = getFieldItem(widget);
  if (item == nullptr)
    return;
  // A family picked for objects that hold different fonts changes the family of each: their
  // sizes, weights and slants stay their own.
  if (widget->isFamilyPicked() && item->isValueUndefined()) {
    std::vector<OvFoundation::OvField> values;
    item->getValues(values);
    bool allFonts = !values.empty();
    for (OvFoundation::OvField& value : values) {
      const OvGraphics::OvFontFormat* own = dynamic_cast<const OvGraphics::OvFontFormat*>(value.toOvObject());
      if (own == nullptr) {
        allFonts = false;
        break;
      }
      QFont font = toQFont(*own);
      font.setFamily(pFont.family());
      value = OvFoundation::OvField(static_cast<const OvGraphics::OvFontFormat*>(toOvFontFormat(font)));
    }
    if (allFonts) {
      item->setValues(values);
      return;
    }
  }
  OvGraphics::OvFontFormat* format = toOvFontFormat(pFont);
  if (format != nullptr)
    item->setValue(OvFoundation::OvField(static_cast<const OvGraphics::OvFontFormat*>(format)));
}

} // namespace OvApplication
