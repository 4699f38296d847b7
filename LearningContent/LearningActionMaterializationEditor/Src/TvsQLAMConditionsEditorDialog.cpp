#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"

#include "ui_TvsQLAMConditionsEditorDialog.h"

#include "LearningActionMaterializationEditor/TvsQLAMConditionWidget.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

namespace Talvessa {

namespace {

// Room for the window manager's frame and title bar, and for a scroll bar.
constexpr int cFrameAllowance = 48;
constexpr int cScrollBarAllowance = 24;
// Panels side by side in a row: three of them and the help button fit a 1024 x 768 screen with
// the window's frame, and the dialog scrolls up and down only.
constexpr int cPanelsPerRow = 3;

} // namespace

TvsQLAMConditionsEditorDialog::TvsQLAMConditionsEditorDialog(QWidget* parent)
  : QDialog(parent)
  , mUi(new Ui::TvsQLAMConditionsEditorDialog)
{
  mUi->setupUi(this);
  connect(mUi->mOkButton, &QPushButton::clicked, this, &TvsQLAMConditionsEditorDialog::okButtonClicked);
  connect(mUi->mCancelButton, &QPushButton::clicked, this, &TvsQLAMConditionsEditorDialog::cancelButtonClicked);
  connect(mUi->mHelpButton, &QPushButton::clicked, this, &TvsQLAMConditionsEditorDialog::helpButtonClicked);
  mUi->mHelpButton->setToolTip(tr("Select the conditions that you want this Condition node to fullfil."));
  // Enter answers Ok, as in any dialog, wherever the focus is but on Cancel: the help button,
  // first of the buttons, took it and showed its tip.
  mUi->mHelpButton->setAutoDefault(false);
  mUi->mOkButton->setDefault(true);
  auto* rows = new QGridLayout();
  rows->setSpacing(mUi->mConditionsLayout->spacing());
  mUi->mConditionsLayout->addLayout(rows);
  for (const QString& category : conditionCategoryIds()) {
    auto* widget = new TvsQLAMConditionWidget(category, this);
    const int position = mConditionWidgets.size();
    mConditionWidgets.append(widget);
    rows->addWidget(widget, position / cPanelsPerRow, position % cPanelsPerRow);
  }
  // The area is as wide as its panels and their vertical scroll bar: it scrolls up and down
  // only.
  mUi->mConditionsScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mUi->mConditionsScrollArea->setMinimumWidth(mUi->mConditionsContainer->minimumSizeHint().width() +
                                              style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                              2 * mUi->mConditionsScrollArea->frameWidth());
  fitToScreen();
}

void TvsQLAMConditionsEditorDialog::fitToScreen()
{
  // As large as its content asks, within the screen's available area less a margin for the
  // window frame; the scroll area takes what does not fit.
  const QScreen* screen =
      parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QSize around = sizeHint() - mUi->mConditionsScrollArea->sizeHint();
  const QSize wanted = mUi->mConditionsContainer->sizeHint() + around + QSize(cScrollBarAllowance, cScrollBarAllowance);
  if (!screen) {
    resize(wanted);
    return;
  }
  const QSize available = screen->availableGeometry().size() - QSize(cFrameAllowance, cFrameAllowance);
  resize(wanted.boundedTo(available));
}

TvsQLAMConditionsEditorDialog::~TvsQLAMConditionsEditorDialog()
{
  disconnect(mUi->mOkButton, nullptr, this, nullptr);
  disconnect(mUi->mCancelButton, nullptr, this, nullptr);
  disconnect(mUi->mHelpButton, nullptr, this, nullptr);
  delete mUi;
}

void TvsQLAMConditionsEditorDialog::edit(const QJsonArray& conditions)
{
  const QStringList& ids = conditionCategoryIds();
  for (int i = 0; i < ids.size() && i < mConditionWidgets.size(); ++i) {
    QJsonArray values;
    for (const QJsonValue& entry : conditions) {
      const QJsonObject object = entry.toObject();
      if (object.value(QStringLiteral("type")).toString() == ids.at(i))
        values = object.value(QStringLiteral("values")).toArray();
    }
    mConditionWidgets.at(i)->fill(values);
  }
}

QJsonArray TvsQLAMConditionsEditorDialog::getResult() const
{
  QJsonArray result;
  for (const TvsQLAMConditionWidget* widget : mConditionWidgets) {
    const QStringList names = widget->getConditions();
    if (names.isEmpty())
      continue;
    QJsonObject entry;
    entry.insert(QStringLiteral("type"), widget->getCategory());
    entry.insert(QStringLiteral("values"), QJsonArray::fromStringList(names));
    result.append(entry);
  }
  return result;
}

void TvsQLAMConditionsEditorDialog::okButtonClicked()
{
  accept();
}

void TvsQLAMConditionsEditorDialog::cancelButtonClicked()
{
  reject();
}

void TvsQLAMConditionsEditorDialog::helpButtonClicked()
{
  const QPoint inDialog = mUi->mHelpButton->pos();
  QToolTip::showText(mapToGlobal(inDialog), mUi->mHelpButton->toolTip());
}

} // namespace Talvessa
