#include "EditionToolsCommon/TvsQCheckableItem.h"

#include "ui_TvsQCheckableItem.h"

#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsRowClicks.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>

using namespace Talvessa;

namespace {

// Scoped to the button: unscoped, the rule also made the tooltips shown for it (its children)
// transparent, an empty black box on a screen without compositing.
const char* const cTransparentButton = "QPushButton { background-color: rgba(255, 255, 255, 0); }";

} // namespace

TvsQCheckableItem::TvsQCheckableItem(const QString& pName, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQCheckableItem)
  , mMetadataWidget(qobject_cast<TvsQMetadataWidget*>(parent))
  , mListWidgetItem(nullptr)
  , mName(pName)
  , mChecked(false)
  , mClickEnded(false)
  , mEndsDoubleClick(false)
{
  mUi->setupUi(this);
  mUi->mItemLabel->setText(pName);
  mUi->mIconButton->setStyleSheet(QLatin1String(cTransparentButton));
  mUi->mDeleteButton->setStyleSheet(QLatin1String(cTransparentButton));
  mUi->mDeleteButton->hide();
  mUi->mDeleteButton->setIcon(QIcon(QStringLiteral(":/Talvessa/DeleteIcon")));
  mUi->mDeleteButton->setToolTip(tr("Remove this value"));
  // The tick only shows the state: Tab went through every entry's, where Space did nothing.
  mUi->mIconButton->setFocusPolicy(Qt::NoFocus);
  // Nor does it take a click: pressed as a button, it kept the click from the entry, so a click
  // on the tick ticked nothing.
  mUi->mIconButton->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A quick double click on the delete button removes this value alone: the entry moved up in
  // its place is neither ticked nor removed.
  guardRowClicks(this, {mUi->mDeleteButton});
  connect(mUi->mDeleteButton, &QPushButton::clicked, this, &TvsQCheckableItem::removeItemSlot);
  if (mMetadataWidget != nullptr) {
    connect(this, &TvsQCheckableItem::removeItemRequested, mMetadataWidget, &TvsQMetadataWidget::removeEntrySlot);
    connect(this, &TvsQCheckableItem::itemChecked, mMetadataWidget, &TvsQMetadataWidget::checkedItemSlot);
  }
}

TvsQCheckableItem::~TvsQCheckableItem()
{
  delete mUi;
}

QString TvsQCheckableItem::getName() const
{
  return mName;
}

void TvsQCheckableItem::setName(const QString& name)
{
  mName = name;
  mUi->mItemLabel->setText(name);
}

void TvsQCheckableItem::setDisplayText(const QString& text)
{
  mUi->mItemLabel->setText(text);
}

bool TvsQCheckableItem::isChecked() const
{
  return mChecked;
}

void TvsQCheckableItem::setCheckedState(bool state)
{
  mUi->mIconButton->setIcon(state ? QIcon(QStringLiteral(":/Talvessa/TickIcon")) : QIcon());
  mChecked = state;
}

void TvsQCheckableItem::setListWidgetItem(QListWidgetItem* item)
{
  if (item != nullptr)
    mListWidgetItem = item;
}

QListWidgetItem* TvsQCheckableItem::getListWidgetItem() const
{
  return mListWidgetItem;
}

void TvsQCheckableItem::removeItemSlot()
{
  emit removeItemRequested(this);
}

void TvsQCheckableItem::enterEvent(QEvent* event)
{
  mUi->mDeleteButton->show();
  QWidget::enterEvent(event);
}

void TvsQCheckableItem::leaveEvent(QEvent* event)
{
  mUi->mDeleteButton->hide();
  QWidget::leaveEvent(event);
}

void TvsQCheckableItem::mousePressEvent(QMouseEvent* event)
{
  // Also called for a double click, by QWidget's handler of it.
  if (event->type() == QEvent::MouseButtonPress)
    mClickEnded = false;
  QWidget::mousePressEvent(event);
}

void TvsQCheckableItem::mouseDoubleClickEvent(QMouseEvent* event)
{
  // A double click comes in place of its second press, after the first press and release have
  // toggled the entry: its release toggled the entry back, and in a single-choice list a level
  // double-clicked lost its tick and the level chosen before it too. The double click counts as
  // the click it began with; one the entry got without that click is a click of its own.
  const bool secondClick = mClickEnded;
  QWidget::mouseDoubleClickEvent(event);
  mClickEnded = false;
  mEndsDoubleClick = secondClick;
}

void TvsQCheckableItem::mouseReleaseEvent(QMouseEvent* event)
{
  const bool endsDoubleClick = mEndsDoubleClick;
  mEndsDoubleClick = false;
  mClickEnded = false;
  // A press taken away from the entry before the release is no click: the release, which the
  // entry gets wherever the pointer went, ticked the entry all the same.
  if (!endsDoubleClick && rect().contains(event->pos())) {
    toggle();
    mClickEnded = true;
  }
  QWidget::mouseReleaseEvent(event);
}

void TvsQCheckableItem::toggle()
{
  const bool wasChecked = mChecked;
  if (wasChecked) {
    mUi->mIconButton->setIcon(QIcon());
  } else {
    mUi->mIconButton->setIcon(QIcon(QStringLiteral(":/Talvessa/TickIcon")));
    emit itemChecked(this);
  }
  mChecked = !wasChecked;
}
