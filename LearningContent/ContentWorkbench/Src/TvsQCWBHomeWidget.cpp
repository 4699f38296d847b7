/*
 * Builds the start page once, in the constructor: a work-in-progress label above a box with a news
 * column and a notifications column. The box is hidden as the last step, so only the label is
 * seen.
 */
#include "ContentWorkbench/TvsQCWBHomeWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Talvessa {

namespace {

// Has to match the context in the marks below, under which translate() looks the texts up.
const char* const cContext = "TvsQCWBHomeWidget";
const char* const cWIPText = QT_TRANSLATE_NOOP("TvsQCWBHomeWidget", "WORK IN PROGRESS.");
const char* const cNewsText = QT_TRANSLATE_NOOP("TvsQCWBHomeWidget", "News");
const char* const cWebsiteText = QT_TRANSLATE_NOOP("TvsQCWBHomeWidget", "Visit official website");
const char* const cNotificationsText = QT_TRANSLATE_NOOP("TvsQCWBHomeWidget", "Notifications");
const char* const cDismissText = QT_TRANSLATE_NOOP("TvsQCWBHomeWidget", "Dismiss all");

QString translate(const char* text)
{
  return QCoreApplication::translate(cContext, text);
}

// One column of the bottom box: a title, a scroll area and a button.
QVBoxLayout* column(QWidget* parent, const char* layoutName, const char* labelName, const char* labelText,
                    const char* areaName, const char* contentsName, const char* buttonName, const char* buttonText)
{
  // Created without a parent: the caller's addLayout() takes it over. A layout does not own the
  // widgets in it, so the label, the area and the button get the box as their parent directly.
  auto* layout = new QVBoxLayout();
  layout->setObjectName(QLatin1String(layoutName));
  auto* label = new QLabel(translate(labelText), parent);
  label->setObjectName(QLatin1String(labelName));
  auto* area = new QScrollArea(parent);
  area->setObjectName(QLatin1String(areaName));
  // Lets the contents widget follow the size of the visible area instead of keeping its own.
  area->setWidgetResizable(true);
  auto* contents = new QWidget();
  contents->setObjectName(QLatin1String(contentsName));
  // The scroll area becomes the owner of the contents here, which is why they were created without
  // a parent.
  area->setWidget(contents);
  auto* button = new QPushButton(translate(buttonText), parent);
  button->setObjectName(QLatin1String(buttonName));
  layout->addWidget(label);
  layout->addWidget(area);
  layout->addWidget(button);
  return layout;
}

} // namespace

TvsQCWBHomeWidget::TvsQCWBHomeWidget(QWidget* parent)
  : QWidget(parent)
{
  setupForm();
}

TvsQCWBHomeWidget::~TvsQCWBHomeWidget() = default;

void TvsQCWBHomeWidget::setupForm()
{
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("TvsQCWBHomeWidget"));
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  auto* wipLabel = new QLabel(translate(cWIPText), this);
  wipLabel->setObjectName(QStringLiteral("mWIPLabel"));
  grid->addWidget(wipLabel, 0, 0);

  auto* bottom = new QGroupBox(this);
  bottom->setObjectName(QStringLiteral("mBottomGroupBox"));
  auto* horizontal = new QHBoxLayout(bottom);
  horizontal->setObjectName(QStringLiteral("horizontalLayout"));
  // Both columns are added without a stretch factor, so neither is favoured when the box grows.
  horizontal->addLayout(column(bottom, "mNewsLayout", "mNewsLabel", cNewsText, "mNewsScrollArea",
                               "mNewsScrollAreaContents", "mOfficialWebsiteButton", cWebsiteText));
  horizontal->addLayout(column(bottom, "mNotificationsLayout", "mNotificationsLabel", cNotificationsText,
                               "mNotificationsScrollArea", "mNotificationsScrollAreaContents",
                               "mDismissAllNotificationsButton", cDismissText));
  grid->addWidget(bottom, 1, 0);
  // Hiding the box hides both columns with it. A widget hidden explicitly stays hidden when its
  // parent is shown, so the box needs a show() of its own to appear.
  bottom->hide();
}

} // namespace Talvessa
