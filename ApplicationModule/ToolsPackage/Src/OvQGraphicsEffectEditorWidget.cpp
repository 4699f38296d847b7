/*
 * Hosts the effect panels in one tool box and hands the scene node to four of them and the camera
 * to the particle panel.
 */
#include "ToolsPackage/OvQGraphicsEffectEditorWidget.h"

#include <QLayout>

#include <QEvent>

namespace OvApplication {

OvQGraphicsEffectEditorWidget::OvQGraphicsEffectEditorWidget(OvScene::OvSceneNode* node, OvScene::OvCameraNode* camera,
                                                             QWidget* parent)
  : QWidget(parent)
{
  setupUi(this);
  // The pointers are passed on as received, without a null test, and this widget keeps neither of
  // them itself.
  mFXAAWidget->setSceneNode(node);
  mParticleWidget->setCameraNode(camera);
  mFakeHDRWidget->setSceneNode(node);
  mSymptomWidget->setSceneNode(node);
  mGlowWidget->setSceneNode(node);
  toolBox->setCurrentWidget(mPage5);
  toolBox->layout()->setSpacing(1);
}

OvQGraphicsEffectEditorWidget::~OvQGraphicsEffectEditorWidget() = default;

void OvQGraphicsEffectEditorWidget::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange)
    retranslateUi(this);
  QWidget::changeEvent(event);
}

} // namespace OvApplication
