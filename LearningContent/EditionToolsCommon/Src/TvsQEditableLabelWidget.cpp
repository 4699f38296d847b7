#include "EditionToolsCommon/TvsQEditableLabelWidget.h"

#include "ui_TvsQEditableLabelWidget.h"

#include "EditionToolsCommon/TvsPlainText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

using namespace Talvessa;

namespace {

// A break opportunity that shows nothing.
constexpr QChar cZeroWidthSpace(0x200B);

// The text with a break opportunity between the characters of each word wider than `width`
// pixels: the label wraps only between words, and a longer word ran past its edge, its start
// out of sight.
QString breakLongWords(const QString& text, const QFontMetrics& metrics, int width)
{
  QString broken;
  broken.reserve(text.size());
  int start = 0;
  while (start < text.size()) {
    int end = start;
    const bool space = text.at(start).isSpace();
    while (end < text.size() && text.at(end).isSpace() == space)
      ++end;
    const QString part = text.mid(start, end - start);
    if (space || metrics.horizontalAdvance(part) <= width) {
      broken += part;
    } else {
      // Between characters as the reader sees them, never inside one.
      QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, part);
      int from = 0;
      for (int to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
        if (from > 0)
          broken += cZeroWidthSpace;
        broken += part.midRef(from, to - from);
        from = to;
      }
    }
    start = end;
  }
  return broken;
}

} // namespace

TvsQEditableLabelWidget::TvsQEditableLabelWidget(QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQEditableLabelWidget)
  , mMaxLength(-1)
{
  mUi->setupUi(this);
  toggleEdition(false);
  mUi->mLabel->installEventFilter(this);
  mUi->mLineEdit->installEventFilter(this);
  // The field takes a text of any length: at its default limit of 32767 characters it cut a
  // longer description short, and OK on it, untouched, stored the shortened text.
  mUi->mLineEdit->setMaxLength(std::numeric_limits<int>::max());
  // Enter ends the edit as the OK button does; Escape (in the event filter) drops it.
  connect(mUi->mLineEdit, &QLineEdit::returnPressed, this, &TvsQEditableLabelWidget::okButtonClickedSlot);
  connect(mUi->mEditButton, &QPushButton::clicked, this, &TvsQEditableLabelWidget::editButtonClickedSlot);
  connect(mUi->mOkButton, &QPushButton::clicked, this, &TvsQEditableLabelWidget::okButtonClickedSlot);
}

TvsQEditableLabelWidget::~TvsQEditableLabelWidget()
{
  delete mUi;
}

void TvsQEditableLabelWidget::setLabel(const QString& text)
{
  // Another change of the text shown (the element read again, a rename elsewhere) while the
  // author types in the edit leaves the edit as it is: closing it lost what was typed.
  mText = text;
  showText();
}

void TvsQEditableLabelWidget::setMaxLength(int length)
{
  mMaxLength = length < 0 ? -1 : std::max(length, 3);
}

void TvsQEditableLabelWidget::setEmptyText(const QString& text)
{
  mEmptyText = text;
}

void TvsQEditableLabelWidget::setEditButtonTooltip(const QString& text)
{
  mUi->mEditButton->setToolTip(text);
}

void TvsQEditableLabelWidget::editButtonClickedSlot()
{
  mUi->mLineEdit->setText(mText);
  toggleEdition(true);
}

void TvsQEditableLabelWidget::okButtonClickedSlot()
{
  mText = mUi->mLineEdit->text();
  showText();
  toggleEdition(false);
  emit labelChanged(mText);
}

void TvsQEditableLabelWidget::confirmEdit()
{
  if (mUi->mLineEdit->isHidden())
    return;
  if (mUi->mLineEdit->text() == mText)
    toggleEdition(false);
  else
    okButtonClickedSlot();
}

void TvsQEditableLabelWidget::cancelEdit()
{
  if (!mUi->mLineEdit->isHidden())
    toggleEdition(false);
}

void TvsQEditableLabelWidget::showText()
{
  mShown = formatText(mText);
  mUi->mLabel->setText(mShown);
  // A text shortened to its maximum length reads whole in the label's tooltip.
  mUi->mLabel->setToolTip(!mText.isEmpty() && mShown != mText ? plainToolTip(mText) : QString());
  fitLabel();
}

QString TvsQEditableLabelWidget::formatText(const QString& text)
{
  if (text.isEmpty())
    return mEmptyText;
  if (mMaxLength >= 3 && text.size() > mMaxLength) {
    // The cut falls between characters as the reader sees them: inside one, it showed half an
    // emoji as a broken sign, or a letter without its accent as another letter.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    int cut = mMaxLength - 3;
    characters.setPosition(cut);
    if (!characters.isAtBoundary())
      cut = std::max(0, characters.toPreviousBoundary());
    return text.left(cut) + QStringLiteral("...");
  }
  return text;
}

