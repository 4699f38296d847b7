/*
 * Shows three large buttons and turns a click on one into a requestContentEdition signal, which
 * carries that button's content type and an empty string. The constructor builds the form first
 * and connects the buttons after, since the connections need them to exist. Each resize and each
 * show then runs fitButtons, which gives the buttons one shared width and sets them in a row or a
 * column.
 */
#include "ContentWorkbench/TvsQCWBWorkspaceWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace Talvessa {

namespace {

// Must stay equal to the context inside the QT_TRANSLATE_NOOP lines: the lookup at run time uses
// this one, and with no match the English source text shows.
const char* const cContext = "TvsQCWBWorkspaceWidget";
// The labels use other words than the types sent: Scenario goes out as DT_LEARNING_GRAPH,
// Objective as DT_SMART_LEARNING_ATOM, Activity as DT_LEARNING_ACTION.
const char* const cOpenLGText = QT_TRANSLATE_NOOP("TvsQCWBWorkspaceWidget", "Open Learning Scenario Editor");
const char* const cOpenSLAText = QT_TRANSLATE_NOOP("TvsQCWBWorkspaceWidget", "Open Learning Objective Editor");
const char* const cOpenLAText = QT_TRANSLATE_NOOP("TvsQCWBWorkspaceWidget", "Open Learning Activity Editor");

QPushButton* largeButton(QWidget* parent, const char* name, const char* text)
{
  auto* button = new QPushButton(parent);
  button->setObjectName(QLatin1String(name));
  // With the maximum below, the height is fixed at 96, while the width may still grow for a longer
  // translation.
  button->setMinimumSize(350, 96);
  button->setMaximumHeight(96);
  button->setText(QCoreApplication::translate(cContext, text));
  // Pressed from the keyboard with Return or Enter too, not only with Space.
  button->setAutoDefault(true);
  return button;
}

} // namespace

TvsQCWBWorkspaceWidget::TvsQCWBWorkspaceWidget(QWidget* parent)
  : QWidget(parent)
{
  setupForm();
  connect(mForm.mOpenLGEditorButton, &QPushButton::clicked, this, &TvsQCWBWorkspaceWidget::openLGEditorButtonClicked);
  connect(mForm.mOpenSLAEditorButton, &QPushButton::clicked, this, &TvsQCWBWorkspaceWidget::openSLAEditorButtonClicked);
  connect(mForm.mOpenLAEditorButton, &QPushButton::clicked, this, &TvsQCWBWorkspaceWidget::openLAEditorButtonClicked);
}

TvsQCWBWorkspaceWidget::~TvsQCWBWorkspaceWidget()
{
  // The buttons are children, deleted only in the QWidget base destructor; cut off here, they
  // can't call a slot of an object already half destroyed.
  disconnect(mForm.mOpenLGEditorButton, nullptr, this, nullptr);
  disconnect(mForm.mOpenSLAEditorButton, nullptr, this, nullptr);
  disconnect(mForm.mOpenLAEditorButton, nullptr, this, nullptr);
}

void TvsQCWBWorkspaceWidget::setupForm()
{
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("TvsQCWBWorkspaceWidget"));
  resize(1076, 606);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

  mForm.gridLayout = new QGridLayout(this);
  mForm.gridLayout->setObjectName(QStringLiteral("gridLayout"));
  mForm.gridLayout->setHorizontalSpacing(10);
  mForm.gridLayout->setVerticalSpacing(5);
  mForm.gridLayout->setContentsMargins(0, 0, 0, 0);

  mForm.mBox = new QGroupBox(this);
  mForm.mBox->setObjectName(QStringLiteral("mBox"));
  mForm.mBox->setTitle(QString());
  mForm.horizontalLayout = new QHBoxLayout(mForm.mBox);
  mForm.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  mForm.horizontalLayout->setContentsMargins(0, 0, 0, 0);
  // This spacer and its twin after the buttons share the spare width, which keeps the row centred;
  // fitButtons counts their 40 pixels each.
  mForm.horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  mForm.mOpenLGEditorButton = largeButton(mForm.mBox, "mOpenLGEditorButton", cOpenLGText);
  mForm.mOpenSLAEditorButton = largeButton(mForm.mBox, "mOpenSLAEditorButton", cOpenSLAText);
  mForm.mOpenLAEditorButton = largeButton(mForm.mBox, "mOpenLAEditorButton", cOpenLAText);
  mForm.horizontalLayout->addWidget(mForm.mOpenLGEditorButton);
  mForm.horizontalLayout->addWidget(mForm.mOpenSLAEditorButton);
  mForm.horizontalLayout->addWidget(mForm.mOpenLAEditorButton);
  mForm.horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  mForm.gridLayout->addWidget(mForm.mBox, 0, 1);
}

// Measures from the size hints on every call, so the width can shrink again after a shorter text.
// With hints up to 350 and a spacing of 6, a row needs 3 * 350 + 2 * 6 + 80 = 1142 pixels: a
// widget 1141 wide gets a column.
void TvsQCWBWorkspaceWidget::fitButtons()
{
  const QList<QPushButton*> buttons{mForm.mOpenLGEditorButton, mForm.mOpenSLAEditorButton, mForm.mOpenLAEditorButton};
  int width = 350;
  for (QPushButton* button : buttons) {
    button->ensurePolished();
    width = qMax(width, button->sizeHint().width());
  }
  for (QPushButton* button : buttons)
    button->setFixedWidth(width);
  // A layout's spacing can be -1 when the style gives no single value.
  const int spacing = qMax(0, mForm.horizontalLayout->spacing());
  const int sideBySide = 3 * width + 2 * spacing + 2 * 40;
  // The local width hides the widget's own, hence this->.
  const QBoxLayout::Direction direction =
      this->width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // Skipped while the direction stays the same, so that ordinary resizes don't invalidate the
  // layout again.
  if (mForm.horizontalLayout->direction() != direction) {
    mForm.horizontalLayout->setDirection(direction);
    for (QPushButton* button : buttons)
      mForm.horizontalLayout->setAlignment(button, Qt::AlignCenter);
  }
}

void TvsQCWBWorkspaceWidget::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  fitButtons();
}

void TvsQCWBWorkspaceWidget::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  // Style or font may have changed while hidden, with no resize to follow.
  fitButtons();
}

void TvsQCWBWorkspaceWidget::openLGEditorButtonClicked()
{
  emit requestContentEdition(DT_LEARNING_GRAPH, QString());
}

void TvsQCWBWorkspaceWidget::openSLAEditorButtonClicked()
{
  emit requestContentEdition(DT_SMART_LEARNING_ATOM, QString());
}

void TvsQCWBWorkspaceWidget::openLAEditorButtonClicked()
{
  emit requestContentEdition(DT_LEARNING_ACTION, QString());
}

} // namespace Talvessa
