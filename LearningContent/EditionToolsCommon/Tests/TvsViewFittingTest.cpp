#include "EditionToolsCommon/TvsViewFitting.h"
#include "TvsWidgetDriving.h"

#include <gtest/gtest.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>

using namespace Talvessa;

namespace {

// A view that zooms with the wheel and pans with a left drag, as the graph editors' view does.
class ZoomingView : public QGraphicsView
{
public:
  ZoomingView() { setDragMode(QGraphicsView::ScrollHandDrag); }

protected:
  void wheelEvent(QWheelEvent* event) override
  {
    const qreal factor = event->angleDelta().y() > 0 ? 1.1 : 0.9;
    scale(factor, factor);
  }
};

// A scene of three nodes far apart, in a view that shows them only in part at 1:1.
struct FittedView
{
  FittedView()
  {
    scene.setSceneRect(0, 0, 20000, 20000);
    for (const QPointF& at : {QPointF(300, 200), QPointF(1400, 500), QPointF(800, 1100)})
      scene.addEllipse(QRectF(at, QSizeF(160, 90)));
    view.setScene(&scene);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

  // Whether every item lies wholly within the viewport.
  bool showsAll() const
  {
    const QRect viewport = view.viewport()->rect();
    for (QGraphicsItem* item : scene.items())
      if (!viewport.contains(view.mapFromScene(item->sceneBoundingRect()).boundingRect()))
        return false;
    return true;
  }

  QGraphicsScene scene;
  ZoomingView view;
};

// The view is fitted while shown at one size, then the window grows or shrinks: each new size
// shows the whole scene again.
TEST(TvsViewFittingTest, AResizedViewShowsTheWholeSceneAgain)
{
  const QSize sizes[] = {QSize(900, 700), QSize(500, 400), QSize(700, 650), QSize(420, 300), QSize(1000, 800)};
  FittedView fitted;
  fitted.view.resize(sizes[0]);
  fitted.view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fitted.view));
  fitViewToItems(&fitted.view);
  EXPECT_TRUE(fitted.showsAll());
  for (const QSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    fitted.view.resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(fitted.view.viewport()->size(), size - QSize(2, 2) * fitted.view.frameWidth());
    EXPECT_TRUE(fitted.showsAll());
    EXPECT_LE(fitted.view.transform().m11(), 1.0);
  }
}

// A click in the view (a node chosen, a menu opened) leaves the fitting on: a larger view shows
// the scene from 1:1 again, closer. Once the author pans the view with a drag or zooms it with
// the wheel, what it shows is the author's: a larger view keeps the zoom; a smaller one that
// would cut what showed whole (a panel beside the view widening) fits it again, never closer
// than the author had it; what the author had partly out of sight stays as it is.
TEST(TvsViewFittingTest, OnlyTheAuthorsPanOrZoomEndsTheFitting)
{
  enum class Take
  {
    Click,
    Pan,
    ZoomIn
  };
  struct Row
  {
    const char* name;
    Take take;
    QSize size;
    bool wholeAfter;
    bool sameTransform;
  };
  const Row rows[] = {{"a click, the view grows", Take::Click, QSize(1000, 800), true, false},
                      {"a pan, the view grows", Take::Pan, QSize(1000, 800), true, true},
                      {"a pan, the view shrinks", Take::Pan, QSize(420, 300), true, false},
                      {"zoomed in, the view shrinks", Take::ZoomIn, QSize(420, 300), false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FittedView fitted;
    fitted.view.resize(900, 700);
    fitted.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fitted.view));
    fitViewToItems(&fitted.view);
    QWidget* viewport = fitted.view.viewport();
    const QPoint at = viewport->rect().center();
    switch (row.take) {
    case Take::Click:
      QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
      break;
    case Take::Pan: {
      QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
      QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(6, 4)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(viewport, &move);
      QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at + QPoint(6, 4));
      break;
    }
    case Take::ZoomIn:
      for (int step = 0; step < 8; ++step) {
        QWheelEvent wheel(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
      }
      break;
    }
    ASSERT_EQ(fitted.showsAll(), row.take != Take::ZoomIn);
    const QTransform before = fitted.view.transform();
    fitted.view.resize(row.size);
    QCoreApplication::processEvents();
    EXPECT_EQ(fitted.showsAll(), row.wholeAfter);
    EXPECT_EQ(fitted.view.transform() == before, row.sameTransform);
    if (row.take != Take::Click) {
      EXPECT_LE(fitted.view.transform().m11(), before.m11());
    }
  }
}

