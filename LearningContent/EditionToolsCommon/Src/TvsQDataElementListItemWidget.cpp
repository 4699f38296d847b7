#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsPlainText.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsRowClicks.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "TvsQDataElementRowLayout.h"
#include "ui_TvsQDataElementListItemWidget.h"

#include "Core/TvsQDataElement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>

#include <algorithm>

using namespace Talvessa;

namespace {

// The size the push button takes with that text (as written: an "&" shows; a line break breaks
// the line), as its own size hint measures it.
QSize pushButtonSize(const QPushButton* button, const QString& text)
{
  QStyleOptionButton option;
  option.initFrom(button);
  option.features = QStyleOptionButton::None;
  if (button->isFlat())
    option.features |= QStyleOptionButton::Flat;
  if (button->menu() != nullptr)
    option.features |= QStyleOptionButton::HasMenu;
  if (button->autoDefault())
    option.features |= QStyleOptionButton::AutoDefaultButton;
  if (button->isDefault())
    option.features |= QStyleOptionButton::DefaultButton;
  if (button->isDown())
    option.state |= QStyle::State_Sunken;
  if (button->isChecked())
    option.state |= QStyle::State_On;
  if (!button->isFlat() && !button->isDown())
    option.state |= QStyle::State_Raised;
  option.text = plainButtonText(text);
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  int width = 0;
  int height = 0;
  if (!option.icon.isNull()) {
    width = option.iconSize.width() + 4;
    height = option.iconSize.height();
  }
  const QSize textSize =
      button->fontMetrics().size(Qt::TextShowMnemonic, text.isEmpty() ? QStringLiteral("XXXX") : plainButtonText(text));
  if (!text.isEmpty() || width == 0)
    width += textSize.width();
  if (!text.isEmpty() || height == 0)
    height = std::max(height, textSize.height());
  return button->style()
      ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, height), button)
      .expandedTo(QApplication::globalStrut())
      .expandedTo(button->minimumSize())
      .boundedTo(button->maximumSize());
}

// The text in lines whose advance is at most `width`: broken between words, and inside a word
// only where the word alone is wider.
QStringList textLines(const QFontMetrics& metrics, const QString& text, int width)
{
  QStringList lines;
  QString line;
  const auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= width; };
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (fits(joined)) {
      line = joined;
      continue;
    }
    if (!line.isEmpty())
      lines.append(line);
    line.clear();
    for (const QChar c : word) {
      if (!line.isEmpty() && !fits(line + c)) {
        lines.append(line);
        line.clear();
      }
      line.append(c);
    }
  }
  if (!line.isEmpty() || lines.isEmpty())
    lines.append(line);
  return lines;
}

// Hides a row's button. One that holds the focus hands it to the list first: hidden with the
// focus, it handed it on along the window's tab chain, into the editor's next part (an objective's
// first activity, whose delete button then showed as if the keyboard had gone there).
void hideButton(QPushButton* button)
{
  if (button->hasFocus())
    for (QWidget* up = button->parentWidget(); up != nullptr; up = up->parentWidget())
      if (auto* list = qobject_cast<QAbstractItemView*>(up)) {
        list->setFocus(Qt::OtherFocusReason);
        break;
      }
  button->hide();
}

// The height of a part that its form fixes (the name's, the button's), else its own.
int boundedHeight(const QWidget* part, int height)
{
  return std::max(part->minimumHeight(), std::min(height, part->maximumHeight()));
}

} // namespace

TvsQDataElementListItemWidget::TvsQDataElementListItemWidget(const TvsQDataElement* pElement, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQDataElementListItemWidget)
  , mElement(pElement)
{
  mUi->setupUi(this);
  // The name, the tags and the button in lines as wide as the row.
  auto* parts = new TvsQDataElementRowLayout(
      mUi->mGroupBox, [this](QWidget* part, int width) { return partSize(part, width); },
      [this](QWidget* part, int width) { showPart(part, width); });
  parts->setObjectName(QStringLiteral("mPartsLayout"));
  parts->setContentsMargins(2, 0, 2, 0);
  for (QWidget* part : {static_cast<QWidget*>(mUi->mNameLabel), static_cast<QWidget*>(mUi->mTypeContentButton),
                        static_cast<QWidget*>(mUi->mEducationalLevelButton), static_cast<QWidget*>(mUi->mButton)})
    parts->addWidget(part);
  parts->setKeptTogether({mUi->mTypeContentButton, mUi->mEducationalLevelButton});
  showElement(pElement);
  mUi->mButton->hide();
  // The tags only tell: no stop of the keyboard's way through the browser.
  mUi->mTypeContentButton->setFocusPolicy(Qt::NoFocus);
  mUi->mEducationalLevelButton->setFocusPolicy(Qt::NoFocus);
  // A double click on the button adds (or opens) the element once.
  guardRowClicks(this, {mUi->mButton});
  connect(mUi->mButton, &QPushButton::clicked, this, &TvsQDataElementListItemWidget::buttonClickedSlot);
}

