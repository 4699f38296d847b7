#include "ToolsPackage/OvQParticleEditorWidget.h"

#include "OvEffectEditorTestSupport.h"

#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "VegetationPackage/OvParticleConfigurator.h"
#include "VegetationPackage/OvParticlePass.h"
#include "VegetationPackage/OvParticleSystemNode.h"
#include "ViewPackage/OvScreenPass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>

#include <functional>
#include <memory>

namespace OvApplication {
namespace {

using Testing::click;
using Testing::control;

// The float value of the shader's parameter set under the label, as the program will see it;
// -1000 when there is none.
float shaderFloat(OvGraphics::OvShader* shader, int labelId, const std::string& name)
{
  if (shader == nullptr)
    return -1000.0f;
  OvGraphics::OvAutoParameterSet* set = shader->generateAutoParameterSet(labelId);
  if (set == nullptr)
    return -1000.0f;
  OvFoundation::OvField value;
  if (OvGraphics::OvStructParameter* parameters = set->editParameters())
    if (OvGraphics::OvAutoParameter* parameter = OvGraphics::OvAutoParameter::cast(parameters->editParameter(name)))
      value = parameter->getValueAsOvField(0);
  if (value.isEmpty())
    set->getInitParameterValue(name, value, 0);
  return value.isOfType<float>() ? value.getValue<float>() : -1000.0f;
}

float softness(OvScene::OvParticleSystemNodeInterface* node)
{
  return shaderFloat(node->editShader(), OvGraphics::OvProgramLabelManager::cParticleLabelId, "uSoftness");
}

bool defaultLabelActive()
{
  return OvGraphics::OvLabelActivation::msParticleLabelActivation->isLabelActivation(
      OvGraphics::OvProgramLabelManager::cDefaultLabelId);
}

// Two scenes, each with a camera and one standard particle system; the editor starts on the
// first camera.
class OvParticleEditorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (int i = 0; i < 2; ++i) {
      mScenes[i] = OvScene::OvSceneNode::create();
      mCameras[i] = OvScene::OvCameraNode::create();
      ASSERT_TRUE(mScenes[i]->insertChild(mCameras[i], 0));
      mParticles[i] = OvScene::OvStdParticleSystemNode::create();
      ASSERT_TRUE(mScenes[i]->insertChild(mParticles[i], 1));
    }
    mEditor = std::make_unique<OvQParticleEditorWidget>(mCameras[0], nullptr);
    mEditor->show();
  }
  void TearDown() override
  {
    mEditor.reset();
    for (OvScene::OvSceneNode* scene : mScenes)
      scene->destroy();
  }
  QGroupBox* softGroup() { return control<QGroupBox>(*mEditor, "mSoftParticleGroupBox"); }
  QComboBox* frameSizes() { return control<QComboBox>(*mEditor, "mFrameSizeComboBox"); }
  OvScene::OvParticlePass* particlePass() { return mEditor->getConfigurator()->editParticlePass(); }

  OvScene::OvSceneNode* mScenes[2] = {nullptr, nullptr};
  OvScene::OvCameraNode* mCameras[2] = {nullptr, nullptr};
  OvScene::OvStdParticleSystemNode* mParticles[2] = {nullptr, nullptr};
  std::unique_ptr<OvQParticleEditorWidget> mEditor;
};

