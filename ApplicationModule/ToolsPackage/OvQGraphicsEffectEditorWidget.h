#pragma once

#include "OvApplicationExport.h"

#include "ui_OvQGraphicsEffectEditorWidget.h"

#include <QWidget>

namespace OvScene {
class OvCameraNode;
class OvSceneNode;
} // namespace OvScene

namespace OvApplication {

// The effect editors of one scene node in one scrollable tool box, a page per effect ("FXAA",
// "Soft Particles" (for the camera), "Tone Mapping", "Symptoms", "Glow"), opened on "Glow". Every switch and value acts through
// the page's editor; the editors are children of the panel and die with it, leaving the
// passes they made on the node. The node and the camera are fixed for the panel's life, not
// owned, and may be null. Constructing the panel creates no pass. GUI thread.
class OV_APPLICATION_API OvQGraphicsEffectEditorWidget : public QWidget, private Ui_OvQGraphicsEffectEditorWidget
{
  Q_OBJECT

public:
  OvQGraphicsEffectEditorWidget(OvScene::OvSceneNode* node, OvScene::OvCameraNode* camera, QWidget* parent = nullptr);
  ~OvQGraphicsEffectEditorWidget() override;

  // The editor of the "Soft Particles" page; owned by the panel.
  OvQParticleEditorWidget* getParticleEditorWidget() const { return mParticleWidget; }

protected:
  // A language change shows the form's texts in the new language.
  void changeEvent(QEvent* event) override;
};

} // namespace OvApplication
