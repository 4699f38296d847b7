#include "LearningGraphEditor/TvsQSmartLearningAtomNodeEditionWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>

namespace Ui {

class TvsQSmartLearningAtomNodeEditionWidget
{
public:
  void setupUi(QWidget* form)
  {
    if (form->objectName().isEmpty())
      form->setObjectName(QStringLiteral("TvsQSmartLearningAtomNodeEditionWidget"));
    form->resize(291, 74);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(form->sizePolicy().hasHeightForWidth());
    form->setSizePolicy(policy);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    mNameLabel = new QLabel(form);
    mNameLabel->setObjectName(QStringLiteral("mNameLabel"));
    gridLayout->addWidget(mNameLabel, 0, 0);
    mNameLineEdit = new QLineEdit(form);
    mNameLineEdit->setObjectName(QStringLiteral("mNameLineEdit"));
    gridLayout->addWidget(mNameLineEdit, 0, 1);
    mOpenEditorButton = new QPushButton(form);
    mOpenEditorButton->setObjectName(QStringLiteral("mOpenEditorButton"));
    gridLayout->addWidget(mOpenEditorButton, 1, 0, 1, 2);
    verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer, 2, 1);
    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
  }

  void retranslateUi(QWidget* form)
  {
    form->setWindowTitle(QString());
    mNameLabel->setText(QCoreApplication::translate("TvsQSmartLearningAtomNodeEditionWidget", "Name: "));
    mOpenEditorButton->setText(
        QCoreApplication::translate("TvsQSmartLearningAtomNodeEditionWidget", "Open in SLA Editor"));
  }

  QGridLayout* gridLayout = nullptr;
  QLabel* mNameLabel = nullptr;
  QLineEdit* mNameLineEdit = nullptr;
  QPushButton* mOpenEditorButton = nullptr;
  QSpacerItem* verticalSpacer = nullptr;
};

} // namespace Ui

using namespace Talvessa;

TvsQSmartLearningAtomNodeEditionWidget::TvsQSmartLearningAtomNodeEditionWidget(QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQSmartLearningAtomNodeEditionWidget)
{
  mUi->setupUi(this);
}

TvsQSmartLearningAtomNodeEditionWidget::~TvsQSmartLearningAtomNodeEditionWidget()
{
  delete mUi;
}