TvsQDataElementListItemWidget::~TvsQDataElementListItemWidget()
{
  delete mUi;
}

QString TvsQDataElementListItemWidget::getDisplayedLabel() const
{
  return mName;
}

QString TvsQDataElementListItemWidget::shownNameOf(const QString& pName)
{
  return pName.trimmed().isEmpty() ? tr("(no name)") : pName;
}

QString TvsQDataElementListItemWidget::shownName() const
{
  // An element without a name is no blank row.
  return shownNameOf(mName);
}

int TvsQDataElementListItemWidget::nameWidth() const
{
  const QLabel* label = mUi->mNameLabel;
  const QMargins margins = label->contentsMargins();
  // Two pixels more than the advance: the text layout rounds the glyph positions.
  return label->fontMetrics().horizontalAdvance(shownName()) + 2 + margins.left() + margins.right() +
         2 * label->margin();
}

int TvsQDataElementListItemWidget::shortestNameWidth() const
{
  return std::min(nameWidth(), cShortestListName);
}

int TvsQDataElementListItemWidget::shownNameWidth() const
{
  return mUi->mNameLabel->minimumSizeHint().width();
}

QList<QPushButton*> TvsQDataElementListItemWidget::tags() const
{
  QList<QPushButton*> tags;
  for (QPushButton* tag : {mUi->mTypeContentButton, mUi->mEducationalLevelButton})
    if (!tagText(tag).isEmpty())
      tags.append(tag);
  return tags;
}

QString TvsQDataElementListItemWidget::tagText(const QPushButton* tag) const
{
  return tag == mUi->mEducationalLevelButton ? mLevel : mType;
}

int TvsQDataElementListItemWidget::shortestTagWidth(const QPushButton* tag) const
{
  // Wrapped at its widest word: a tag of many words takes as many lines, never a cut one.
  const QString text = tagText(tag);
  int widestWord = 0;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    widestWord = std::max(widestWord, pushButtonSize(tag, word).width());
  return std::min(pushButtonSize(tag, text).width(), std::max(cShortestListTag, widestWord));
}

QString TvsQDataElementListItemWidget::tagLines(const QPushButton* tag, int width) const
{
  const QString text = tagText(tag);
  const int whole = pushButtonSize(tag, text).width();
  if (whole <= width)
    return text;
  // The button's frame and padding around its text.
  const int framing = whole - tag->fontMetrics().size(Qt::TextShowMnemonic, plainButtonText(text)).width();
  return textLines(tag->fontMetrics(), text, width - framing).join(QLatin1Char('\n'));
}

int TvsQDataElementListItemWidget::framingWidth() const
{
  const auto sides = [](const QMargins& margins) { return margins.left() + margins.right(); };
  return sides(contentsMargins()) + sides(layout()->contentsMargins()) + sides(mUi->mGroupBox->contentsMargins()) +
         sides(mUi->mGroupBox->layout()->contentsMargins());
}

int TvsQDataElementListItemWidget::wholeWidth() const
{
  ensurePolished();
  const auto* parts = static_cast<const TvsQDataElementRowLayout*>(mUi->mGroupBox->layout());
  int width = framingWidth() + nameWidth();
  const QList<QPushButton*> rowTags = tags();
  for (int i = 0; i < rowTags.size(); ++i)
    width += (i == 0 ? parts->nameGap() : parts->horizontalSpacing()) +
             pushButtonSize(rowTags[i], tagText(rowTags[i])).width();
  return width;
}

int TvsQDataElementListItemWidget::leastWidth() const
{
  ensurePolished();
  // Each part may take a line of its own: the row keeps the widest part's least, the button
  // whole so that it always shows whole.
  int widest = std::max(shortestNameWidth(), mUi->mButton->sizeHint().width());
  for (const QPushButton* tag : tags())
    widest = std::max(widest, shortestTagWidth(tag));
  return framingWidth() + widest;
}

