#include "EditionToolsCommon/TvsRowClicks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyleHints>
#include <QVariant>
#include <QWidget>

#include <cstdlib>

namespace Talvessa {
namespace {

const char* const cGuardedRow = "tvsGuardedRow";
const char* const cOneShotButton = "tvsOneShotButton";

// Follows the mouse presses of the application's widgets, and keeps the double clicks and the
// releases after them from the guarded rows and buttons that should not have them. One for the
// application, its event filter.
class TvsRowClickTracker : public QObject
{
public:
  explicit TvsRowClickTracker(QObject* parent)
    : QObject(parent)
  {
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (watched->isWidgetType())
        recordPress(static_cast<QWidget*>(watched), static_cast<const QMouseEvent*>(event));
      break;
    case QEvent::MouseButtonDblClick: {
      auto* click = static_cast<QMouseEvent*>(event);
      // The first double click after a press is the one it began (the window gets it first).
      if (mPresses > 0 && !mPaired) {
        mPaired = true;
        mPairTime = click->timestamp();
      }
      if (watched->isWidgetType() && keepsFrom(static_cast<QWidget*>(watched), click)) {
        mSwallowedRelease = mPresses;
        click->accept();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      // The release that ends a double click kept from its widget goes nowhere either.
      if (mSwallowedRelease != 0 && watched->isWidgetType()) {
        const bool ends = mSwallowedRelease == mPresses;
        mSwallowedRelease = 0;
        if (ends) {
          event->accept();
          return true;
        }
      }
      break;
    default:
      break;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void recordPress(QWidget* receiver, const QMouseEvent* press)
  {
    // The same press handed on to a parent of the widget that did not take it.
    if (mPresses > 0 && press->timestamp() == mPressTime && press->globalPos() == mPressedAt && mPressed != nullptr &&
        receiver->isAncestorOf(mPressed))
      return;
    mPressed = receiver;
    mPressedAt = press->globalPos();
    mPressTime = press->timestamp();
    ++mPresses;
    mPaired = false;
  }

  // Whether the double click is not for the widget it was given to.
  bool keepsFrom(QWidget* receiver, const QMouseEvent* click) const
  {
    if (receiver->property(cOneShotButton).toBool())
      return true;
    for (QWidget* widget = receiver; widget != nullptr; widget = widget->parentWidget()) {
      if (widget->property(cGuardedRow).toBool())
        return beganElsewhere(widget, click);
      if (widget->isWindow())
        break;
    }
    return false;
  }

  // Qt makes a double click of a press and a second one at the same spot, and widgets get only
  // the first: the last press they got began the double click when it was at that spot. A
  // double click without such a press goes where it was sent.
  bool beganElsewhere(const QWidget* row, const QMouseEvent* click) const
  {
    if (mPresses == 0 || !mPaired || mPairTime != click->timestamp())
      return false;
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const QPoint offset = click->globalPos() - mPressedAt;
    if (std::abs(offset.x()) > distance || std::abs(offset.y()) > distance)
      return false;
    // A widget since deleted (the removed row's button) was not on the row.
    return mPressed == nullptr || (mPressed != row && !row->isAncestorOf(mPressed));
  }

  QPointer<QWidget> mPressed;
  QPoint mPressedAt;
  ulong mPressTime = 0;
  quint64 mPresses = 0;
  // A double click came after the last press, at that time.
  bool mPaired = false;
  ulong mPairTime = 0;
  // The count of presses when a double click was kept from its widget; 0 when none was.
  quint64 mSwallowedRelease = 0;
};

void trackRowClicks()
{
  static QPointer<TvsRowClickTracker> tracker;
  QCoreApplication* application = QCoreApplication::instance();
  if (tracker != nullptr || application == nullptr)
    return;
  tracker = new TvsRowClickTracker(application);
  application->installEventFilter(tracker);
}

// Watches the viewport of one item view: remembers the check state of the item a release is
// over, so that a double click after it knows whether that release toggled the item.
class TvsCheckDoubleClickGuard : public QObject
{
public:
  explicit TvsCheckDoubleClickGuard(QAbstractItemView* view)
    : QObject(view)
    , mView(view)
    , mViewport(view->viewport())
  {
    mViewport->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // The viewport's own pointer: while the view ends, its viewport still gets events after the
    // view is no longer a scroll area to ask.
    if (watched != mViewport)
      return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
      mEndsDoubleClick = false;
      break;
    case QEvent::MouseButtonDblClick: {
      const QModelIndex index = mView->indexAt(static_cast<const QMouseEvent*>(event)->pos());
      // The first click of this double click changed the box of the item under the pointer.
      mEndsDoubleClick = index.isValid() && index == mReleasedOn && index.data(Qt::CheckStateRole) != mStateBefore;
      mReleasedOn = QPersistentModelIndex();
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (mEndsDoubleClick) {
        mEndsDoubleClick = false;
        event->accept();
        return true;
      }
      const QModelIndex index = mView->indexAt(static_cast<const QMouseEvent*>(event)->pos());
      mReleasedOn = index;
      mStateBefore = index.data(Qt::CheckStateRole);
      break;
    }
    default:
      break;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QAbstractItemView* mView;
  QWidget* mViewport;
  // The item the last release was over, and its check state before that release.
  QPersistentModelIndex mReleasedOn;
  QVariant mStateBefore;
  // The next release ends a double click whose first click toggled the box already.
  bool mEndsDoubleClick = false;
};

} // namespace

void guardCheckDoubleClicks(QAbstractItemView* view)
{
  if (view != nullptr)
    new TvsCheckDoubleClickGuard(view);
}

void guardRowClicks(QWidget* row, std::initializer_list<QAbstractButton*> oneShotButtons)
{
  trackRowClicks();
  if (row != nullptr)
    row->setProperty(cGuardedRow, true);
  for (QAbstractButton* button : oneShotButtons)
    if (button != nullptr)
      button->setProperty(cOneShotButton, true);
}

} // namespace Talvessa
