#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>

class QGraphicsItem;
class QGraphicsView;
class QInputDialog;
class QListWidget;
class QSize;
class QString;
class QPoint;
class QTreeView;
class QWidget;

namespace Talvessa {

// Shows the whole of what the view's scene draws. When part of it is out of sight, the view is
// scaled so that the drawn rectangle, with a margin, fits its viewport, never beyond 1:1, and
// is centred on it; later changes of the view's size (a panel beside the view widening, also
// while its tab was hidden) fit it again until the author turns the wheel in it or drags it to
// pan it: a click in the view or a node moved leaves the fitting on. After that, a change of
// size that would cut what lay whole in sight fits it again, never zoomed in beyond where the
// author left it; a drawing the author had partly out of sight stays as it is. Shown again
// (its tab taken back), the view shows what it showed, wherever the pointer is. The drawn
// rectangle is what `shown` answers (items may count in their bounding rectangles parts they
// show only at times, such as a hover label), kept for the later fits and called while the view
// lives; without it, the bounding rectangle of the scene's items. A view without a scene or
// with nothing drawn is left as it is. GUI thread.
TVS_EDITION_TOOLS_COMMON_API void fitViewToItems(QGraphicsView* view, std::function<QRectF()> shown = {});
// After the drawing shrank (an item removed, a text shortened): while the fitting that
// fitViewToItems began is on, the view is fitted again from 1:1, as after a change of its size,
// so that what is left shows as large as the view allows (a view zoomed out for a large node
// stayed zoomed out once the node was gone). Once the author has zoomed or panned it, or when
// it was never fitted, the view stays as it is. GUI thread.
TVS_EDITION_TOOLS_COMMON_API void refitViewToItems(QGraphicsView* view);

// Brings the view back to 1:1 about the scene point at its centre, wherever the pointer is.
// QGraphicsView's own reset, under a view's anchor under the mouse, keeps instead the point
// where the pointer last moved in the view under the pointer while the pointer is over it: the
// scene's origin until the pointer has moved there, and a graph laid out around the view's
// centre then lay at the origin, cut at the left and top (a dialog closing over the view
// leaves the pointer there). GUI thread.
TVS_EDITION_TOOLS_COMMON_API void resetViewTransform(QGraphicsView* view);
// Null when a drawing (its rectangle in scene coordinates) lies whole inside the view's scene
// rectangle, where the view scrolls; otherwise the shift that brings it to the middle of the
// scene, with room on every side. A graph laid out around the view's centre while the author
// had panned near an edge of the scene went past the edge: its nodes were cut at the view's
// border and out of reach. GUI thread.
TVS_EDITION_TOOLS_COMMON_API QPointF shiftIntoScene(const QGraphicsView* view, const QRectF& drawn);

// Moves the item by the least distance that brings its bounding rectangle whole into the
// part of the scene the view shows (its top-left corner first where it is larger). GUI thread.
TVS_EDITION_TOOLS_COMMON_API void moveIntoView(QGraphicsView* view, QGraphicsItem* item);
// Where a box (scene coordinates) put where others stand moves so as to hide none of them: the
// shift to the nearest place around it, its size and `margin` apart, which stays `margin` clear
// of every one of `others` and lies whole in the view; failing that, one whose middle lies in
// the view; failing that, the nearest one out of sight. A null shift when it is that clear
// already.
TVS_EDITION_TOOLS_COMMON_API QPointF clearPlaceShift(const QGraphicsView* view, const QRectF& box,
                                                     const QList<QRectF>& others, qreal margin);
// Moves a node of a graph that stands where another does to that nearest free place: Node has
// boxSceneRect() (its box in scene coordinates) and moveBy(); `nodes` are its graph's nodes.
template <class Node>
void moveClearOfOthers(const QGraphicsView* view, Node* node, const QList<Node*>& nodes, qreal margin)
{
  if (node == nullptr)
    return;
  QList<QRectF> others;
  for (Node* other : nodes)
    if (other != node)
      others.append(other->boxSceneRect());
  const QPointF shift = clearPlaceShift(view, node->boxSceneRect(), others, margin);
  if (!shift.isNull())
    node->moveBy(shift.x(), shift.y());
}

// Room that a window manager's title bar takes beside a window's title (its buttons and
// margins), in pixels.
constexpr int cTitleBarButtonsWidth = 120;
// The width a window needs for its whole title in a window manager's title bar: the title in
// the application's font in bold, and the bar's buttons.
TVS_EDITION_TOOLS_COMMON_API int titleBarWidth(const QWidget* window);
// Gives a small dialog (an input dialog opened at the pointer) the size of its content, wide
// enough for its whole title (a text dialog's field wide enough for its whole starting text, up
// to two fifths of the screen), centred on `globalPos` and moved inside the free area of the
// screen there. GUI thread.
TVS_EDITION_TOOLS_COMMON_API void placeDialogAt(QWidget* dialog, const QPoint& globalPos);
// Shows `text` as `widget`'s tool tip at `globalPos`, as QToolTip::showText does, beginning at
// the point. A tip that does not fit on the screen to the right of the point moves left only as
// far as the screen's edge needs: Qt puts it wholly to the left of the point, which put a long
// one far from where the author pointed. A tip showing already is shown anew (Qt left one of
// the same text where it was). GUI thread.
TVS_EDITION_TOOLS_COMMON_API void showToolTipAt(const QPoint& globalPos, const QString& text, QWidget* widget);
// Shows a help button's tool tip at once, as a click on the button asks: just below the button,
// beginning at its left edge (as showToolTipAt places it), and tied to no widget. A tip over the
// button came under the pointer, which left the button for the tip, and Qt hid the tip as soon
// as it showed: the click showed nothing. GUI thread.
TVS_EDITION_TOOLS_COMMON_API void showHelpBelow(const QWidget* button);
// Makes a text input dialog ask for a new name: its field starts empty with `prompt` as a
// greyed hint, and its OK button answers only once a name other than blanks is typed (a
// prompt given as the field's text was taken for the name when OK came at once, or had the
// name typed after it). GUI thread.
TVS_EDITION_TOOLS_COMMON_API void askForNewName(QInputDialog* dialog, const QString& prompt);

// Makes the tree show every item whole: its first column is as wide as its widest item (with
// the item's indentation and check box) and the tree scrolls sideways inside itself when it
// is narrower. GUI thread.
TVS_EDITION_TOOLS_COMMON_API void showTreeItemsWhole(QTreeView* tree);
// The width the tree needs to show every item whole without scrolling sideways: its widest
// item, its frame and room for its vertical scroll bar. GUI thread.
TVS_EDITION_TOOLS_COMMON_API int treeWidthForItems(const QTreeView* tree);

// The size of a list entry that holds the row widget: as wide as the row's content with its
// button (shown only on hover, hidden when measured) counted, as high as the row. The list
// makes every entry as wide as its widest one, so the list is also kept at least that wide
// with its frame, item spacing and vertical scroll bar, up to `widestList` pixels when that
// is positive (a wider row then scrolls inside the list): no row, and no button when it
// shows, is cut at the list's side. A row whose text wraps is as high as it needs with its
// button shown. The list's minimum width only grows. GUI thread.
TVS_EDITION_TOOLS_COMMON_API QSize fitListRow(QListWidget* list, QWidget* row, const QWidget* hoverButton,
                                              int widestList = 0);
// The least width a name keeps when it is shortened or wrapped to fit a list: enough words to
// tell its row from the others.
constexpr int cShortestListName = 80;
// The least width a tag of a list row (a metadata value on a button) keeps when it wraps onto
// more lines to fit the list.
constexpr int cShortestListTag = 48;

// The width of the list entry fitListRow gives the row, and what the list adds around its
// entries (frame, item spacing, vertical scroll bar). GUI thread.
TVS_EDITION_TOOLS_COMMON_API int listRowWidth(QWidget* row, const QWidget* hoverButton);
TVS_EDITION_TOOLS_COMMON_API int listChromeWidth(const QListWidget* list);
// The widest a list beside an editor's other parts may grow: that share of the free width of
// the screen the widget is on, or of the least width its window was given when that is
// smaller; 0 when it is on no screen. The element browser takes at most
// half (the activity's materials beside its graph and categories a third), the objective's
// activities beside it two fifths, which leaves the rest of the editor its room on a 1024-pixel
// screen. GUI thread.
TVS_EDITION_TOOLS_COMMON_API int listWidthBound(const QWidget* widget, double share);
// Drops the sizes that the layouts from `changed` up to `ancestor` keep, so that `ancestor`
// is measured at once with what `changed` now shows: a layout keeps them until it is next
// activated, which for a widget not shown yet is never. GUI thread.
TVS_EDITION_TOOLS_COMMON_API void dropLayoutSizes(QWidget* changed, QWidget* ancestor);

} // namespace Talvessa
