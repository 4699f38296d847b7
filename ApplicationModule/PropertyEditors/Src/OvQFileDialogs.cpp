/*
 * Runs Qt's file dialog to open or save one file, and widens its list of places when their names
 * need more room. Both getters go through run with their own accept and file modes, and return the
 * chosen path, or an empty string on cancelling. An event filter attached before the dialog runs
 * measures the places at each Show event and moves the splitter.
 */
#include "PropertyEditors/OvQFileDialogs.h"

#include <QEvent>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>

#include <algorithm>

namespace OvApplication {

namespace {

void fitPlaces(QFileDialog& dialog)
{
  // These are the object names Qt gives the children of its own widget-based dialog. A dialog that
  // lacks them, or arranges them otherwise, is left as it is.
  auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (places == nullptr || places->model() == nullptr || splitter == nullptr || splitter->count() != 2 ||
      splitter->indexOf(places) != 0)
    return;
  int widest = 0;
  int height = 0;
  for (int row = 0; row < places->model()->rowCount(places->rootIndex()); ++row) {
    const QSize hint = places->sizeHintForIndex(places->model()->index(row, 0, places->rootIndex()));
    widest = std::max(widest, hint.width());
    height += hint.height();
  }
  int wanted = widest + 2 * places->frameWidth();
  // Places beyond the list's height bring its scroll bar, beside them.
  if (height > places->height() - 2 * places->frameWidth())
    wanted += places->verticalScrollBar()->sizeHint().width();
  QList<int> sizes = splitter->sizes();
  const int total = sizes[0] + sizes[1];
  // The places get at most half the width, and the total is kept. If they want 182, panes of 120
  // and 500 become 182 and 438; panes of 120 and 180 become 150 each.
  wanted = std::min(wanted, total / 2);
  if (sizes[0] >= wanted)
    return;
  sizes[0] = wanted;
  sizes[1] = total - wanted;
  splitter->setSizes(sizes);
}

// Belongs to its dialog.
class PlacesFitting : public QObject
{
public:
  explicit PlacesFitting(QFileDialog& dialog)
    : QObject(&dialog)
  {
    dialog.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched))
        fitPlaces(*dialog);
    return false;
  }
};

} // namespace

void OvQFileDialogs::fitPlacesOnShow(QFileDialog& dialog)
{
  new PlacesFitting(dialog);
}

QString OvQFileDialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter, QFileDialog::Options options)
{
  return run(parent, caption, folder, filter, options, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString OvQFileDialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter, QFileDialog::Options options)
{
  return run(parent, caption, folder, filter, options, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString OvQFileDialogs::run(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                            QFileDialog::Options options, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
  // The folder may end with a file's name, then chosen in the dialog, as with Qt's functions.
  // The dialog runs its own event loop, in which its parent may go, and the dialog with it.
  QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, folder, filter);
  // Options come first: they decide whether Qt uses the platform's native dialog, which has to be
  // settled before other properties are set.
  dialog->setOptions(options);
  dialog->setAcceptMode(accept);
  dialog->setFileMode(mode);
  fitPlacesOnShow(*dialog);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (dialog.isNull())
    return QString();
  // The path is copied out before the dialog is deleted; value(0) gives an empty string should the
  // list be empty.
  const QString path = accepted ? dialog->selectedFiles().value(0) : QString();
  delete dialog;
  return path;
}

} // namespace OvApplication
