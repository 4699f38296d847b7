#pragma once

#include "OvApplicationExport.h"
#include "ToolsPackage/OvQFormWidget.h"

#include <memory>

#include "ui_OvQFakeHDREditorWidget.h"

namespace OvGraphics {
class OvScreenPass;
}
namespace OvScene {
class OvSceneNode;
}

namespace OvApplication {

class OvEffectChainWatch;

// Tone mapping of one scene node: either the fixed pass "FakeHDRPass" (gamma, exposure,
// power) or the dynamic chain "LumPass", "LumAndTimePass", "LumStorePass",
// "DynamicToneMappingPass" that measures the scene's average luminance, smooths it over time
// and derives the exposure from it. All five passes are created together, with the
// controls' current values, the first time the effect is switched on while a node is set;
// the fixed pass and the dynamic chain are never enabled together. Plain pointers to the node
// (not owned) and the passes, which live on the node; they are destroyed only when the node
// is set to null. A node or pass that ends meanwhile is forgotten and the effect reads off.
// A chain that an earlier editor left on the node is taken up, shown as it is, not made a
// second time. GUI thread.
class OV_APPLICATION_API OvQFakeHDREditorWidget : public OvQFormWidget<Ui_OvQFakeHDREditorWidget>
{
  Q_OBJECT

public:
  explicit OvQFakeHDREditorWidget(QWidget* parent = nullptr);
  OvQFakeHDREditorWidget(OvScene::OvSceneNode* node, QWidget* parent);
  ~OvQFakeHDREditorWidget() override;

  // The passes leave the current node for `node`; null destroys them and unchecks the group
  // box. Never creates a pass.
  void setSceneNode(OvScene::OvSceneNode* node);
  OvScene::OvSceneNode* getSceneNode() const { return mSceneNode; }

  // Creates the missing passes when a node is set, then setEnabled(enable).
  void addScreenPass(bool enable);
  // The effect as a whole, in the mode the "Dynamic Tone Mapping" box chooses; these act on
  // the passes only and hide QWidget's functions of the same names.
  void setEnabled(bool enable);
  bool isEnabled() const;
  // The fixed pass without `dynamic`, the dynamic chain with it, whatever the group box.
  void setDynamicEnabled(bool dynamic);

  void setExposure(double exposure);
  void setGamma(double gamma);
  void setPower(double power);
  void setSpeed(double speed);

private slots:
  void onGroupBoxToggled(bool pState);
  void onGammaChanged(double pValue);
  void onExposureChanged(double pValue);
  void onPowerChanged(double pValue);
  void onStabilizationSpeedChanged(double pValue);
  void onDynamicToggled(bool pState);

private:
  void initialize();
  // Takes up the chain that an editor before this one left on the node, and shows it as it
  // is: on or off, with the values its shaders hold. Nothing while the editor has a chain.
  // True when a chain was taken up.
  bool takeUpChain();
  bool hasDynamicChain() const;

  OvScene::OvSceneNode* mSceneNode = nullptr;
  // The fixed pass first (the marker), then the dynamic chain in table order.
  OvGraphics::OvScreenPass* mPasses[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  // Forgets the node and the chain once they end, so that they are never touched after.
  std::unique_ptr<OvEffectChainWatch> mChainWatch;
};

} // namespace OvApplication
