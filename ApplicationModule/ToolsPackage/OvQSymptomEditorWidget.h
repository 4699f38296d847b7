#pragma once

#include "OvApplicationExport.h"
#include "ToolsPackage/OvQFormWidget.h"

#include <memory>

#include "ui_OvQSymptomEditorWidget.h"

namespace OvGraphics {
class OvScreenPass;
}
namespace OvScene {
class OvSceneNode;
}

namespace OvApplication {

class OvEffectChainWatch;

// Degrades the image of one scene node: "AttenuationPass" mixes each pixel toward its grey
// (colour attenuation) and toward a target luminance, a constant or the scene's average that
// "OvAttenuateLuminancePass" measures (contrast attenuation); "GaussianBlurXPass" and
// "GaussianBlurYPass" optionally blur the result at full, half or quarter size. The chain is
// created the first time the effect is switched on while a node is set, with the controls'
// state; it lives on the node and is destroyed only when the node is set to null. The node
// is not owned. A node or pass that ends meanwhile is forgotten and the effect reads off.
// A chain that an earlier editor left on the node is taken up, shown as it is, not made a
// second time. GUI thread.
class OV_APPLICATION_API OvQSymptomEditorWidget : public OvQFormWidget<Ui_OvQSymptomEditorWidget>
{
  Q_OBJECT

public:
  explicit OvQSymptomEditorWidget(QWidget* parent = nullptr);
  OvQSymptomEditorWidget(OvScene::OvSceneNode* node, QWidget* parent);
  ~OvQSymptomEditorWidget() override;

  // The passes leave the current node for `node`; null destroys them and unchecks the group
  // box. Never creates a pass.
  void setSceneNode(OvScene::OvSceneNode* node);
  OvScene::OvSceneNode* getSceneNode() const { return mSceneNode; }

  // The attenuation pass, the blur passes while the blur group is checked and the luminance
  // pass while "Computed From Scene" is chosen; these act on the passes only and hide
  // QWidget's functions of the same names.
  void setEnabled(bool enable);
  bool isEnabled() const;

private slots:
  void onSymptomToggled(bool pState);
  void onColorAttenuationToggled(bool pState);
  void onColorAttenuationChanged(double pValue);
  void onContrastAttenuationToggled(bool pState);
  void onContrastAttenuationChanged(double pValue);
  void onStaticLuminanceChanged(double pValue);
  void onStaticLuminanceToggled(bool pState);
  void onDynamicLuminanceToggled(bool pState);
  void onBlurToggled(bool pState);
  void onBlur1Toggled(bool pState);
  void onBlur2Toggled(bool pState);
  void onBlur3Toggled(bool pState);

private:
  void initialize();
  // Takes up the chain that an editor before this one left on the node, and shows it as it
  // is: on or off, with the values its shaders hold. Nothing while the editor has a chain.
  // True when a chain was taken up.
  bool takeUpChain();
  void addScreenPass();
  void disableSeparateGaussianBlur();
  // Both blur passes on, the attenuation pass at size (n, n), FRAME_RATIO 2^n and
  // CONVOLUTION c on both blur passes.
  void enableSeparateGaussianBlur(int n, unsigned int c);
  void setColorAttenuationEnabled(bool enabled);
  void setContrastAttenuationEnabled(bool enabled);
  void setDynamicLuminanceEnabled(bool enabled);
  void setColorContrastStatic(double colour, double contrast, double luminance);
  void setColorAttenuation(double value);
  void setContrastAttenuation(double value);
  void setStaticLuminance(double value);
  void sendControlVector();

  OvScene::OvSceneNode* mSceneNode = nullptr;
  // Attenuation (the marker), blur X, blur Y, luminance.
  OvGraphics::OvScreenPass* mPasses[4] = {nullptr, nullptr, nullptr, nullptr};
  // Forgets the node and the chain once they end, so that they are never touched after.
  std::unique_ptr<OvEffectChainWatch> mChainWatch;
};

} // namespace OvApplication
