#include "QtIntegration/OvQWidgetHelpers.h"

#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvException.h"

#include <QByteArray>
#include <QGridLayout>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTreeWidget>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <vector>

uint qHash(const std::string& text)
{
  return qHash(OvApplication::toQByteArray(text), 0);
}

namespace OvApplication {

namespace {

struct OvCellSpan
{
  QSet<int> rows;
  QSet<int> columns;
};

// The most rows or columns a shift may make a grid reach. QGridLayout keeps arrays of every row
// and column up to the last one used and walks them on each layout pass: a widget sent millions
// of rows away makes it allocate them all, and past some tens of millions Qt aborts the
// program for want of memory. No grid of widgets comes near this many.
const int64_t cMaxGridExtent = int64_t(1) << 20;

struct OvMove
{
  QWidget* widget;
  int row;
  int column;
  int rowSpan;
  int columnSpan;
};

bool matchesItem(const QTreeWidgetItem* item, const QVector<QRegExp>& expressions, const QList<int>& columns)
{
  if (expressions.isEmpty())
    return !columns.isEmpty();
  for (int column : columns) {
    const QString text = item->text(column);
    bool all = true;
    for (const QRegExp& expression : expressions) {
      if (expression.indexIn(text) < 0) {
        all = false;
        break;
      }
    }
    if (all)
      return true;
  }
  return false;
}

bool filterItem(QTreeWidgetItem* item, const QVector<QRegExp>& expressions, const QList<int>& columns, bool isRoot)
{
  bool visible = matchesItem(item, expressions, columns);
  for (int i = 0; i < item->childCount(); ++i) {
    if (filterItem(item->child(i), expressions, columns, false))
      visible = true;
  }
  if (!isRoot)
    item->setHidden(!visible);
  return visible;
}

} // namespace

void insertGridLayoutRow(QGridLayout* grid, int row)
{
  if (grid)
    shiftGridLayoutWidgets(grid, row, grid->rowCount() - 1, 0, grid->columnCount() - 1, 1, 0);
}

void insertGridLayoutColumn(QGridLayout* grid, int column)
{
  if (grid)
    shiftGridLayoutWidgets(grid, 0, grid->rowCount() - 1, column, grid->columnCount() - 1, 0, 1);
}

void shiftGridLayoutWidgets(QGridLayout* grid, int firstRow, int lastRow, int firstColumn, int lastColumn, int rowShift,
                            int columnShift)
{
  if (!grid)
    return;
  firstRow = std::max(firstRow, 0);
  firstColumn = std::max(firstColumn, 0);
  lastRow = std::min(lastRow, grid->rowCount() - 1);
  lastColumn = std::min(lastColumn, grid->columnCount() - 1);
  rowShift = std::max(rowShift, -firstRow);
  columnShift = std::max(columnShift, -firstColumn);
  if (firstRow > lastRow || firstColumn > lastColumn)
    return;

  // The spans are measured by widget, before anything moves.
  QHash<QWidget*, OvCellSpan> spans;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = firstColumn; c <= lastColumn; ++c) {
      QLayoutItem* item = grid->itemAtPosition(r, c);
      if (item && item->widget()) {
        OvCellSpan& span = spans[item->widget()];
        span.rows.insert(r);
        span.columns.insert(c);
      }
    }
  }

  // Each widget is first met at its corner leading in the direction of the shift. Every move is
  // worked out before any is made, so that a shift that would send a widget beyond what a grid
  // can hold (a row or column past the int range, say) moves nothing.
  std::vector<OvMove> moves;
  QSet<QWidget*> moved;
  const int rowStep = rowShift >= 0 ? -1 : 1;
  const int columnStep = columnShift >= 0 ? -1 : 1;
  const int rowBegin = rowShift >= 0 ? lastRow : firstRow;
  const int rowEnd = rowShift >= 0 ? firstRow - 1 : lastRow + 1;
  const int columnBegin = columnShift >= 0 ? lastColumn : firstColumn;
  const int columnEnd = columnShift >= 0 ? firstColumn - 1 : lastColumn + 1;
  for (int r = rowBegin; r != rowEnd; r += rowStep) {
    for (int c = columnBegin; c != columnEnd; c += columnStep) {
      QLayoutItem* item = grid->itemAtPosition(r, c);
      QWidget* widget = item ? item->widget() : nullptr;
      if (!widget || moved.contains(widget) || !spans.contains(widget))
        continue;
      moved.insert(widget);
      const OvCellSpan& span = spans[widget];
      const int rowSpan = span.rows.size();
      const int columnSpan = span.columns.size();
      const int64_t row = int64_t(r) - (rowShift >= 0 ? rowSpan - 1 : 0) + rowShift;
      const int64_t column = int64_t(c) - (columnShift >= 0 ? columnSpan - 1 : 0) + columnShift;
      if (row + rowSpan > cMaxGridExtent || column + columnSpan > cMaxGridExtent) {
        OvFoundation::OvException::create("shiftGridLayoutWidgets() : the shift of " + std::to_string(rowShift) +
                                          " rows and " + std::to_string(columnShift) +
                                          " columns moves widgets beyond the " + std::to_string(cMaxGridExtent) +
                                          " rows and columns a grid can hold; nothing is moved.");
        return;
      }
      moves.push_back({widget, int(row), int(column), rowSpan, columnSpan});
    }
  }
  for (const OvMove& move : moves) {
    // Taken out first: Qt moves a widget that is already in a layout only when the layout sits
    // on a widget, and would otherwise keep it in its old cell as well.
    grid->removeWidget(move.widget);
    grid->addWidget(move.widget, move.row, move.column, move.rowSpan, move.columnSpan, Qt::Alignment());
  }
}

void filterTreeWidget(const QString& filter, QTreeWidget* tree, Qt::CaseSensitivity sensitivity,
                      QRegExp::PatternSyntax syntax, QSet<int> columns)
{
  if (!tree)
    return;
  QVector<QRegExp> expressions;
  for (const QString& word : filter.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    expressions.append(QRegExp(word, sensitivity, syntax));
  if (columns.isEmpty()) {
    for (int c = 0; c < tree->columnCount(); ++c)
      columns.insert(c);
  }
  const QList<int> columnList = columns.values();
  filterItem(tree->invisibleRootItem(), expressions, columnList, true);
}

bool setStyledProperty(QWidget* widget, const char* name, const QVariant& value)
{
  if (!widget)
    return false;
  const bool result = widget->setProperty(name, value);
  QStyle* style = widget->style();
  style->unpolish(widget);
  style->polish(widget);
  widget->update();
  return result;
}

void styledPaintEvent(QWidget* widget, QPaintEvent* event)
{
  Q_UNUSED(event);
  if (!widget)
    return;
  QStyleOption option(1, QStyleOption::SO_Default);
  option.initFrom(widget);
  QPainter painter(widget);
  widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

} // namespace OvApplication
