#pragma once

#include "LearningActionMaterializationEditor/TvsLearningActionMaterializationEditorExport.h"

#include <QDialog>
#include <QList>

class QJsonArray;
class QScreen;

namespace Ui {
class TvsQLAMConditionsEditorDialog;
}

namespace Talvessa {

class TvsQLAMConditionWidget;

// Shows the condition array of one condition vertex ([{"type", "values"}]) as check marks in
// five category panels and gives back the array of what is checked. The panels are children
// of the dialog. GUI thread only; run modally by its owner.
class TVS_LAM_EDITOR_API TvsQLAMConditionsEditorDialog : public QDialog
{
  Q_OBJECT

public:
  explicit TvsQLAMConditionsEditorDialog(QWidget* parent);
  ~TvsQLAMConditionsEditorDialog() override;

  // Entries of an unknown category are ignored; of two entries of one category the later
  // one counts; a category not given ends up with nothing checked.
  void edit(const QJsonArray& conditions);
  // Categories in panel order; those with nothing checked are left out.
  QJsonArray getResult() const;

protected slots:
  void okButtonClicked();
  void cancelButtonClicked();
  void helpButtonClicked();

private:
  // The screen the dialog opens on: its parent's, else the primary one; null without screens.
  const QScreen* openingScreen() const;
  // The dialog's width beside its panels' rows.
  int widthBesidePanels() const;
  // Lays the panels out in rows as wide as the screen allows, each panel wide enough for its
  // entries.
  void placePanels();
  // Sizes the dialog to its content, bounded by the available area of the screen it opens
  // on; the panels scroll up and down when they are the taller.
  void fitToScreen();
  // Tab goes down the panels in category order, then to Ok, Cancel and the help button; the
  // dialog opens in the first panel, on its first value.
  void orderKeyboardFocus();

  Ui::TvsQLAMConditionsEditorDialog* mUi;
  QList<TvsQLAMConditionWidget*> mConditionWidgets;
};

} // namespace Talvessa
