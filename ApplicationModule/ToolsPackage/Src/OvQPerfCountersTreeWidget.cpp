/*
 * Shows the counters of the shared registry as tree rows below one session row, whose text doubles
 * as the session name. A refresh keeps nothing but that name: restoreSessionRow() drops the rows,
 * and initTree() walks the registry depth first and adds a row per counter through addCounter().
 * Since rows point at counters, they have to go before the counters are deleted. Sorting is off
 * while rows are added or rewritten and is put back afterwards. The widths measured for texts
 * outlive the rebuilds, which keeps frequent refreshes cheap.
 */
#include "ToolsPackage/OvQPerfCountersTreeWidget.h"

#include "QtIntegration/OvQtConversions.h"

#include "SystemPackage/OvCounter.h"
#include "SystemPackage/OvGroupCounter.h"
#include "SystemPackage/OvPerformanceCounters.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>
#include <map>
#include <vector>

using OvFoundation::OvCounter;
using OvFoundation::OvPerformanceCounters;

namespace OvApplication {

namespace {

const char* const cPerfTreeContext = "PerfCountersTreeWidget";

QString formatPerfValue(double value)
{
  // Six significant digits, with an exponent for very large or small values: 1234567 becomes
  // 1.23457e+06.
  return QString::number(value, 'g', 6);
}

} // namespace

OvQPerfCountersTreeWidget::OvQPerfCountersTreeWidget(QWidget* parent, int mode)
  : QWidget(parent)
  , mMode(mode)
  , mPrecision(2)
  , mSorting(false)
{
  setupUi(this);
  mCounterIcon = QIcon(QStringLiteral(":/Icons/Icons/counter.png"));
  mGroupIcon = QIcon(QStringLiteral(":/Icons/Icons/countergroup.png"));
  // Drops the sample rows of the form, so that the session row made next is top-level item 0,
  // where the other methods look for it.
  mCountersTreeWidget->clear();
  setSessionName(QStringLiteral("Perf Counters"));
  initTree();
  fitHeaders();
}

OvQPerfCountersTreeWidget::~OvQPerfCountersTreeWidget() = default;

QString OvQPerfCountersTreeWidget::getSessionName()
{
  QTreeWidgetItem* first = mCountersTreeWidget->topLevelItem(0);
  return first != nullptr ? first->text(0) : QString();
}

OvQPerfTreeWidgetItem* OvQPerfCountersTreeWidget::getSessionRow() const
{
  QTreeWidgetItem* first = mCountersTreeWidget->topLevelItem(0);
  // The type is tested before the cast because a plain QTreeWidgetItem could stand in first place.
  return first != nullptr && first->type() == OvQPerfTreeWidgetItem::cItemType
             ? static_cast<OvQPerfTreeWidgetItem*>(first)
             : nullptr;
}

void OvQPerfCountersTreeWidget::setSessionName(QString name)
{
  OvQPerfTreeWidgetItem* row = getSessionRow();
  if (row == nullptr) {
    row = new OvQPerfTreeWidgetItem(mCountersTreeWidget, nullptr, OvQPerfTreeWidgetItem::cItemType);
    row->setExpanded(true);
  }
  // Translations are looked up by the name's UTF-8 bytes, the source-text encoding of Qt's
  // translations, so that a name in any script finds its own; an untranslated name shows as it
  // was.
  const QByteArray source = name.toUtf8();
  // Both forms are kept: the source to translate again after a language change, the shown text to
  // tell whether the row still carries that name.
  mSessionSource = name;
  mSessionShown = QCoreApplication::translate(cPerfTreeContext, source.constData());
  row->setText(0, mSessionShown);
}

void OvQPerfCountersTreeWidget::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) {
    // Not the form's own retranslation: it names the sample rows, which the tree does not keep.
    setWindowTitle(QCoreApplication::translate(cPerfTreeContext, "Perfs counters treeview"));
    const char* const titles[] = {"Perf Counters", "Called", "Last", "Total", "Mean", "Peak", "Comment"};
    QTreeWidgetItem* header = mCountersTreeWidget->headerItem();
    for (int column = 0; column < 7; ++column)
      header->setText(column, QCoreApplication::translate(cPerfTreeContext, titles[column]));
    // A row whose text no longer matches the last translation was renamed in some other way and
    // keeps its text.
    if (getSessionRow() != nullptr && getSessionName() == mSessionShown)
      setSessionName(mSessionSource);
    fitHeaders();
  }
  QWidget::changeEvent(event);
}

void OvQPerfCountersTreeWidget::restoreSessionRow(const QString& name)
{
  // This deletes the session row too, so the name must not refer to text inside it; callers pass
  // the copy from getSessionName(). It is written back as it stands, since setSessionName() would
  // take the translated text for a new source.
  mCountersTreeWidget->clear();
  auto* row = new OvQPerfTreeWidgetItem(mCountersTreeWidget, nullptr, OvQPerfTreeWidgetItem::cItemType);
  row->setExpanded(true);
  row->setText(0, name);
}