TEST_F(OvParticleEditorTest, SwitchingOnMakesBothPassesOnceAndOffOnlyDisablesThem)
{
  EXPECT_EQ(mEditor->getConfigurator(), nullptr) << "nothing before the first switch";
  QStringList entries;
  for (int i = 0; i < frameSizes()->count(); ++i)
    entries << frameSizes()->itemText(i);
  EXPECT_EQ(entries, (QStringList{"1:1", "1:2", "1:4", "1:8", "User"}));

  click(softGroup());
  ASSERT_NE(mEditor->getConfigurator(), nullptr);
  ASSERT_EQ(mScenes[0]->getNbPasses(), 2u);
  EXPECT_EQ(frameSizes()->currentText(), "1:2");
  EXPECT_EQ(particlePass()->getSize(), OvFoundation::OvVec2<int>(-1, -1)) << "showing the size keeps it";
  EXPECT_TRUE(mEditor->getConfigurator()->isEnabled());
  EXPECT_FALSE(defaultLabelActive());

  click(softGroup());
  EXPECT_EQ(mScenes[0]->getNbPasses(), 2u);
  EXPECT_FALSE(mEditor->getConfigurator()->editParticlePass()->isEnabled());
  EXPECT_FALSE(mEditor->getConfigurator()->editScreenPass()->isEnabled());
  EXPECT_TRUE(defaultLabelActive());
  mEditor->setSoftParticleEnabled(true);
  EXPECT_EQ(mScenes[0]->getNbPasses(), 2u);
  EXPECT_TRUE(mEditor->getConfigurator()->isEnabled());
}

TEST_F(OvParticleEditorTest, FrameSizesSetThePassSize)
{
  mEditor->setSoftParticleEnabled(true);
  const struct
  {
    const char* entry;
    OvFoundation::OvVec2<int> size;
  } cases[] = {{"1:8", {-3, -3}}, {"1:1", {0, 0}}, {"1:4", {-2, -2}}, {"User", {-2, -2}}, {"1:2", {-1, -1}}};
  for (const auto& c : cases) {
    frameSizes()->setCurrentText(c.entry);
    EXPECT_EQ(particlePass()->getSize(), c.size) << c.entry;
  }
}

