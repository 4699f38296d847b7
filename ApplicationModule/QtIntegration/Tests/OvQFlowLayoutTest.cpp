#include "QtIntegration/OvQFlowLayout.h"

#include "OvApplicationTestEnvironment.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QSpacerItem>
#include <QStyle>
#include <QWidget>

#include <memory>
#include <vector>

namespace OvApplication {
namespace {

// A widget that asks for one fixed size.
class OvSizedWidget : public QWidget
{
public:
  OvSizedWidget(int width, int height)
    : mHint(width, height)
  {
  }
  QSize sizeHint() const override { return mHint; }

private:
  QSize mHint;
};

class OvQFlowLayoutTest : public Testing::OvApplicationTest
{
};

TEST_F(OvQFlowLayoutTest, ItemsWrapIntoRowsByTheGivenWidth)
{
  struct Case
  {
    const char* name;
    int width;
    int expectedHeight;
    QPoint third;
  };
  // Items of 50 x 20 with gaps of 10 (horizontal) and 5 (vertical), no margins.
  const Case cases[] = {{"two rows in 120", 120, 45, {0, 25}},
                        {"one row in 171", 171, 20, {120, 0}},
                        {"an exact fit stays on the row: 170", 170, 20, {120, 0}},
                        {"one pixel short wraps: 169", 169, 45, {0, 25}},
                        {"three rows in 60", 60, 70, {0, 50}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    auto* layout = new OvQFlowLayout(&host, 0, 10, 5);
    OvSizedWidget* items[3];
    for (OvSizedWidget*& item : items) {
      item = new OvSizedWidget(50, 20);
      layout->addWidget(item);
    }
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->heightForWidth(c.width), c.expectedHeight);
    layout->setGeometry(QRect(0, 0, c.width, c.expectedHeight));
    EXPECT_EQ(items[0]->geometry(), QRect(0, 0, 50, 20));
    EXPECT_EQ(items[2]->geometry().topLeft(), c.third);
  }
}

// The width alone decides where a row ends: items without height (rules, empty labels) wrap
// like the others instead of running on past the right edge.
TEST_F(OvQFlowLayoutTest, ItemsOfNoHeightWrapByTheWidthToo)
{
  struct Case
  {
    int height;
    int expectedHeight;
    QPoint third;
  } cases[] = {{0, 5, {0, 5}}, {20, 45, {0, 25}}};
  for (const Case& c : cases) {
    QWidget host;
    auto* layout = new OvQFlowLayout(&host, 0, 10, 5);
    OvSizedWidget* items[3];
    for (OvSizedWidget*& item : items) {
      item = new OvSizedWidget(50, c.height);
      layout->addWidget(item);
    }
    EXPECT_EQ(layout->heightForWidth(120), c.expectedHeight) << c.height;
    layout->setGeometry(QRect(0, 0, 120, 100));
    EXPECT_EQ(items[1]->geometry().topLeft(), QPoint(60, 0)) << c.height;
    EXPECT_EQ(items[2]->geometry().topLeft(), c.third) << c.height;
    EXPECT_LE(items[2]->geometry().right(), 119) << c.height;
  }
}

TEST_F(OvQFlowLayoutTest, ATooWideItemSitsAloneOnItsRow)
{
  QWidget host;
  auto* layout = new OvQFlowLayout(&host, 0, 10, 5);
  auto* small = new OvSizedWidget(30, 10);
  auto* wide = new OvSizedWidget(300, 20);
  auto* after = new OvSizedWidget(30, 10);
  layout->addWidget(small);
  layout->addWidget(wide);
  layout->addWidget(after);
  layout->setGeometry(QRect(0, 0, 100, 100));
  EXPECT_EQ(small->geometry(), QRect(0, 0, 30, 10));
  EXPECT_EQ(wide->geometry(), QRect(0, 15, 300, 20));
  EXPECT_EQ(after->geometry(), QRect(0, 40, 30, 10));
  EXPECT_EQ(layout->heightForWidth(100), 50);
}

// A shown layout places what is added or taken out at once, however it comes or goes.
TEST_F(OvQFlowLayoutTest, ItemsAddedOrTakenWhileShownAreLaidOutAgain)
{
  QWidget host;
  auto* layout = new OvQFlowLayout(&host, 0, 10, 5);
  auto* first = new OvSizedWidget(50, 20);
  auto* second = new OvSizedWidget(50, 20);
  layout->addWidget(first);
  layout->addWidget(second);
  host.resize(120, 100);
  host.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(second->geometry(), QRect(60, 0, 50, 20));

  // A third widget wraps to the second row.
  auto* third = new OvSizedWidget(50, 20);
  layout->addWidget(third);
  QCoreApplication::processEvents();
  EXPECT_EQ(third->geometry(), QRect(0, 25, 50, 20));

  // An item added as an item takes its place in the row too.
  auto* spacerItem = new QSpacerItem(30, 20);
  layout->addItem(spacerItem);
  QCoreApplication::processEvents();
  EXPECT_EQ(spacerItem->geometry(), QRect(60, 25, 30, 20));
  auto* fourth = new OvSizedWidget(50, 20);
  layout->addWidget(fourth);
  QCoreApplication::processEvents();
  EXPECT_EQ(fourth->geometry(), QRect(0, 50, 50, 20));

  // Taking the spacer out, which no widget event announces, lets the next widget move up.
  std::unique_ptr<QLayoutItem> takenSpacer(layout->takeAt(3));
  EXPECT_EQ(takenSpacer.get(), spacerItem);
  QCoreApplication::processEvents();
  EXPECT_EQ(fourth->geometry(), QRect(60, 25, 50, 20));
  EXPECT_EQ(layout->heightForWidth(120), 45);

  // Taking the first item out moves the others forward.
  QLayoutItem* taken = layout->takeAt(0);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->widget(), first);
  std::unique_ptr<QWidget> firstOwner(first);
  delete taken;
  first->setParent(nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(second->geometry(), QRect(0, 0, 50, 20));
  EXPECT_EQ(third->geometry(), QRect(60, 0, 50, 20));
  EXPECT_EQ(fourth->geometry(), QRect(0, 25, 50, 20));

  // A widget deleted while shown leaves the layout.
  delete second;
  QCoreApplication::processEvents();
  EXPECT_EQ(layout->count(), 2);
  EXPECT_EQ(third->geometry(), QRect(0, 0, 50, 20));
  EXPECT_EQ(fourth->geometry(), QRect(60, 0, 50, 20));
}

// A hidden widget leaves no gap: the widgets around it sit side by side as if it were not in
// the layout, and a row it would start wraps as any other.
TEST_F(OvQFlowLayoutTest, HiddenWidgetsTakeNoRoom)
{
  struct Case
  {
    const char* name;
    int width;
    int hidden; // index of the hidden one of four widgets of 50 x 20
    int expectedHeight;
    QPoint shown[3]; // where the other three sit, in order
  };
  // Gaps of 10 (horizontal) and 5 (vertical), no margins.
  const Case cases[] = {
      {"second of a row of three", 170, 1, 20, {{0, 0}, {60, 0}, {120, 0}}},
      {"first of a row of two", 110, 0, 45, {{0, 0}, {60, 0}, {0, 25}}},
      {"last, ending the first row", 110, 1, 45, {{0, 0}, {60, 0}, {0, 25}}},
      {"first of the second row", 110, 2, 45, {{0, 0}, {60, 0}, {0, 25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    auto* layout = new OvQFlowLayout(&host, 0, 10, 5);
    QList<OvSizedWidget*> items;
    for (int i = 0; i < 4; ++i) {
      items.append(new OvSizedWidget(50, 20));
      layout->addWidget(items.last());
    }
    host.resize(c.width, 100);
    host.show();
    items[c.hidden]->hide();
    layout->activate();
    EXPECT_EQ(layout->heightForWidth(c.width), c.expectedHeight);
    items.removeAt(c.hidden);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(items[i]->geometry(), QRect(c.shown[i], QSize(50, 20))) << i;
    }
  }
}

// Sizes past what an int can sum (many of the largest widgets, huge margins) give the largest
// height a widget can have, never a negative one, and no item lands above the first row.
TEST_F(OvQFlowLayoutTest, HugeItemsAndMarginsSaturateInsteadOfWrapping)
{
  const struct
  {
    const char* name;
    int margin;
    int items;
    int itemSize;
  } cases[] = {{"200 rows of the largest widget", 0, 200, QWIDGETSIZE_MAX},
               {"margins of a billion", 1 << 30, 1, 10},
               {"margins of a billion, no items", 1 << 30, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    auto* layout = new OvQFlowLayout(&host, c.margin, 0, 0);
    std::vector<OvSizedWidget*> items;
    for (int i = 0; i < c.items; ++i) {
      items.push_back(new OvSizedWidget(c.itemSize, c.itemSize));
      layout->addWidget(items.back());
    }
    for (int width : {0, 100, QWIDGETSIZE_MAX})
      EXPECT_EQ(layout->heightForWidth(width), QWIDGETSIZE_MAX) << width;
    const QSize minimum = layout->minimumSize();
    EXPECT_GE(minimum.width(), 0);
    EXPECT_GE(minimum.height(), 0);
    layout->setGeometry(QRect(0, 0, 100, QWIDGETSIZE_MAX));
    for (const OvSizedWidget* item : items)
      EXPECT_GE(item->geometry().y(), items.front()->geometry().y());
  }
}

TEST_F(OvQFlowLayoutTest, EmptyLayoutIsAsHighAsItsMargins)
{
  OvQFlowLayout layout(7, 3, 3);
  layout.setContentsMargins(2, 4, 6, 9);
  for (int width : {0, 50, 1000})
    EXPECT_EQ(layout.heightForWidth(width), 13) << width;
  EXPECT_EQ(layout.count(), 0);
}

TEST_F(OvQFlowLayoutTest, MarginsOffsetTheItemsAndTheHeight)
{
  QWidget host;
  auto* layout = new OvQFlowLayout(&host, 8, 10, 5);
  auto* item = new OvSizedWidget(50, 20);
  layout->addWidget(item);
  layout->setGeometry(QRect(0, 0, 200, 100));
  EXPECT_EQ(item->geometry(), QRect(8, 8, 50, 20));
  EXPECT_EQ(layout->heightForWidth(200), 36);
  EXPECT_EQ(layout->minimumSize(), layout->itemAt(0)->minimumSize().expandedTo(QSize()) + QSize(16, 16));
}

// The minimum size keeps room for each side's margin, equal or not, so that a host at its
// minimum size does not cut the largest item.
TEST_F(OvQFlowLayoutTest, TheMinimumSizeHoldsTheLargestItemAndEveryMargin)
{
  const struct
  {
    const char* name;
    QMargins margins;
    QSize expected;
  } cases[] = {
      {"equal margins", QMargins(8, 8, 8, 8), QSize(46, 36)},
      {"unequal margins", QMargins(0, 10, 4, 20), QSize(34, 50)},
      {"no margins", QMargins(0, 0, 0, 0), QSize(30, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    auto* layout = new OvQFlowLayout(&host, 0, 10, 5);
    layout->setContentsMargins(c.margins);
    for (const QSize& minimum : {QSize(30, 10), QSize(12, 20)}) {
      auto* item = new OvSizedWidget(50, 20);
      item->setMinimumSize(minimum);
      layout->addWidget(item);
    }
    EXPECT_EQ(layout->minimumSize(), c.expected);
    EXPECT_EQ(layout->sizeHint(), c.expected);
  }
}

TEST_F(OvQFlowLayoutTest, NegativeSpacingIsInherited)
{
  // From a parent layout.
  QWidget outerHost;
  auto* outer = new QHBoxLayout(&outerHost);
  outer->setSpacing(17);
  auto* nested = new OvQFlowLayout(0);
  outer->addLayout(nested);
  EXPECT_EQ(nested->horizontalSpacing(), 17);
  EXPECT_EQ(nested->verticalSpacing(), 17);

  // From the parent widget's style.
  QWidget host;
  OvQFlowLayout* onWidget = new OvQFlowLayout(&host, 0);
  EXPECT_EQ(onWidget->horizontalSpacing(),
            host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
  EXPECT_EQ(onWidget->verticalSpacing(), host.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &host));

  // Explicit spacings win.
  OvQFlowLayout explicitLayout(&host, 0, 4, 0);
  EXPECT_EQ(explicitLayout.horizontalSpacing(), 4);
  EXPECT_EQ(explicitLayout.verticalSpacing(), 0);
}

TEST_F(OvQFlowLayoutTest, WithoutParentTheItemWidgetsStyleGivesTheGap)
{
  OvQFlowLayout layout(0);
  EXPECT_EQ(layout.horizontalSpacing(), -1);
  // The widgets live in a host the layout does not manage, so that they are not hidden.
  QWidget host;
  auto* first = new OvSizedWidget(20, 10);
  auto* second = new OvSizedWidget(20, 10);
  first->setParent(&host);
  second->setParent(&host);
  layout.addWidget(first);
  layout.addWidget(second);
  const int gap = first->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
  layout.setGeometry(QRect(0, 0, 500, 100));
  EXPECT_EQ(second->geometry().x(), 20 + gap);
  // The layout is destroyed before the widgets; its items do not own them.
  delete layout.takeAt(1);
  delete layout.takeAt(0);
}

TEST_F(OvQFlowLayoutTest, IndexesOutsideTheItemsGiveNull)
{
  QWidget host;
  auto* layout = new OvQFlowLayout(&host, 0, 1, 1);
  layout->addWidget(new OvSizedWidget(5, 5));
  EXPECT_EQ(layout->itemAt(-1), nullptr);
  EXPECT_EQ(layout->itemAt(1), nullptr);
  EXPECT_NE(layout->itemAt(0), nullptr);
  EXPECT_EQ(layout->takeAt(layout->count()), nullptr);
  EXPECT_EQ(layout->takeAt(-1), nullptr);
  EXPECT_EQ(layout->count(), 1);
  EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
}

TEST_F(OvQFlowLayoutTest, DestroyingTheLayoutDeletesItsItems)
{
  QWidget host;
  auto* layout = new OvQFlowLayout(&host, 0, 1, 1);
  auto* spacer = new QSpacerItem(5, 5);
  layout->addItem(spacer);
  QPointer<QWidget> widget = new OvSizedWidget(5, 5);
  layout->addWidget(widget);
  delete layout;
  // The widget item is gone, the widget stays with its parent.
  EXPECT_FALSE(widget.isNull());
  EXPECT_EQ(widget->parent(), &host);
}

} // namespace
} // namespace OvApplication
