/*
 * Exercises free helper functions for Qt widgets: moving the widgets of a grid layout, filtering a
 * tree, restyling after a property change, painting style sheet backgrounds and hashing
 * std::string. The grid tests place labels, call a helper and read the cells back from the layout,
 * so they check where the layout really holds each widget. The tree and style tests work on
 * widgets that are never shown, which is why polishing and painting are triggered by hand where
 * needed.
 */
#include "QtIntegration/OvQWidgetHelpers.h"

#include "OvApplicationTestEnvironment.h"

#include <QByteArray>
#include <QGridLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace OvApplication {
namespace {

class OvQWidgetHelpersTest : public Testing::OvApplicationTest
{
};

// Position and span of one grid item. The comparison and the stream output let a failed EXPECT_EQ
// print both cells in readable form.
struct OvCell
{
  int row;
  int column;
  int rowSpan;
  int columnSpan;
  bool operator==(const OvCell& other) const
  {
    return row == other.row && column == other.column && rowSpan == other.rowSpan && columnSpan == other.columnSpan;
  }
};

std::ostream& operator<<(std::ostream& stream, const OvCell& cell)
{
  return stream << "(" << cell.row << ", " << cell.column << ") span " << cell.rowSpan << " x " << cell.columnSpan;
}

OvCell cellOf(QGridLayout& grid, QWidget* widget)
{
  // Kept when the widget is not in the grid. No real item has row -1 or span 0, so a lost widget
  // fails every comparison with an expected cell.
  OvCell cell{-1, -1, 0, 0};
  const int index = grid.indexOf(widget);
  if (index >= 0)
    grid.getItemPosition(index, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
  return cell;
}

// A grid of one label a cell, named "r,c".
struct OvGridFixture
{
  // The host owns the grid and, once they are added, the labels. It is declared before the grid
  // because the grid's initializer needs it.
  OvGridFixture(int rows, int columns)
    : grid(new QGridLayout(&host))
  {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        auto* label = new QLabel(QString("%1,%2").arg(r).arg(c));
        grid->addWidget(label, r, c);
        // The key stays the original cell, so a test can ask where the label that began at (r, c)
        // is now.
        labels[{r, c}] = label;
      }
  }
  QWidget host;
  QGridLayout* grid;
  std::map<std::pair<int, int>, QLabel*> labels;
};

// A grid that is built before it is given to a widget, or nested in another layout, moves
// its widgets as well: each stays in the grid once, in its new cell only.
TEST_F(OvQWidgetHelpersTest, WidgetsMoveOnceWhereverTheGridSits)
{
  for (const char* placing : {"on its widget", "nested in the widget's layout", "on no widget yet"}) {
    SCOPED_TRACE(placing);
    const std::string where = placing;
    QWidget host;
    // Created without a parent so that each case decides who owns it. On no widget yet, the labels
    // have no parent either until the grid is given to the host.
    auto* grid = new QGridLayout;
    QVBoxLayout* outer = nullptr;
    if (where == "on its widget")
      host.setLayout(grid);
    else if (where != "on no widget yet") {
      outer = new QVBoxLayout(&host);
      outer->addLayout(grid);
    }
    std::vector<QLabel*> labels;
    for (int r = 0; r < 3; ++r) {
      labels.push_back(new QLabel(QString::number(r)));
      grid->addWidget(labels.back(), r, 0);
    }
    insertGridLayoutRow(grid, 1);
    // A widget that was added again without being removed from its old cell would count twice
    // here.
    EXPECT_EQ(3, grid->count());
    EXPECT_EQ(cellOf(*grid, labels[0]), (OvCell{0, 0, 1, 1}));
    EXPECT_EQ(cellOf(*grid, labels[1]), (OvCell{2, 0, 1, 1}));
    EXPECT_EQ(cellOf(*grid, labels[2]), (OvCell{3, 0, 1, 1}));
    EXPECT_EQ(nullptr, grid->itemAtPosition(1, 0));
    if (where == "on no widget yet") {
      // Hands the grid and its labels to the host, which deletes them at the end of the round, and
      // checks that this adds or loses no item.
      host.setLayout(grid);
      EXPECT_EQ(3, grid->count());
    }
  }
}

TEST_F(OvQWidgetHelpersTest, InsertingARowOrColumnFreesIt)
{
  {
    OvGridFixture f(3, 2);
    // Row 0 lies before the new row and stays, while rows 1 and 2 become 2 and 3.
    insertGridLayoutRow(f.grid, 1);
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(cellOf(*f.grid, f.labels[{0, c}]), (OvCell{0, c, 1, 1}));
      EXPECT_EQ(cellOf(*f.grid, f.labels[{1, c}]), (OvCell{2, c, 1, 1}));
      EXPECT_EQ(cellOf(*f.grid, f.labels[{2, c}]), (OvCell{3, c, 1, 1}));
      EXPECT_EQ(f.grid->itemAtPosition(1, c), nullptr);
    }
  }
  {
    OvGridFixture f(2, 3);
    // Inserting at 0 leaves no column in place: each label goes from column c to c + 1.
    insertGridLayoutColumn(f.grid, 0);
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(cellOf(*f.grid, f.labels[{r, c}]), (OvCell{r, c + 1, 1, 1}));
      EXPECT_EQ(f.grid->itemAtPosition(r, 0), nullptr);
    }
  }
}

