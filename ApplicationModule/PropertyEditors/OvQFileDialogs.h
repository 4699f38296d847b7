#pragma once

#include "OvApplicationExport.h"

#include <QFileDialog>
#include <QString>

namespace OvApplication {

// Qt's file dialogs as the library opens them: the static functions of QFileDialog, whose
// list of places ("Computer", the home folder) shows whole. Qt keeps the width of that list
// from one dialog to the next (in its own settings file), whatever the language and the font:
// after an English dialog a French or Greek "Computer" and a long home folder name showed cut.
// When a dialog shows, its texts and fonts final, the list takes the width of its widest
// place, leaving the files at least half of the dialog. A native dialog (a desktop's own) has
// no such list and is left as it comes. Main thread only.
class OV_APPLICATION_API OvQFileDialogs
{
public:
  // As QFileDialog::getOpenFileName and getSaveFileName: the path chosen, or the empty text.
  static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                                 QFileDialog::Options options = QFileDialog::Options());
  static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                                 QFileDialog::Options options = QFileDialog::Options());

  // Fits the dialog's list of places each time the dialog shows.
  static void fitPlacesOnShow(QFileDialog& dialog);

private:
  static QString run(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                     QFileDialog::Options options, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode);
};

} // namespace OvApplication
