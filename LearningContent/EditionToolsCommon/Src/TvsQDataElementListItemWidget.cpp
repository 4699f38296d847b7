#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsPlainText.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsRowClicks.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "ui_TvsQDataElementListItemWidget.h"

#include "Core/TvsQDataElement.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <numeric>

using namespace Talvessa;

namespace {

// The width the push button takes with that text (as written: an "&" shows), as its own size
// hint measures it.
int pushButtonWidth(const QPushButton* button, const QString& text)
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
      .width();
}

// The text shortened so that the button takes at most `width` with it.
QString buttonTextFor(const QPushButton* button, const QString& text, int width)
{
  const int whole = pushButtonWidth(button, text);
  if (width >= whole)
    return text;
  const QFontMetrics metrics = button->fontMetrics();
  return metrics.elidedText(text, Qt::ElideRight, width - (whole - metrics.horizontalAdvance(text)));
}

// The room of each tag: their whole widths, those above the same width cut to it, the widest
// first, so that they fit `room` together; none below its least.
QVector<int> shareTagRoom(const QVector<int>& whole, const QVector<int>& least, int room)
{
  const auto total = [&](int cap) {
    int sum = 0;
    for (int i = 0; i < whole.size(); ++i)
      sum += std::max(least[i], std::min(whole[i], cap));
    return sum;
  };
  int low = 0;
  int high = whole.isEmpty() ? 0 : *std::max_element(whole.cbegin(), whole.cend());
  while (low < high) {
    const int cap = (low + high + 1) / 2;
    if (total(cap) <= room)
      low = cap;
    else
      high = cap - 1;
  }
  QVector<int> shares(whole.size());
  for (int i = 0; i < whole.size(); ++i)
    shares[i] = std::max(least[i], std::min(whole[i], low));
  return shares;
}

} // namespace

TvsQDataElementListItemWidget::TvsQDataElementListItemWidget(const TvsQDataElement* pElement, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQDataElementListItemWidget)
  , mElement(pElement)
{
  mUi->setupUi(this);
  // The name is fitted to its room whenever the row lays itself out anew.
  mUi->mNameLabel->installEventFilter(this);
  mUi->mGroupBox->installEventFilter(this);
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

QString TvsQDataElementListItemWidget::shownName() const
{
  // An element without a name (a new one, named in its editor's copy only) is no blank row.
  return mName.isEmpty() ? tr("(no name)") : mName;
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
  const QString text = tagText(tag);
  // The style may make a button wider than its text asks, a shortened one too.
  return std::min(pushButtonWidth(tag, text), std::max(cShortestListTag, pushButtonWidth(tag, QString(QChar(0x2026)))));
}

int TvsQDataElementListItemWidget::partSpacing() const
{
  const int spacing = mUi->mGroupBox->layout()->spacing();
  return spacing >= 0 ? spacing
                      : std::max(0, style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                           Qt::Horizontal, nullptr, mUi->mGroupBox));
}

int TvsQDataElementListItemWidget::spacerWidth() const
{
  QLayout* layout = mUi->mGroupBox->layout();
  for (int i = 0; i < layout->count(); ++i)
    if (QSpacerItem* spacer = layout->itemAt(i)->spacerItem())
      return spacer->minimumSize().width();
  return 0;
}

int TvsQDataElementListItemWidget::wholeWidth() const
{
  ensurePolished();
  // The row as measured holds the name and the tags as they show now.
  int width = minimumSizeHint().width() - shownNameWidth() + nameWidth();
  for (const QPushButton* tag : tags())
    width += pushButtonWidth(tag, tagText(tag)) - (tag->isHidden() ? -partSpacing() : tag->minimumSizeHint().width());
  return width;
}

int TvsQDataElementListItemWidget::leastWidth() const
{
  ensurePolished();
  // Beside the name: the tags with their room between them, shortened; or, while the button
  // shows, the button, the tags shortened beside it or giving it their place.
  int rest = minimumSizeHint().width() - shownNameWidth();
  int shortestTags = 0;
  for (const QPushButton* tag : tags()) {
    rest -= tag->isHidden() ? 0 : tag->minimumSizeHint().width() + partSpacing();
    shortestTags += shortestTagWidth(tag) + partSpacing();
  }
  if (!mUi->mButton->isHidden())
    rest -= mUi->mButton->minimumSizeHint().width() + partSpacing();
  return rest + shortestNameWidth() + std::max(shortestTags, partSpacing() + mUi->mButton->sizeHint().width());
}