// What is left of a drawing that made the view zoom out shows as large as the view allows once
// the rest is gone, while the fitting is on (it stayed zoomed out); after the author's zoom, or
// in a view never fitted, the view stays as it is.
TEST(TvsViewFittingTest, AShrunkDrawingIsFittedAgainUntilTheAuthorZooms)
{
  enum class Before
  {
    Fitted,
    AuthorZoomed,
    NeverFitted
  };
  struct Row
  {
    const char* name;
    Before before;
  };
  const Row rows[] = {{"fitted", Before::Fitted},
                      {"zoomed by the author", Before::AuthorZoomed},
                      {"never fitted", Before::NeverFitted}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FittedView fitted;
    fitted.view.resize(900, 700);
    fitted.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fitted.view));
    if (row.before == Before::NeverFitted)
      fitted.view.scale(0.5, 0.5);
    else
      fitViewToItems(&fitted.view);
    ASSERT_LT(fitted.view.transform().m11(), 1.0);
    QWidget* viewport = fitted.view.viewport();
    if (row.before == Before::AuthorZoomed) {
      const QPoint at = viewport->rect().center();
      QWheelEvent wheel(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(viewport, &wheel);
    }
    const QTransform before = fitted.view.transform();
    // Two of the three go: the one left fits at 1:1.
    QList<QGraphicsItem*> items = fitted.scene.items(Qt::AscendingOrder);
    ASSERT_EQ(items.size(), 3);
    delete items.takeLast();
    delete items.takeLast();
    refitViewToItems(&fitted.view);
    if (row.before != Before::Fitted) {
      EXPECT_EQ(fitted.view.transform(), before);
      continue;
    }
    EXPECT_EQ(fitted.view.transform().m11(), 1.0);
    EXPECT_TRUE(fitted.showsAll());
  }
}

// A box put where others stand moves to the nearest place that keeps the margin from all of
// them: one that overlapped a node, or was moved just past it, looked stuck to it. A box the
// margin apart already stays.
TEST(TvsViewFittingTest, AClearPlaceKeepsTheMarginFromEveryOther)
{
  FittedView fitted;
  fitted.view.resize(900, 700);
  fitted.view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fitted.view));
  const QRectF visible = fitted.view.mapToScene(fitted.view.viewport()->rect()).boundingRect();
  const QRectF box(visible.center() - QPointF(60, 20), QSizeF(120, 40));
  constexpr qreal margin = 16.0;
  struct Row
  {
    const char* name;
    QRectF other;
    bool moves;
  };
  const Row rows[] = {{"on it", box.translated(10, 10), true},
                      {"touching it", box.translated(0, box.height()), true},
                      {"a few pixels below", box.translated(0, box.height() + 4), true},
                      {"a few pixels beside", box.translated(box.width() + 3, 0), true},
                      {"the margin apart", box.translated(0, box.height() + margin), false},
                      {"far away", box.translated(400, 0), false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QPointF shift = clearPlaceShift(&fitted.view, box, {row.other}, margin);
    EXPECT_EQ(!shift.isNull(), row.moves);
    const QRectF place = box.translated(shift);
    EXPECT_FALSE(place.adjusted(-margin + 0.5, -margin + 0.5, margin - 0.5, margin - 0.5).intersects(row.other));
    EXPECT_TRUE(visible.contains(place.center()));
  }

  // A view too small to hold a free place (a tall node beside others in a narrow view): the
  // box goes to the nearest free place out of sight, which the view's fitting then shows, rather
  // than staying on the other.
  fitted.view.resize(240, 120);
  QCoreApplication::processEvents();
  const QRectF small = fitted.view.mapToScene(fitted.view.viewport()->rect()).boundingRect();
  QRectF inSmall = box;
  inSmall.moveCenter(small.center());
  const QRectF filling = small.adjusted(-4, -4, 4, 4);
  const QPointF shift = clearPlaceShift(&fitted.view, inSmall, {filling}, margin);
  ASSERT_FALSE(shift.isNull());
  EXPECT_FALSE(
      inSmall.translated(shift).adjusted(-margin + 0.5, -margin + 0.5, margin - 0.5, margin - 0.5).intersects(filling));
}