void OvQPerfCountersTreeWidget::clear()
{
  // The rows point at the counters: they go first.
  restoreSessionRow(getSessionName());
  OvPerformanceCounters::get().clearCounters();
}

void OvQPerfCountersTreeWidget::reset()
{
  OvPerformanceCounters::get().resetCounters();
  OvQPerfTreeWidgetItem* session = getSessionRow();
  if (session == nullptr)
    return;
  // A sorted tree moves a row as soon as its sort column changes, which would make a walk over
  // the rows pass others by: the rows are written with sorting off and sorted once after.
  std::vector<QTreeWidgetItem*> rows;
  for (QTreeWidgetItemIterator it(mCountersTreeWidget); *it != nullptr; ++it)
    if (*it != session)
      rows.push_back(*it);
  const bool sorting = mCountersTreeWidget->isSortingEnabled();
  mCountersTreeWidget->setSortingEnabled(false);
  // Columns 1 to 5 hold the figures. The name in 0 and the comment in 6 stay.
  for (QTreeWidgetItem* row : rows)
    for (int column = 1; column <= 5; ++column)
      row->setText(column, QStringLiteral("0"));
  mCountersTreeWidget->setSortingEnabled(sorting);
}

void OvQPerfCountersTreeWidget::refresh(int mode)
{
  mMode = mode;
  // The rows are new objects after this, so a selection does not survive a refresh.
  restoreSessionRow(getSessionName());
  initTree();
}

void OvQPerfCountersTreeWidget::setSortingEnabled(bool pEnabled)
{
  // The tree has to be told first, because initTree() reads its state back into mSorting. The
  // rebuild is needed when sorting goes off, since Qt leaves the rows in their sorted order.
  mCountersTreeWidget->setSortingEnabled(pEnabled);
  mSorting = pEnabled;
  restoreSessionRow(getSessionName());
  initTree();
  // The sort marks take room beside the titles.
  fitHeaders();
}

void OvQPerfCountersTreeWidget::initTree()
{
  // Read before sorting is switched off below, otherwise the wish to sort would be lost at the
  // end.
  mSorting = mCountersTreeWidget->isSortingEnabled();
  mCountersTreeWidget->setUpdatesEnabled(false);
  mCountersTreeWidget->setSortingEnabled(false);
  OvQPerfTreeWidgetItem* session = getSessionRow();
  if (session == nullptr) {
    setSessionName(QStringLiteral("Perf Counters"));
    session = getSessionRow();
  }
  // Maps a depth to the row that takes counters of that depth. With A at 0, B and C at 1 and D at
  // 0, A goes under the session row and becomes rows[1], B and C go under A, and D goes under the
  // session row and replaces A. This relies on a parent being visited before its children.
  std::map<int, OvQPerfTreeWidgetItem*> rows;
  rows[0] = session;
  OvPerformanceCounters& registry = OvPerformanceCounters::get();
  // The registry keeps the position of the walk itself, so nothing in the loop may start another
  // walk.
  for (OvCounter* counter = registry.getFirstCounter(OvFoundation::eDepthFirst); counter != nullptr;
       counter = registry.getNextCounter()) {
    auto found = rows.find(counter->mDepth);
    // A depth with no entry falls back to the session row instead of losing the counter.
    OvQPerfTreeWidgetItem* parent = found != rows.end() ? found->second : session;
    rows[counter->mDepth + 1] = addCounter(counter, parent);
  }
  // Qt sorts just among siblings. Global shares refer to the top counter rather than the parent,
  // so the rows are put on one level to be ordered against each other.
  if (mSorting && mMode == eGlobalPercentages)
    flattenUnderSessionRow();
  fitNameColumn();
  mCountersTreeWidget->setSortingEnabled(mSorting);
  mCountersTreeWidget->setUpdatesEnabled(true);
}

void OvQPerfCountersTreeWidget::flattenUnderSessionRow()
{
  OvQPerfTreeWidgetItem* session = getSessionRow();
  bool moved = true;
  while (moved) {
    moved = false;
    // The count is taken before children are appended, so these wait for the next pass. For a
    // chain A, B, C the first pass lifts B, the second lifts C, and the third moves nothing and
    // ends the loop.
    const int count = session->childCount();
    for (int i = 0; i < count; ++i) {
      QTreeWidgetItem* child = session->child(i);
      if (child->childCount() > 0) {
        session->addChildren(child->takeChildren());
        moved = true;
      }
    }
  }
}

void OvQPerfCountersTreeWidget::fitHeaders()
{
  // A column the user narrowed later stays as it is: the rebuilds do not come here.
  QHeaderView* header = mCountersTreeWidget->header();
  // The size hint includes the title and its sort mark, and a column that is already wide enough
  // is not touched.
  for (int column = 0; column < header->count(); ++column)
    if (header->sectionSize(column) < header->sectionSizeHint(column))
      header->resizeSection(column, header->sectionSizeHint(column));
}

