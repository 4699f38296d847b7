/*
 * Checks the tree widget that displays the performance counter registry: its rows, percentages,
 * sorting, reset and clear, session name and comment column. Each test first measures counters in
 * the registry, then builds the widget and compares cell texts with figures read from the same
 * counters. Changes to the registry made after the build are looked for only once the widget has
 * rebuilt its rows. Modes 0 and 1 show percentages, local and global, and mode 2 shows plain
 * values.
 */
#include "ToolsPackage/OvQPerfCountersTreeWidget.h"

#include "OvPerfCountersTestSupport.h"

#include "SystemPackage/OvCounter.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <memory>

namespace OvApplication {
namespace {

using OvFoundation::OvCounter;
using Testing::OvPerfCountersTest;

class OvPerfCountersTreeTest : public OvPerfCountersTest
{
protected:
  // The widget goes before the base fixture is torn down, because its rows hold pointers to
  // counters.
  void TearDown() override
  {
    mTree.reset();
    OvPerfCountersTest::TearDown();
  }

  // Replaces any earlier widget, so tree and item pointers taken before the call must not be used
  // after it.
  QTreeWidget* build(int mode)
  {
    mTree.reset(new OvQPerfCountersTreeWidget(nullptr, mode));
    mTree->show();
    return tree();
  }
  QTreeWidget* tree() const { return mTree->findChild<QTreeWidget*>("mCountersTreeWidget"); }
  QTreeWidgetItem* session() const { return tree()->topLevelItem(0); }
  // The row of the counter `name`, anywhere in the tree.
  QTreeWidgetItem* row(const QString& name) const
  {
    // Returns null both for no match and for several, so a test that uses this lookup needs
    // counter names that are unique in the whole tree.
    const QList<QTreeWidgetItem*> found = tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.size() == 1 ? found.front() : nullptr;
  }
  // The cast relies on every row, the session row included, being the widget's own item type; the
  // first test checks this through type 1000. The session row has no counter and gives null.
  static OvCounter* counterOf(QTreeWidgetItem* item) { return static_cast<OvQPerfTreeWidgetItem*>(item)->counter(); }
  QStringList childNames(QTreeWidgetItem* item) const
  {
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
      names << item->child(i)->text(0);
    return names;
  }

  // A (top level) holding B holding C, each measured with real work.
  void nest()
  {
    // Two rounds give each counter two calls but still one row, since starting a known name at the
    // same place measures it again.
    for (int i = 0; i < 2; ++i) {
      registry().start("A", 0, false);
      work(1.0);
      registry().start("B", 0, false);
      work(1.0);
      registry().start("C", 0, false);
      work(1.0);
      // stop() takes no name: the three calls end C, then B, then A.
      registry().stop();
      registry().stop();
      registry().stop();
    }
  }