void TvsQDataElementListItemWidget::fitName()
{
  mFitScheduled = false;
  QLabel* label = mUi->mNameLabel;
  const QList<QPushButton*> rowTags = tags();
  int nameRoom = nameWidth();
  QVector<int> wholeTags;
  QVector<int> leastTags;
  for (const QPushButton* tag : rowTags) {
    wholeTags.append(pushButtonWidth(tag, tagText(tag)));
    leastTags.append(shortestTagWidth(tag));
  }
  QVector<int> tagRooms = wholeTags;
  bool tagsShown = true;
  // The room of the name and the tags, while the label shows.
  int inner = -1;
  if (label->isVisible()) {
    // The room of the name and the tags: the row's inner width less the room between its parts,
    // the spacer's least and the shown button (the box's own measure: its layout forgets its
    // rectangle whenever a part changes, until it is next laid out).
    const bool button = mUi->mButton->isVisible();
    const QMargins margins = mUi->mGroupBox->layout()->contentsMargins();
    inner = mUi->mGroupBox->contentsRect().width() - margins.left() - margins.right() - spacerWidth() -
            (button ? partSpacing() + mUi->mButton->sizeHint().width() : 0);
    const int tagsWhole = std::accumulate(wholeTags.cbegin(), wholeTags.cend(), 0) + rowTags.size() * partSpacing();
    const int tagsLeast = std::accumulate(leastTags.cbegin(), leastTags.cend(), 0) + rowTags.size() * partSpacing();
    // The tags are shortened first, the widest first, to their least: the name is what the
    // author knows the element by; then the name. Beside the button, tags that even so leave
    // the name no room give it their place.
    if (nameRoom + tagsWhole > inner) {
      if (button && shortestNameWidth() + tagsLeast > inner) {
        tagsShown = false;
        nameRoom = std::min(nameWidth(), inner);
      } else {
        const int tagsRoom = std::max(inner - nameRoom, tagsLeast);
        tagRooms = shareTagRoom(wholeTags, leastTags, tagsRoom - rowTags.size() * partSpacing());
        nameRoom = std::max(0, std::min(nameRoom, inner - tagsRoom));
      }
    }
  }
  const QString name = shownName();
  const QFontMetrics nameMetrics = label->fontMetrics();
  // The name as it shows in `room` (measured as nameWidth measures it), and shown.
  const int nameExtra = nameWidth() - nameMetrics.horizontalAdvance(name);
  const auto nameIn = [&](int room) {
    return room >= nameWidth() ? name : nameMetrics.elidedText(name, Qt::ElideRight, room - nameExtra);
  };
  const auto showName = [&](const QString& shown) {
    if (shown != label->text())
      label->setText(shown);
    label->setToolTip(shown != name ? plainToolTip(name) : QString());
  };
  const auto showTag = [&](QPushButton* tag, const QString& text) {
    const QString whole = tagText(tag);
    if (plainButtonText(text) != tag->text())
      tag->setText(plainButtonText(text));
    tag->setToolTip(text != whole ? plainToolTip(whole) : QString());
  };
  QString shown = nameIn(nameRoom);
  showName(shown);
  QStringList tagTexts;
  for (int i = 0; i < rowTags.size(); ++i) {
    QPushButton* tag = rowTags[i];
    tagTexts.append(buttonTextFor(tag, tagText(tag), tagRooms[i]));
    showTag(tag, tagTexts[i]);
    if (tag->isHidden() == tagsShown)
      tag->setVisible(tagsShown);
  }
  if (inner < 0 || !tagsShown)
    return;
  // A text cut between two characters leaves part of its room unused, and the name was given
  // its room with a margin: what the row has left as the parts now measure goes back to the name
  // first, then to the tags in their order, so that no text stays cut where the row has room for
  // more of it (a tag read "M…" beside room for "Math").
  int spare = inner - label->sizeHint().width() - rowTags.size() * partSpacing();
  for (const QPushButton* tag : rowTags)
    spare -= tag->sizeHint().width();
  if (shown != name && spare > 0) {
    const int before = label->sizeHint().width();
    showName(nameIn(nameMetrics.horizontalAdvance(shown) + nameExtra + spare));
    if (label->sizeHint().width() - before > spare)
      showName(shown);
    spare -= label->sizeHint().width() - before;
  }
  for (int i = 0; i < rowTags.size(); ++i) {
    QPushButton* tag = rowTags[i];
    if (tagTexts[i] == tagText(tag) || spare <= 0)
      continue;
    const int before = tag->sizeHint().width();
    showTag(tag, buttonTextFor(tag, tagText(tag), before + spare));
    spare -= tag->sizeHint().width() - before;
  }
}

void TvsQDataElementListItemWidget::scheduleNameFit()
{
  // Once the row's layout has placed every part: the spacer is placed after the label.
  if (mFitScheduled)
    return;
  mFitScheduled = true;
  QTimer::singleShot(0, this, &TvsQDataElementListItemWidget::fitName);
}

bool TvsQDataElementListItemWidget::eventFilter(QObject* watched, QEvent* event)
{
  switch (event->type()) {
  case QEvent::Resize:
  case QEvent::LayoutRequest:
  case QEvent::FontChange:
  case QEvent::StyleChange:
  case QEvent::Show:
    if (watched == mUi->mNameLabel || watched == mUi->mGroupBox)
      scheduleNameFit();
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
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
  scheduleNameFit();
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
  // Whole until the row is fitted to its room.
  for (QPushButton* tag : tags()) {
    tag->setText(plainButtonText(tagText(tag)));
    tag->setToolTip(QString());
  }
  scheduleNameFit();
}

void TvsQDataElementListItemWidget::enterEvent(QEvent* event)
{
  QWidget::enterEvent(event);
  mUi->mButton->show();
}

void TvsQDataElementListItemWidget::leaveEvent(QEvent* event)
{
  QWidget::leaveEvent(event);
  mUi->mButton->hide();
}
