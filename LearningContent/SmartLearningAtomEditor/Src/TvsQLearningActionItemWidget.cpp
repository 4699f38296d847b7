#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"

#include "ui_TvsQLearningActionItemWidget.h"

#include "Core/TvsQLearningAction.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsRowClicks.h"

#include <QCursor>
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
}

TvsQLearningActionItemWidget::~TvsQLearningActionItemWidget()
{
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

void TvsQLearningActionItemWidget::enterEvent(QEvent* pEvent)
{
  QWidget::enterEvent(pEvent);
  mUi->mDeleteButton->show();
}

void TvsQLearningActionItemWidget::leaveEvent(QEvent* pEvent)
{
  QWidget::leaveEvent(pEvent);
  mUi->mDeleteButton->hide();
}

void TvsQLearningActionItemWidget::moveEvent(QMoveEvent* pEvent)
{
  QWidget::moveEvent(pEvent);
  // A row the list moves away from a resting pointer (rows added above it, the list fitted
  // again) gets no leave event: its button would stay shown, as if the pointer were on it.
  if (mUi->mDeleteButton->isVisibleTo(this) && !rect().contains(mapFromGlobal(QCursor::pos())))
    mUi->mDeleteButton->hide();
}

void TvsQLearningActionItemWidget::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
  QWidget::mouseDoubleClickEvent(pEvent);
  emit editLearningActionRequested(this);
}

} // namespace Talvessa
