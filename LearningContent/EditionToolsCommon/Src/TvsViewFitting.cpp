#include "EditionToolsCommon/TvsViewFitting.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QPair>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSize>
#include <QStyle>
#include <QToolTip>
#include <QTransform>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace Talvessa {

namespace {

// Scene units left around the items, so that a node's outline is never on the view's edge.
constexpr qreal cMargin = 16.0;
constexpr qreal cEdgePixels = 2.0;

QRectF drawnRect(QGraphicsView* view, const std::function<QRectF()>& shown)
{
  return shown ? shown() : view->scene()->itemsBoundingRect();
}

// Whether the drawing lies whole in that rectangle of the viewport, as the view maps it now.
bool drawnWithin(QGraphicsView* view, const std::function<QRectF()>& shown, const QRect& area)
{
  const QRectF items = drawnRect(view, shown);
  return !items.isEmpty() && QRectF(area).contains(view->mapFromScene(items).boundingRect());
}

// Fits the drawing to the viewport, never scaled beyond `ceiling`.
void fitNow(QGraphicsView* view, const std::function<QRectF()>& shown, qreal ceiling = 1.0)
{
  const QRectF items = drawnRect(view, shown);
  if (items.isEmpty())
    return;
  const QRectF viewport(view->viewport()->rect());
  // Already whole in sight: the view stays where the author or the layout left it.
  if (viewport.contains(view->mapFromScene(items).boundingRect()))
    return;
  const QRectF bounds = items.adjusted(-cMargin, -cMargin, cMargin, cMargin);
  if (viewport.width() <= 2 * cEdgePixels || viewport.height() <= 2 * cEdgePixels)
    return;
  // The margin in scene units, and a few pixels whatever the scale, so that rounding to
  // pixels never puts an outline outside.
  const qreal scale = std::min({ceiling, viewport.width() / bounds.width(), viewport.height() / bounds.height(),
                                (viewport.width() - 2 * cEdgePixels) / items.width(),
                                (viewport.height() - 2 * cEdgePixels) / items.height()});
  view->setTransform(QTransform::fromScale(scale, scale));
  view->centerOn(bounds.center());
}

// Keeps a view fitted while its size changes (a tab shown later, the window resized, a panel
// beside it widened), until the author zooms or pans it; after that, a change of size that would
// cut a drawing shown whole fits it again. A child of the view: it ends with it.
class TvsViewFitter : public QObject
{
public:
  explicit TvsViewFitter(QGraphicsView* view)
    : QObject(view)
    , mView(view)
    , mViewAlive(view)
    , mViewportSize(view->viewport()->size())
  {
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
  }

  void follow(std::function<QRectF()> shown)
  {
    mFollowing = true;
    mShown = std::move(shown);
  }
  const std::function<QRectF()>& shown() const { return mShown; }
  bool following() const { return mFollowing; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // The events of a view being destroyed also pass here, when it is no longer a view: the
    // view is looked at only for the events this filter acts on.
    const QEvent::Type type = event->type();
    if (type != QEvent::Resize && type != QEvent::Show && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease && type != QEvent::Wheel)
      return false;
    if (!mViewAlive)
      return false;
    switch (type) {
    case QEvent::Resize:
    case QEvent::Show:
      // From 1:1 again: a view fitted while small (a tab not shown yet) would stay zoomed out.
      // A resize is taken from the viewport, which has its new size by then (the view's own
      // resize event comes before it lays out its viewport); a view is shown with its
      // viewport laid out.
      if (mFollowing && watched == (type == QEvent::Resize ? static_cast<QObject*>(mView->viewport()) : mView) &&
          mView->scene()) {
        resetViewTransform(mView);
        fitNow(mView, mShown);
      } else if (type == QEvent::Resize && watched == mView->viewport() && mView->scene()) {
        keepWhole();
      }
      if (type == QEvent::Resize && watched == mView->viewport())
        mViewportSize = mView->viewport()->size();
      if (type == QEvent::Show && watched == mView)
        return showAboutItsCentre(event);
      break;
    // The author's zoom, or a drag that panned the view, is the author's view from then on; a
    // click (a node chosen, a menu opened) or a node moved leaves the fitting on.
    case QEvent::MouseButtonPress:
      if (watched == mView->viewport())
        mPressedAt = shownPlace();
      break;
    case QEvent::MouseButtonRelease:
      if (watched == mView->viewport() && shownPlace() != mPressedAt)
        mFollowing = false;
      break;
    case QEvent::Wheel:
      if (watched == mView->viewport())
        mFollowing = false;
      break;
    default:
      break;
    }
    return false;
  }

private:
  // The author's view after the fitting ended: the room taken from it (a browser beside it
  // widened for a longer name, the window narrowed, also while its tab was hidden) kept the
  // scene point at its top-left corner, and a drawing shown whole was cut at the right and the
  // bottom, with no scroll bar to bring it back. A drawing that lay whole in the viewport at
  // its former size is fitted again, never zoomed in beyond the author's zoom; one the author
  // had partly out of sight stays as it is. The mapping is still the one of the former size:
  // the view keeps its scroll bars' values on a resize.
  void keepWhole()
  {
    if (!mViewportSize.isValid() || mViewportSize == mView->viewport()->size())
      return;
    if (drawnWithin(mView, mShown, QRect(QPoint(0, 0), mViewportSize)))
      fitNow(mView, mShown, mView->transform().m11());
  }