// A pair made on another camera, or on the first camera after soft particles were switched
// on without one, starts at the configurator's size: the list shows it, so that any entry,
// the one shown before included, can be chosen for the new pass.
TEST_F(OvParticleEditorTest, FrameSizesShowTheSizeOfAPairMadeOnAnotherCamera)
{
  const struct
  {
    const char* name;
    OvScene::OvCameraNode* first;
    const char* chosen;
  } cases[] = {{"from a camera", mCameras[0], "1:8"}, {"from no camera", nullptr, "1:1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mEditor = std::make_unique<OvQParticleEditorWidget>(c.first, nullptr);
    mEditor->setSoftParticleEnabled(true);
    frameSizes()->setCurrentText(c.chosen);

    mEditor->setCameraNode(mCameras[1]);
    ASSERT_NE(particlePass(), nullptr);
    EXPECT_EQ(particlePass()->getSize(), OvFoundation::OvVec2<int>(-1, -1));
    EXPECT_EQ(frameSizes()->currentText(), "1:2");
    frameSizes()->setCurrentText(c.chosen);
    EXPECT_EQ(particlePass()->getSize(),
              c.first != nullptr ? OvFoundation::OvVec2<int>(-3, -3) : OvFoundation::OvVec2<int>(0, 0));
    mEditor.reset();
    for (OvScene::OvSceneNode* scene : mScenes)
      scene->removeAllPasses();
  }
}

TEST_F(OvParticleEditorTest, ValuesReachTheParticleSystemsAndTheComposePass)
{
  mEditor->setSoftness(2.5);
  EXPECT_EQ(control<QDoubleSpinBox>(*mEditor, "mSoftnessSpinBox")->value(), 2.5);
  EXPECT_EQ(mEditor->getConfigurator(), nullptr) << "only the control changes";
  EXPECT_NE(softness(mParticles[0]), 2.5f);

  mEditor->setSoftParticleEnabled(true);
  mEditor->setSoftness(3.0);
  EXPECT_EQ(softness(mParticles[0]), 3.0f);
  // A system the pass reports later gets the current softness.
  OvScene::OvStdParticleSystemNode* late = OvScene::OvStdParticleSystemNode::create();
  ASSERT_TRUE(mScenes[0]->insertChild(late, 2));
  EXPECT_EQ(softness(late), 3.0f);

  mEditor->setOpacityFactor(0.5);
  EXPECT_EQ(shaderFloat(mEditor->getConfigurator()->editScreenPass()->editShader(),
                        OvGraphics::OvProgramLabelManager::cDefaultLabelId, "uOpacityFactor"),
            0.5f);
}

// Passes made after the values were set, by the first switch-on or on another camera, take
// what the controls show rather than the shaders' defaults.
TEST_F(OvParticleEditorTest, NewPassesTakeTheValuesTheControlsShow)
{
  mEditor->setSoftness(2.5);
  mEditor->setOpacityFactor(0.75);
  mEditor->setSoftParticleEnabled(true);
  auto opacity = [this]() {
    return shaderFloat(mEditor->getConfigurator()->editScreenPass()->editShader(),
                       OvGraphics::OvProgramLabelManager::cDefaultLabelId, "uOpacityFactor");
  };
  EXPECT_EQ(softness(mParticles[0]), 2.5f);
  EXPECT_EQ(opacity(), 0.75f);

  mEditor->setCameraNode(mCameras[1]);
  ASSERT_NE(mEditor->getConfigurator()->editScreenPass(), nullptr);
  EXPECT_EQ(softness(mParticles[1]), 2.5f);
  EXPECT_EQ(opacity(), 0.75f);
}

TEST_F(OvParticleEditorTest, WithoutACameraOnlyTheControlsChange)
{
  OvQParticleEditorWidget editor(nullptr);
  QComboBox* sizes = control<QComboBox>(editor, "mFrameSizeComboBox");
  editor.setSoftParticleEnabled(true);
  ASSERT_NE(editor.getConfigurator(), nullptr);
  EXPECT_EQ(editor.getConfigurator()->editParticlePass(), nullptr);
  sizes->setCurrentText("1:8");
  editor.setSoftness(7.0);
  editor.setOpacityFactor(0.25);
  EXPECT_EQ(sizes->currentText(), "1:8");
  EXPECT_EQ(control<QDoubleSpinBox>(editor, "mOpacitySpinBox")->value(), 0.25);
  EXPECT_EQ(mScenes[0]->getNbPasses(), 0u);
}

TEST_F(OvParticleEditorTest, ShadowedSwitchesTheShadowLabelOfEveryParticleShader)
{
  OvGraphics::OvLabelActivation* activation = OvGraphics::OvLabelActivation::msParticleLabelActivation;
  const bool before = activation->isLabelActivation(OvGraphics::OvProgramLabelManager::cShadowLabelId);
  QCheckBox* shadowed = control<QCheckBox>(*mEditor, "mShadowedCheckBox");
  EXPECT_EQ(shadowed->isChecked(), before);
  // The check box stretches across the form: a click toggles it on its indicator.
  const QPoint indicator(4, shadowed->height() / 2);
  QTest::mouseClick(shadowed, Qt::LeftButton, Qt::NoModifier, indicator);
  EXPECT_EQ(activation->isLabelActivation(OvGraphics::OvProgramLabelManager::cShadowLabelId), !before);
  EXPECT_EQ(mParticles[1]->getLabelActivation(), activation) << "whatever the camera";
  QTest::mouseClick(shadowed, Qt::LeftButton, Qt::NoModifier, indicator);
  EXPECT_EQ(activation->isLabelActivation(OvGraphics::OvProgramLabelManager::cShadowLabelId), before);
}

// Moving to another camera: the pair leaves the former scene, a new pair on the new camera
// takes the "Soft Particle" state.
TEST_F(OvParticleEditorTest, AnotherCameraTakesThePairAsTheSwitchShows)
{
  const struct
  {
    const char* name;
    bool checked;
  } cases[] = {{"switched on", true}, {"switched off", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mEditor = std::make_unique<OvQParticleEditorWidget>(mCameras[0], nullptr);
    mEditor->setSoftParticleEnabled(true);
    mEditor->setSoftParticleEnabled(c.checked);
    ASSERT_EQ(mScenes[0]->getNbPasses(), 2u);

    mEditor->setCameraNode(mCameras[1]);
    EXPECT_EQ(mScenes[0]->getNbPasses(), 0u) << "the former pair is taken out";
    ASSERT_EQ(mScenes[1]->getNbPasses(), 2u);
    EXPECT_EQ(mEditor->getConfigurator()->isEnabled(), c.checked);
    EXPECT_EQ(defaultLabelActive(), !c.checked);
    EXPECT_EQ(particlePass()->editParticleSystems(),
              (std::vector<OvScene::OvParticleSystemNodeInterface*>{mParticles[1]}));

    // The editor follows the new pass only.
    mEditor->setSoftness(4.0);
    EXPECT_EQ(softness(mParticles[1]), 4.0f);
    mEditor->setCameraNode(mCameras[0]);
    EXPECT_EQ(mScenes[1]->getNbPasses(), 0u);
    EXPECT_EQ(mScenes[0]->getNbPasses(), 2u);
    mEditor.reset();
    EXPECT_EQ(mScenes[0]->getNbPasses(), 2u) << "deleting the editor leaves the passes";
    mScenes[0]->removeAllPasses();
  }
}

// The camera ends while the editor shows it, before soft particles were switched on and
// after: the editor forgets it and never reaches it again.
TEST_F(OvParticleEditorTest, AnEndedCameraIsNotReachedAgain)
{
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "soft particles on" : "soft particles never on");
    OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
    ASSERT_TRUE(mScenes[0]->insertChild(camera, 0));
    mEditor = std::make_unique<OvQParticleEditorWidget>(camera, nullptr);
    mEditor->show();
    if (installed)
      click(softGroup());
    const OvFoundation::OvGuardedObject alive(camera);
    mScenes[0]->removeChild(*camera, true);
    ASSERT_FALSE(alive);
    EXPECT_EQ(mEditor->getCameraNode(), nullptr);

    click(softGroup());
    click(softGroup());
    mEditor->setSoftness(3.0);
    mEditor->setCameraNode(mCameras[1]);
    EXPECT_EQ(mEditor->getCameraNode(), mCameras[1]);
    ASSERT_EQ(mScenes[1]->getNbPasses(), 2u) << "the pair goes to the next camera";
    EXPECT_EQ(softness(mParticles[1]), 3.0f);
    mEditor.reset();
    mScenes[0]->removeAllPasses();
    mScenes[1]->removeAllPasses();
  }
}

