#include "ToolsPackage/OvQGraphicsEffectEditorWidget.h"

#include <QLayout>

#include <QEvent>

namespace OvApplication {

OvQGraphicsEffectEditorWidget::OvQGraphicsEffectEditorWidget(OvScene::OvSceneNode* node, OvScene::OvCameraNode* camera,
                                                             QWidget* parent)
  : QWidget(parent)
{
  setupUi(this);
  // The camera is the soft-particle page's; it joins here, between the FXAA and the
  // tone-mapping editors, once that page exists.
  (void)camera;
  mFXAAWidget->setSceneNode(node);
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