  // What the view shows of its scene: its zoom and where it is scrolled to.
  QPair<QTransform, QPoint> shownPlace() const
  {
    return {mView->transform(), QPoint(mView->horizontalScrollBar()->value(), mView->verticalScrollBar()->value())};
  }

  // The view's own showing centres it again by its transformation anchor: under the mouse,
  // with the pointer over the view, the scene point of the pointer's last move in the view went
  // to where the pointer now is, far away when the pointer moved on over a notice or a dialog
  // above the view, and the drawing went out of sight. Shown about its centre, the view shows
  // what it showed.
  // The event is delivered here, and the view does not get it again.
  bool showAboutItsCentre(QEvent* event)
  {
    const QGraphicsView::ViewportAnchor anchor = mView->transformationAnchor();
    mView->setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    static_cast<QObject*>(mView)->event(event);
    if (mViewAlive)
      mView->setTransformationAnchor(anchor);
    return true;
  }

  QGraphicsView* mView;
  // Null once the view has ended; a guard on QObject, which the view still is while it ends.
  QPointer<QObject> mViewAlive;
  bool mFollowing = true;
  std::function<QRectF()> mShown;
  // The viewport's size when it last changed: the room the drawing had.
  QSize mViewportSize;
  // What the view showed when a mouse button was last pressed in it.
  QPair<QTransform, QPoint> mPressedAt;
};

} // namespace

void resetViewTransform(QGraphicsView* view)
{
  if (!view)
    return;
  const QGraphicsView::ViewportAnchor anchor = view->transformationAnchor();
  view->setTransformationAnchor(QGraphicsView::AnchorViewCenter);
  view->resetTransform();
  view->setTransformationAnchor(anchor);
}

QPointF shiftIntoScene(const QGraphicsView* view, const QRectF& drawn)
{
  if (!view || drawn.isEmpty() || view->sceneRect().contains(drawn))
    return QPointF();
  return view->sceneRect().center() - drawn.center();
}

namespace {

TvsViewFitter* fitterOf(QGraphicsView* view)
{
  TvsViewFitter* fitter = nullptr;
  for (QObject* child : view->children())
    if (auto* found = dynamic_cast<TvsViewFitter*>(child))
      fitter = found;
  return fitter;
}

} // namespace

void fitViewToItems(QGraphicsView* view, std::function<QRectF()> shown)
{
  if (!view || !view->scene())
    return;
  TvsViewFitter* fitter = fitterOf(view);
  if (!fitter)
    fitter = new TvsViewFitter(view);
  fitter->follow(std::move(shown));
  fitNow(view, fitter->shown());
}

void refitViewToItems(QGraphicsView* view)
{
  if (!view || !view->scene())
    return;
  TvsViewFitter* fitter = fitterOf(view);
  if (!fitter || !fitter->following())
    return;
  resetViewTransform(view);
  fitNow(view, fitter->shown());
}

} // namespace Talvessa

