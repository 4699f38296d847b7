/*
 * Builds the widget tree of the learning-graph editor and keeps pointers to its parts, which the
 * editor's sources reach through mUi. Control enters at setupUi, which creates the form's outer
 * layout, lets setupTopBox and setupEditionArea append their halves to it, and writes the texts
 * last through retranslateUi. Those steps share the member pointers, so their order matters: each
 * step uses what an earlier one created. No signal is connected here, and no graph data is read or
 * held.
 */
#pragma once

// The learning-graph editor's form, shared by the editor's sources only. Object names are
// what the application's style sheet addresses.

#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "QGraphEditor/OvQGraphEditorView.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui {

// Holds pointers without owning them: Qt's parent-child tree deletes the widgets and layouts with
// the form, and a layout deletes its spacers. The members must not be used once the form is gone.
class TvsQLearningGraphEditorWidget
{
public:
  // Call once per form, before any member is read. A second call on the same form would create a
  // second set of widgets, while the form kept its first layout.
  void setupUi(QWidget* form)
  {
    // A name the caller has already given the form is kept; only an unnamed form takes this
    // default.
    if (form->objectName().isEmpty())
      form->setObjectName(QStringLiteral("TvsQLearningGraphEditorWidget"));
    form->resize(947, 642);
    QSizePolicy formPolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A fresh QSizePolicy has the height-for-width flag off, so the form's own flag is copied over
    // before its policy is replaced.
    formPolicy.setHeightForWidth(form->sizePolicy().hasHeightForWidth());
    form->setSizePolicy(formPolicy);
    // Constructed with the form as parent, the layout becomes the form's layout at once. Both
    // setup methods add to it, so it must exist before them.
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // The call order is the order on screen: the top box is appended first and lies above the
    // edition area.
    setupTopBox(form);
    setupEditionArea(form);
    retranslateUi(form);
  }

  // Dereferences the boxes and buttons, so it may run only after both setup methods. It sets texts
  // and nothing else, so it can be called again after a change of language.
  void retranslateUi(QWidget* form)
  {
    form->setWindowTitle(QString());
    mTopBox->setTitle(QString());
    mNameBox->setTitle(QString());
    mNewButton->setToolTip(
        QCoreApplication::translate("TvsQLearningGraphEditorWidget", "Create a new Learning Graph."));
    mOpenButton->setToolTip(
        QCoreApplication::translate("TvsQLearningGraphEditorWidget", "Open a Learning Graph from the cloud."));
    mSaveButton->setToolTip(
        QCoreApplication::translate("TvsQLearningGraphEditorWidget", "Save the current Learning Graph to the cloud."));
    mOpenFileButton->setToolTip(
        QCoreApplication::translate("TvsQLearningGraphEditorWidget", "Open a Learning Graph from a file."));
    mSaveFileButton->setToolTip(
        QCoreApplication::translate("TvsQLearningGraphEditorWidget", "Save the current Learning Graph to a file."));
    mMetadataButton->setToolTip(
        QCoreApplication::translate("TvsQLearningGraphEditorWidget", "Add Metadata to the Learning Scenario"));
    mCheckGraphButton->setToolTip(
        QCoreApplication::translate("TvsQLearningGraphEditorWidget", "Check the validity of the Learning Scenario"));
    mLeftPanel->setTitle(QString());
  }

  // All members stay null until setupUi has run.
  QVBoxLayout* verticalLayout = nullptr;
  QGroupBox* mTopBox = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QHBoxLayout* mButtonsLayout = nullptr;
  QPushButton* mNewButton = nullptr;
  QPushButton* mOpenButton = nullptr;
  QPushButton* mSaveButton = nullptr;
  QPushButton* mOpenFileButton = nullptr;
  QPushButton* mSaveFileButton = nullptr;
  QPushButton* mMetadataButton = nullptr;
  QPushButton* mCheckGraphButton = nullptr;
  QSpacerItem* horizontalSpacer = nullptr;
  QGroupBox* mNameBox = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  Talvessa::TvsQEditableLabelWidget* mNameWidget = nullptr;
  Talvessa::TvsQEditableLabelWidget* mDescriptionWidget = nullptr;
  QSpacerItem* horizontalSpacer_2 = nullptr;
  QVBoxLayout* mHelpLayout = nullptr;
  QSpacerItem* verticalSpacer = nullptr;
  QPushButton* mHelpButton = nullptr;
  QWidget* widget = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QSplitter* mSplitter = nullptr;
  QGroupBox* mLeftPanel = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  Talvessa::TvsQDataElementListWidget* mSmartLearningAtomBrowser = nullptr;
  OvApplication::OvQGraphEditorView* mGraphEditorWidget = nullptr;

private:
  // The button is parented but placed in no layout: the caller has to add it. The fixed size keeps
  // layouts from stretching it. The name arrives as a run-time pointer, hence fromLatin1, as
  // QStringLiteral takes only literals.
  static QPushButton* makeButton(QWidget* parent, const char* name, int side)
  {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(side, side);
    return button;
  }