// An editor goes and leaves its pair for the camera; the next editor of the camera takes the
// pair up and shows it as it is, instead of reading off over soft particles that are on and
// installing a second pair.
TEST_F(OvParticleEditorTest, AnEditorOpenedLaterTakesUpThePairLeftForTheCamera)
{
  for (const bool leftOn : {true, false}) {
    SCOPED_TRACE(leftOn ? "left on, opened on the camera" : "left off, moved to the camera");
    mEditor = std::make_unique<OvQParticleEditorWidget>(mCameras[0], nullptr);
    mEditor->show();
    click(softGroup());
    frameSizes()->setCurrentIndex(3);
    mEditor->setSoftness(3.5);
    mEditor->setOpacityFactor(0.6);
    if (!leftOn)
      click(softGroup());
    const std::vector<OvGraphics::OvBaseGraphicsPass*> pair = mScenes[0]->getAllPasses();
    ASSERT_EQ(pair.size(), 2u);
    mEditor.reset();
    ASSERT_EQ(mScenes[0]->getAllPasses(), pair) << "the pair stays in the scene";

    if (leftOn) {
      mEditor = std::make_unique<OvQParticleEditorWidget>(mCameras[0], nullptr);
    } else {
      mEditor = std::make_unique<OvQParticleEditorWidget>(nullptr);
      mEditor->setCameraNode(mCameras[0]);
    }
    mEditor->show();
    EXPECT_EQ(softGroup()->isChecked(), leftOn);
    EXPECT_EQ(frameSizes()->currentText(), "1:8");
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>(*mEditor, "mSoftnessSpinBox")->value(), 3.5);
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>(*mEditor, "mOpacitySpinBox")->value(), 0.6);
    EXPECT_EQ(mScenes[0]->getAllPasses(), pair) << "opening changes nothing";
    ASSERT_NE(mEditor->getConfigurator(), nullptr);
    EXPECT_EQ(particlePass()->getSize(), OvFoundation::OvVec2<int>(-3, -3));

    click(softGroup());
    EXPECT_EQ(mScenes[0]->getAllPasses(), pair) << "no second pair";
    EXPECT_EQ(mEditor->getConfigurator()->isEnabled(), !leftOn);
    EXPECT_EQ(mEditor->getConfigurator()->editParticlePass()->isEnabled(), !leftOn);
    mEditor->setSoftness(2.0);
    EXPECT_EQ(softness(mParticles[0]), 2.0f) << "the pair taken up follows the controls";
    // Moving on takes the pair out of this camera's scene, as for a pair the editor made.
    mEditor->setCameraNode(mCameras[1]);
    EXPECT_EQ(mScenes[0]->getNbPasses(), 0u);
    EXPECT_EQ(mScenes[1]->getNbPasses(), 2u);
    mEditor.reset();
    mScenes[1]->removeAllPasses();
  }
}

