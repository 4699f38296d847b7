#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QStringList>

namespace OvApplication {
namespace Testing {

// What an author sees of an open file dialog: the places of its side list, and every place or
// shown label whose text does not fit the room it has.
struct OvFileDialogLook
{
  QStringList places;
  QStringList cut;
};

inline OvFileDialogLook lookAtFileDialog(const QDialog& dialog)
{
  OvFileDialogLook look;
  const auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  if (sidebar == nullptr) {
    look.cut.append(QStringLiteral("(no places list)"));
    return look;
  }
  for (int i = 0; i < sidebar->model()->rowCount(sidebar->rootIndex()); ++i) {
    const QModelIndex place = sidebar->model()->index(i, 0, sidebar->rootIndex());
    const QString text = place.data().toString();
    look.places.append(text);
    // The room a place takes holds its icon and its whole text.
    const int needed = sidebar->sizeHintForIndex(place).width();
    EXPECT_GE(needed, sidebar->fontMetrics().horizontalAdvance(text));
    if (sidebar->viewport()->width() < needed)
      look.cut.append(text);
  }
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty() && label->width() < label->sizeHint().width())
      look.cut.append(label->text());
  return look;
}

} // namespace Testing
} // namespace OvApplication