  std::unique_ptr<OvQPerfCountersTreeWidget> mTree;
};

TEST_F(OvPerfCountersTreeTest, NewTreeShowsOneExpandedSessionRowAndACounterRowEach)
{
  nest();
  QTreeWidget* view = build(2);
  ASSERT_EQ(1, view->topLevelItemCount());
  EXPECT_EQ("Perf Counters", mTree->getSessionName());
  EXPECT_TRUE(session()->isExpanded());
  EXPECT_EQ(nullptr, counterOf(session()));
  EXPECT_EQ(QStringList{"A"}, childNames(session()));
  EXPECT_EQ(QStringList{"B"}, childNames(row("A")));
  EXPECT_EQ(QStringList{"C"}, childNames(row("B")));
  // The iterator starts at the session row, so that row's type is checked as well.
  QTreeWidgetItemIterator it(view);
  for (; *it != nullptr; ++it)
    EXPECT_EQ(1000, (*it)->type()) << (*it)->text(0).toStdString();
  QStringList headers;
  for (int column = 0; column < view->columnCount(); ++column)
    headers << view->headerItem()->text(column);
  EXPECT_EQ((QStringList{"Perf Counters", "Called", "Last", "Total", "Mean", "Peak", "Comment"}), headers);
  EXPECT_EQ("Perfs counters treeview", mTree->windowTitle());
  EXPECT_FALSE(view->rootIsDecorated());
  EXPECT_EQ(QColor(200, 200, 200), view->palette().color(QPalette::Active, QPalette::AlternateBase));

  OvCounter* a = counterOf(row("A"));
  EXPECT_EQ("2", row("A")->text(1));
  // Values are shown with six significant digits, so 12.345678 would read 12.3457; the expected
  // text has to be formatted the same way.
  EXPECT_EQ(QString::number(a->getTotalTime(), 'g', 6), row("A")->text(3));
  EXPECT_EQ(QString::number(a->getMeanTime(), 'g', 6), row("A")->text(4));
  for (const char* path : {":/Icons/Icons/counter.png", ":/Icons/Icons/countergroup.png"})
    EXPECT_FALSE(QImage(path).isNull()) << path << " is in the library's resources";
  EXPECT_FALSE(row("A")->icon(0).pixmap(16, 16).isNull());
}

// With totals of 6, 4 and 2 for A, B and C, the Total cell of C reads 50.00 in local mode (2 of
// B's 4) and 33.33 in global mode (2 of A's 6). B reads 66.67 in both, as its parent is also its
// top-level counter.
TEST_F(OvPerfCountersTreeTest, PercentagesReferToTheParentOrToTheTopLevelCounter)
{
  nest();
  struct
  {
    const char* name;
    int mode;
    const char* counter;
    const char* reference;
  } rows[] = {{"local, top level", 0, "A", nullptr}, {"global, top level", 1, "A", nullptr},
              {"local, level 1", 0, "B", "A"},       {"global, level 1", 1, "B", "A"},
              {"local, level 2", 0, "C", "B"},       {"global, level 2", 1, "C", "A"}};
  for (const auto& row : rows) {
    build(row.mode);
    // The loop variable hides the fixture's row() method, hence the explicit this.
    QTreeWidgetItem* item = this->row(row.counter);
    ASSERT_NE(nullptr, item) << row.name;
    const OvCounter* counter = counterOf(item);
    const OvCounter* reference = row.reference != nullptr ? counterOf(this->row(row.reference)) : nullptr;
    const double expected[] = {reference ? 100.0 * counter->getLastMeasure() / reference->getLastMeasure() : 100.0,
                               reference ? 100.0 * counter->getTotalTime() / reference->getTotalTime() : 100.0,
                               reference ? 100.0 * counter->getMeanTime() / reference->getMeanTime() : 100.0,
                               reference ? 100.0 * counter->getPeak() / reference->getPeak() : 100.0};
    // Columns 2 to 5 are Last, Total, Mean and Peak, matching expected[0] to expected[3]; column 1
    // is the call count and is no percentage.
    for (int column = 2; column <= 5; ++column)
      EXPECT_EQ(QString::number(expected[column - 2], 'f', 2), item->text(column)) << row.name << " column " << column;
    // A top-level counter reads exactly 100.00, so the bound lies just above 100.
    EXPECT_LT(item->text(3).toDouble(), 100.001) << row.name << ": a part of its reference";
  }
}

TEST_F(OvPerfCountersTreeTest, CountersWithoutCallsAndWithZeroReferences)
{
  // Measuring and then resetting leaves a counter that is still registered but has no calls.
  measure("Idle", 1, 0.5);
  registry().resetCounters();
  build(2);
  EXPECT_EQ("0", row("Idle")->text(1));
  EXPECT_EQ("0", row("Idle")->text(4)) << "no calls, mean 0";

  // A child measured while its parent, reset, has not measured yet: the division by 0 is
  // shown as it comes.
  registry().start("Parent", 0, false);
  // Parent is still running here, which makes Child its child in the tree.
  measure("Child", 1, 0.5);
  registry().resetCounters();
  measure("Child", 1, 0.5);
  // The refresh has to come before Parent stops: stopping would give Parent a time, and the ratio
  // would become finite.
  mTree->refresh(0);
  registry().stop();
  EXPECT_EQ("inf", row("Child")->text(3));
  EXPECT_EQ("inf", row("Child")->text(5));
}

TEST_F(OvPerfCountersTreeTest, SortingNumbersAsNumbersAndNamesAsTexts)
{
  // The counters are created in the order b, c, a, so neither creation order nor its reverse
  // passes for a sorted result. Compared as texts, the counts 9, 10 and 2 would come out as 10, 2,
  // 9 and put c first.
  measure("b", 9, 0.05);
  measure("c", 10, 0.05);
  measure("a", 2, 0.05);
  QTreeWidget* view = build(2);
  mTree->setSortingEnabled(true);
  struct
  {
    const char* name;
    int column;
    QStringList order;
  } rows[] = {{"Called", 1, {"a", "b", "c"}}, {"Perf Counters", 0, {"a", "b", "c"}}};
  for (const auto& row : rows) {
    view->sortByColumn(row.column, Qt::AscendingOrder);
    EXPECT_EQ(row.order, childNames(session())) << row.name;
  }
  view->sortByColumn(1, Qt::DescendingOrder);
  EXPECT_EQ((QStringList{"c", "b", "a"}), childNames(session())) << "10 above 9";
}

TEST_F(OvPerfCountersTreeTest, GlobalPercentagesWithSortingFlattenTheTree)
{
  nest();
  QTreeWidget* view = build(1);
  EXPECT_EQ(QStringList{"A"}, childNames(session())) << "no sorting: the hierarchy stays";
  // Enabling sorting rebuilds the rows by itself; no refresh is needed before reading them.
  mTree->setSortingEnabled(true);
  QStringList names = childNames(session());
  // The order of the flat rows depends on the sort in force, so only the set of names is compared.
  names.sort();
  EXPECT_EQ((QStringList{"A", "B", "C"}), names);
  for (int i = 0; i < session()->childCount(); ++i)
    EXPECT_EQ(0, session()->child(i)->childCount());
  EXPECT_TRUE(view->isSortingEnabled());
  // Sorting is still enabled here; the change to mode 2 alone brings the nesting back.
  mTree->refresh(2);
  EXPECT_EQ(QStringList{"A"}, childNames(session())) << "values keep the hierarchy";
}

TEST_F(OvPerfCountersTreeTest, ResetShowsZerosAndClearEmptiesTheRegistry)
{
  nest();
  registry().startGroup("Frames", 0, "one per frame");
  work(0.5);
  registry().stopGroup("Frames");
  measure("Sections", 1, 0.5, true);
  build(2);
  mTree->setSessionName("Run 1");
  EXPECT_EQ("Run 1", mTree->getSessionName());
  EXPECT_EQ("one per frame", row("Frames")->text(6));
  EXPECT_EQ("", row("A")->text(6));
  EXPECT_EQ(QColor(255, 0, 0), row("Sections")->foreground(0).color()) << "started with its flag";
  EXPECT_NE(QColor(255, 0, 0), row("A")->foreground(0).color());
  // Groups and plain counters carry different icons, which the cache keys tell apart.
  EXPECT_NE(row("Frames")->icon(0).cacheKey(), row("A")->icon(0).cacheKey());

  mTree->reset();
  QTreeWidgetItemIterator it(tree());
  // The first increment skips the session row, which has no counter figures to check.
  for (++it; *it != nullptr; ++it)
    for (int column = 1; column <= 5; ++column)
      EXPECT_EQ("0", (*it)->text(column)) << (*it)->text(0).toStdString() << " column " << column;
  // The reset reaches the counter in the registry, not just the displayed text.
  EXPECT_EQ(0u, counterOf(row("A"))->getCallCount());
  EXPECT_EQ("A", row("A")->text(0)) << "names stay";
  EXPECT_EQ("one per frame", row("Frames")->text(6));

  // Clearing also removes the counters from the registry, so counter and item pointers taken
  // earlier are no longer usable.
  mTree->clear();
  EXPECT_EQ(1, tree()->topLevelItemCount());
  EXPECT_EQ(0, session()->childCount());
  EXPECT_EQ("Run 1", mTree->getSessionName());
  EXPECT_EQ(nullptr, registry().getFirstCounter(OvFoundation::eDepthFirst));
  mTree->refresh(0);
  EXPECT_EQ("Run 1", mTree->getSessionName()) << "the session row survives every rebuild";
  EXPECT_EQ(0, session()->childCount());
}

// A session name keeps its text, in any script, and finds its translation by that text.
TEST_F(OvPerfCountersTreeTest, SessionNamesKeepTheirTextAcrossRebuilds)
{
  build(2);
  mTree->setSessionName(QString::fromUtf8("Séance"));
  EXPECT_EQ(QString::fromUtf8("Séance"), mTree->getSessionName()) << "Latin-1 text";
  mTree->refresh(1);
  mTree->setSortingEnabled(true);
  EXPECT_EQ(QString::fromUtf8("Séance"), mTree->getSessionName());
  // Names beyond Latin-1 show whole too, and keep their text across rebuilds.
  for (const char* name : {"Συνεδρία", "Séance Ω", "セッション"}) {
    mTree->setSessionName(QString::fromUtf8(name));
    mTree->refresh(0);
    EXPECT_EQ(QString::fromUtf8(name), mTree->getSessionName()) << name;
  }

  // A translation installed for a name, accented or in another script, is the one shown.
  class OvSessionTranslator : public QTranslator
  {
  public:
    // A null string means "no translation", and Qt then falls back to the source text. The context
    // test leaves all other translated texts of the application alone.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
      if (qstrcmp(context, "PerfCountersTreeWidget") != 0)
        return QString();
      const QString text = QString::fromUtf8(source);
      if (text == QString::fromUtf8("Séance"))
        return QStringLiteral("Session");
      if (text == QString::fromUtf8("Συνεδρία"))
        return QString::fromUtf8("Sessione");
      return QString();
    }
    // A QTranslator with no file loaded reports itself empty; this override makes it count as one
    // with contents.
    bool isEmpty() const override { return false; }
  } translator;
  QCoreApplication::installTranslator(&translator);
  const struct
  {
    // The last name has no entry in the translator, so it must appear unchanged.
    const char* name;
    const char* shown;
  } translated[] = {{"Séance", "Session"}, {"Συνεδρία", "Sessione"}, {"セッション", "セッション"}};
  for (const auto& t : translated) {
    mTree->setSessionName(QString::fromUtf8(t.name));
    EXPECT_EQ(QString::fromUtf8(t.shown), mTree->getSessionName()) << t.name;
  }
  // The translator is a local object and is installed application-wide, so it is taken out before
  // later tests can meet it.
  QCoreApplication::removeTranslator(&translator);