namespace Talvessa {

namespace {

// How far from where it stands, in its own sizes, a box looks for a free place.
constexpr int cClearPlaceRings = 3;
// The farthest it looks around it; past that, it goes beside all the others.
constexpr int cMostClearPlaceRings = 40;
// Room for a window manager's frame around a dialog placed on the screen.
constexpr int cFrameWidth = 8;
constexpr int cFrameHeight = 32;
// Pixels Qt leaves between the pointer and the left edge of a tool tip shown at it.
constexpr int cTipOffset = 2;

} // namespace

QPointF clearPlaceShift(const QGraphicsView* view, const QRectF& box, const QList<QRectF>& others, qreal margin)
{
  if (view == nullptr)
    return QPointF();
  const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
  // A place is clear with the margin around it free: a box moved just past another, a few
  // pixels from it, looked stuck to it.
  const auto clearAt = [&](const QPointF& shift) {
    const QRectF place = box.translated(shift).adjusted(-margin, -margin, margin, margin);
    return std::none_of(others.cbegin(), others.cend(),
                        [&place](const QRectF& other) { return other.intersects(place); });
  };
  if (clearAt(QPointF()))
    return QPointF();
  // The places a box's size and the margin apart around it, nearest first, out to rings that
  // reach past every other box: the outermost of them meets none.
  const qreal across = box.width() + margin;
  const qreal down = box.height() + margin;
  QRectF taken = box;
  for (const QRectF& other : others)
    taken = taken.united(other);
  const int beyond = int(std::ceil(std::max(std::max(box.left() - taken.left(), taken.right() - box.right()) / across,
                                            std::max(box.top() - taken.top(), taken.bottom() - box.bottom()) / down))) +
                     1;
  const int rings = std::clamp(beyond, cClearPlaceRings, cMostClearPlaceRings);
  QList<QPoint> steps;
  for (int i = -rings; i <= rings; ++i)
    for (int j = -rings; j <= rings; ++j)
      if (i != 0 || j != 0)
        steps.append(QPoint(i, j));
  std::stable_sort(steps.begin(), steps.end(), [across, down](const QPoint& a, const QPoint& b) {
    return std::hypot(a.x() * across, a.y() * down) < std::hypot(b.x() * across, b.y() * down);
  });
  // A place whole in sight first, then one whose middle is, then the nearest: a box left where
  // it stood hid the names of the others when no place near was free in sight.
  const std::function<bool(const QRectF&)> fits[] = {
      [&visible](const QRectF& place) { return visible.contains(place); },
      [&visible](const QRectF& place) { return visible.contains(place.center()); }, [](const QRectF&) { return true; }};
  for (const auto& fit : fits)
    for (const QPoint& step : steps) {
      const QPointF shift(step.x() * across, step.y() * down);
      if (fit(box.translated(shift)) && clearAt(shift))
        return shift;
    }
  // Others spread far: beside all of them.
  return QPointF(beyond * across, 0);
}

void moveIntoView(QGraphicsView* view, QGraphicsItem* item)
{
  if (view == nullptr || item == nullptr)
    return;
  const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
  const QRectF bounds = item->sceneBoundingRect();
  qreal dx = 0;
  qreal dy = 0;
  if (bounds.right() > shown.right())
    dx = shown.right() - bounds.right();
  if (bounds.left() + dx < shown.left())
    dx = shown.left() - bounds.left();
  if (bounds.bottom() > shown.bottom())
    dy = shown.bottom() - bounds.bottom();
  if (bounds.top() + dy < shown.top())
    dy = shown.top() - bounds.top();
  if (dx != 0 || dy != 0)
    item->moveBy(dx, dy);
}

int titleBarWidth(const QWidget* window)
{
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + cTitleBarButtonsWidth;
}

namespace {

// Widens the field of a text dialog to its starting text, up to `widest` pixels: at Qt's width
// of some seventeen letters, a longer name opened scrolled, only its end in sight.
void showWholeText(QInputDialog* dialog, int widest)
{
  // Asking for a button's text lays the dialog out, which makes its field.
  dialog->okButtonText();
  auto* field = dialog->findChild<QLineEdit*>();
  if (field == nullptr)
    return;
  field->ensurePolished();
  const QFontMetrics metrics = field->fontMetrics();
  // The field's frame and margins beside the text its size hint makes room for; two pixels
  // more for the cursor after the last letter.
  const int framing = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
  const int width = std::min(widest, metrics.horizontalAdvance(field->text()) + framing + 2);
  if (width > field->minimumWidth())
    field->setMinimumWidth(width);
}

} // namespace

void placeDialogAt(QWidget* dialog, const QPoint& globalPos)
{
  const QScreen* screen = QGuiApplication::screenAt(globalPos);
  if (screen == nullptr)
    screen = QGuiApplication::primaryScreen();
  dialog->ensurePolished();
  auto* input = qobject_cast<QInputDialog*>(dialog);
  if (input != nullptr && input->inputMode() == QInputDialog::TextInput)
    showWholeText(input, screen != nullptr ? screen->availableGeometry().width() * 2 / 5 : QWIDGETSIZE_MAX);
  QSize size = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
  size.setWidth(std::max(size.width(), titleBarWidth(dialog)));
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(globalPos);
  if (screen != nullptr) {
    const QRect free = screen->availableGeometry().adjusted(cFrameWidth / 2, cFrameHeight - cFrameWidth / 2,
                                                            -cFrameWidth / 2, -cFrameWidth / 2);
    frame.moveLeft(std::max(free.left(), std::min(frame.left(), free.right() - frame.width() + 1)));
    frame.moveTop(std::max(free.top(), std::min(frame.top(), free.bottom() - frame.height() + 1)));
  }
  dialog->setGeometry(frame);
}

namespace {

// Qt's tip label, a window of its own known by its class, while it shows.
QLabel* shownTipLabel()
{
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->inherits("QTipLabel"))
      return qobject_cast<QLabel*>(window);
  return nullptr;
}

} // namespace