  void setupTopBox(QWidget* form)
  {
    mTopBox = new QGroupBox(form);
    mTopBox->setObjectName(QStringLiteral("mTopBox"));
    // Maximum vertically: the box does not grow past its size hint, so extra window height goes to
    // the edition area below.
    mTopBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    horizontalLayout_2 = new QHBoxLayout(mTopBox);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(10, 5, 10, 5);

    mButtonsLayout = new QHBoxLayout();
    mButtonsLayout->setObjectName(QStringLiteral("mButtonsLayout"));
    // Only the right margin is forced to 0; the other three are set to the values the layout
    // reports at this point.
    const QMargins defaults = mButtonsLayout->contentsMargins();
    mButtonsLayout->setContentsMargins(defaults.left(), defaults.top(), 0, defaults.bottom());
    mNewButton = makeButton(mTopBox, "mNewButton", 64);
    mOpenButton = makeButton(mTopBox, "mOpenButton", 64);
    mSaveButton = makeButton(mTopBox, "mSaveButton", 64);
    mOpenFileButton = makeButton(mTopBox, "mOpenFileButton", 64);
    mSaveFileButton = makeButton(mTopBox, "mSaveFileButton", 64);
    mMetadataButton = makeButton(mTopBox, "mMetadataButton", 64);
    mCheckGraphButton = makeButton(mTopBox, "mCheckGraphButton", 64);
    // The list order is the order of the buttons from left to right.
    for (QPushButton* button :
         {mNewButton, mOpenButton, mSaveButton, mOpenFileButton, mSaveFileButton, mMetadataButton, mCheckGraphButton})
      mButtonsLayout->addWidget(button);
    horizontalLayout_2->addLayout(mButtonsLayout);

    horizontalSpacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);

    mNameBox = new QGroupBox(mTopBox);
    mNameBox->setObjectName(QStringLiteral("mNameBox"));
    gridLayout_2 = new QGridLayout(mNameBox);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setVerticalSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    mNameWidget = new Talvessa::TvsQEditableLabelWidget(mNameBox);
    mNameWidget->setObjectName(QStringLiteral("mNameWidget"));
    gridLayout_2->addWidget(mNameWidget, 0, 1, 1, 2);
    mDescriptionWidget = new Talvessa::TvsQEditableLabelWidget(mNameBox);
    mDescriptionWidget->setObjectName(QStringLiteral("mDescriptionWidget"));
    gridLayout_2->addWidget(mDescriptionWidget, 1, 1, 1, 2);
    horizontalLayout_2->addWidget(mNameBox);

    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer_2);

    mHelpLayout = new QVBoxLayout();
    mHelpLayout->setObjectName(QStringLiteral("mHelpLayout"));
    const QMargins helpDefaults = mHelpLayout->contentsMargins();
    mHelpLayout->setContentsMargins(0, helpDefaults.top(), helpDefaults.right(), helpDefaults.bottom());
    // The expanding spacer takes the free height above the help button and so holds it at the
    // bottom of the bar.
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    mHelpLayout->addItem(verticalSpacer);
    mHelpButton = makeButton(mTopBox, "mHelpButton", 36);
    mHelpLayout->addWidget(mHelpButton);
    horizontalLayout_2->addLayout(mHelpLayout);

    // The indices follow the order of the additions above, spacers included: 0 buttons, 1 spacer,
    // 2 name box, 3 spacer, 4 help. An item inserted between them shifts the later indices. The
    // stretches add up to 9, so the name box is given 4 parts in 9 as far as size limits allow,
    // and the help column, at 0, gets no share.
    horizontalLayout_2->setStretch(0, 1);
    horizontalLayout_2->setStretch(1, 1);
    horizontalLayout_2->setStretch(2, 4);
    horizontalLayout_2->setStretch(3, 3);
    horizontalLayout_2->setStretch(4, 0);
    verticalLayout->addWidget(mTopBox);
  }

  void setupEditionArea(QWidget* form)
  {
    widget = new QWidget(form);
    widget->setObjectName(QStringLiteral("widget"));
    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    mSplitter = new QSplitter(widget);
    mSplitter->setObjectName(QStringLiteral("mSplitter"));
    mSplitter->setOrientation(Qt::Horizontal);
    mLeftPanel = new QGroupBox(mSplitter);
    mLeftPanel->setObjectName(QStringLiteral("mLeftPanel"));
    mLeftPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    verticalLayout_2 = new QVBoxLayout(mLeftPanel);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    mSmartLearningAtomBrowser = new Talvessa::TvsQDataElementListWidget(mLeftPanel);
    mSmartLearningAtomBrowser->setObjectName(QStringLiteral("mSmartLearningAtomBrowser"));
    mSmartLearningAtomBrowser->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    verticalLayout_2->addWidget(mSmartLearningAtomBrowser);
    // The order of the two addWidget calls puts the atom browser left of the drawing. Both widgets
    // already have the splitter as parent; adding one again only moves it to the last position.
    mSplitter->addWidget(mLeftPanel);
    mGraphEditorWidget = new OvApplication::OvQGraphEditorView(mSplitter);
    mGraphEditorWidget->setObjectName(QStringLiteral("mGraphEditorWidget"));
    mGraphEditorWidget->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    mSplitter->addWidget(mGraphEditorWidget);
    horizontalLayout->addWidget(mSplitter);
    verticalLayout->addWidget(widget);
  }
};

} // namespace Ui
