#include "FrontendApplication/TvsQLanguageSelectionWidget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>

namespace Talvessa {

namespace {

const QSize cFlagSize(36, 36);

// A language's name in its own words: the author who reads it finds the flag of the language
// they read, whatever language the program shows now.
QString ownName(QLocale::Language language)
{
  switch (language) {
  case QLocale::English:
    return QStringLiteral("English");
  case QLocale::French:
    return QStringLiteral("Français");
  case QLocale::Spanish:
    return QStringLiteral("Español");
  case QLocale::Italian:
    return QStringLiteral("Italiano");
  case QLocale::Greek:
    return QStringLiteral("Ελληνικά");
  default: {
    const QString name = QLocale(language).nativeLanguageName();
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
  }
  }
}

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
  // A flag alone does not say which language it stands for.
  button->setToolTip(ownName(language));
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
  // The selected button changes first: the former one, unchecked, is no longer the chosen one.
  QPushButton* previous = mSelectedButton;
  mSelectedButton = button;
  if (previous && previous != button)
    previous->setChecked(false);
  button->setChecked(true);
  connect(button, &QPushButton::toggled, this, &TvsQLanguageSelectionWidget::buttonToggled);
}

void TvsQLanguageSelectionWidget::buttonToggled(bool pChecked)
{
  auto* button = qobject_cast<QPushButton*>(sender());
  if (!pChecked) {
    // A click on the flag of the language in use leaves that language chosen, and its flag
    // shows it: a language without a checked flag read as none chosen.
    if (button && button == mSelectedButton) {
      const QSignalBlocker blocker(button);
      button->setChecked(true);
    }
    return;
  }
  QPushButton* previous = mSelectedButton;
  mSelectedButton = nullptr;
  if (previous && previous != button)
    previous->setChecked(false);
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
