#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"

#include "ui_TvsQLAMConditionsEditorDialog.h"

#include "LearningActionMaterializationEditor/TvsQLAMConditionWidget.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <limits>

namespace Talvessa {

namespace {

// Room for the window manager's frame and title bar, and for a scroll bar.
constexpr int cFrameAllowance = 48;
constexpr int cScrollBarAllowance = 24;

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
  for (const QString& category : conditionCategoryIds())
    mConditionWidgets.append(new TvsQLAMConditionWidget(category, this));
  placePanels();
  orderKeyboardFocus();
  // The area is as wide as its panels and their vertical scroll bar: it scrolls up and down
  // only.
  mUi->mConditionsScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mUi->mConditionsScrollArea->setMinimumWidth(mUi->mConditionsContainer->minimumSizeHint().width() +
                                              style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                              2 * mUi->mConditionsScrollArea->frameWidth());
  fitToScreen();
}

const QScreen* TvsQLAMConditionsEditorDialog::openingScreen() const
{
  return parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
}

int TvsQLAMConditionsEditorDialog::widthBesidePanels() const
{
  // What the box lays out beside the area (its margins, the help button's column), then the
  // area's frame and vertical scroll bar, and the margins of the panels' layout.
  const QScrollArea* area = mUi->mConditionsScrollArea;
  const int areaWidth = area->minimumWidth() > 0 ? area->minimumWidth() : area->minimumSizeHint().width();
  const int besideArea = mUi->mBox->minimumSizeHint().width() - areaWidth;
  const QMargins outer = mUi->gridLayout->contentsMargins();
  const QMargins panels = mUi->mConditionsLayout->contentsMargins();
  return outer.left() + outer.right() + besideArea + 2 * mUi->mConditionsScrollArea->frameWidth() +
         style()->pixelMetric(QStyle::PM_ScrollBarExtent) + panels.left() + panels.right();
}

void TvsQLAMConditionsEditorDialog::placePanels()
{
  // Rows of panels in category order, each panel as wide as its widest entry needs: a row takes
  // the next panel while it fits the width of the screen the dialog opens on. Three panels to a
  // row left the platform agents' long entries ("Διαδραστικός οπτικοακουστικός πράκτορας") too
  // little room in some languages, and they scrolled sideways, cut. Only a panel wider than the
  // screen by itself is narrower than its entries.
  ensurePolished();
  const QScreen* screen = openingScreen();
  const int spacing = mUi->mConditionsLayout->spacing();
  const int room = screen != nullptr ? screen->availableGeometry().width() - cFrameAllowance - widthBesidePanels()
                                     : std::numeric_limits<int>::max();
  auto* rows = new QVBoxLayout();
  rows->setSpacing(spacing);
  mUi->mConditionsLayout->addLayout(rows);
  QHBoxLayout* row = nullptr;
  int rowWidth = 0;
  for (TvsQLAMConditionWidget* widget : qAsConst(mConditionWidgets)) {
    const int width = std::min(widget->sizeHint().width(), std::max(room, 0));
    widget->setMinimumWidth(width);
    if (row == nullptr || rowWidth + spacing + width > room) {
      row = new QHBoxLayout();
      row->setSpacing(spacing);
      rows->addLayout(row);
      rowWidth = width;
    } else {
      rowWidth += spacing + width;
    }
    row->addWidget(widget);
  }
}

void TvsQLAMConditionsEditorDialog::fitToScreen()
{
  // As large as its content asks, within the screen's available area less a margin for the
  // window frame; the scroll area takes, up and down, what does not fit.
  const QScreen* screen = openingScreen();
  const QSize around = sizeHint() - mUi->mConditionsScrollArea->sizeHint();
  const QSize wanted(mUi->mConditionsContainer->sizeHint().width() + widthBesidePanels(),
                     mUi->mConditionsContainer->sizeHint().height() + around.height() + cScrollBarAllowance);
  if (!screen) {
    resize(wanted.expandedTo(minimumSizeHint()));
    return;
  }
  const QSize available = screen->availableGeometry().size() - QSize(cFrameAllowance, cFrameAllowance);
  resize(wanted.expandedTo(minimumSizeHint()).boundedTo(available));
}

void TvsQLAMConditionsEditorDialog::orderKeyboardFocus()
{
  // The dialog opened with the focus on Ok and Tab went to the help button, Ok and Cancel
  // before the panels: Space, meant to tick a value, accepted the dialog (an empty condition
  // when it was new). Now the first panel has the focus, its first value current, so that Space
  // ticks it; Enter still answers Ok.
  QWidget* previous = nullptr;
  QTreeWidget* first = nullptr;
  const auto chain = [&previous](QWidget* next) {
    if (previous != nullptr)
      setTabOrder(previous, next);
    previous = next;
  };
  for (TvsQLAMConditionWidget* widget : qAsConst(mConditionWidgets)) {
    auto* tree = widget->findChild<QTreeWidget*>(QStringLiteral("mConditionsTreeWidget"));
    if (tree == nullptr)
      continue;
    chain(tree);
    if (tree->currentItem() == nullptr && tree->topLevelItemCount() > 0)
      tree->setCurrentItem(tree->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    if (first == nullptr)
      first = tree;
  }
  chain(mUi->mOkButton);
  chain(mUi->mCancelButton);
  chain(mUi->mHelpButton);
  // The area around the panels was one more Tab stop that showed nothing; it still brings the
  // panel that takes the focus into view.
  mUi->mConditionsScrollArea->setFocusPolicy(Qt::NoFocus);
  if (first != nullptr)
    first->setFocus();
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
