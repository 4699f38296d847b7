#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"

#include "ui_TvsQLearningActionItemWidget.h"

#include "Core/TvsQLearningAction.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsRowClicks.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QIcon>
#include <QPushButton>

#include <cmath>

namespace Talvessa {

TvsQLearningActionItemWidget::TvsQLearningActionItemWidget(TvsQLearningAction* learningAction, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQLearningActionItemWidget)
  , mLearningAction(learningAction)
{
  qRegisterMetaType<TvsQLearningActionItemWidget*>("TvsQLearningActionItemWidget*");
  mUi->setupUi(this);
  if (mLearningAction) {
    mLearningActionId = mLearningAction->getIdentifier();
    mUi->mNameWidget->setLabel(mLearningAction->getName());
    connect(mLearningAction, &TvsQDataElement::nameChanged, this,
            &TvsQLearningActionItemWidget::learningActionNameChangedSlot);
    // The data model deletes a working copy whose action left the server (a list refresh):
    // the row then shows its last name, renames nothing and can still be deleted.
    connect(mLearningAction, &QObject::destroyed, this, [this]() { mLearningAction = nullptr; });
  }
  mUi->mNameWidget->setEditButtonTooltip(tr("Edit the name of this Learning Activity."));

  mUi->mDeleteButton->setIcon(QIcon(QStringLiteral(":/Talvessa/DeleteIcon")));
  const QSize buttonSize = mUi->mDeleteButton->size();
  mUi->mDeleteButton->setIconSize(QSize(static_cast<int>(std::lround(buttonSize.width() * 0.6)),
                                        static_cast<int>(std::lround(buttonSize.height() * 0.6))));
  // Its room stays while it is hidden: shown on hover, it would otherwise move the name and its
  // edit button from under the pointer.
  QSizePolicy keepRoom = mUi->mDeleteButton->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  mUi->mDeleteButton->setSizePolicy(keepRoom);
  mUi->mDeleteButton->hide();

  mUi->mBox->setToolTip(tr("Double click to edit"));
  // A quick double click on the delete button removes this action alone: the row moved up in
  // its place does not open, nor delete its own.
  guardRowClicks(this, {mUi->mDeleteButton});

  connect(mUi->mDeleteButton, &QPushButton::clicked, this, &TvsQLearningActionItemWidget::deleteButtonClickedSlot);
  connect(mUi->mNameWidget, &TvsQEditableLabelWidget::labelChanged, this,
          &TvsQLearningActionItemWidget::learningActionRenamedSlot);
  // The keyboard brought into the row shows the button as the pointer does, so that Tab reaches
  // it from the name's pencil; it hides again once the focus has left the row.
  for (QWidget* part : findChildren<QWidget*>())
    part->installEventFilter(this);
  mFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this]() {
    if (mKeyboardIn && !focusInRow()) {
      mKeyboardIn = false;
      showDeleteButton(mPointerOver);
    }
  });
}

TvsQLearningActionItemWidget::~TvsQLearningActionItemWidget()
{
  disconnect(mFocusConnection);
  if (mLearningAction)
    disconnect(mLearningAction, &TvsQDataElement::nameChanged, this,
               &TvsQLearningActionItemWidget::learningActionNameChangedSlot);
  disconnect(mUi->mDeleteButton, &QPushButton::clicked, this, &TvsQLearningActionItemWidget::deleteButtonClickedSlot);
  delete mUi;
}

TvsQLearningAction* TvsQLearningActionItemWidget::getLearningAction()
{
  return mLearningAction;
}

void TvsQLearningActionItemWidget::learningActionNameChangedSlot(const TvsQDataElement* pElement, const QString&)
{
  if (pElement != nullptr && pElement == mLearningAction)
    mUi->mNameWidget->setLabel(mLearningAction->getName());
}

void TvsQLearningActionItemWidget::learningActionRenamedSlot(const QString& pLabel)
{
  if (mLearningAction)
    mLearningAction->setName(pLabel);
}

void TvsQLearningActionItemWidget::deleteButtonClickedSlot()
{
  emit deleteLearningActionRequested(this);
}

bool TvsQLearningActionItemWidget::focusInRow() const
{
  // The window's own focus: it stays while another window is active.
  const QWidget* focus = window()->focusWidget();
  return focus != nullptr && (focus == this || isAncestorOf(focus));
}

void TvsQLearningActionItemWidget::keepFocusOf(QWidget* hidden)
{
  // A part hidden with the focus (the pencil as the name's field opens, the field and its OK
  // button as it closes) would hand it to the next widget as Tab does: to the delete button,
  // shown then as if the keyboard had brought the focus there, or to the next row. It stays in
  // the row instead: on the pencil once the name shows again, until then on the row itself,
  // which the field takes it from. A part hidden with the row (its tab left) is not one of
  // these: the focus then leaves the row as Qt moves it.
  if (hidden == nullptr || hidden == this || !hidden->isHidden() || hidden != window()->focusWidget())
    return;
  auto* pencil = mUi->mNameWidget->findChild<QPushButton*>(QStringLiteral("mEditButton"));
  if (pencil != nullptr && pencil != hidden && pencil->isVisibleTo(this))
    pencil->setFocus(Qt::OtherFocusReason);
  else
    setFocus(Qt::OtherFocusReason);
}

bool TvsQLearningActionItemWidget::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::Hide)
    keepFocusOf(qobject_cast<QWidget*>(watched));
  if (event->type() == QEvent::FocusIn) {
    switch (static_cast<QFocusEvent*>(event)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      mKeyboardIn = true;
      break;
    case Qt::MouseFocusReason:
      mKeyboardIn = false;
      break;
    default:
      // The focus handed on inside the row (the name's field and back) or the window made
      // active again: the row keeps what brought the focus in.
      break;
    }
    showDeleteButton(mPointerOver || mKeyboardIn);
  }
  return QWidget::eventFilter(watched, event);
}

void TvsQLearningActionItemWidget::showDeleteButton(bool shown)
{
  if (mUi->mDeleteButton->isVisibleTo(this) != shown)
    mUi->mDeleteButton->setVisible(shown);
}

void TvsQLearningActionItemWidget::enterEvent(QEvent* pEvent)
{
  QWidget::enterEvent(pEvent);
  mPointerOver = true;
  showDeleteButton(true);
}

void TvsQLearningActionItemWidget::leaveEvent(QEvent* pEvent)
{
  QWidget::leaveEvent(pEvent);
  mPointerOver = false;
  showDeleteButton(mKeyboardIn);
}

void TvsQLearningActionItemWidget::moveEvent(QMoveEvent* pEvent)
{
  QWidget::moveEvent(pEvent);
  // A row the list moves away from a resting pointer (rows added above it, the list fitted
  // again) gets no leave event: its button would stay shown, as if the pointer were on it.
  if (mPointerOver && !rect().contains(mapFromGlobal(QCursor::pos()))) {
    mPointerOver = false;
    showDeleteButton(mKeyboardIn);
  }
}

void TvsQLearningActionItemWidget::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
  QWidget::mouseDoubleClickEvent(pEvent);
  emit editLearningActionRequested(this);
}

} // namespace Talvessa
