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

// The width at which the field shows `text` on one line from its start, the cursor after it:
// a line edit keeps room beside its text for the font's widest overhang on either side and for
// the cursor, within its margins and frame (what its size hint adds to its 17 characters).
int fieldWidthFor(QLineEdit* field, const QString& text)
{
  field->ensurePolished();
  const QFontMetrics metrics = field->fontMetrics();
  const int chrome = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
  const int overhangs = std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
  return metrics.horizontalAdvance(text) + overhangs + 1 + std::max(0, chrome);
}

// The least width of a field, for a short text or none: room to type in.
constexpr int cShortestField = 150;

// The most lines a label shows of a long text: a title of some thousand characters, all shown,
// made an editor's header taller than the screen and pushed the editor out of the window.
constexpr int cMostLines = 6;

// The height of `text` wrapped at `width` as a word-wrapping label lays out a plain text.
int wrappedHeight(const QFontMetrics& metrics, int width, const QString& text)
{
  return metrics.boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), Qt::TextWordWrap, text).height();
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

bool TvsQEditableLabelWidget::hasTypedEdit() const
{
  return !mUi->mLineEdit->isHidden() && mUi->mLineEdit->text() != mText;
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
  fitLabel();
}

QString TvsQEditableLabelWidget::formatText(const QString& text)
{
  // Blanks alone show as nothing at all: the header read as if the text were lost.
  if (text.trimmed().isEmpty())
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
  const QFontMetrics metrics = label->fontMetrics();
  QString shown = breakLongWords(mShown, metrics, width - 2);
  // A text of more lines than the label shows ends with an ellipsis after its last whole
  // character there; the text itself stays as it is.
  const int mostHeight =
      wrappedHeight(metrics, width, QStringLiteral("x\n").repeated(cMostLines - 1) + QLatin1Char('x'));
  bool cut = false;
  if (wrappedHeight(metrics, width, shown) > mostHeight) {
    cut = true;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, mShown);
    int fits = 0;
    int low = 0;
    int high = mShown.size();
    while (low <= high) {
      const int middle = (low + high) / 2;
      characters.setPosition(middle);
      const int end = characters.isAtBoundary() ? middle : std::max(0, characters.toPreviousBoundary());
      const QString candidate = breakLongWords(mShown.left(end) + QChar(0x2026), metrics, width - 2);
      if (wrappedHeight(metrics, width, candidate) <= mostHeight) {
        fits = end;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    shown = breakLongWords(mShown.left(fits) + QChar(0x2026), metrics, width - 2);
  }
  if (shown != label->text())
    label->setText(shown);
  // A text shortened, to its maximum length or to the label's lines, reads whole in the
  // label's tooltip.
  const bool shortened = cut || mShown != mText;
  label->setToolTip(!mText.isEmpty() && shortened ? plainToolTip(mText) : QString());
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

int TvsQEditableLabelWidget::wrapLimit(int wrapWidth) const
{
  const int wrap = 48 * mUi->mLabel->fontMetrics().averageCharWidth();
  return wrapWidth > 0 ? std::min(wrap, wrapWidth) : wrap;
}

int TvsQEditableLabelWidget::labelWidthFor(int wrapWidth) const
{
  return std::max(10, std::min(textWidth(), wrapLimit(wrapWidth)));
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
  // The field and its OK button stand where the label and its pencil stood, the OK button as
  // wide as the pencil: an owner fitting the label during an edit fits it as before the edit.
  const int inPlace = mUi->mLineEdit->isHidden() ? labelWidth() : mUi->mLineEdit->minimumWidth();
  return std::max(0, minimumSizeHint().width() - inPlace);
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

void TvsQEditableLabelWidget::fitField()
{
  // The field shows the whole text from its start where the label showed it whole: a line edit
  // as wide as the label scrolled the first letters out of sight, the cursor at the end. It
  // takes no more than the room the label has, or would take at its owner's wrap width: wider,
  // it pushed the owner's layout (an editor's header, a row of a list) past its own room. A text
  // longer than that room shows its start, the cursor before it.
  QLineEdit* field = mUi->mLineEdit;
  const int room = std::max(width() - widthBesideLabel(), wrapLimit(mWrapWidth));
  const int whole = fieldWidthFor(field, field->text());
  field->setMinimumWidth(std::min(std::max(whole, cShortestField), room));
  if (whole > room)
    field->setCursorPosition(0);
}

void TvsQEditableLabelWidget::toggleEdition(bool on)
{
  if (on)
    fitField();
  QWidget* const shown[] = {on ? static_cast<QWidget*>(mUi->mLineEdit) : mUi->mLabel,
                            on ? mUi->mOkButton : mUi->mEditButton};
  QWidget* const hidden[] = {on ? static_cast<QWidget*>(mUi->mLabel) : mUi->mLineEdit,
                             on ? mUi->mEditButton : mUi->mOkButton};
  // The parts going out of sight hide before the others show: shown beside them, the label and
  // the field both took room for a moment, and a window of little more than its least width
  // grew for good. The focus one of them holds waits on the widget itself meanwhile: hidden with
  // the focus, a part handed it on as Tab does, past the label to whatever follows it (a row's
  // delete button, the next row, a dialog's button). Closing the edit, it goes to the pencil,
  // where the edit began.
  QWidget* const focus = window()->focusWidget();
  const bool focusInHidden = focus != nullptr && (focus == hidden[0] || focus == hidden[1]);
  if (focusInHidden)
    setFocus(Qt::OtherFocusReason);
  for (QWidget* part : hidden)
    part->setVisible(false);
  for (QWidget* part : shown)
    part->setVisible(true);
  if (on)
    mUi->mLineEdit->setFocus();
  else if (focusInHidden)
    mUi->mEditButton->setFocus(Qt::OtherFocusReason);
}