QSize TvsQDataElementListItemWidget::partSize(QWidget* part, int width) const
{
  if (part == mUi->mNameLabel)
    return QSize(std::min(nameWidth(), width), boundedHeight(part, part->sizeHint().height()));
  auto* button = static_cast<QPushButton*>(part);
  if (part == mUi->mButton)
    return QSize(button->sizeHint().width(), boundedHeight(part, button->sizeHint().height()));
  return pushButtonSize(button, tagLines(button, width));
}

void TvsQDataElementListItemWidget::showPart(QWidget* part, int width)
{
  if (part == mUi->mNameLabel) {
    QLabel* label = mUi->mNameLabel;
    const QString name = shownName();
    QString shown = name;
    if (nameWidth() > width) {
      const QFontMetrics metrics = label->fontMetrics();
      shown = metrics.elidedText(name, Qt::ElideRight, width - (nameWidth() - metrics.horizontalAdvance(name)));
    }
    if (shown != label->text())
      label->setText(shown);
    const QString tip = shown != name ? plainToolTip(name) : QString();
    if (tip != label->toolTip())
      label->setToolTip(tip);
    return;
  }
  if (part == mUi->mTypeContentButton || part == mUi->mEducationalLevelButton) {
    auto* tag = static_cast<QPushButton*>(part);
    const QString shown = plainButtonText(tagLines(tag, width));
    if (shown != tag->text())
      tag->setText(shown);
  }
}

QStringList TvsQDataElementListItemWidget::getLanguages() const
{
  return mElement != nullptr ? mElement->getLanguages() : QStringList();
}

QStringList TvsQDataElementListItemWidget::getTypeOfContent() const
{
  return mElement != nullptr ? mElement->getTypeOfContent() : QStringList();
}

QString TvsQDataElementListItemWidget::getEducationalLevel() const
{
  return mElement != nullptr ? mElement->getEducationalLevel() : QString();
}

void TvsQDataElementListItemWidget::setButtonCaption(const QString& text)
{
  mUi->mButton->setText(text);
}

void TvsQDataElementListItemWidget::showElement(const TvsQDataElement* pElement)
{
  mName = pElement != nullptr ? pElement->getName() : QString();
  mUi->mNameLabel->setText(shownName());
  mUi->mNameLabel->setToolTip(QString());
  setTags(pElement);
  // Measured at once with the name and the tags it now shows, even while not shown.
  dropLayoutSizes(mUi->mNameLabel, this);
}

void TvsQDataElementListItemWidget::followElement()
{
  if (mElement != nullptr)
    showElement(mElement);
}

void TvsQDataElementListItemWidget::setButtonTooltip(const QString& text)
{
  mUi->mButton->setToolTip(text);
}

void TvsQDataElementListItemWidget::buttonClickedSlot()
{
  emit selected(this, mElement);
}

void TvsQDataElementListItemWidget::activate()
{
  emit selected(this, mElement);
}

void TvsQDataElementListItemWidget::setTags(const TvsQDataElement* element)
{
  mUi->mEducationalLevelButton->hide();
  mUi->mTypeContentButton->hide();
  mLevel.clear();
  mType.clear();
  if (element != nullptr) {
    const QString level = element->getEducationalLevel();
    if (!level.isEmpty()) {
      mLevel = TvsQMetadataWidget::displayText(level);
      mUi->mEducationalLevelButton->show();
    }
    const QStringList types = element->getTypeOfContent();
    if (!types.isEmpty()) {
      mType = TvsQMetadataWidget::displayText(types.first());
      mUi->mTypeContentButton->show();
    }
  }
  // Whole until the row lays them out in its lines.
  for (QPushButton* tag : tags()) {
    tag->setText(plainButtonText(tagText(tag)));
    tag->setToolTip(QString());
  }
}

void TvsQDataElementListItemWidget::enterEvent(QEvent* event)
{
  QWidget::enterEvent(event);
  // One row at a time shows its button: a row's Leave may have been lost behind a dialog that its
  // button opened, and that row would go on showing its button beside this one.
  if (QWidget* list = parentWidget())
    for (auto* row : list->findChildren<TvsQDataElementListItemWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (row != this)
        hideButton(row->mUi->mButton);
  mUi->mButton->show();
}

void TvsQDataElementListItemWidget::leaveEvent(QEvent* event)
{
  QWidget::leaveEvent(event);
  hideButton(mUi->mButton);
}
