#include "FrontendApplication/TvsQLanguageSelectionWidget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>

namespace Talvessa {

namespace {

const QSize cFlagSize(36, 36);

} // namespace

TvsQLanguageSelectionWidget::TvsQLanguageSelectionWidget(QWidget* parent)
  : QWidget(parent)
{
  setupForm();
}

TvsQLanguageSelectionWidget::~TvsQLanguageSelectionWidget()
{
  for (QPushButton* button : mButtons)
    disconnect(button, &QPushButton::toggled, this, &TvsQLanguageSelectionWidget::buttonToggled);
}

// Object names are part of the interface: the generated style sheet addresses them.
void TvsQLanguageSelectionWidget::setupForm()
{
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("TvsQLanguageSelectionWidget"));
  resize(449, 50);
  setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum));
  setWindowTitle(QString());

  mForm.horizontalLayout = new QHBoxLayout(this);
  mForm.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  mForm.horizontalLayout->setSpacing(5);
  mForm.horizontalLayout->setContentsMargins(0, 0, 0, 0);
  mForm.horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

  mForm.mButtonsBox = new QGroupBox(this);
  mForm.mButtonsBox->setObjectName(QStringLiteral("mButtonsBox"));
  mForm.mButtonsBox->setTitle(QString());
  mForm.horizontalLayout_2 = new QHBoxLayout(mForm.mButtonsBox);
  mForm.horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  mForm.horizontalLayout_2->setSpacing(5);
  mForm.horizontalLayout_2->setContentsMargins(5, 0, 5, 0);
  mForm.horizontalLayout->addWidget(mForm.mButtonsBox);
}

void TvsQLanguageSelectionWidget::addLanguage(QLocale::Language language, const QString& iconPath)
{
  if (mButtons.contains(language))
    return;
  auto* button = new QPushButton(mForm.mButtonsBox);
  button->setCheckable(true);
  button->setChecked(false);
  button->setFixedSize(cFlagSize);
  button->setIcon(QIcon(iconPath));
  button->setIconSize(cFlagSize);
  connect(button, &QPushButton::toggled, this, &TvsQLanguageSelectionWidget::buttonToggled);
  mForm.horizontalLayout_2->addWidget(button);
  mButtons.insert(language, button);
}

void TvsQLanguageSelectionWidget::setLanguage(QLocale::Language language)
{
  QPushButton* button = mButtons.value(language, nullptr);
  if (!button)
    return;
  disconnect(button, &QPushButton::toggled, this, &TvsQLanguageSelectionWidget::buttonToggled);
  if (mSelectedButton)
    mSelectedButton->setChecked(false);
  button->setChecked(true);
  mSelectedButton = button;
  connect(button, &QPushButton::toggled, this, &TvsQLanguageSelectionWidget::buttonToggled);
}

void TvsQLanguageSelectionWidget::buttonToggled(bool pChecked)
{
  if (!pChecked)
    return;
  auto* button = qobject_cast<QPushButton*>(sender());
  // A flag clicked off and on again is still the selected one: it must stay checked.
  if (mSelectedButton && mSelectedButton != button)
    mSelectedButton->setChecked(false);
  if (!button)
    return;
  for (auto it = mButtons.cbegin(); it != mButtons.cend(); ++it) {
    if (it.value() == button) {
      mSelectedButton = button;
      emit languageSelectionChanged(it.key());
      return;
    }
  }
}

} // namespace Talvessa