void OvQPerfCountersTreeWidget::fitNameColumn()
{
  fitColumn(0, mWidestName);
  fitColumn(6, mWidestComment);
}

void OvQPerfCountersTreeWidget::fitColumn(int column, int& widestFitted)
{
  // A quick measure of the widest text (names with their indentation) tells whether a longer
  // one has come; only then does the tree measure its column, which costs as much as the
  // rebuild.
  const QFontMetrics metrics(mCountersTreeWidget->font());
  int widest = QFontMetrics(mCountersTreeWidget->header()->font())
                   .horizontalAdvance(mCountersTreeWidget->headerItem()->text(column));
  for (QTreeWidgetItemIterator it(mCountersTreeWidget); *it != nullptr; ++it) {
    int depth = 0;
    // Only the name column is indented. At depth 2, with an indentation of 20 and a text 100 wide,
    // the row needs 140.
    if (column == 0)
      for (const QTreeWidgetItem* above = (*it)->parent(); above != nullptr; above = above->parent())
        ++depth;
    const QString& text = (*it)->text(column);
    // Widths are remembered by text for both columns, so a rebuild with the same names measures
    // nothing anew.
    auto known = mTextWidths.constFind(text);
    if (known == mTextWidths.constEnd())
      known = mTextWidths.insert(text, metrics.horizontalAdvance(text));
    widest = std::max(widest, depth * mCountersTreeWidget->indentation() + known.value());
  }
  // widestFitted is a high-water mark kept by the caller, so a column the user has narrowed stays
  // so until a wider text arrives.
  if (widest <= widestFitted)
    return;
  widestFitted = widest;
  // Widened to what the texts and the header need, as the tree measures them; never narrowed.
  QHeaderView* header = mCountersTreeWidget->header();
  const int width = header->sectionSize(column);
  mCountersTreeWidget->resizeColumnToContents(column);
  // resizeColumnToContents() can also shrink the column, in which case the former width is put
  // back.
  if (header->sectionSize(column) < width)
    header->resizeSection(column, width);
}

OvQPerfTreeWidgetItem* OvQPerfCountersTreeWidget::addCounter(OvCounter* counter, OvQPerfTreeWidgetItem* parent)
{
  auto* row = new OvQPerfTreeWidgetItem(parent, counter, OvQPerfTreeWidgetItem::cItemType);
  row->setExpanded(true);
  if (counter->mSectionsOnly)
    for (int column = 0; column <= 6; ++column)
      row->setForeground(column, QColor(255, 0, 0));
  row->setText(0, OvApplication::toQString(counter->mName));
  row->setText(1, QString::number(counter->getCallCount()));

  if (mMode == eValues) {
    row->setText(2, formatPerfValue(counter->getLastMeasure()));
    row->setText(3, formatPerfValue(counter->getTotalTime()));
    row->setText(4, formatPerfValue(counter->getMeanTime()));
    row->setText(5, formatPerfValue(counter->getPeak()));
  } else if (mMode == eLocalPercentages || mMode == eGlobalPercentages) {
    // The session row has no counter, so a counter directly below it has no reference and shows
    // 100.00 in both percentage modes.
    const OvCounter* reference = parent->counter();
    // Climbs to the ancestor at depth 0, or to the last one below the session row. With total
    // times A 10, B 5 under A and C 2 under B, C shows 40.00 as a local share and 20.00 as a
    // global one.
    if (mMode == eGlobalPercentages)
      for (OvQPerfTreeWidgetItem* above = parent; above != nullptr && above->counter() != nullptr;
           above = above->parent() != nullptr && above->parent()->type() == OvQPerfTreeWidgetItem::cItemType
                       ? static_cast<OvQPerfTreeWidgetItem*>(above->parent())
                       : nullptr) {
        reference = above->counter();
        if (reference->mDepth <= 0)
          break;
      }
    if (reference == nullptr) {
      for (int column = 2; column <= 5; ++column)
        row->setText(column, QString::number(100.0, 'f', mPrecision));
    } else {
      const double shares[] = {
          counter->getLastMeasure() / reference->getLastMeasure(), counter->getTotalTime() / reference->getTotalTime(),
          counter->getMeanTime() / reference->getMeanTime(), counter->getPeak() / reference->getPeak()};
      for (int i = 0; i < 4; ++i)
        row->setText(2 + i, QString::number(shares[i] * 100.0, 'f', mPrecision));
    }
  }

  // The type test guards the cast, because the comment belongs to group counters; other rows leave
  // column 6 empty.
  if (counter->getCounterType() == OvFoundation::eGroupCounter) {
    row->setIcon(0, mGroupIcon);
    row->setText(6, OvApplication::toQString(static_cast<OvFoundation::OvGroupCounter*>(counter)->mComment));
  } else {
    row->setIcon(0, mCounterIcon);
  }
  return row;
}

} // namespace OvApplication
