#pragma once

#include "SmartLearningAtomEditor/TvsSmartLearningAtomEditorExport.h"

#include <QMetaType>
#include <QString>
#include <QWidget>

class QEvent;
class QMouseEvent;
class QMoveEvent;

namespace Ui {
class TvsQLearningActionItemWidget;
}

namespace Talvessa {

class TvsQDataElement;
class TvsQLearningAction;

// One row of the learning actions of a smart learning atom: the action's name in an
// editable label that renames the action, a delete button shown only while the pointer is
// over the row or the keyboard has brought the focus into it, and a double click that asks to edit the action (not one that began elsewhere,
// as on the delete button of a row removed from above it; a double click on the delete button
// asks once). The row never changes the atom: deleting and editing are requests that its owner
// carries out. The action is a working copy owned by the data model and may be null; when the
// model deletes it (the server no longer holds it), the row keeps its identifier and last name,
// so that its owner can still remove it. GUI thread only.
class TVS_SMART_LEARNING_ATOM_EDITOR_API TvsQLearningActionItemWidget : public QWidget
{
  Q_OBJECT

public:
  TvsQLearningActionItemWidget(TvsQLearningAction* learningAction, QWidget* parent);
  ~TvsQLearningActionItemWidget() override;

  TvsQLearningAction* getLearningAction();
  // The identifier of the action the row was made for, also once the action is gone; empty for
  // a row made without one.
  QString getLearningActionId() const { return mLearningActionId; }

signals:
  // Declared for the application's use; the row never emits it.
  void renameLearningActionClicked(TvsQLearningActionItemWidget* pLearningAction);
  void editLearningActionRequested(TvsQLearningActionItemWidget* pLearningAction);
  void deleteLearningActionRequested(TvsQLearningActionItemWidget* pLearningAction);

protected slots:
  // Shows the action's current name; names of other elements are ignored.
  void learningActionNameChangedSlot(const TvsQDataElement* pElement, const QString& pName);
  // The user finished editing the label: renames the action.
  void learningActionRenamedSlot(const QString& pLabel);
  void deleteButtonClickedSlot();
  void enterEvent(QEvent* pEvent) override;
  void leaveEvent(QEvent* pEvent) override;
  void moveEvent(QMoveEvent* pEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
  bool focusInRow() const;
  // Keeps the focus in the row when the part that holds it is hidden.
  void keepFocusOf(QWidget* hidden);
  // Its parts' focus: entered by Tab or Backtab, the row shows its delete button.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showDeleteButton(bool shown);

  Ui::TvsQLearningActionItemWidget* mUi;
  TvsQLearningAction* mLearningAction;
  QString mLearningActionId;
  // Between the pointer's entering the row and its leaving it.
  bool mPointerOver = false;
  // The focus came into the row from the keyboard and has not left it.
  bool mKeyboardIn = false;
  // The application's focus notices, let go of before the widget's parts go: the focus moves
  // while they are destroyed.
  QMetaObject::Connection mFocusConnection;
};

} // namespace Talvessa

Q_DECLARE_METATYPE(Talvessa::TvsQLearningActionItemWidget*)
