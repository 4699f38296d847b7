/*
 * Builds the generated form onto the widget; the destructor frees only the form's pointer holder,
 * since Qt's parent ownership deletes the child widgets.
 */
#include "LearningGraphEditor/TvsQSmartLearningAtomNodeEditionWidget.h"

#include "ui_TvsQSmartLearningAtomNodeEditionWidget.h"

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
