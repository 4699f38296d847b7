#include "EditionToolsCommon/TvsQNotifyDialog.h"

#include "ui_TvsQNotifyDialog.h"

#include "EditionToolsCommon/TvsPlainText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <limits>

using namespace Talvessa;

namespace {

void followModalWindow(QWidget* pNotice, bool pStays)
{
  // A notice that waits for its Close while a modal dialog is up (the open dialog's list could
  // not be read) belongs, as a window, to that dialog: blocked by it, the Close button took no
  // click until the author had ended the dialog. The widget stays its owner's; the dialog may
  // go first.
  QWindow* shown = pNotice->windowHandle();
  if (shown == nullptr)
    return;
  QWindow* above = nullptr;
  const QWidget* modal = QApplication::activeModalWidget();
  if (pStays && modal != nullptr && modal != pNotice && !modal->isAncestorOf(pNotice))
    above = modal->windowHandle();
  else if (const QWidget* owner = pNotice->parentWidget())
    above = owner->window()->windowHandle();
  if (shown->transientParent() != above)
    shown->setTransientParent(above);
}

} // namespace

TvsQNotifyDialog::TvsQNotifyDialog(QWidget* parent)
  : QDialog(parent)
  , mUi(new Ui::TvsQNotifyDialog)
  , mTimerId(0)
{
  mUi->setupUi(this);
  mFormSize = size();
  setWindowFlags(shortLivedFlags());
  // Shown, the notice leaves the keyboard and the active window where they were.
  setAttribute(Qt::WA_ShowWithoutActivating);
  mUi->mNotificationText->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  mUi->mCloseButton->hide();
  connect(mUi->mCloseButton, &QPushButton::clicked, this, [this]() {
    mStays = false;
    hide();
  });
}

void TvsQNotifyDialog::withdraw()
{
  if (!mStays)
    return;
  mStays = false;
  hide();
}

TvsQNotifyDialog::~TvsQNotifyDialog()
{
  delete mUi;
}

Qt::WindowFlags TvsQNotifyDialog::shortLivedFlags()
{
  // Not a popup: a popup takes the next click anywhere for itself, so the click the author
  // meant for the window beneath would only close it. A short-lived notice takes no input at
  // all; every click goes through it.
  return Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
}

void TvsQNotifyDialog::setKeepClearOf(QWidget* pWidget)
{
  mKeepClearOf = pWidget;
}

void TvsQNotifyDialog::popup(const QString& pText, bool pStays)
{
  // A notice that stays takes the click on its Close button.
  // It takes no keyboard either: clicked, it held the keyboard, and its Close left it to no
  // window at all (without a window manager, none gave it back), so that the author's typing
  // went nowhere until a window was clicked.
  if (pStays != mStays) {
    hide();
    setWindowFlags(pStays ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                          : shortLivedFlags());
  }
  mStays = pStays;
  mUi->mCloseButton->setVisible(pStays);
  // A word wider than the screen lets the notice take breaks between its characters.
  QLabel* label = mUi->mNotificationText;
  label->ensurePolished();
  label->setText(breakLongWords(pText, label->fontMetrics(), widestTextOnScreen()));
  resize(sizeForText());
  if (QWidget* owner = parentWidget()) {
    QPoint corner = owner->mapToGlobal(owner->rect().topRight()) + QPoint(-3, 3);
    // Below the widget it must leave visible (the editors' tabs), when that one shows.
    if (mKeepClearOf != nullptr && mKeepClearOf->isVisible())
      corner.setY(std::max(corner.y(), mKeepClearOf->mapToGlobal(mKeepClearOf->rect().bottomLeft()).y() + 1 + 3));
    QRect frame = geometry();
    frame.moveTopRight(corner);
    frame = onScreenOf(owner, frame);
    frame = clearOfModalWindow(frame);
    setGeometry(frame);
  }
  if (mTimerId != 0)
    killTimer(mTimerId);
  mTimerId = 0;
  show();
  followModalWindow(this, pStays);
  if (!pStays)
    mTimerId = startTimer(5000, Qt::CoarseTimer);
}

