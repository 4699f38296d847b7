/*
 * Puts a single FXAA pass on a scene node and feeds its three shader values from spin boxes. The
 * pass is handled as a chain of one, with the address of its pointer serving as the array.
 * Switching the group box on takes up a pass already on the node or else creates one; switching it
 * off only disables it. Values run from box to slot to uniform, and the other way only when a pass
 * is taken up, with signals blocked.
 */
#include "ToolsPackage/OvQFXAAEditorWidget.h"

#include "OvEffectPasses.h"

#include <QSignalBlocker>

#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvScreenPass.h"

namespace OvApplication {

namespace {

// Priority 50 lies above the priorities of the tone mapping (1 to 20) and glow (30.1 to 30.4)
// chains.
const OvEffectPassRecord cFXAAPass = {"FXAAPass",       50.0f,           0, 0, "RGBA8", true, false, 0, true,
                                      "OvFXAA_vp.glsl", "OvFXAA_fp.glsl"};

} // namespace

OvQFXAAEditorWidget::OvQFXAAEditorWidget(QWidget* parent)
  : OvQFXAAEditorWidget(nullptr, parent)
{
}

OvQFXAAEditorWidget::OvQFXAAEditorWidget(OvScene::OvSceneNode* node, QWidget* parent)
  : OvQFormWidget(parent)
  , mSceneNode(node)
{
  // The defaults come first, so that a chain taken up below can replace them with its own values.
  // The watch must exist before takeUpChain(), which calls follow() on it.
  initialize();
  // A chain that ends under the editor leaves the effect off; nothing is created for it.
  mChainWatch.reset(new OvEffectChainWatch(mSceneNode, &mFXAAPass, 1, [this] {
    const QSignalBlocker quiet(mFXAAGroupBox);
    mFXAAGroupBox->setChecked(false);
  }));
  takeUpChain();
}

OvQFXAAEditorWidget::~OvQFXAAEditorWidget() = default;

void OvQFXAAEditorWidget::initialize()
{
  // Set before the connections are made, so the defaults do not run the slots.
  mSpanMaxSpinBox->setValue(8.0);
  mReduceMulSpinBox->setValue(0.0);
  mSubPixShiftSpinBox->setValue(0.0);
  connect(mFXAAGroupBox, &QGroupBox::toggled, this, &OvQFXAAEditorWidget::onFXAAGroupBoxToggled);
  connect(mSpanMaxSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQFXAAEditorWidget::onSpanMaxChanged);
  connect(mReduceMulSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQFXAAEditorWidget::onReduceMulChanged);
  connect(mSubPixShiftSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQFXAAEditorWidget::onSubPixShiftChanged);
}

void OvQFXAAEditorWidget::setSceneNode(OvScene::OvSceneNode* node)
{
  // True only when a null node destroyed the pass. The toggled signal then reaches a slot that
  // finds no pass and does nothing.
  if (moveEffectChain(mSceneNode, node, &mFXAAPass, 1))
    mFXAAGroupBox->setChecked(false);
  takeUpChain();
  // Needed even when no pass was taken up, because the node itself is new.
  mChainWatch->follow();
}

bool OvQFXAAEditorWidget::takeUpChain()
{
  if (mFXAAPass != nullptr || !findEffectChain(mSceneNode, &cFXAAPass, &mFXAAPass, 1))
    return false;
  mChainWatch->follow();
  showEffectValue(mSpanMaxSpinBox, mFXAAPass, "FXAA_SPAN_MAX");
  showEffectValue(mReduceMulSpinBox, mFXAAPass, "FXAA_REDUCE_MUL");
  showEffectValue(mSubPixShiftSpinBox, mFXAAPass, "FXAA_SUBPIX_SHIFT");
  // The box only reports the state of the pass here; a signal would run the toggle slot, which can
  // call this method again.
  const QSignalBlocker quiet(mFXAAGroupBox);
  mFXAAGroupBox->setChecked(mFXAAPass->isEnabled());
  return true;
}

void OvQFXAAEditorWidget::onFXAAGroupBoxToggled(bool pState)
{
  // takeUpChain() shows the state of the pass, which may be off. A disabled pass would thus
  // uncheck the box just clicked, so it is checked again, and the last line of this method enables
  // the pass.
  if (pState && takeUpChain()) {
    // Switched on as the user asks.
    const QSignalBlocker quiet(mFXAAGroupBox);
    mFXAAGroupBox->setChecked(true);
  }
  // Without a node nothing is created, and setSceneNode() does not make up for it; the pass comes
  // with a later switch-on.
  if (mSceneNode != nullptr && mFXAAPass == nullptr && pState) {
    mFXAAPass = createEffectPass(cFXAAPass);
    addEffectChain(mSceneNode, &mFXAAPass, 1);
    mChainWatch->follow();
    // The new pass shows what the controls show, also values set while it did not exist.
    onSpanMaxChanged(mSpanMaxSpinBox->value());
    onReduceMulChanged(mReduceMulSpinBox->value());
    onSubPixShiftChanged(mSubPixShiftSpinBox->value());
  }
  setEffectPassEnabled(mFXAAPass, pState);
}

void OvQFXAAEditorWidget::onReduceMulChanged(double pValue)
{
  setEffectUniform(mFXAAPass, "FXAA_REDUCE_MUL", float(pValue));
}

void OvQFXAAEditorWidget::onSpanMaxChanged(double pValue)
{
  setEffectUniform(mFXAAPass, "FXAA_SPAN_MAX", float(pValue));
}

void OvQFXAAEditorWidget::onSubPixShiftChanged(double pValue)
{
  setEffectUniform(mFXAAPass, "FXAA_SUBPIX_SHIFT", float(pValue));
}

} // namespace OvApplication