TEST_F(OvQWidgetHelpersTest, ShiftedBlocksKeepSpansAndStopAtTheFirstRow)
{
  struct Case
  {
    const char* name;
    int rowShift;
    int columnShift;
    OvCell big;
    OvCell single;
  };
  // A 2 x 2 widget at (2, 0) and a single widget at (4, 1); the block is rows 2..4.
  const Case cases[] = {{"down one", 1, 0, {3, 0, 2, 2}, {5, 1, 1, 1}},
                        {"right two", 0, 2, {2, 2, 2, 2}, {4, 3, 1, 1}},
                        {"up by -5 stops at row 0", -5, 0, {0, 0, 2, 2}, {2, 1, 1, 1}},
                        {"left past the first column is clamped", 0, -3, {2, 0, 2, 2}, {4, 1, 1, 1}}};
  // A shift past the edge is cut for the block as a whole, so distances inside it survive. Up by 5
  // from row 2 becomes up by 2, taking the widgets from rows 2 and 4 to 0 and 2. Left by 3 from
  // column 0 becomes no shift at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    auto* grid = new QGridLayout(&host);
    auto* big = new QLabel("big");
    auto* single = new QLabel("single");
    grid->addWidget(big, 2, 0, 2, 2);
    grid->addWidget(single, 4, 1);
    // Lies inside the shifted block at (4, 0), so it shows that only widgets are moved. The grid
    // owns it once it is added.
    auto* spacer = new QSpacerItem(1, 1);
    grid->addItem(spacer, 4, 0);
    // The row and column limits are inclusive: rows 2 to 4 and columns 0 to 1.
    shiftGridLayoutWidgets(grid, 2, 4, 0, 1, c.rowShift, c.columnShift);
    EXPECT_EQ(cellOf(*grid, big), c.big);
    EXPECT_EQ(cellOf(*grid, single), c.single);
    // Spacers stay.
    EXPECT_EQ(grid->itemAtPosition(4, 0), spacer);
  }
}

