#pragma once

#include "OvApplicationExport.h"
#include "ToolsPackage/OvQFormWidget.h"

#include <memory>

#include "ui_OvQFXAAWidget.h"

namespace OvGraphics {
class OvScreenPass;
}
namespace OvScene {
class OvSceneNode;
}

namespace OvApplication {

class OvEffectChainWatch;

// Switches fast approximate anti-aliasing on and off for one scene node and tunes it: one
// screen pass "FXAAPass" (priority 50), created the first time the group box is checked
// while a node is set, with the controls' current values. Keeps plain pointers to the node
// (not owned) and to its pass, which lives on the node; the pass is destroyed only when the
// node is set to null, and deleting the editor leaves it on the node as it was. A node or pass
// that ends meanwhile is forgotten and the effect reads off. A pass that an earlier editor left
// on the node is taken up, not made a second time. GUI thread.
class OV_APPLICATION_API OvQFXAAEditorWidget : public OvQFormWidget<Ui_OvQFXAAWidget>
{
  Q_OBJECT

public:
  explicit OvQFXAAEditorWidget(QWidget* parent = nullptr);
  OvQFXAAEditorWidget(OvScene::OvSceneNode* node, QWidget* parent);
  ~OvQFXAAEditorWidget() override;

  // The pass leaves the current node for `node`; null destroys it and unchecks the group box.
  // Never creates a pass.
  void setSceneNode(OvScene::OvSceneNode* node);
  OvScene::OvSceneNode* getSceneNode() const { return mSceneNode; }

private slots:
  void onFXAAGroupBoxToggled(bool pState);
  void onReduceMulChanged(double pValue);
  void onSpanMaxChanged(double pValue);
  void onSubPixShiftChanged(double pValue);

private:
  void initialize();
  // Takes up the chain that an editor before this one left on the node, and shows it as it
  // is: on or off, with the values its shaders hold. Nothing while the editor has a chain.
  // True when a chain was taken up.
  bool takeUpChain();

  OvScene::OvSceneNode* mSceneNode = nullptr;
  OvGraphics::OvScreenPass* mFXAAPass = nullptr;
  // Forgets the node and the chain once they end, so that they are never touched after.
  std::unique_ptr<OvEffectChainWatch> mChainWatch;
};

} // namespace OvApplication
