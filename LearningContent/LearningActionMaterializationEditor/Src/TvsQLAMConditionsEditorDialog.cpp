#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"

#include "LearningActionMaterializationEditor/TvsQLAMConditionWidget.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolTip>

namespace Ui {

class TvsQLAMConditionsEditorDialog
{
public:
  void setupUi(QDialog* form)
  {
    if (form->objectName().isEmpty())
      form->setObjectName(QStringLiteral("TvsQLAMConditionsEditorDialog"));
    form->resize(701, 430);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    mBox = new QGroupBox(form);
    mBox->setObjectName(QStringLiteral("mBox"));
    mBox->setTitle(QString());
    gridLayout_2 = new QGridLayout(mBox);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setContentsMargins(9, 9, 9, 9);
    // The row of categories is wider than small screens: it scrolls inside the dialog, so
    // that the dialog and its buttons always fit the screen.
    mConditionsScrollArea = new QScrollArea(mBox);
    mConditionsScrollArea->setObjectName(QStringLiteral("mConditionsScrollArea"));
    mConditionsScrollArea->setWidgetResizable(true);
    mConditionsScrollArea->setFrameShape(QFrame::NoFrame);
    mConditionsContainer = new QWidget();
    mConditionsContainer->setObjectName(QStringLiteral("mConditionsContainer"));
    mConditionsLayout = new QHBoxLayout(mConditionsContainer);
    mConditionsLayout->setObjectName(QStringLiteral("mConditionsLayout"));
    mConditionsLayout->setSpacing(12);
    mConditionsLayout->setContentsMargins(3, 3, 3, 3);
    mConditionsScrollArea->setWidget(mConditionsContainer);
    gridLayout_2->addWidget(mConditionsScrollArea, 0, 0, 2, 1);
    mHelpButton = new QPushButton(mBox);
    mHelpButton->setObjectName(QStringLiteral("mHelpButton"));
    mHelpButton->setFixedSize(36, 36);
    gridLayout_2->addWidget(mHelpButton, 0, 1);
    gridLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    gridLayout->addWidget(mBox, 0, 0, 1, 3);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    mOkButton = new QPushButton(form);
    mOkButton->setObjectName(QStringLiteral("mOkButton"));
    gridLayout->addWidget(mOkButton, 1, 1);
    mCancelButton = new QPushButton(form);
    mCancelButton->setObjectName(QStringLiteral("mCancelButton"));
    gridLayout->addWidget(mCancelButton, 1, 2);

    form->setWindowTitle(QCoreApplication::translate("TvsQLAMConditionsEditorDialog", "Dialog"));
    mHelpButton->setText(QString());
    mOkButton->setText(QCoreApplication::translate("TvsQLAMConditionsEditorDialog", "Ok"));
    mCancelButton->setText(QCoreApplication::translate("TvsQLAMConditionsEditorDialog", "Cancel"));
  }

  QGridLayout* gridLayout;
  QGroupBox* mBox;
  QGridLayout* gridLayout_2;
  QScrollArea* mConditionsScrollArea;
  QWidget* mConditionsContainer;
  QHBoxLayout* mConditionsLayout;
  QPushButton* mHelpButton;
  QPushButton* mOkButton;
  QPushButton* mCancelButton;
};

} // namespace Ui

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
  for (const QString& category : conditionCategoryIds()) {
    auto* widget = new TvsQLAMConditionWidget(category, this);
    mConditionWidgets.append(widget);
    mUi->mConditionsLayout->addWidget(widget);
  }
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