// A shift that would send a widget past the rows or columns a grid can hold (beyond the int
// range, or far enough that Qt could not allocate the rows) is refused with a report and moves
// nothing, not even the widgets that would still fit. A shift towards the first row or column
// stops there, however large.
TEST_F(OvQWidgetHelpersTest, ShiftsBeyondWhatAGridHoldsAreRefused)
{
  // The refused cases sit close to the limit. Down by INT_MAX - 3 puts the single widget from row
  // 3 at row INT_MAX, so the count of rows would no longer fit an int. Right by INT_MAX - 2 does
  // the same to the big widget's last column, 2. With firstRow 3 the big widget is outside the
  // block, and the single one alone causes the refusal.
  struct Case
  {
    const char* name;
    int firstRow;
    int firstColumn;
    int rowShift;
    int columnShift;
    bool refused;
    OvCell big;    // after the shift; the 2 x 2 widget starts at (1, 1)
    OvCell single; // the single widget starts at (3, 0)
  };
  const Case cases[] = {
      {"rows by INT_MAX", 0, 0, INT_MAX, 0, true, {1, 1, 2, 2}, {3, 0, 1, 1}},
      {"columns by INT_MAX", 0, 0, 0, INT_MAX, true, {1, 1, 2, 2}, {3, 0, 1, 1}},
      {"both by INT_MAX", 0, 0, INT_MAX, INT_MAX, true, {1, 1, 2, 2}, {3, 0, 1, 1}},
      {"the last row just past the int range", 0, 0, INT_MAX - 3, 0, true, {1, 1, 2, 2}, {3, 0, 1, 1}},
      {"a span ending just past the int range", 0, 0, 0, INT_MAX - 2, true, {1, 1, 2, 2}, {3, 0, 1, 1}},
      {"millions of rows away", 0, 0, 50000000, 0, true, {1, 1, 2, 2}, {3, 0, 1, 1}},
      {"only the single widget past the int range", 3, 0, INT_MAX - 2, 0, true, {1, 1, 2, 2}, {3, 0, 1, 1}},
      {"rows by INT_MIN stop at the first row", 1, 0, INT_MIN, 0, false, {0, 1, 2, 2}, {2, 0, 1, 1}},
      {"columns by INT_MIN stop at the first column", 0, 1, 0, INT_MIN, false, {1, 0, 2, 2}, {3, 0, 1, 1}},
      {"a thousand rows down", 0, 0, 1000, 0, false, {1001, 1, 2, 2}, {1003, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    auto* grid = new QGridLayout(&host);
    auto* big = new QLabel("big");
    auto* single = new QLabel("single");
    grid->addWidget(big, 1, 1, 2, 2);
    grid->addWidget(single, 3, 0);
    const int rows = grid->rowCount();
    const int columns = grid->columnCount();
    // Discards earlier reports, so that the second call returns only what this shift reported.
    takeReports();
    // INT_MAX as the last row and column means up to the end of the grid, so the helper has to
    // cope with limits far beyond the rows that exist.
    shiftGridLayoutWidgets(grid, c.firstRow, INT_MAX, c.firstColumn, INT_MAX, c.rowShift, c.columnShift);
    EXPECT_EQ(cellOf(*grid, big), c.big);
    EXPECT_EQ(cellOf(*grid, single), c.single);
    EXPECT_EQ(grid->count(), 2);
    const std::vector<std::string> reports = takeReports();
    if (c.refused) {
      EXPECT_EQ(reports.size(), 1u);
      // A loop instead of reports[0], because the size check above does not stop the test and the
      // list may be empty.
      for (const std::string& report : reports) {
        EXPECT_NE(report.find("shiftGridLayoutWidgets() : the shift of "), std::string::npos) << report;
        EXPECT_NE(report.find("nothing is moved."), std::string::npos) << report;
      }
      // A layout keeps rows it has once grown, so equal counts show that the refusal came before
      // anything was added.
      EXPECT_EQ(grid->rowCount(), rows);
      EXPECT_EQ(grid->columnCount(), columns);
    } else {
      EXPECT_TRUE(reports.empty());
    }
  }
}

// Two columns: two groups with their children.
class OvTreeFixture
{
public:
  // Each item is created with the tree or another item as its parent and is deleted with the tree.
  // In both, the two words share column 0; in split, they are spread over two columns.
  OvTreeFixture()
  {
    tree.setColumnCount(2);
    parent = new QTreeWidgetItem(&tree, QStringList{"Animals", "group"});
    both = new QTreeWidgetItem(parent, QStringList{"red fox", "mammal"});
    split = new QTreeWidgetItem(parent, QStringList{"red", "fox"});
    other = new QTreeWidgetItem(&tree, QStringList{"Plants", "group"});
    leaf = new QTreeWidgetItem(other, QStringList{"Oak", "tree"});
  }
  QTreeWidget tree;
  QTreeWidgetItem* parent;
  QTreeWidgetItem* both;
  QTreeWidgetItem* split;
  QTreeWidgetItem* other;
  QTreeWidgetItem* leaf;
};

TEST_F(OvQWidgetHelpersTest, TreeFilterWordsMustShareAColumn)
{
  struct Case
  {
    const char* name;
    QString filter;
    Qt::CaseSensitivity sensitivity;
    QSet<int> columns;
    std::vector<bool> hidden; // parent, both, split, other, leaf
  };
  // A group stays visible when one of its children matches, as Plants does for Oak. Extra blanks
  // between words do not matter, and a filter of blanks alone counts as empty. For "fox" in column
  // 1 only split matches, because both has the word in column 0.
  const Case cases[] = {
      {"two words in one column", "red  fox", Qt::CaseSensitive, {}, {false, false, true, true, true}},
      {"empty filter shows all", "   ", Qt::CaseSensitive, {}, {false, false, false, false, false}},
      {"case sensitive misses", "oak", Qt::CaseSensitive, {}, {true, true, true, true, true}},
      {"case insensitive finds, parent stays", "oak", Qt::CaseInsensitive, {}, {true, true, true, false, false}},
      {"only the named column", "fox", Qt::CaseSensitive, {1}, {false, true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvTreeFixture f;
    // A previous filter's hiding is undone where the new one matches.
    f.leaf->setHidden(true);
    filterTreeWidget(c.filter, &f.tree, c.sensitivity, QRegExp::FixedString, c.columns);
    // Same order as the flags in hidden, since the two are compared by index.
    const QTreeWidgetItem* items[] = {f.parent, f.both, f.split, f.other, f.leaf};
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(items[i]->isHidden(), c.hidden[i]) << items[i]->text(0).toStdString();
  }
  // A null tree must be accepted; the check is that the call returns.
  filterTreeWidget("x", nullptr, Qt::CaseSensitive, QRegExp::FixedString, {});
}

// Counts the polish calls it gets for widgets.
class OvCountingStyle : public QProxyStyle
{
public:
  void polish(QWidget* widget) override
  {
    // The call is counted and then passed on, so the widget is still styled as usual.
    ++mPolished;
    QProxyStyle::polish(widget);
  }
  void unpolish(QWidget* widget) override
  {
    ++mUnpolished;
    QProxyStyle::unpolish(widget);
  }
  int mPolished = 0;
  int mUnpolished = 0;
};

TEST_F(OvQWidgetHelpersTest, StyledPropertyRepolishesEvenWhenUndeclared)
{
  // A widget does not own the style it is given: the style outlives the widget.
  OvCountingStyle style;
  QWidget widget;
  widget.setStyle(&style);
  // Setting the style may already have polished the widget, so the checks below count from here.
  const int polishedBefore = style.mPolished;
  // False only says that QWidget declares no property of this name. The value is still stored as a
  // dynamic property, and the widget is repolished.
  EXPECT_FALSE(setStyledProperty(&widget, "state", QVariant("warning")));
  EXPECT_EQ(widget.property("state").toString(), "warning");
  EXPECT_EQ(style.mPolished, polishedBefore + 1);
  EXPECT_EQ(style.mUnpolished, 1);

  // A declared property gives true and is repolished just the same, which makes two more polish
  // calls in all.
  EXPECT_TRUE(setStyledProperty(&widget, "toolTip", QVariant("tip")));
  EXPECT_EQ(widget.toolTip(), "tip");
  EXPECT_EQ(style.mPolished, polishedBefore + 2);
}

TEST_F(OvQWidgetHelpersTest, StyleSheetRulesOnThePropertyTakeEffectAtOnce)
{
  QWidget host;
  host.setStyleSheet("QLabel[state=\"bad\"] { color: rgb(200, 10, 20); }");
  auto* label = new QLabel("text", &host);
  // Qt polishes a widget when it is first shown, and these never are. Without these calls the
  // later colour change could come from a first polish instead of the new property value.
  host.ensurePolished();
  label->ensurePolished();
  const QColor before = label->palette().color(QPalette::WindowText);
  setStyledProperty(label, "state", "bad");
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(200, 10, 20));
  // Proves that the rule did not apply before the property was set.
  EXPECT_NE(before, QColor(200, 10, 20));
}

// A plain widget painting itself through the helper.
class OvStyledWidget : public QWidget
{
protected:
  // A QWidget subclass does not draw its style sheet background by itself; its paint event has to
  // ask the style for it, which is left to the helper.
  void paintEvent(QPaintEvent* event) override { styledPaintEvent(this, event); }
};

TEST_F(OvQWidgetHelpersTest, StyledPaintDrawsTheStyleSheetBackground)
{
  OvStyledWidget widget;
  widget.setStyleSheet("background-color: rgb(10, 200, 30);");
  widget.resize(8, 8);
  // grab() renders the widget into a pixmap without showing it, going through paintEvent.
  const QImage image = widget.grab().toImage();
  EXPECT_EQ(image.pixelColor(4, 4), QColor(10, 200, 30));
}

TEST_F(OvQWidgetHelpersTest, StdStringHashesAsItsBytes)
{
  // The length of 3 is needed because a string built from the literal alone would end at the zero
  // byte. The last text has bytes above 127, where a signed char could change the result.
  const std::string texts[] = {"", "key", std::string("a\0b", 3), "\xC3\xA9t\xC3\xA9"};
  for (const std::string& text : texts)
    EXPECT_EQ(qHash(text), qHash(QByteArray(text.data(), int(text.size())), 0));
  // Hashing only up to the zero byte would make these two equal.
  EXPECT_NE(qHash(std::string("a\0b", 3)), qHash(std::string("a")));
}

} // namespace
} // namespace OvApplication
