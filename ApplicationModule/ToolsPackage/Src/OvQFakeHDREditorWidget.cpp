/*
 * Maps the tones of a scene node's image in one of two ways: a single pass with a fixed exposure,
 * or a chain of four passes that measures the luminance and adapts to it over time. The check box
 * chooses the way and the group box switches the chosen one on or off. The five passes share one
 * array and are created, moved and taken up together, with the fixed pass as marker. Gamma and
 * power go to the last pass of both ways, exposure only to the fixed one, and the stabilization
 * speed only to the pass that follows the luminance over time.
 */
#include "ToolsPackage/OvQFakeHDREditorWidget.h"

#include "OvEffectPasses.h"

#include <QSignalBlocker>

#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvScreenPass.h"

namespace OvApplication {

namespace {

// Indexes both the table and mPasses, so the orders must agree. The fixed pass must stay first, as
// moveEffectChain() takes entry 0 for the marker, and the four dynamic passes must stay together
// at the end, as the loops run from eToneMappingLum to the end.
enum : std::size_t
{
  eToneMappingFakeHDR,
  eToneMappingLum,
  eToneMappingLumAndTime,
  eToneMappingLumStore,
  eToneMappingDynamicToneMapping,
  eToneMappingNbPasses
};

// The three luminance passes have low priorities and small images of 32 x 32 and 1 x 1, and leave
// "PreviousPass" alone, so the last dynamic pass can still read the scene's image. The two passes
// with priority 20 are alternatives, one for each way.
const OvEffectPassRecord cToneMappingPasses[eToneMappingNbPasses] = {
    {"FakeHDRPass", 20.0f, 0, 0, "RGBA8", true, false, 0, true, "OvEffects_vp.glsl", "OvFakeHDR_fp.glsl"},
    {"LumPass", 1.0f, 32, 32, "RGBA8", false, true, 1, false, "OvEffects_vp.glsl", "OvLuminance_fp.glsl"},
    {"LumAndTimePass", 2.0f, 1, 1, "RGBA32F", false, true, 0, false, "OvEffects_vp.glsl",
     "OvLuminanceWithTime_fp.glsl"},
    {"LumStorePass", 3.0f, 1, 1, "RGBA32F", false, true, 0, false, "OvEffects_vp.glsl", "OvLuminanceStorage_fp.glsl"},
    {"DynamicToneMappingPass", 20.0f, 0, 0, "RGBA32F", false, true, 0, true, "OvEffects_vp.glsl",
     "OvDynamicToneMapping_fp.glsl"}};

} // namespace

OvQFakeHDREditorWidget::OvQFakeHDREditorWidget(QWidget* parent)
  : OvQFakeHDREditorWidget(nullptr, parent)
{
}

OvQFakeHDREditorWidget::OvQFakeHDREditorWidget(OvScene::OvSceneNode* node, QWidget* parent)
  : OvQFormWidget(parent)
  , mSceneNode(node)
{
  // Defaults first, then the watch, then the chain: takeUpChain() overwrites the defaults and
  // needs the watch.
  initialize();
  // A chain that ends under the editor leaves the effect off; nothing is created for it.
  mChainWatch.reset(new OvEffectChainWatch(mSceneNode, mPasses, eToneMappingNbPasses, [this] {
    const QSignalBlocker quiet(mFakeHDRGroupBox);
    mFakeHDRGroupBox->setChecked(false);
  }));
  takeUpChain();
}

OvQFakeHDREditorWidget::~OvQFakeHDREditorWidget() = default;

void OvQFakeHDREditorWidget::initialize()
{
  mFakeHDRGroupBox->setChecked(false);
  mGammaSpinBox->setValue(1.2);
  mExposureSpinBox->setValue(-0.4);
  mPowerSpinBox->setValue(2.2);
  mStabilizationSpeedSpinBox->setValue(0.25);
  connect(mFakeHDRGroupBox, &QGroupBox::toggled, this, &OvQFakeHDREditorWidget::onGroupBoxToggled);
  connect(mGammaSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQFakeHDREditorWidget::onGammaChanged);
  connect(mExposureSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQFakeHDREditorWidget::onExposureChanged);
  connect(mPowerSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQFakeHDREditorWidget::onPowerChanged);
  connect(mStabilizationSpeedSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQFakeHDREditorWidget::onStabilizationSpeedChanged);
  connect(mDtmCheckBox, &QAbstractButton::toggled, this, &OvQFakeHDREditorWidget::onDynamicToggled);
}

// Must hold before the loops that call the dynamic passes directly, without a null test of their
// own.
bool OvQFakeHDREditorWidget::hasDynamicChain() const
{
  return mPasses[eToneMappingLum] != nullptr && mPasses[eToneMappingLumAndTime] != nullptr &&
         mPasses[eToneMappingLumStore] != nullptr && mPasses[eToneMappingDynamicToneMapping] != nullptr;
}

void OvQFakeHDREditorWidget::setSceneNode(OvScene::OvSceneNode* node)
{
  // The node is already null when this signal arrives, so addScreenPass(false) finds nothing to
  // create on.
  if (moveEffectChain(mSceneNode, node, mPasses, eToneMappingNbPasses))
    mFakeHDRGroupBox->setChecked(false);
  takeUpChain();
  mChainWatch->follow();
}

bool OvQFakeHDREditorWidget::takeUpChain()
{
  // One pass is enough to refuse: the editor's own passes must not be replaced by others of the
  // same names.
  for (OvGraphics::OvScreenPass* pass : mPasses)
    if (pass != nullptr)
      return false;
  if (!findEffectChain(mSceneNode, cToneMappingPasses, mPasses, eToneMappingNbPasses))
    return false;
  mChainWatch->follow();
  showEffectValue(mGammaSpinBox, mPasses[eToneMappingFakeHDR], "uGamma");
  showEffectValue(mExposureSpinBox, mPasses[eToneMappingFakeHDR], "uExposure");
  showEffectValue(mPowerSpinBox, mPasses[eToneMappingFakeHDR], "uLDRPower");
  showEffectValue(mStabilizationSpeedSpinBox, mPasses[eToneMappingLumAndTime], "uStabilizationSpeed");
  // If both ways are on, the fixed one wins. If both are off, the check box shows the fixed way
  // and the group box ends unchecked.
  const bool fixed = mPasses[eToneMappingFakeHDR]->isEnabled();
  const bool dynamic = !fixed && mPasses[eToneMappingDynamicToneMapping]->isEnabled();
  // Blocked because onDynamicToggled() would switch a way on: with both ways off, unchecking the
  // box would enable the fixed pass.
  const QSignalBlocker quiet(mDtmCheckBox);
  const QSignalBlocker quietBox(mFakeHDRGroupBox);
  mDtmCheckBox->setChecked(dynamic);
  // Set while the group box is checked, so that unchecking it disables them as a user's click
  // does.
  mFakeHDRGroupBox->setChecked(true);
  // Done by hand, since the blocked signal does not reach onDynamicToggled().
  mExposureSpinBox->setEnabled(!dynamic);
  mStabilizationSpeedSpinBox->setEnabled(dynamic);
  mFakeHDRGroupBox->setChecked(fixed || dynamic);
  return true;
}

// Creates what is lacking for either value of `enable`, provided there is a node, and then lets
// setEnabled() decide what runs.
void OvQFakeHDREditorWidget::addScreenPass(bool enable)
{
  if (enable && takeUpChain()) {
    // Switched on as the caller asks.
    const QSignalBlocker quiet(mFakeHDRGroupBox);
    mFakeHDRGroupBox->setChecked(true);
  }
  bool created = false;
  if (mSceneNode != nullptr && mPasses[eToneMappingFakeHDR] == nullptr) {
    mPasses[eToneMappingFakeHDR] = createEffectPass(cToneMappingPasses[eToneMappingFakeHDR]);
    addEffectChain(mSceneNode, &mPasses[eToneMappingFakeHDR], 1);
    mChainWatch->follow();
    created = true;
  }
  if (mSceneNode != nullptr && mPasses[eToneMappingLum] == nullptr && mPasses[eToneMappingLumAndTime] == nullptr &&
      mPasses[eToneMappingLumStore] == nullptr && mPasses[eToneMappingDynamicToneMapping] == nullptr) {
    for (std::size_t i = eToneMappingLum; i < eToneMappingNbPasses; ++i) {
      mPasses[i] = createEffectPass(cToneMappingPasses[i]);
      // Set once at creation; no control changes it.
      if (i == eToneMappingLumAndTime)
        setEffectDefine(mPasses[i], "BIAS_LUMINANCE_TEXTURE", 5.0f);
    }
    // Adds the four passes from entry 1 on (5 - 1 = 4); the fixed pass joined the node above.
    addEffectChain(mSceneNode, &mPasses[eToneMappingLum], eToneMappingNbPasses - eToneMappingLum);
    mChainWatch->follow();
    created = true;
  }
  // Waits until both parts exist, because gamma and power go to a pass of each.
  if (created) {
    // New passes show what the controls show, also values set while they did not exist.
    setGamma(mGammaSpinBox->value());
    setExposure(mExposureSpinBox->value());
    setPower(mPowerSpinBox->value());
    setSpeed(mStabilizationSpeedSpinBox->value());
  }
  // New passes start enabled, so this also turns off the way that is not chosen.
  setEnabled(enable);
}

// With the check box on, setEnabled(true) turns the fixed pass off and the four others on;
// setEnabled(false) turns all five off.
void OvQFakeHDREditorWidget::setEnabled(bool enable)
{
  const bool dynamic = mDtmCheckBox->isChecked();
  setEffectPassEnabled(mPasses[eToneMappingFakeHDR], enable && !dynamic);
  if (hasDynamicChain())
    for (std::size_t i = eToneMappingLum; i < eToneMappingNbPasses; ++i)
      mPasses[i]->setEnabled(enable && dynamic);
}

bool OvQFakeHDREditorWidget::isEnabled() const
{
  const bool dynamic = mDtmCheckBox->isChecked();
  if (mPasses[eToneMappingFakeHDR] != nullptr && !dynamic)
    return mPasses[eToneMappingFakeHDR]->isEnabled();
  // The dynamic way counts as on only if its four passes are all enabled; one that is off makes
  // the answer false.
  if (hasDynamicChain() && dynamic) {
    for (std::size_t i = eToneMappingLum; i < eToneMappingNbPasses; ++i)
      if (!mPasses[i]->isEnabled())
        return false;
    return true;
  }
  return false;
}

// Swaps the two ways, turning one on as the other goes off. Unlike setEnabled(), it cannot leave
// both off when both exist.
void OvQFakeHDREditorWidget::setDynamicEnabled(bool dynamic)
{
  setEffectPassEnabled(mPasses[eToneMappingFakeHDR], !dynamic);
  if (hasDynamicChain())
    for (std::size_t i = eToneMappingLum; i < eToneMappingNbPasses; ++i)
      mPasses[i]->setEnabled(dynamic);
}

void OvQFakeHDREditorWidget::setExposure(double exposure)
{
  if (mPasses[eToneMappingFakeHDR] != nullptr)
    setEffectUniform(mPasses[eToneMappingFakeHDR], "uExposure", float(exposure));
}

// The fixed pass stands for the whole chain in this test; both ways get the same value, so
// switching between them keeps the look of the controls.
void OvQFakeHDREditorWidget::setGamma(double gamma)
{
  if (mPasses[eToneMappingFakeHDR] == nullptr)
    return;
  setEffectUniform(mPasses[eToneMappingFakeHDR], "uGamma", float(gamma));
  setEffectUniform(mPasses[eToneMappingDynamicToneMapping], "uGamma", float(gamma));
}

void OvQFakeHDREditorWidget::setPower(double power)
{
  if (mPasses[eToneMappingFakeHDR] == nullptr)
    return;
  setEffectUniform(mPasses[eToneMappingFakeHDR], "uLDRPower", float(power));
  setEffectUniform(mPasses[eToneMappingDynamicToneMapping], "uLDRPower", float(power));
}

void OvQFakeHDREditorWidget::setSpeed(double speed)
{
  // The test is on the marker although the value goes to another pass.
  if (mPasses[eToneMappingFakeHDR] != nullptr)
    setEffectUniform(mPasses[eToneMappingLumAndTime], "uStabilizationSpeed", float(speed));
}

void OvQFakeHDREditorWidget::onGroupBoxToggled(bool pState)
{
  addScreenPass(pState);
}

void OvQFakeHDREditorWidget::onGammaChanged(double pValue)
{
  setGamma(pValue);
}

void OvQFakeHDREditorWidget::onExposureChanged(double pValue)
{
  setExposure(pValue);
}

void OvQFakeHDREditorWidget::onPowerChanged(double pValue)
{
  setPower(pValue);
}

void OvQFakeHDREditorWidget::onStabilizationSpeedChanged(double pValue)
{
  setSpeed(pValue);
}

void OvQFakeHDREditorWidget::onDynamicToggled(bool pState)
{
  setDynamicEnabled(pState);
  // Each of these two values is read by one way only, so the control of the idle way is greyed
  // out.
  mExposureSpinBox->setEnabled(!pState);
  mStabilizationSpeedSpinBox->setEnabled(pState);
}

} // namespace OvApplication