QSize TvsQNotifyDialog::sizeForText() const
{
  // The notice keeps the size of its form unless its text needs more: the lines of a longer
  // message (a server's reason for a failure) ran past its bottom, and a word wider than the
  // notice (the path of a file), which the label wraps nowhere, past its side, cut. It widens
  // to its widest word, as far as the screen allows, then grows to its lines.
  QSize size = mFormSize;
  const QLabel* label = mUi->mNotificationText;
  // Measured in the font the application's style sheet gives it.
  label->ensurePolished();
  const QFontMetrics metrics = label->fontMetrics();
  int widest = 0;
  // Words end at spaces and at the breaks taken inside a word wider than the screen.
  for (const QString& word :
       label->text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+")), Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  int width = widest + textChrome();
  const QRect room = screenRoom();
  if (room.isValid())
    width = std::min(width, room.width());
  size.setWidth(std::max(size.width(), width));
  if (layout() == nullptr || !layout()->hasHeightForWidth())
    return size;
  const auto heightAt = [this](int pWidth) { return layout()->totalHeightForWidth(pWidth); };
  // Lines too many for the screen at this width (a save of many elements the server refused,
  // a reason each) ran past its bottom, the last of them and the Close button out of sight:
  // the notice widens to the narrowest width whose lines fit, up to the screen's width, and
  // never grows taller than the screen.
  if (room.isValid() && heightAt(size.width()) > room.height()) {
    int narrow = size.width();
    int wide = std::max(narrow, room.width());
    while (narrow < wide) {
      const int middle = (narrow + wide) / 2;
      if (heightAt(middle) > room.height())
        narrow = middle + 1;
      else
        wide = middle;
    }
    size.setWidth(wide);
  }
  size.setHeight(std::max(size.height(), heightAt(size.width())));
  if (room.isValid())
    size.setHeight(std::min(size.height(), room.height()));
  return size;
}

int TvsQNotifyDialog::textChrome() const
{
  const QLabel* label = mUi->mNotificationText;
  const QMargins margins = layout() != nullptr ? layout()->contentsMargins() : QMargins();
  const QMargins labelMargins = label->contentsMargins();
  // Two pixels more than the advance: the wrapping layout rounds the glyph positions.
  return 2 + 2 * label->margin() + labelMargins.left() + labelMargins.right() + margins.left() + margins.right();
}

QRect TvsQNotifyDialog::screenRoom() const
{
  const QWidget* owner = parentWidget();
  const QScreen* screen = owner != nullptr ? owner->screen() : this->screen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

int TvsQNotifyDialog::widestTextOnScreen() const
{
  const QRect room = screenRoom();
  return room.isValid() ? std::max(1, room.width() - textChrome()) : std::numeric_limits<int>::max();
}

QRect TvsQNotifyDialog::onScreenOf(const QWidget* pOwner, const QRect& pFrame)
{
  // The corner of a window moved partly past the screen's edge lies off the screen, and the
  // notice with it, unread: it moves in just far enough to show whole.
  const QPoint corner = pFrame.topRight();
  const QScreen* screen = QGuiApplication::screenAt(corner);
  if (screen == nullptr)
    screen = pOwner->screen();
  if (screen == nullptr)
    return pFrame;
  const QRect room = screen->availableGeometry();
  QRect frame = pFrame;
  if (frame.right() > room.right())
    frame.moveRight(room.right());
  if (frame.left() < room.left())
    frame.moveLeft(room.left());
  if (frame.bottom() > room.bottom())
    frame.moveBottom(room.bottom());
  if (frame.top() < room.top())
    frame.moveTop(room.top());
  return frame;
}

QRect TvsQNotifyDialog::clearOfModalWindow(const QRect& pFrame) const
{
  // A dialog the author answers (the modal one) blocks the notice, which cannot take a click
  // meanwhile: laid over it, it hid the dialog's own buttons. It goes below the dialog, or
  // above where the screen has no room below.
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal == this || !modal->isVisible() || !modal->frameGeometry().intersects(pFrame))
    return pFrame;
  const QRect dialog = modal->frameGeometry();
  const QScreen* screen = modal->screen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
  QRect frame = pFrame;
  frame.moveTop(dialog.bottom() + 1 + 3);
  if (room.isValid() && frame.bottom() > room.bottom()) {
    frame.moveBottom(dialog.top() - 1 - 3);
    if (frame.top() < room.top())
      return pFrame;
  }
  return frame;
}

void TvsQNotifyDialog::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != mTimerId || mTimerId == 0)
    return;
  hide();
  killTimer(mTimerId);
  mTimerId = 0;
}