  // Built without arguments, the widget takes its default size and mode 2.
  OvQPerfCountersTreeWidget fresh;
  EXPECT_EQ(QSize(660, 455), fresh.size());
  EXPECT_EQ(2, fresh.getMode());
}

// A group's comment reads whole in its column: the tree is built with it, or it comes at a
// later rebuild in any mode.
TEST_F(OvPerfCountersTreeTest, GroupCommentsReadWhole)
{
  const QString first = QStringLiteral("the whole frame, from the input poll to the buffer swap");
  const QString later = QStringLiteral("loading of the next scene's textures, meshes and scripts in the background");
  registry().startGroup("Frame", 0, first.toStdString());
  work(1.0);
  registry().stopGroup("Frame");
  QTreeWidget* view = build(2);
  // Column widths are measured below, so the window must really be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mTree.get()));
  // The text and the margins the item view draws around it.
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  auto fits = [&](const QString& name, const QString& comment) {
    QTreeWidgetItem* item = row(name);
    // A failed assertion leaves just this lambda; the test itself goes on with the next check.
    ASSERT_NE(item, nullptr) << name.toStdString();
    EXPECT_EQ(comment, item->text(6));
    EXPECT_GE(view->header()->sectionSize(6), view->fontMetrics().horizontalAdvance(comment) + margins)
        << comment.toStdString();
  };
  fits(QStringLiteral("Frame"), first);
  // This group starts after the tree was built, so its row and its longer comment first appear at
  // the refresh below, and the column has to widen for them.
  registry().startGroup("Streaming", 0, later.toStdString());
  work(1.0);
  registry().stopGroup("Streaming");
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    mTree->refresh(mode);
    fits(QStringLiteral("Frame"), first);
    fits(QStringLiteral("Streaming"), later);
  }
}

} // namespace
} // namespace OvApplication