bool TvsQEditableLabelWidget::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mUi->mLabel && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
    fitLabel();
  // Escape leaves the text as it was; the event goes no further (a dialog holding the label
  // stays open).
  if (watched == mUi->mLineEdit && mUi->mLineEdit->isVisible() &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    event->accept();
    if (event->type() == QEvent::KeyPress)
      toggleEdition(false);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TvsQEditableLabelWidget::fitLabel()
{
  // The label is as wide as its text up to the wrap width, and never narrower, so that the
  // owner's layout cannot cut it; a longer text wraps at that width, and the label is as high
  // as its lines there (its owner's layout, which sizes it by its hint, would cut them).
  // A word longer than that width breaks anywhere in the label's copy of the text.
  QLabel* label = mUi->mLabel;
  const int width = labelWidthFor(mWrapWidth);
  label->ensurePolished();
  const QString shown = breakLongWords(mShown, label->fontMetrics(), width - 2);
  if (shown != label->text())
    label->setText(shown);
  label->setMinimumWidth(width);
  // The lines of a text that takes more than one (wrapped, or written on several) read as a
  // paragraph, each from the start; one line stands against the edit button, as the form
  // places it.
  const bool lines = width < textWidth() || mShown.contains(QLatin1Char('\n'));
  const Qt::Alignment alignment = (lines ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter;
  if (label->alignment() != alignment)
    label->setAlignment(alignment);
  // A label never answers a height for a width below its minimum height: kept, the height of
  // a narrower fit stayed when the label widened again (the header of an editor shrunk and
  // grown back kept its narrow height).
  label->setMinimumHeight(0);
  label->setMinimumHeight(width < textWidth() ? label->heightForWidth(width) : 0);
}

int TvsQEditableLabelWidget::textWidth() const
{
  QLabel* label = mUi->mLabel;
  label->ensurePolished();
  const QFontMetrics metrics = label->fontMetrics();
  int widest = 0;
  for (const QString& line : mShown.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  // Two pixels more than the advance: the wrapping layout rounds the glyph positions.
  return widest + 2;
}

int TvsQEditableLabelWidget::labelWidthFor(int wrapWidth) const
{
  const int text = textWidth();
  int wrap = 48 * mUi->mLabel->fontMetrics().averageCharWidth();
  if (wrapWidth > 0)
    wrap = std::min(wrap, wrapWidth);
  return std::max(10, std::min(text, wrap));
}

void TvsQEditableLabelWidget::setWrapWidth(int pixels)
{
  // The same width fits nothing anew: fitting asks the owner's layout for a new round, and an
  // owner that sets the width whenever it is laid out would be laid out for ever.
  if (std::max(0, pixels) == mWrapWidth)
    return;
  mWrapWidth = std::max(0, pixels);
  fitLabel();
}

int TvsQEditableLabelWidget::labelWidth() const
{
  return mUi->mLabel->minimumWidth();
}

int TvsQEditableLabelWidget::widthBesideLabel() const
{
  return std::max(0, minimumSizeHint().width() - labelWidth());
}

int TvsQEditableLabelWidget::naturalLabelWidth() const
{
  return labelWidthFor(0);
}

QSize TvsQEditableLabelWidget::sizeHint() const
{
  // The rooms beside the label and its pencil grow, alike, with what the owner gives beyond the
  // least: asked for, an owner that gives a widget the width it asks (a row of a list) kept them
  // at their 40 pixels, and one squeezed by a long name at none.
  return QSize(minimumSizeHint().width(), QWidget::sizeHint().height());
}

void TvsQEditableLabelWidget::toggleEdition(bool on)
{
  // The field takes at least the room the label had, so that the text being edited shows.
  if (on)
    mUi->mLineEdit->setMinimumWidth(std::max(mUi->mLabel->width(), 150));
  // Closing the edit, the pencil shows and takes the focus from the field or its OK button
  // before they are hidden: hidden with the focus, they handed it on as Tab does, past the label
  // to whatever follows it (a row's delete button, the next row, a dialog's button).
  if (!on) {
    QWidget* const focus = window()->focusWidget();
    mUi->mLabel->setVisible(true);
    mUi->mEditButton->setVisible(true);
    if (focus != nullptr && (focus == mUi->mLineEdit || focus == mUi->mOkButton))
      mUi->mEditButton->setFocus(Qt::OtherFocusReason);
  }
  mUi->mLabel->setVisible(!on);
  mUi->mEditButton->setVisible(!on);
  mUi->mLineEdit->setVisible(on);
  mUi->mOkButton->setVisible(on);
  if (on)
    mUi->mLineEdit->setFocus();
}
