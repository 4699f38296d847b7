/*
 * Adds a glow to a scene node's image with four passes: one keeps the bright parts, two blur them
 * in X and then in Y, and the last joins the result with the image. The controls reach the shaders
 * as defines, not uniforms. The threshold pass marks the chain: whether it exists and is enabled
 * answers for all four. Passes are created on the first switch-on with a node, and then receive
 * the state of all controls; later changes go straight to the pass concerned.
 */
#include "ToolsPackage/OvQGlowEditorWidget.h"

#include "OvEffectPasses.h"

#include <QRadioButton>
#include <QSignalBlocker>

#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvScreenPass.h"

#include <cmath>

namespace OvApplication {

namespace {

// Shared by the table and mPasses, so the two orders must agree; the threshold pass is first
// because entry 0 is the marker in moveEffectChain().
enum : std::size_t
{
  eGlowThreshold,
  eGlowBlurX,
  eGlowBlurY,
  eGlowFinal,
  eGlowNbPasses
};

// The priorities rise in the order in which the passes use each other's images. The first three
// leave "PreviousPass" alone, so the final pass can still read the image without glow.
const OvEffectPassRecord cGlowPasses[eGlowNbPasses] = {
    {"GlowThresholdPass", 30.1f, 0, 0, "RGBA8", false, true, 0, false, "OvEffects_vp.glsl",
     "OvGlow_thresholder_fp.glsl"},
    {"GlowBlurXPass", 30.2f, 0, 0, "RGBA8", false, true, 0, false, "OvEffects_vp.glsl",
     "OvGlow_SeparateGaussianBlurX_fp.glsl"},
    {"GlowBlurYPass", 30.3f, 0, 0, "RGBA8", false, true, 0, false, "OvEffects_vp.glsl",
     "OvGlow_SeparateGaussianBlurY_fp.glsl"},
    {"GlowFinalPass", 30.4f, 0, 0, "RGBA32F", false, true, 1, true, "OvEffects_vp.glsl", "OvGlow_compositing_fp.glsl"}};

// The blur options in button order: threshold size n, convolution c.
const struct
{
  // An exponent of two: 0 is full size, -1 half and -2 a quarter in each direction.
  int n;
  // Options 1 and 2 share this value while 2 and 3 share the size, so it takes both numbers to
  // tell the options apart.
  unsigned c;
} cGlowBlurs[4] = {{0, 10}, {-1, 10}, {-1, 20}, {-2, 20}};

} // namespace

OvQGlowEditorWidget::OvQGlowEditorWidget(QWidget* parent)
  : OvQGlowEditorWidget(nullptr, parent)
{
}

OvQGlowEditorWidget::OvQGlowEditorWidget(OvScene::OvSceneNode* node, QWidget* parent)
  : OvQFormWidget(parent)
  , mSceneNode(node)
{
  // Comes before the rest because a chain taken up below replaces these defaults, and
  // takeUpChain() needs the watch made in between.
  initialize();
  // A chain that ends under the editor leaves the effect off; nothing is created for it.
  mChainWatch.reset(new OvEffectChainWatch(mSceneNode, mPasses, eGlowNbPasses, [this] {
    const QSignalBlocker quiet(mGlowGroupBox);
    mGlowGroupBox->setChecked(false);
  }));
  takeUpChain();
}

OvQGlowEditorWidget::~OvQGlowEditorWidget() = default;

void OvQGlowEditorWidget::initialize()
{
  // The controls get their defaults before they are connected, so no slot runs for them.
  mGlowGroupBox->setChecked(false);
  mRangeMinSpinBox->setValue(0.8);
  mRangeMaxSpinBox->setValue(1.0);
  mSeparateCheckBox->setChecked(false);
  mBlur1RadioButton->setChecked(true);
  mCompositingSpinBox->setValue(1.4);
  connect(mGlowGroupBox, &QGroupBox::toggled, this, &OvQGlowEditorWidget::onGlowToggled);
  connect(mRangeMinSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQGlowEditorWidget::onMinIntensityChanged);
  connect(mRangeMaxSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQGlowEditorWidget::onMaxIntensityChanged);
  connect(mSeparateCheckBox, &QAbstractButton::toggled, this, &OvQGlowEditorWidget::onSeparateComponentsToggled);
  connect(mBlur1RadioButton, &QAbstractButton::toggled, this, &OvQGlowEditorWidget::onBlur1Toggled);
  connect(mBlur2RadioButton, &QAbstractButton::toggled, this, &OvQGlowEditorWidget::onBlur2Toggled);
  connect(mBlur3RadioButton, &QAbstractButton::toggled, this, &OvQGlowEditorWidget::onBlur3Toggled);
  connect(mBlur4RadioButton, &QAbstractButton::toggled, this, &OvQGlowEditorWidget::onBlur4Toggled);
  connect(mCompositingSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQGlowEditorWidget::onCompositingFactorChanged);
}

void OvQGlowEditorWidget::setSceneNode(OvScene::OvSceneNode* node)
{
  // The signal sent here ends in setEnabled(false), which returns at once because the chain is
  // gone.
  if (moveEffectChain(mSceneNode, node, mPasses, eGlowNbPasses))
    mGlowGroupBox->setChecked(false);
  takeUpChain();
  mChainWatch->follow();
}

bool OvQGlowEditorWidget::takeUpChain()
{
  // An editor that already has passes keeps them.
  for (OvGraphics::OvScreenPass* pass : mPasses)
    if (pass != nullptr)
      return false;
  if (!findEffectChain(mSceneNode, cGlowPasses, mPasses, eGlowNbPasses))
    return false;
  mChainWatch->follow();
  showEffectValue(mRangeMinSpinBox, mPasses[eGlowThreshold], "INTENSITY_MIN");
  showEffectValue(mRangeMaxSpinBox, mPasses[eGlowThreshold], "INTENSITY_MAX");
  showEffectValue(mCompositingSpinBox, mPasses[eGlowFinal], "GLOW_ATTENUATION");
  // The check box stays as it is when the shader holds no such value; otherwise above zero means
  // checked, matching the 1 and 0 that setSeparateComponentsEnabled() writes.
  float separate = 0.0f;
  if (getEffectValue(mPasses[eGlowThreshold], "SEPARATE_COMPONENT_THRESHOLD", separate)) {
    const QSignalBlocker quiet(mSeparateCheckBox);
    mSeparateCheckBox->setChecked(separate > 0.0f);
  }
  // Stays 10 when the shader holds no value, since a failed read leaves the variable alone. The X
  // pass is enough to ask, as both blur passes are given the same number.
  float convolution = 10.0f;
  getEffectValue(mPasses[eGlowBlurX], "CONVOLUTION", convolution);
  QRadioButton* const blurs[4] = {mBlur1RadioButton, mBlur2RadioButton, mBlur3RadioButton, mBlur4RadioButton};
  // A threshold size of (-1, -1) with convolution 20 checks the third button. The exact comparison
  // works because 10 and 20 have no rounding error as floats. If nothing matches, the buttons stay
  // as they are.
  for (int i = 0; i < 4; ++i)
    if (mPasses[eGlowThreshold]->getSize().x == cGlowBlurs[i].n &&
        mPasses[eGlowThreshold]->getSize().y == cGlowBlurs[i].n && convolution == float(cGlowBlurs[i].c)) {
      // Keeps the slot from setting the blur again. A button that loses its check may still report
      // it, but its slot ignores false.
      const QSignalBlocker quiet(blurs[i]);
      blurs[i]->setChecked(true);
    }
  const bool on = mPasses[eGlowThreshold]->isEnabled();
  {
    const QSignalBlocker quiet(mGlowGroupBox);
    mGlowGroupBox->setChecked(on);
  }
  // What the group box's own connections do.
  mThresholdGroupBox->setEnabled(on);
  mBlurGroupBox->setEnabled(on);
  return true;
}

// Creates the passes without values; onGlowToggled() sends those afterwards.
void OvQGlowEditorWidget::addScreenPass()
{
  if (mSceneNode == nullptr || mPasses[eGlowThreshold] != nullptr)
    return;
  for (std::size_t i = 0; i < eGlowNbPasses; ++i)
    mPasses[i] = createEffectPass(cGlowPasses[i]);
  addEffectChain(mSceneNode, mPasses, eGlowNbPasses);
  mChainWatch->follow();
}

void OvQGlowEditorWidget::setEnabled(bool enable)
{
  if (mPasses[eGlowThreshold] == nullptr)
    return;
  for (OvGraphics::OvScreenPass* pass : mPasses)
    setEffectPassEnabled(pass, enable);
}

bool OvQGlowEditorWidget::isEnabled() const
{
  return mPasses[eGlowThreshold] != nullptr && mPasses[eGlowThreshold]->isEnabled();
}

void OvQGlowEditorWidget::onGlowToggled(bool pState)
{
  // The chain may have been taken up switched off, which unchecks the box the user has just
  // checked. The box and the two inner groups are therefore set on again, and setEnabled() below
  // enables the passes.
  if (pState && takeUpChain()) {
    // Switched on as the user asks.
    const QSignalBlocker quiet(mGlowGroupBox);
    mGlowGroupBox->setChecked(true);
    mThresholdGroupBox->setEnabled(true);
    mBlurGroupBox->setEnabled(true);
  }
  // Without a node addScreenPass() creates nothing, and the setters that follow do nothing because
  // each tests for its pass.
  if (pState && mPasses[eGlowThreshold] == nullptr) {
    addScreenPass();
    setEffectPassEnabled(mPasses[eGlowThreshold], true);
    setMinIntensity(mRangeMinSpinBox->value());
    setMaxIntensity(mRangeMaxSpinBox->value());
    setSeparateComponentsEnabled(mSeparateCheckBox->isChecked());
    // The fourth option is taken when none of the first three buttons is checked.
    const int blur = mBlur1RadioButton->isChecked()   ? 0
                     : mBlur2RadioButton->isChecked() ? 1
                     : mBlur3RadioButton->isChecked() ? 2
                                                      : 3;
    setSeparateGaussianBlur(cGlowBlurs[blur].n, cGlowBlurs[blur].c);
    setCompositingFactor(mCompositingSpinBox->value());
    // New passes are enabled from the start, so setEnabled() is not needed.
    return;
  }
  // For an existing chain only the on and off state changes; its shader values stay.
  setEnabled(pState);
}

void OvQGlowEditorWidget::setMinIntensity(double value)
{
  if (mPasses[eGlowThreshold] != nullptr)
    setEffectDefine(mPasses[eGlowThreshold], "INTENSITY_MIN", float(value));
}

void OvQGlowEditorWidget::setMaxIntensity(double value)
{
  if (mPasses[eGlowThreshold] != nullptr)
    setEffectDefine(mPasses[eGlowThreshold], "INTENSITY_MAX", float(value));
}

void OvQGlowEditorWidget::setSeparateComponentsEnabled(bool enabled)
{
  if (mPasses[eGlowThreshold] != nullptr)
    setEffectDefine(mPasses[eGlowThreshold], "SEPARATE_COMPONENT_THRESHOLD", enabled ? 1.0f : 0.0f);
}

// Resizes the threshold image and tells both blur passes about it. For the fourth option, n = -2
// and c = 20, the image has a quarter of the width and height, FRAME_RATIO is 0.25 and CONVOLUTION
// is 20.
void OvQGlowEditorWidget::setSeparateGaussianBlur(int n, unsigned int c)
{
  if (mPasses[eGlowThreshold] == nullptr)
    return;
  mPasses[eGlowThreshold]->setSize(n, n);
  const float ratio = float(std::pow(2.0, double(n)));
  // Both blur passes need the same numbers, or the glow would spread differently in X and Y.
  setEffectDefine(mPasses[eGlowBlurX], "FRAME_RATIO", ratio);
  setEffectDefine(mPasses[eGlowBlurY], "FRAME_RATIO", ratio);
  setEffectDefine(mPasses[eGlowBlurX], "CONVOLUTION", float(c));
  setEffectDefine(mPasses[eGlowBlurY], "CONVOLUTION", float(c));
}

void OvQGlowEditorWidget::setCompositingFactor(double value)
{
  if (mPasses[eGlowFinal] != nullptr)
    setEffectDefine(mPasses[eGlowFinal], "GLOW_ATTENUATION", float(value));
}

void OvQGlowEditorWidget::onMinIntensityChanged(double pValue)
{
  setMinIntensity(pValue);
}

void OvQGlowEditorWidget::onMaxIntensityChanged(double pValue)
{
  setMaxIntensity(pValue);
}

void OvQGlowEditorWidget::onSeparateComponentsToggled(bool pState)
{
  setSeparateComponentsEnabled(pState);
}

void OvQGlowEditorWidget::onBlur1Toggled(bool pState)
{
  // Choosing another button makes two signals, false from the old one and true from the new one.
  // Acting on true alone sets the blur once, with the new option; the three slots below do the
  // same.
  if (pState)
    setSeparateGaussianBlur(cGlowBlurs[0].n, cGlowBlurs[0].c);
}

void OvQGlowEditorWidget::onBlur2Toggled(bool pState)
{
  if (pState)
    setSeparateGaussianBlur(cGlowBlurs[1].n, cGlowBlurs[1].c);
}

void OvQGlowEditorWidget::onBlur3Toggled(bool pState)
{
  if (pState)
    setSeparateGaussianBlur(cGlowBlurs[2].n, cGlowBlurs[2].c);
}

void OvQGlowEditorWidget::onBlur4Toggled(bool pState)
{
  if (pState)
    setSeparateGaussianBlur(cGlowBlurs[3].n, cGlowBlurs[3].c);
}

// Does nothing while there is no final pass; the box keeps the number, and onGlowToggled() sends
// it when the chain is created.
void OvQGlowEditorWidget::onCompositingFactorChanged(double pValue)
{
  setCompositingFactor(pValue);
}

} // namespace OvApplication
