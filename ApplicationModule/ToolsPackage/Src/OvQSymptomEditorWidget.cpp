/*
 * Drives a chain of four screen passes on a scene node (attenuation, two blurs and a luminance
 * pass) from the controls of a form. Switching the effect on takes up a chain already on the node
 * and sets the form to match it, or else creates one and writes the form's settings to it. After
 * that the form's signals reach slots, whose setters write defines, one uniform, the pass size and
 * the enabled flags. The pass array is the state they share: a null attenuation entry means there
 * is no chain, and the setters then do nothing.
 */
#include "ToolsPackage/OvQSymptomEditorWidget.h"

#include "OvEffectPasses.h"

#include <QSignalBlocker>

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvScreenPass.h"

#include <cmath>
#include <memory>
#include <vector>

namespace OvApplication {

namespace {

// These index both cSymptomPasses and mPasses, so an entry moved here has to move in the table as
// well. The last value is the number of passes, not a pass.
enum : std::size_t
{
  eSymptomAttenuation,
  eSymptomBlurX,
  eSymptomBlurY,
  eSymptomLuminance,
  eSymptomNbPasses
};

// The rows stand in the order of the enum. Creation in addScreenPass and the search in takeUpChain
// both work from this table, so they agree on what the chain is.
const OvEffectPassRecord cSymptomPasses[eSymptomNbPasses] = {
    {"AttenuationPass", 40.2f, 0, 0, "RGBA8", false, true, 0, true, "OvEffects_vp.glsl", "OvAttenuate_fp.glsl"},
    {"GaussianBlurXPass", 40.3f, 0, 0, "RGBA8", false, true, 0, true, "OvEffects_vp.glsl",
     "OvSeparateGaussianBlurX_fp.glsl"},
    {"GaussianBlurYPass", 40.4f, 0, 0, "RGBA8", false, true, 0, true, "OvEffects_vp.glsl",
     "OvSeparateGaussianBlurY_fp.glsl"},
    {"OvAttenuateLuminancePass", 40.1f, 128, 128, "RGBA8", false, true, 1, false, "OvEffects_vp.glsl",
     "OvLuminance_fp.glsl"}};

// The blur options in button order: attenuation pass size n, convolution c.
const struct
{
  // Used twice: as the attenuation pass's size on both axes and as the power of two of the blurs'
  // frame ratio.
  int n;
  // The first two options share 10, so takeUpChain needs n as well to tell them apart. Each pair
  // must stay unique.
  unsigned c;
} cSymptomBlurs[3] = {{0, 10}, {-1, 10}, {-2, 20}};

} // namespace

OvQSymptomEditorWidget::OvQSymptomEditorWidget(QWidget* parent)
  : OvQSymptomEditorWidget(nullptr, parent)
{
}

OvQSymptomEditorWidget::OvQSymptomEditorWidget(OvScene::OvSceneNode* node, QWidget* parent)
  : OvQFormWidget(parent)
  , mSceneNode(node)
{
  // Comes first because it sets the defaults, which would otherwise overwrite what takeUpChain
  // reads from an existing chain. The watch has to exist before takeUpChain too, which calls
  // follow on it.
  initialize();
  // A chain that ends under the editor leaves the effect off; nothing is created for it.
  mChainWatch.reset(new OvEffectChainWatch(mSceneNode, mPasses, eSymptomNbPasses, [this] {
    // Keeps onSymptomToggled from running on a chain that is ending. The group box still disables
    // its children, since it does that itself and not through its signal.
    const QSignalBlocker quiet(mSymptomGroupBox);
    mSymptomGroupBox->setChecked(false);
  }));
  takeUpChain();
}

// The passes stay on the node; a later editor of the same node finds them with takeUpChain.
OvQSymptomEditorWidget::~OvQSymptomEditorWidget() = default;

void OvQSymptomEditorWidget::initialize()
{
  // The defaults are set before the connections below are made, so none of them reaches a slot.
  mSymptomGroupBox->setChecked(false);
  mColorAttenuationCheckBox->setChecked(false);
  mContrastAttenuationCheckBox->setChecked(false);
  mBlurGroupBox->setChecked(false);
  mColorAttenuationSpinBox->setValue(0.5);
  mContrastAttenuationSpinBox->setValue(0.5);
  mStaticLuminanceSpinBox->setValue(0.5);
  mStaticLuminanceRadioButton->setChecked(true);
  mBlur1RadioButton->setChecked(true);
  connect(mSymptomGroupBox, &QGroupBox::toggled, this, &OvQSymptomEditorWidget::onSymptomToggled);
  connect(mColorAttenuationCheckBox, &QAbstractButton::toggled, this,
          &OvQSymptomEditorWidget::onColorAttenuationToggled);
  connect(mContrastAttenuationCheckBox, &QAbstractButton::toggled, this,
          &OvQSymptomEditorWidget::onContrastAttenuationToggled);
  connect(mColorAttenuationSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQSymptomEditorWidget::onColorAttenuationChanged);
  connect(mContrastAttenuationSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQSymptomEditorWidget::onContrastAttenuationChanged);
  connect(mStaticLuminanceSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQSymptomEditorWidget::onStaticLuminanceChanged);
  // The two luminance buttons exclude each other, so one click by the user makes both report:
  // first the one that goes off, then the one that goes on.
  connect(mStaticLuminanceRadioButton, &QAbstractButton::toggled, this,
          &OvQSymptomEditorWidget::onStaticLuminanceToggled);
  connect(mDynamicLuminanceRadioButton, &QAbstractButton::toggled, this,
          &OvQSymptomEditorWidget::onDynamicLuminanceToggled);
  connect(mBlurGroupBox, &QGroupBox::toggled, this, &OvQSymptomEditorWidget::onBlurToggled);
  connect(mBlur1RadioButton, &QAbstractButton::toggled, this, &OvQSymptomEditorWidget::onBlur1Toggled);
  connect(mBlur2RadioButton, &QAbstractButton::toggled, this, &OvQSymptomEditorWidget::onBlur2Toggled);
  connect(mBlur3RadioButton, &QAbstractButton::toggled, this, &OvQSymptomEditorWidget::onBlur3Toggled);
}

void OvQSymptomEditorWidget::setSceneNode(OvScene::OvSceneNode* node)
{
  // Signals stay on here, so unchecking a checked box also runs onSymptomToggled(false), which
  // disables any passes held at that moment.
  if (moveEffectChain(mSceneNode, node, mPasses, eSymptomNbPasses))
    mSymptomGroupBox->setChecked(false);
  takeUpChain();
  // Needed although takeUpChain follows too: that method returns before doing so when passes are
  // already held or none are found.
  mChainWatch->follow();
}

// Adopts a chain found on the node and shows its settings in the form, writing nothing back. True
// means a chain was adopted by this very call; false means that one was already held or that none
// was found, and the form is then unchanged.
bool OvQSymptomEditorWidget::takeUpChain()
{
  for (OvGraphics::OvScreenPass* pass : mPasses)
    if (pass != nullptr)
      return false;
  if (!findEffectChain(mSceneNode, cSymptomPasses, mPasses, eSymptomNbPasses))
    return false;
  mChainWatch->follow();
  OvGraphics::OvScreenPass* attenuation = mPasses[eSymptomAttenuation];
  OvFoundation::OvVec3<float> amounts;
  // Without a readable uniform the three boxes keep their values.
  if (getEffectValue(attenuation, "uColorAttContrastAttStaticLum", amounts)) {
    QDoubleSpinBox* const boxes[3] = {mColorAttenuationSpinBox, mContrastAttenuationSpinBox, mStaticLuminanceSpinBox};
    for (int i = 0; i < 3; ++i) {
      // Reading must not write: with the form at 0.5 throughout and a chain holding (0.2, 0.7,
      // 0.3), the first box alone would send (0.2, 0.5, 0.5).
      const QSignalBlocker quiet(boxes[i]);
      boxes[i]->setValue(double(amounts[i]));
    }
  }
  // A define that cannot be read counts as off, like one that is 0.
  const auto defineOn = [attenuation](const char* name) {
    float value = 0.0f;
    return getEffectValue(attenuation, name, value) && value > 0.0f;
  };
  const bool colour = defineOn("USE_COLOR_ATTENUATION");
  const bool contrast = defineOn("USE_CONTRAST_ATTENUATION");
  const bool dynamic = defineOn("USE_DYNAMIC_LUMINANCE");
  const bool on = attenuation->isEnabled();
  // setEnabled switches the blur passes off together with the attenuation pass, so their flags
  // tell the user's choice only while the effect is on. For a chain that is off, the blur box is
  // shown unchecked.
  const bool blur = on && mPasses[eSymptomBlurX]->isEnabled();
  float convolution = 10.0f;
  getEffectValue(mPasses[eSymptomBlurX], "CONVOLUTION", convolution);
  {
    // Silent together: a radio button that the group unchecks would report it.
    QAbstractButton* const buttons[] = {mColorAttenuationCheckBox,
                                        mContrastAttenuationCheckBox,
                                        mStaticLuminanceRadioButton,
                                        mDynamicLuminanceRadioButton,
                                        mBlur1RadioButton,
                                        mBlur2RadioButton,
                                        mBlur3RadioButton};
    // The blockers last until the closing brace. They are held by pointer because a QSignalBlocker
    // cannot be copied.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QAbstractButton* button : buttons)
      quiet.emplace_back(new QSignalBlocker(button));
    quiet.emplace_back(new QSignalBlocker(mBlurGroupBox));
    quiet.emplace_back(new QSignalBlocker(mSymptomGroupBox));
    mColorAttenuationCheckBox->setChecked(colour);
    mContrastAttenuationCheckBox->setChecked(contrast);
    (dynamic ? mDynamicLuminanceRadioButton : mStaticLuminanceRadioButton)->setChecked(true);
    // Size and convolution must both match: size -1 with 10 is option 1 and checks buttons[5], the
    // second blur button. The float compare is exact because small whole numbers are stored
    // exactly. With no match the button checked before stays checked.
    for (int i = 0; blur && i < 3; ++i)
      if (attenuation->getSize().x == cSymptomBlurs[i].n && attenuation->getSize().y == cSymptomBlurs[i].n &&
          convolution == float(cSymptomBlurs[i].c))
        buttons[4 + i]->setChecked(true);
    mBlurGroupBox->setChecked(blur);
    // What the check boxes' and the group box's own connections do, set while the group box is
    // checked, so that unchecking it disables them as a user's click does.
    mSymptomGroupBox->setChecked(true);
    mColorAttenuationSpinBox->setEnabled(colour);
    mContrastAttenuationSpinBox->setEnabled(contrast);
    mStaticLuminanceSpinBox->setEnabled(!dynamic);
    mLuminanceGroupBox->setEnabled(on);
    mBlurGroupBox->setEnabled(on);
    mSymptomGroupBox->setChecked(on);
  }
  return true;
}

// Does nothing without a node or when a chain is held, so a second call cannot add the passes
// twice. The form's settings are not applied here; onSymptomToggled does that afterwards.
void OvQSymptomEditorWidget::addScreenPass()
{
  if (mSceneNode == nullptr || mPasses[eSymptomAttenuation] != nullptr)
    return;
  for (std::size_t i = 0; i < eSymptomNbPasses; ++i)
    mPasses[i] = createEffectPass(cSymptomPasses[i]);
  if (OvGraphics::OvShader* shader =
          mPasses[eSymptomAttenuation] != nullptr ? mPasses[eSymptomAttenuation]->editShader() : nullptr) {
    shader->insertTextureUnitState(OvGraphics::OvTextureUnitState::create(), shader->getNbTextureUnitStates());
    if (OvGraphics::OvTextureUnitState* unit = shader->editTextureUnitState(0))
      unit->setTexture(OvGraphics::OvTexture::create());
  }
  // The weights of the luminance the contrast attenuation aims at.
  setEffectDefine(mPasses[eSymptomLuminance], "WEIGHT_R", 0.2989f);
  // With the 0.2989 for red, the weights add up to 1, so a weighted sum leaves a grey level as it
  // is.
  setEffectDefine(mPasses[eSymptomLuminance], "WEIGHT_G", 0.5866f);
  setEffectDefine(mPasses[eSymptomLuminance], "WEIGHT_B", 0.1145f);
  addEffectChain(mSceneNode, mPasses, eSymptomNbPasses);
  // The watch was set up while the array was still empty and has to be told of the new passes.
  mChainWatch->follow();
}

// Switches the effect, not the widget. It hides QWidget::setEnabled, which is not virtual, so a
// call through a QWidget pointer enables or disables the form instead. The blur and luminance
// passes come on only if the form asks for them, so switching off and on again keeps the user's
// choices.
void OvQSymptomEditorWidget::setEnabled(bool enable)
{
  if (mPasses[eSymptomAttenuation] == nullptr)
    return;
  mPasses[eSymptomAttenuation]->setEnabled(enable);
  setEffectPassEnabled(mPasses[eSymptomBlurX], enable && mBlurGroupBox->isChecked());
  setEffectPassEnabled(mPasses[eSymptomBlurY], enable && mBlurGroupBox->isChecked());
  setEffectPassEnabled(mPasses[eSymptomLuminance], enable && mDynamicLuminanceRadioButton->isChecked());
}

// Tells whether the effect is on, not whether the widget is; false as well when there is no chain.
bool OvQSymptomEditorWidget::isEnabled() const
{
  return mPasses[eSymptomAttenuation] != nullptr && mPasses[eSymptomAttenuation]->isEnabled();
}

// Switching off only disables the passes, and switching on enables a chain that is held or has
// just been taken up. Only when there is none are passes created and given the whole form.
void OvQSymptomEditorWidget::onSymptomToggled(bool pState)
{
  if (pState && takeUpChain()) {
    // Switched on as the user asks.
    const QSignalBlocker quiet(mSymptomGroupBox);
    // takeUpChain leaves the box unchecked if the chain it found was off, which would undo the
    // click. The blocker keeps this from entering the slot again.
    mSymptomGroupBox->setChecked(true);
    mLuminanceGroupBox->setEnabled(true);
    mBlurGroupBox->setEnabled(true);
  }
  if (!pState || mPasses[eSymptomAttenuation] != nullptr) {
    setEnabled(pState);
    return;
  }
  addScreenPass();
  setEffectPassEnabled(mPasses[eSymptomAttenuation], true);
  // New passes know nothing of the form, and controls that did not change send no signal, so the
  // slots are called by hand.
  onColorAttenuationToggled(mColorAttenuationCheckBox->isChecked());
  onContrastAttenuationToggled(mContrastAttenuationCheckBox->isChecked());
  if (mStaticLuminanceRadioButton->isChecked())
    onStaticLuminanceToggled(true);
  else
    setDynamicLuminanceEnabled(true);
  onBlurToggled(mBlurGroupBox->isChecked());
}

// Size 0 is also what the first blur option uses, so that option and no blur differ in the blur
// passes alone, not in the size.
void OvQSymptomEditorWidget::disableSeparateGaussianBlur()
{
  if (mPasses[eSymptomAttenuation] == nullptr)
    return;
  setEffectPassEnabled(mPasses[eSymptomBlurX], false);
  setEffectPassEnabled(mPasses[eSymptomBlurY], false);
  mPasses[eSymptomAttenuation]->setSize(0, 0);
}

void OvQSymptomEditorWidget::enableSeparateGaussianBlur(int n, unsigned int c)
{
  if (mPasses[eSymptomAttenuation] == nullptr)
    return;
  setEffectPassEnabled(mPasses[eSymptomBlurX], true);
  setEffectPassEnabled(mPasses[eSymptomBlurY], true);
  mPasses[eSymptomAttenuation]->setSize(n, n);
  // Gives 1 for n = 0, 0.5 for -1 and 0.25 for -2; both blur passes get the same ratio.
  const float ratio = float(std::pow(2.0, double(n)));
  setEffectDefine(mPasses[eSymptomBlurX], "FRAME_RATIO", ratio);
  setEffectDefine(mPasses[eSymptomBlurY], "FRAME_RATIO", ratio);
  setEffectDefine(mPasses[eSymptomBlurX], "CONVOLUTION", float(c));
  setEffectDefine(mPasses[eSymptomBlurY], "CONVOLUTION", float(c));
}

void OvQSymptomEditorWidget::setColorAttenuationEnabled(bool enabled)
{
  if (mPasses[eSymptomAttenuation] != nullptr)
    setEffectDefine(mPasses[eSymptomAttenuation], "USE_COLOR_ATTENUATION", enabled ? 1.0f : 0.0f);
}

void OvQSymptomEditorWidget::setContrastAttenuationEnabled(bool enabled)
{
  if (mPasses[eSymptomAttenuation] != nullptr)
    setEffectDefine(mPasses[eSymptomAttenuation], "USE_CONTRAST_ATTENUATION", enabled ? 1.0f : 0.0f);
}

// The define and the luminance pass change together, so the pass runs only while the attenuation
// shader is told to use its result.
void OvQSymptomEditorWidget::setDynamicLuminanceEnabled(bool enabled)
{
  if (mPasses[eSymptomAttenuation] == nullptr)
    return;
  setEffectDefine(mPasses[eSymptomAttenuation], "USE_DYNAMIC_LUMINANCE", enabled ? 1.0f : 0.0f);
  setEffectPassEnabled(mPasses[eSymptomLuminance], enabled);
}

// The three amounts share one uniform, so a change to one resends them all. The order colour,
// contrast, luminance is the one takeUpChain reads back.
void OvQSymptomEditorWidget::setColorContrastStatic(double colour, double contrast, double luminance)
{
  if (mPasses[eSymptomAttenuation] != nullptr)
    setEffectUniform(mPasses[eSymptomAttenuation], "uColorAttContrastAttStaticLum",
                     OvFoundation::OvVec3<float>(float(colour), float(contrast), float(luminance)));
}

void OvQSymptomEditorWidget::sendControlVector()
{
  setColorContrastStatic(mColorAttenuationSpinBox->value(), mContrastAttenuationSpinBox->value(),
                         mStaticLuminanceSpinBox->value());
}

// The changed amount comes from the argument and the other two from their boxes: 0.8 with the
// others at 0.5 sends (0.8, 0.5, 0.5).
void OvQSymptomEditorWidget::setColorAttenuation(double value)
{
  setColorContrastStatic(value, mContrastAttenuationSpinBox->value(), mStaticLuminanceSpinBox->value());
}

void OvQSymptomEditorWidget::setContrastAttenuation(double value)
{
  setColorContrastStatic(mColorAttenuationSpinBox->value(), value, mStaticLuminanceSpinBox->value());
}

void OvQSymptomEditorWidget::setStaticLuminance(double value)
{
  setColorContrastStatic(mColorAttenuationSpinBox->value(), mContrastAttenuationSpinBox->value(), value);
}

// Switching off clears only the define; the amounts stay in the uniform and are sent afresh when
// it is switched on.
void OvQSymptomEditorWidget::onColorAttenuationToggled(bool pState)
{
  setColorAttenuationEnabled(pState);
  if (pState)
    sendControlVector();
}

void OvQSymptomEditorWidget::onColorAttenuationChanged(double pValue)
{
  setColorAttenuation(pValue);
}

void OvQSymptomEditorWidget::onContrastAttenuationToggled(bool pState)
{
  setContrastAttenuationEnabled(pState);
  if (pState)
    sendControlVector();
}

void OvQSymptomEditorWidget::onContrastAttenuationChanged(double pValue)
{
  setContrastAttenuation(pValue);
}

void OvQSymptomEditorWidget::onStaticLuminanceChanged(double pValue)
{
  setStaticLuminance(pValue);
}

// Ends right by the order of the signals. Choosing the constant first runs the dynamic button's
// slot, which sets the define to 1, and then this one, which sets it to 0.
void OvQSymptomEditorWidget::onStaticLuminanceToggled(bool pState)
{
  setDynamicLuminanceEnabled(false);
  if (pState)
    sendControlVector();
}

// The state is ignored: when this button goes off, the constant's slot follows and clears the
// define again.
void OvQSymptomEditorWidget::onDynamicLuminanceToggled(bool)
{
  setDynamicLuminanceEnabled(true);
}

void OvQSymptomEditorWidget::onBlurToggled(bool pState)
{
  if (!pState) {
    disableSeparateGaussianBlur();
    return;
  }
  // The buttons exclude each other, so when neither of the first two is checked it is the third.
  const int blur = mBlur1RadioButton->isChecked() ? 0 : mBlur2RadioButton->isChecked() ? 1 : 2;
  enableSeparateGaussianBlur(cSymptomBlurs[blur].n, cSymptomBlurs[blur].c);
}

// A change of option also makes the button that goes off report; only the one that goes on may
// act, or the old option would be applied too.
void OvQSymptomEditorWidget::onBlur1Toggled(bool pState)
{
  if (pState)
    enableSeparateGaussianBlur(cSymptomBlurs[0].n, cSymptomBlurs[0].c);
}

void OvQSymptomEditorWidget::onBlur2Toggled(bool pState)
{
  if (pState)
    enableSeparateGaussianBlur(cSymptomBlurs[1].n, cSymptomBlurs[1].c);
}

void OvQSymptomEditorWidget::onBlur3Toggled(bool pState)
{
  if (pState)
    enableSeparateGaussianBlur(cSymptomBlurs[2].n, cSymptomBlurs[2].c);
}

} // namespace OvApplication
