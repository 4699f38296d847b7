#pragma once

#include "OvApplicationExport.h"
#include "ToolsPackage/OvQFormWidget.h"

#include <memory>

#include "ui_OvQGlowEditorWidget.h"

namespace OvGraphics {
class OvScreenPass;
}
namespace OvScene {
class OvSceneNode;
}

namespace OvApplication {

class OvEffectChainWatch;

// Glow on the image of one scene node: "GlowThresholdPass" extracts the parts whose
// intensity lies in the threshold range, "GlowBlurXPass" and "GlowBlurYPass" blur them at
// full, half or quarter size, and "GlowFinalPass" adds them back with the addition factor.
// The chain is created the first time the effect is switched on while a node is set, with
// the controls' values; it lives on the node and is destroyed only when the node is set to
// null. The node is not owned. A node or pass that ends meanwhile is forgotten and the
// effect reads off. A chain that an earlier editor left on the node is taken up, shown as it
// is, not made a second time. GUI thread.
class OV_APPLICATION_API OvQGlowEditorWidget : public OvQFormWidget<Ui_OvQGlowEditorWidget>
{
  Q_OBJECT

public:
  explicit OvQGlowEditorWidget(QWidget* parent = nullptr);
  OvQGlowEditorWidget(OvScene::OvSceneNode* node, QWidget* parent);
  ~OvQGlowEditorWidget() override;

  // The passes leave the current node for `node`; null destroys them and unchecks the group
  // box. Never creates a pass.
  void setSceneNode(OvScene::OvSceneNode* node);
  OvScene::OvSceneNode* getSceneNode() const { return mSceneNode; }

  // The four passes together, when they exist; these act on the passes only and hide
  // QWidget's functions of the same names.
  void setEnabled(bool enable);
  bool isEnabled() const;

private slots:
  void onGlowToggled(bool pState);
  void onMinIntensityChanged(double pValue);
  void onMaxIntensityChanged(double pValue);
  void onSeparateComponentsToggled(bool pState);
  void onBlur1Toggled(bool pState);
  void onBlur2Toggled(bool pState);
  void onBlur3Toggled(bool pState);
  void onBlur4Toggled(bool pState);
  void onCompositingFactorChanged(double pValue);

private:
  void initialize();
  // Takes up the chain that an editor before this one left on the node, and shows it as it
  // is: on or off, with the values its shaders hold. Nothing while the editor has a chain.
  // True when a chain was taken up.
  bool takeUpChain();
  void addScreenPass();
  void setMinIntensity(double value);
  void setMaxIntensity(double value);
  void setSeparateComponentsEnabled(bool enabled);
  // The threshold pass at size (n, n), FRAME_RATIO 2^n and CONVOLUTION c on both blur passes.
  void setSeparateGaussianBlur(int n, unsigned int c);
  void setCompositingFactor(double value);

  OvScene::OvSceneNode* mSceneNode = nullptr;
  // Threshold (the marker), blur X, blur Y, compositing.
  OvGraphics::OvScreenPass* mPasses[4] = {nullptr, nullptr, nullptr, nullptr};
  // Forgets the node and the chain once they end, so that they are never touched after.
  std::unique_ptr<OvEffectChainWatch> mChainWatch;
};

} // namespace OvApplication