// As a user drives it: the "Soft Particle" title switches the pair on, the frame-size list
// walked with the arrow keys sizes the particle pass ("User" keeps the size), and softness and
// opacity driven past the ends of their boxes reach the shaders at the values the boxes show.
TEST_F(OvParticleEditorTest, ControlsDrivenToTheirEndsReachThePasses)
{
  click(softGroup());
  ASSERT_NE(mEditor->getConfigurator(), nullptr);
  ASSERT_NE(mEditor->getConfigurator()->editScreenPass(), nullptr);
  EXPECT_TRUE(mEditor->getConfigurator()->isEnabled());

  QComboBox* sizes = frameSizes();
  sizes->setFocus();
  const struct
  {
    Qt::Key key;
    const char* entry;
    OvFoundation::OvVec2<int> size;
  } steps[] = {{Qt::Key_Down, "1:4", {-2, -2}},  {Qt::Key_Down, "1:8", {-3, -3}}, {Qt::Key_Down, "User", {-3, -3}},
               {Qt::Key_Down, "User", {-3, -3}}, {Qt::Key_Up, "1:8", {-3, -3}},   {Qt::Key_Up, "1:4", {-2, -2}},
               {Qt::Key_Up, "1:2", {-1, -1}},    {Qt::Key_Up, "1:1", {0, 0}},     {Qt::Key_Up, "1:1", {0, 0}}};
  ASSERT_EQ(sizes->currentText(), "1:2");
  for (const auto& step : steps) {
    QTest::keyClick(sizes, step.key);
    EXPECT_EQ(sizes->currentText(), step.entry);
    EXPECT_EQ(particlePass()->getSize(), step.size) << step.entry;
  }

  auto opacity = [this]() {
    return shaderFloat(mEditor->getConfigurator()->editScreenPass()->editShader(),
                       OvGraphics::OvProgramLabelManager::cDefaultLabelId, "uOpacityFactor");
  };
  const struct
  {
    const char* box;
    std::function<float()> value;
    double minimum;
    double maximum;
  } boxes[] = {{"mSoftnessSpinBox", [this] { return softness(mParticles[0]); }, 0.0, 1000000000.0},
               {"mOpacitySpinBox", opacity, 0.0, 99.99}};
  for (const auto& row : boxes) {
    SCOPED_TRACE(row.box);
    QDoubleSpinBox* box = control<QDoubleSpinBox>(*mEditor, row.box);
    Testing::typeValue(box, QString::number(row.maximum - box->singleStep(), 'f', 2));
    QTest::keyClick(box, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(box->value(), row.maximum);
    EXPECT_FLOAT_EQ(row.value(), float(row.maximum));
    Testing::typeValue(box, QString::number(row.minimum + box->singleStep(), 'f', 2));
    QTest::keyClick(box, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(box->value(), row.minimum);
    EXPECT_FLOAT_EQ(row.value(), float(row.minimum));
  }

  click(softGroup());
  EXPECT_FALSE(mEditor->getConfigurator()->isEnabled());
  EXPECT_FALSE(sizes->isEnabled()) << "the controls of a switched-off pair wait";
}

} // namespace
} // namespace OvApplication
