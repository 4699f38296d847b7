#pragma once

#include "OvApplicationExport.h"

#include <QtGlobal>

#include <string>

// Qt's hash of the bytes of the text, seed 0, for keying a QHash or QSet by std::string. Qt's
// hashing templates find it only in sources where it is declared before Qt's container
// headers, so it is declared ahead of them here; include this header first.
OV_APPLICATION_API uint qHash(const std::string& text);

#include <QRegExp>
#include <QSet>
#include <QString>

class QGridLayout;
class QPaintEvent;
class QTreeWidget;
class QVariant;
class QWidget;

namespace OvApplication {

// Moves every widget from row downwards one row down, leaving row free. Main thread only, as
// all of these.
OV_APPLICATION_API void insertGridLayoutRow(QGridLayout* grid, int row);
// Moves every widget from column rightwards one column right, leaving column free.
OV_APPLICATION_API void insertGridLayoutColumn(QGridLayout* grid, int column);
// Moves the widgets of the block of cells (inclusive, clamped to the grid) by the shifts,
// which are clamped so that nothing moves before the first row or column. A widget keeps the
// span it has inside the block; spacers and nested layouts stay where they are.
OV_APPLICATION_API void shiftGridLayoutWidgets(QGridLayout* grid, int firstRow, int lastRow, int firstColumn,
                                               int lastColumn, int rowShift, int columnShift);
// Hides the items of the tree whose text, in one of the columns (all when empty), does not
// contain every space-separated word of the filter; the parents of shown items stay shown.
// An empty filter shows everything; a null tree is ignored.
OV_APPLICATION_API void filterTreeWidget(const QString& filter, QTreeWidget* tree, Qt::CaseSensitivity sensitivity,
                                         QRegExp::PatternSyntax syntax, QSet<int> columns);
// Sets the property and re-polishes the widget so that style-sheet rules on it apply at once;
// returns what QObject::setProperty returns (false for a property the class does not declare).
OV_APPLICATION_API bool setStyledProperty(QWidget* widget, const char* name, const QVariant& value);
// Paints the widget's styled background; for a plain widget's paintEvent.
OV_APPLICATION_API void styledPaintEvent(QWidget* widget, QPaintEvent* event);

} // namespace OvApplication