void showToolTipAt(const QPoint& globalPos, const QString& text, QWidget* widget)
{
  // Qt keeps a tip that shows the same text where it first showed: it is made anew here.
  if (QLabel* shown = shownTipLabel())
    shown->hide();
  QToolTip::showText(globalPos, text, widget);
  QLabel* tip = shownTipLabel();
  if (tip == nullptr)
    return;
  const QScreen* screen = QGuiApplication::screenAt(globalPos);
  if (screen == nullptr)
    screen = tip->screen();
  if (screen == nullptr)
    return;
  const QRect area = screen->geometry();
  const int left =
      std::max(area.left(), std::min(globalPos.x() + cTipOffset, area.right() + 1 - tip->frameGeometry().width()));
  if (left != tip->x())
    tip->move(left, tip->y());
}

void showHelpBelow(const QWidget* button)
{
  showToolTipAt(button->mapToGlobal(QPoint(0, button->height())), button->toolTip(), nullptr);
}

void askForNewName(QInputDialog* dialog, const QString& prompt)
{
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setTextValue(QString());
  // The dialog makes its buttons when it is first laid out; asking for a button's text lays
  // it out.
  dialog->okButtonText();
  auto* field = dialog->findChild<QLineEdit*>();
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  QPushButton* ok = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
  if (field == nullptr || ok == nullptr)
    return;
  field->setPlaceholderText(prompt);
  const auto named = [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); };
  named(field->text());
  QObject::connect(dialog, &QInputDialog::textValueChanged, ok, named);
}

void showTreeItemsWhole(QTreeView* tree)
{
  QHeaderView* header = tree->header();
  // A stretched last column takes the viewport's width whatever its items need.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

int treeWidthForItems(const QTreeView* tree)
{
  // The tree's own hint, with each item's indentation, through the interface that offers it.
  const QAbstractItemView* view = tree;
  return qMax(0, view->sizeHintForColumn(0)) + 2 * tree->frameWidth() +
         tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
}

int listRowWidth(QWidget* row, const QWidget* hoverButton)
{
  row->ensurePolished();
  int width = row->minimumSizeHint().width();
  // A hidden button that keeps its room is measured with the row already.
  if (hoverButton && hoverButton->isHidden() && !hoverButton->sizePolicy().retainSizeWhenHidden())
    width +=
        hoverButton->sizeHint().width() + std::max(0, row->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
  return width;
}

int listChromeWidth(const QListWidget* list)
{
  return 2 * (list->frameWidth() + list->spacing()) + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int listWidthBound(const QWidget* widget, double share)
{
  const QScreen* screen = widget->screen();
  if (screen == nullptr)
    return 0;
  // A window that may be made narrower than the screen (the main window down to its least
  // width) bounds the list by that width: bounded by the screen alone, the list kept half a
  // wide screen as its least width, and at the window's least the editor's other parts (the
  // scenario's drawing) were left a strip, or nothing once the author dragged the list away.
  // Only a least width the program gave the window counts, one above what its content needs:
  // the one its layout derives from its content includes the list itself.
  int width = screen->availableGeometry().width();
  const QWidget* window = widget->window();
  const int least = window != nullptr ? window->minimumWidth() : 0;
  if (least > 0 && least > window->minimumSizeHint().width())
    width = std::min(width, least);
  return static_cast<int>(width * share);
}

void dropLayoutSizes(QWidget* changed, QWidget* ancestor)
{
  const std::function<void(QLayoutItem*)> drop = [&drop](QLayoutItem* item) {
    item->invalidate();
    if (QLayout* layout = item->layout())
      for (int i = 0; QLayoutItem* child = layout->itemAt(i); ++i)
        drop(child);
  };
  for (QWidget* widget = changed; widget != nullptr; widget = widget->parentWidget()) {
    widget->updateGeometry();
    if (widget->layout() != nullptr)
      drop(widget->layout());
    if (widget == ancestor)
      break;
  }
}

QSize fitListRow(QListWidget* list, QWidget* row, const QWidget* hoverButton, int widestList)
{
  const int width = listRowWidth(row, hoverButton);
  int listWidth = width + listChromeWidth(list);
  if (widestList > 0)
    listWidth = std::min(listWidth, widestList);
  if (listWidth > list->minimumWidth())
    list->setMinimumWidth(listWidth);
  // The shown button leaves the row's content its least width.
  int height = row->sizeHint().height();
  if (row->hasHeightForWidth())
    height = std::max(height, row->heightForWidth(row->minimumSizeHint().width()));
  return QSize(width, height);
}

} // namespace Talvessa