// A fitted view hidden and shown again (its tab left and taken back, as the window's close
// does for every tab it asks about) shows the scene where it was, also with the pointer over
// it where it last moved elsewhere (over a notice or a dialog above the view): the view's own
// showing took the point under its last move in it to the pointer, and the drawing went out
// of sight.
TEST(TvsViewFittingTest, AViewShownAgainStaysWhereItWas)
{
  FittedView fitted;
  fitted.view.setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  fitted.view.resize(900, 700);
  fitted.view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fitted.view));
  fitViewToItems(&fitted.view);
  QWidget* viewport = fitted.view.viewport();
  const QPoint lastMove = viewport->rect().topLeft() + QPoint(40, 30);
  const QPoint far = viewport->rect().bottomRight() - QPoint(60, 50);
  struct Row
  {
    const char* name;
    bool pressFirst; // a click in the view first, which leaves the fitting on
    QPoint rest;
  };
  const Row rows[] = {{"where the pointer last moved", false, lastMove},
                      {"far from where it last moved", false, far},
                      {"far from where it last moved, after a press in the view", true, far}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.pressFirst) {
      QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, lastMove);
      QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, lastMove);
    }
    QTest::mouseMove(viewport, lastMove);
    QCoreApplication::processEvents();
    const QPointF centre = fitted.view.mapToScene(viewport->rect().center());
    const QTransform transform = fitted.view.transform();
    Testing::restPointerOver(viewport, row.rest);
    ASSERT_TRUE(fitted.view.underMouse());
    fitted.view.hide();
    fitted.view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fitted.view.transform(), transform);
    const QPointF after = fitted.view.mapToScene(viewport->rect().center());
    EXPECT_LE(QLineF(after, centre).length(), 1.0) << after.x() << "," << after.y();
    EXPECT_TRUE(fitted.showsAll());
  }
}

// A tip shown at a point begins there; near the screen's right edge it moves left only as far
// as the screen needs (Qt put it wholly left of the point, far from it for a long text), and
// the same text shown again elsewhere comes where it is shown again (it stayed where it was).
TEST(TvsViewFittingTest, AToolTipShowsAtThePointAskedFor)
{
  QWidget widget;
  widget.resize(300, 200);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QString text = QStringLiteral("No edge: a reason of some length");
  struct Row
  {
    const char* where;
    QPoint point;
  };
  const Row rows[] = {{"near the right edge", screen.topRight() + QPoint(-60, 120)},
                      {"the same text again, away from the edges", screen.topLeft() + QPoint(80, 260)},
                      {"near the bottom edge", screen.bottomLeft() + QPoint(120, -4)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    showToolTipAt(row.point, text, &widget);
    Testing::expectToolTipAt(row.point, text);
    ASSERT_LT(Testing::shownToolTip()->width(), screen.width() / 2);
  }
  QToolTip::hideText();
}

// A name dialog opened at the pointer shows the whole name it starts with: its field as wide as
// the name, up to two fifths of the screen (at Qt's width, "Σύγκριση κλασμάτων με ίδιο
// παρονομαστή" opened with its start scrolled out of sight). Within the field a longer name
// scrolls; the dialog stays inside the screen.
TEST(TvsViewFittingTest, ANameDialogShowsTheWholeNameItStartsWith)
{
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Row
  {
    const char* name;
    bool whole;
  };
  const Row rows[] = {{"Add fractions", true},
                      {"Ισοδύναμα κλάσματα με πίτσα", true},
                      {"Σύγκριση κλασμάτων με ίδιο παρονομαστή, μετά πρόσθεση και αφαίρεση κλασμάτων με "
                       "διαφορετικό παρονομαστή στην πέμπτη τάξη του δημοτικού σχολείου",
                       false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QInputDialog dialog;
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QStringLiteral("Node settings"));
    dialog.setLabelText(QStringLiteral("Name"));
    dialog.setTextValue(QString::fromUtf8(row.name));
    placeDialogAt(&dialog, screen.center());
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* field = dialog.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // The cursor stands after the last letter: with the whole name in sight, as far from the
    // field's left as the name is long.
    const int advance = field->fontMetrics().horizontalAdvance(field->text());
    const int cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    EXPECT_EQ(cursor >= advance, row.whole) << cursor << " for a name " << advance << " pixels long";
    EXPECT_LE(field->width(), std::max(screen.width() * 2 / 5, QLineEdit().sizeHint().width()));
    EXPECT_TRUE(screen.contains(dialog.geometry()));
    dialog.reject();
  }
}

} // namespace
