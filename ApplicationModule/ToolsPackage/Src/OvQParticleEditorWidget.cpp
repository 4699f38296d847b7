/*
 * A form that sets up soft particles for one camera through a configurator, which holds a particle
 * pass and a screen pass. The configurator is either taken up from what the camera already has,
 * and then the controls show its values, or newly installed, and then the values of the controls
 * are pushed into it. After that a change of a control runs its slot, which writes to a shader, to
 * the particle pass or to the configurator. Without a configurator those slots do nothing, apart
 * from switching soft particles on, which makes one.
 */
#include "ToolsPackage/OvQParticleEditorWidget.h"

#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvShader.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "VegetationPackage/OvParticleConfigurator.h"
#include "VegetationPackage/OvParticlePass.h"
#include "VegetationPackage/OvParticleSystemNode.h"
#include "ViewPackage/OvScreenPass.h"

#include "ObjectPackage/OvSlot.h"

#include "OvEffectPasses.h"

#include <QSignalBlocker>

namespace OvApplication {

namespace {

typedef OvFoundation::OvSlot1<OvQParticleEditorWidget, OvScene::OvParticleSystemNodeInterface*> OvAddedSlot;
typedef OvFoundation::OvSlot4<OvQParticleEditorWidget, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvCameraSlot;

// The frame-size entries; entry i sets the particle pass to (-i, -i), the last is any other
// size.
const char* const cFrameSizes[] = {"1:1", "1:2", "1:4", "1:8", "User"};
const int cUserFrameSize = 4;

int frameSizeIndex(const OvFoundation::OvVec2<int>& size)
{
  // The entries cover (0, 0) to (-3, -3): (-2, -2) gives index 2, "1:4", while (256, 256), (-4,
  // -4) and (-1, -2) give 4, "User".
  if (size.x != size.y || size.x > 0 || size.x < -3)
    return cUserFrameSize;
  return -size.x;
}

void setUniform(OvGraphics::OvShader* shader, int labelId, const char* name, float value)
{
  if (shader == nullptr)
    return;
  // A shader without a parameter set for this label is passed over in silence.
  if (OvGraphics::OvAutoParameterSet* set = shader->generateAutoParameterSet(labelId))
    set->setParameterValue(name, value, 0);
}

} // namespace

OvQParticleEditorWidget::OvQParticleEditorWidget(QWidget* parent)
  : OvQParticleEditorWidget(nullptr, parent)
{
}

OvQParticleEditorWidget::OvQParticleEditorWidget(OvScene::OvCameraNode* camera, QWidget* parent)
  : OvQFormWidget(parent)
  , mCameraNode(camera)
{
  // The camera is followed before its passes are taken up, and initialize() comes first because
  // taking up needs the filled frame-size list.
  initialize();
  followCamera();
  takeUpPair();
}

OvQParticleEditorWidget::~OvQParticleEditorWidget()
{
  // The pass is reached through the configurator, so the slot must be taken off before the
  // configurator goes.
  connectParticlePass(false);
  mConfigurator.reset();
}

void OvQParticleEditorWidget::initialize()
{
  const OvGraphics::OvLabelActivation* activation = OvGraphics::OvLabelActivation::msParticleLabelActivation;
  // The activation is a static shared by the whole program, so the box starts with its present
  // state, or off if there is none.
  mShadowedCheckBox->setChecked(activation != nullptr &&
                                activation->isLabelActivation(OvGraphics::OvProgramLabelManager::cShadowLabelId));
  mSoftParticleGroupBox->setChecked(false);
  for (const char* entry : cFrameSizes)
    mFrameSizeComboBox->addItem(QString::fromLatin1(entry));
  // Connected after the first values are set: the first addItem() moves the current index from -1
  // to 0, which would otherwise already run the frame-size slot.
  connect(mShadowedCheckBox, &QCheckBox::stateChanged, this, &OvQParticleEditorWidget::onShadowedCheckBoxStateChanged);
  connect(mSoftParticleGroupBox, &QGroupBox::toggled, this, &OvQParticleEditorWidget::onSoftParticleGroupBoxToggled);
  connect(mSoftnessSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQParticleEditorWidget::onSoftnessChanged);
  connect(mOpacitySpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &OvQParticleEditorWidget::onOpacityFactorChanged);
  connect(mFrameSizeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &OvQParticleEditorWidget::onFramSizeCurrentIndexChanged);
}

void OvQParticleEditorWidget::connectParticlePass(bool connect)
{
  // Without a configurator or pass the call does nothing, so callers need not test first. Inside
  // this method the parameter hides QObject::connect().
  OvScene::OvParticlePass* pass = mConfigurator != nullptr ? mConfigurator->editParticlePass() : nullptr;
  if (pass == nullptr)
    return;
  const OvAddedSlot slot(this, &OvQParticleEditorWidget::particleSystemNodeAddedSlot);
  if (connect)
    pass->editParticleSystemNodeAddedSignal().connect(slot);
  else
    pass->editParticleSystemNodeAddedSignal().disconnect(slot);
}

void OvQParticleEditorWidget::setCameraNode(OvScene::OvCameraNode* camera)
{
  if (camera == mCameraNode)
    return;
  // The configurator itself is kept for the next camera. After a change to null it waits
  // uninstalled, and the next camera gets it through install() below.
  if (mCameraNode != nullptr && mConfigurator != nullptr) {
    connectParticlePass(false);
    // The pair leaves the former camera's scene.
    mConfigurator->uninstall();
  }
  mCameraNode = camera;
  followCamera();
  // This can succeed just when there is no configurator yet. With one kept from the former camera
  // it returns false, and that one is installed instead.
  if (takeUpPair())
    return;
  if (camera != nullptr && mConfigurator != nullptr) {
    mConfigurator->install(camera);
    // The new pair shows what "Soft Particle" shows.
    mConfigurator->setEnabled(mSoftParticleGroupBox->isChecked());
    connectParticlePass(true);
    showFrameSize();
    pushControlValues();
  }
}

// The frame-size list shows the size of the particle pass, as made by the configurator,
// without setting it; nothing without a pass.
void OvQParticleEditorWidget::showFrameSize()
{
  OvScene::OvParticlePass* pass = mConfigurator != nullptr ? mConfigurator->editParticlePass() : nullptr;
  if (pass == nullptr)
    return;
  const bool blocked = mFrameSizeComboBox->blockSignals(true);
  mFrameSizeComboBox->setCurrentIndex(frameSizeIndex(pass->getSize()));
  mFrameSizeComboBox->blockSignals(blocked);
}

// New passes, and the particle systems they found when installed, take what the controls
// show, also values set while there were no passes.
void OvQParticleEditorWidget::pushControlValues()
{
  // The slots are called directly because setting a spin box to the value it already has emits no
  // signal.
  onSoftnessChanged(mSoftnessSpinBox->value());
  onOpacityFactorChanged(mOpacitySpinBox->value());
}

bool OvQParticleEditorWidget::takeUpPair()
{
  if (mConfigurator != nullptr || mCameraNode == nullptr)
    return false;
  // Tried on a local object, so a failed attempt leaves mConfigurator null and a later call can
  // try again.
  std::unique_ptr<OvScene::OvParticleConfigurator> configurator(new OvScene::OvParticleConfigurator);
  if (!configurator->takeUp(mCameraNode))
    return false;
  mConfigurator = std::move(configurator);
  connectParticlePass(true);
  showFrameSize();
  float value = 0.0f;
  const std::vector<OvScene::OvParticleSystemNodeInterface*>& systems =
      mConfigurator->editParticlePass()->editParticleSystems();
  // The first system speaks for the others. If there is none, or its shader has no such value, the
  // spin box keeps what it shows.
  if (!systems.empty() && getShaderValue(systems.front()->editShader(),
                                         OvGraphics::OvProgramLabelManager::cParticleLabelId, "uSoftness", value)) {
    // Without the blocker the slot would write the first system's softness into the others as
    // well.
    const QSignalBlocker quiet(mSoftnessSpinBox);
    mSoftnessSpinBox->setValue(double(value));
  }
  showEffectValue(mOpacitySpinBox, mConfigurator->editScreenPass(), "uOpacityFactor");
  // Showing the state must not run the toggled slot, which would send it straight back to the
  // configurator.
  const QSignalBlocker quiet(mSoftParticleGroupBox);
  mSoftParticleGroupBox->setChecked(mConfigurator->isEnabled());
  return true;
}

void OvQParticleEditorWidget::followCamera()
{
  // A slot already on the camera's signal is not connected twice; a former camera that ends
  // is passed by.
  if (mCameraNode != nullptr)
    mCameraNode->editModifiedSignal().connect(OvCameraSlot(this, &OvQParticleEditorWidget::cameraModified));
}

void OvQParticleEditorWidget::cameraModified(const OvFoundation::OvObject* object,
                                             OvFoundation::OvObjectModificationType type, const std::string& /*name*/,
                                             unsigned /*index*/)
{
  // The test on the object matters because the slot may still sit on a former camera. Once the
  // pointer is null, setCameraNode() no longer uninstalls from the destroyed camera.
  if (type == OvFoundation::eObjectDestroyed && object == mCameraNode)
    mCameraNode = nullptr;
}

void OvQParticleEditorWidget::setSoftParticleEnabled(bool enabled)
{
  // This setter and the two below go through the controls, so the slots do the work and the form
  // stays in step. A value equal to the present one emits nothing.
  mSoftParticleGroupBox->setChecked(enabled);
}

void OvQParticleEditorWidget::setSoftness(double softness)
{
  // The spin box first limits the value to its range and rounds it to its decimals, and the slot
  // receives that result.
  mSoftnessSpinBox->setValue(softness);
}

void OvQParticleEditorWidget::setOpacityFactor(double opacity)
{
  mOpacitySpinBox->setValue(opacity);
}

void OvQParticleEditorWidget::onShadowedCheckBoxStateChanged(int pState)
{
  // A partly checked box counts as on, since its state is not 0 either.
  if (OvGraphics::OvLabelActivation* activation = OvGraphics::OvLabelActivation::msParticleLabelActivation)
    activation->setLabelActivation(OvGraphics::OvProgramLabelManager::cShadowLabelId, pState != 0);
}

void OvQParticleEditorWidget::onSoftParticleGroupBoxToggled(bool pState)
{
  // Passes the camera has by now are preferred to new ones. takeUpPair() sets the box to their own
  // state, which may be off, so it is checked again below.
  if (mConfigurator == nullptr && pState && takeUpPair()) {
    // Switched on as the user asks.
    const QSignalBlocker quiet(mSoftParticleGroupBox);
    mSoftParticleGroupBox->setChecked(true);
  }
  // Reached with a null configurator just when nothing could be taken up. Switching off later
  // disables the configurator but keeps it, so switching on again reuses the same passes.
  if (mConfigurator == nullptr && pState) {
    mConfigurator.reset(new OvScene::OvParticleConfigurator);
    mConfigurator->install(mCameraNode);
    connectParticlePass(true);
    showFrameSize();
    pushControlValues();
  }
  if (mConfigurator != nullptr)
    mConfigurator->setEnabled(pState);
}

void OvQParticleEditorWidget::onSoftnessChanged(double pValue)
{
  OvScene::OvParticlePass* pass = mConfigurator != nullptr ? mConfigurator->editParticlePass() : nullptr;
  if (pass == nullptr)
    return;
  // Softness lives in the shader of each particle system, so the value is written once per system,
  // while opacity is a single value in the screen pass.
  for (OvScene::OvParticleSystemNodeInterface* node : pass->editParticleSystems())
    setUniform(node->editShader(), OvGraphics::OvProgramLabelManager::cParticleLabelId, "uSoftness", float(pValue));
}

void OvQParticleEditorWidget::onOpacityFactorChanged(double pValue)
{
  OvGraphics::OvScreenPass* pass = mConfigurator != nullptr ? mConfigurator->editScreenPass() : nullptr;
  if (pass != nullptr)
    setUniform(pass->editShader(), OvGraphics::OvProgramLabelManager::cDefaultLabelId, "uOpacityFactor", float(pValue));
}

void OvQParticleEditorWidget::onFramSizeCurrentIndexChanged(int pIndex)
{
  OvScene::OvParticlePass* pass = mConfigurator != nullptr ? mConfigurator->editParticlePass() : nullptr;
  // Index 3 sets (-3, -3), the "1:8" entry. "User", index 4, and the empty selection, -1, leave
  // the size as it is.
  if (pass != nullptr && pIndex >= 0 && pIndex <= 3)
    pass->setSize(-pIndex, -pIndex);
}

void OvQParticleEditorWidget::particleSystemNodeAddedSlot(OvScene::OvParticleSystemNodeInterface*)
{
  // The softness goes to all systems in the pass, not just to the added one, so the argument is
  // not needed.
  onSoftnessChanged(mSoftnessSpinBox->value());
}

} // namespace OvApplication
