#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsPlainText.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsRowClicks.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "ui_TvsQDataElementListItemWidget.h"

#include "Core/TvsQDataElement.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

using namespace Talvessa;

TvsQDataElementListItemWidget::TvsQDataElementListItemWidget(const TvsQDataElement* pElement, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQDataElementListItemWidget)
  , mElement(pElement)
{
  mUi->setupUi(this);
  // The name is fitted to its room whenever the row lays itself out anew.
  mUi->mNameLabel->installEventFilter(this);
  mUi->mGroupBox->installEventFilter(this);
  showElement(pElement);
  mUi->mButton->hide();
  // A double click on the button adds (or opens) the element once.
  guardRowClicks(this, {mUi->mButton});
  connect(mUi->mButton, &QPushButton::clicked, this, &TvsQDataElementListItemWidget::buttonClickedSlot);
}

TvsQDataElementListItemWidget::~TvsQDataElementListItemWidget()
{
  delete mUi;
}

QString TvsQDataElementListItemWidget::getDisplayedLabel() const
{
  return mName;
}

QString TvsQDataElementListItemWidget::shownName() const
{
  // An element without a name (a new one, named in its editor's copy only) is no blank row.
  return mName.isEmpty() ? tr("(no name)") : mName;
}

int TvsQDataElementListItemWidget::nameWidth() const
{
  const QLabel* label = mUi->mNameLabel;
  const QMargins margins = label->contentsMargins();
  // Two pixels more than the advance: the text layout rounds the glyph positions.
  return label->fontMetrics().horizontalAdvance(shownName()) + 2 + margins.left() + margins.right() +
         2 * label->margin();
}

int TvsQDataElementListItemWidget::shortestNameWidth() const
{
  return std::min(nameWidth(), cShortestListName);
}

int TvsQDataElementListItemWidget::shownNameWidth() const
{
  return mUi->mNameLabel->minimumSizeHint().width();
}

void TvsQDataElementListItemWidget::fitName()
{
  mFitScheduled = false;
  QLabel* label = mUi->mNameLabel;
  // The name's room: the label's width and what the spacer beside it has past its least.
  int room = label->width();
  QLayout* layout = mUi->mGroupBox->layout();
  for (int i = 0; i < layout->count(); ++i)
    if (QSpacerItem* spacer = layout->itemAt(i)->spacerItem())
      room += std::max(0, spacer->geometry().width() - spacer->minimumSize().width());
  const QString name = shownName();
  const QString shown =
      !label->isVisible() || room >= nameWidth()
          ? name
          : label->fontMetrics().elidedText(name, Qt::ElideRight,
                                            room - (nameWidth() - label->fontMetrics().horizontalAdvance(name)));
  if (shown != label->text())
    label->setText(shown);
  label->setToolTip(shown != name ? plainToolTip(name) : QString());
}

void TvsQDataElementListItemWidget::scheduleNameFit()
{
  // Once the row's layout has placed every part: the spacer is placed after the label.
  if (mFitScheduled)
    return;
  mFitScheduled = true;
  QTimer::singleShot(0, this, &TvsQDataElementListItemWidget::fitName);
}

bool TvsQDataElementListItemWidget::eventFilter(QObject* watched, QEvent* event)
{
  switch (event->type()) {
  case QEvent::Resize:
  case QEvent::LayoutRequest:
  case QEvent::FontChange:
  case QEvent::StyleChange:
  case QEvent::Show:
    if (watched == mUi->mNameLabel || watched == mUi->mGroupBox)
      scheduleNameFit();
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

QStringList TvsQDataElementListItemWidget::getLanguages() const
{
  return mElement != nullptr ? mElement->getLanguages() : QStringList();
}

QStringList TvsQDataElementListItemWidget::getTypeOfContent() const
{
  return mElement != nullptr ? mElement->getTypeOfContent() : QStringList();
}

QString TvsQDataElementListItemWidget::getEducationalLevel() const
{
  return mElement != nullptr ? mElement->getEducationalLevel() : QString();
}

void TvsQDataElementListItemWidget::setButtonCaption(const QString& text)
{
  mUi->mButton->setText(text);
}

void TvsQDataElementListItemWidget::showElement(const TvsQDataElement* pElement)
{
  mName = pElement != nullptr ? pElement->getName() : QString();
  mUi->mNameLabel->setText(shownName());
  mUi->mNameLabel->setToolTip(QString());
  scheduleNameFit();
  // Measured at once with the name it now shows, even while not shown.
  dropLayoutSizes(mUi->mNameLabel, this);
  setTags(pElement);
}

void TvsQDataElementListItemWidget::setButtonTooltip(const QString& text)
{
  mUi->mButton->setToolTip(text);
}

void TvsQDataElementListItemWidget::buttonClickedSlot()
{
  emit selected(this, mElement);
}

void TvsQDataElementListItemWidget::setTags(const TvsQDataElement* element)
{
  mUi->mEducationalLevelButton->hide();
  mUi->mTypeContentButton->hide();
  if (element == nullptr)
    return;
  const QString level = element->getEducationalLevel();
  if (!level.isEmpty()) {
    mUi->mEducationalLevelButton->setText(plainButtonText(TvsQMetadataWidget::displayText(level)));
    mUi->mEducationalLevelButton->show();
  }
  const QStringList types = element->getTypeOfContent();
  if (!types.isEmpty()) {
    mUi->mTypeContentButton->setText(plainButtonText(TvsQMetadataWidget::displayText(types.first())));
    mUi->mTypeContentButton->show();
  }
}

void TvsQDataElementListItemWidget::enterEvent(QEvent* event)
{
  QWidget::enterEvent(event);
  mUi->mButton->show();
}

void TvsQDataElementListItemWidget::leaveEvent(QEvent* event)
{
  QWidget::leaveEvent(event);
  mUi->mButton->hide();
}
