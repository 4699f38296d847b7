#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace OvApplication {
namespace Testing {

// What the view and the application are doing, in one line: for a failure that an editor did
// not open where an author clicked.
inline std::string describeEditing(const QAbstractItemView& view, const QModelIndex& cell)
{
  const auto name = [](const QWidget* widget) -> std::string {
    if (widget == nullptr)
      return "none";
    std::string text = widget->metaObject()->className();
    if (!widget->objectName().isEmpty())
      text += "/" + widget->objectName().toStdString();
    return text;
  };
  const QModelIndex current = view.currentIndex();
  const QRect rect = view.visualRect(cell);
  std::ostringstream text;
  text << "current " << current.row() << "," << current.column() << (current == cell ? " (the cell)" : "")
       << "; cell at " << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << " in "
       << view.viewport()->width() << "x" << view.viewport()->height()
       << (view.isPersistentEditorOpen(cell) ? "; persistent editor open" : "")
       << (view.isActiveWindow() ? ", active" : ", inactive") << (view.hasFocus() ? ", focused" : "")
       << "; widgets on the viewport "
       << view.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() << "; active window "
       << name(QApplication::activeWindow()) << "; modal " << name(QApplication::activeModalWidget()) << "; popup "
       << name(QApplication::activePopupWidget()) << "; focus " << name(QApplication::focusWidget());
  return text.str();
}

// Where an author clicks a cell: the middle of its part in sight. A cell wider than the view (a
// long location, a long temporary folder) has its middle beyond the view's edge once the view
// scrolls to its start.
inline QPoint pointInCell(const QAbstractItemView& view, const QModelIndex& cell)
{
  const QRect shown = view.visualRect(cell).intersected(view.viewport()->rect());
  return shown.isEmpty() ? view.visualRect(cell).center() : shown.center();
}

// Clicks the cell as an author does until `isOpen` tells that its editor is open: the view lays
// out its rows and opens its editor from its event loop, and on a loaded machine a click may
// land before the cell is where it is drawn, so the author clicks again. `first`, when valid,
// is clicked before the cell each time (the name of the row, which makes the row current). When
// no click opens the editor, the failure tells what the view and the application were doing
// after the first click and after the last.
inline ::testing::AssertionResult clickUntilOpen(QAbstractItemView& view, const QModelIndex& cell,
                                                 const std::function<bool()>& isOpen,
                                                 const QModelIndex& first = QModelIndex())
{
  const int attempts = 5;
  std::string afterFirst;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    QApplication::processEvents();
    if (first.isValid()) {
      view.scrollTo(first);
      QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, pointInCell(view, first));
    }
    view.scrollTo(cell);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, pointInCell(view, cell));
    if (QTest::qWaitFor(isOpen, 2000))
      return ::testing::AssertionSuccess();
    if (attempt == 0)
      afterFirst = describeEditing(view, cell);
  }
  return ::testing::AssertionFailure() << "no click opened the editor; after the first: " << afterFirst
                                       << "; after the last: " << describeEditing(view, cell);
}

} // namespace Testing
} // namespace OvApplication
