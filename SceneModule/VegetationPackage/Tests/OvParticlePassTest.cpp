#include "VegetationPackage/OvParticleConfigurator.h"
#include "VegetationPackage/OvParticlePass.h"
#include "VegetationPackage/OvParticleSystemNode.h"

#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ViewPackage/OvScreenPass.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OvParticlePassTestCases {

using namespace OvScene;

typedef OvGraphics::OvGraphicsObjectPointer<OvParticlePass> OvPassPointer;

bool defaultLabelActive()
{
  return OvGraphics::OvLabelActivation::msParticleLabelActivation->isLabelActivation(
      OvGraphics::OvProgramLabelManager::cDefaultLabelId);
}

// Records the nodes a pass announces.
class OvAddedWatcher : public OvFoundation::OvHasSlots
{
public:
  explicit OvAddedWatcher(OvParticlePass& pass)
  {
    pass.editParticleSystemNodeAddedSignal().connect(
        OvFoundation::OvSlot1<OvAddedWatcher, OvParticleSystemNodeInterface*>(this, &OvAddedWatcher::added));
  }
  std::vector<OvParticleSystemNodeInterface*> mAdded;

private:
  void added(OvParticleSystemNodeInterface* node) { mAdded.push_back(node); }
};

// A scene with a camera and two particle-system nodes; a second scene with a camera of its
// own for root changes.
class OvParticlePassTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mScene = OvSceneNode::create();
    mCamera = OvCameraNode::create();
    ASSERT_TRUE(mScene->insertChild(mCamera, 0));
    mFirst = OvStdParticleSystemNode::create();
    mSecond = OvStdParticleSystemNode::create();
    ASSERT_TRUE(mScene->insertChild(mFirst, 1));
    ASSERT_TRUE(mScene->insertChild(mSecond, 2));
    mOther = OvSceneNode::create();
  }
  void TearDown() override
  {
    mPass.reset();
    if (mScene != nullptr)
      mScene->destroy();
    mOther->destroy();
    EXPECT_TRUE(defaultLabelActive()) << "no particle pass is left";
  }

  std::vector<OvParticleSystemNodeInterface*> both() const { return {mFirst, mSecond}; }

  OvSceneNode* mScene = nullptr;
  OvSceneNode* mOther = nullptr;
  OvCameraNode* mCamera = nullptr;
  OvStdParticleSystemNode* mFirst = nullptr;
  OvStdParticleSystemNode* mSecond = nullptr;
  OvPassPointer mPass;
};

TEST_F(OvParticlePassTest, TheListFollowsTheScene)
{
  mPass.reset(OvParticlePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
  OvAddedWatcher watcher(*mPass);
  mPass->setCameraNode(mCamera);
  EXPECT_EQ(mPass->getRootNode(), mScene);
  EXPECT_EQ(mPass->editParticleSystems(), both());
  EXPECT_EQ(watcher.mAdded, both());

  // A third node is appended and announced once; a repeated notification changes nothing.
  OvStdParticleSystemNode* third = OvStdParticleSystemNode::create();
  ASSERT_TRUE(mScene->insertChild(third, 3));
  const std::vector<OvParticleSystemNodeInterface*> three = {mFirst, mSecond, third};
  EXPECT_EQ(mPass->editParticleSystems(), three);
  EXPECT_EQ(watcher.mAdded, three);
  mPass->nodeAddedSlot(third);
  mPass->nodeAddedSlot(mCamera);
  EXPECT_EQ(mPass->editParticleSystems(), three);
  EXPECT_EQ(watcher.mAdded.size(), 3u);

  // The same root again rebuilds nothing.
  mPass->setRootNode(mScene);
  EXPECT_EQ(watcher.mAdded.size(), 3u);

  // A removed node and a destroyed one leave without an announcement, the others keep their
  // order.
  mScene->removeChild(*mFirst, true);
  EXPECT_EQ(mPass->editParticleSystems(), (std::vector<OvParticleSystemNodeInterface*>{mSecond, third}));
  third->destroy();
  EXPECT_EQ(mPass->editParticleSystems(), (std::vector<OvParticleSystemNodeInterface*>{mSecond}));
  EXPECT_EQ(watcher.mAdded.size(), 3u);
  mFirst = nullptr;

  // After a move to another scene, the former one's changes do not reach the list.
  mPass->setCameraNode(nullptr);
  mPass->setRootNode(mOther);
  EXPECT_TRUE(mPass->editParticleSystems().empty());
  OvStdParticleSystemNode* late = OvStdParticleSystemNode::create();
  ASSERT_TRUE(mScene->insertChild(late, 0));
  mScene->removeChild(*mSecond, true);
  mSecond = nullptr;
  EXPECT_TRUE(mPass->editParticleSystems().empty());
  OvStdParticleSystemNode* there = OvStdParticleSystemNode::create();
  ASSERT_TRUE(mOther->insertChild(there, 0));
  EXPECT_EQ(mPass->editParticleSystems(), (std::vector<OvParticleSystemNodeInterface*>{there}));
}

// A scene that ends before the pass bound to it: the pass forgets it with its particle
// systems, binds to another scene and follows that one, and ends without reaching the first.
TEST_F(OvParticlePassTest, AScenePassOutlivingItsSceneForgetsIt)
{
  mPass.reset(OvParticlePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
  mPass->setCameraNode(mCamera);
  ASSERT_EQ(mPass->editParticleSystems(), both());
  mScene->destroy();
  mScene = nullptr;
  mCamera = nullptr;
  mFirst = nullptr;
  mSecond = nullptr;
  EXPECT_TRUE(mPass->editParticleSystems().empty());

  mPass->setRootNode(mOther);
  OvStdParticleSystemNode* there = OvStdParticleSystemNode::create();
  ASSERT_TRUE(mOther->insertChild(there, 0));
  EXPECT_EQ(mPass->editParticleSystems(), (std::vector<OvParticleSystemNodeInterface*>{there}));
}

// Particle systems deeper in the scene, under group and transform nodes: found when the pass
// is bound, taken in when a whole branch holding one is added, let go when it is removed.
TEST_F(OvParticlePassTest, SystemsDeeperInTheSceneAreListedAndFollowed)
{
  OvTransformNode* place = OvTransformNode::create();
  OvStdParticleSystemNode* deep = OvStdParticleSystemNode::create();
  ASSERT_TRUE(place->insertChild(deep, 0));
  ASSERT_TRUE(mScene->insertChild(place, 3));
  mPass.reset(OvParticlePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
  OvAddedWatcher watcher(*mPass);
  mPass->setCameraNode(mCamera);
  EXPECT_EQ(mPass->editParticleSystems(), (std::vector<OvParticleSystemNodeInterface*>{mFirst, mSecond, deep}));

  // A branch built apart, two levels deep, then added whole.
  OvGroupNode* branch = OvGroupNode::create();
  OvTransformNode* inner = OvTransformNode::create();
  OvStdParticleSystemNode* late = OvStdParticleSystemNode::create();
  ASSERT_TRUE(inner->insertChild(late, 0));
  ASSERT_TRUE(branch->insertChild(inner, 0));
  ASSERT_TRUE(mScene->insertChild(branch, 4));
  EXPECT_EQ(mPass->editParticleSystems(), (std::vector<OvParticleSystemNodeInterface*>{mFirst, mSecond, deep, late}));
  EXPECT_EQ(watcher.mAdded, (std::vector<OvParticleSystemNodeInterface*>{mFirst, mSecond, deep, late}));

  // A system added under a node already in the scene.
  OvStdParticleSystemNode* grown = OvStdParticleSystemNode::create();
  ASSERT_TRUE(inner->insertChild(grown, 1));
  EXPECT_EQ(mPass->editParticleSystems(),
            (std::vector<OvParticleSystemNodeInterface*>{mFirst, mSecond, deep, late, grown}));

  // The branch taken out whole, and then the first transform with its system destroyed.
  mScene->removeChild(*branch, false);
  EXPECT_EQ(mPass->editParticleSystems(), (std::vector<OvParticleSystemNodeInterface*>{mFirst, mSecond, deep}));
  branch->destroy();
  mScene->removeChild(*place, true);
  EXPECT_EQ(mPass->editParticleSystems(), both());
}

TEST_F(OvParticlePassTest, CreatedOnACameraTheListIsTheCamerasSceneAndAPlainRootStaysUnbound)
{
  mPass.reset(OvParticlePass::createParticlePass(mCamera));
  EXPECT_EQ(mPass->getCameraNode(), mCamera);
  EXPECT_EQ(mPass->editParticleSystems(), both());
  EXPECT_EQ(mPass->getName(), "ParticlePass");
  EXPECT_EQ(mPass->getPriority(), 10.0f);
  EXPECT_EQ(mPass->getProgramLabelId(), int(OvGraphics::OvProgramLabelManager::cDefaultLabelId))
      << "made with the default record";
  EXPECT_FALSE(mPass->isOutputAsPreviousPass());
  EXPECT_FALSE(mPass->isUseCameraBackgroundColorAsClearColor());
  EXPECT_TRUE(mPass->getSubPasses().empty()) << "the scene's passes are not its sub-passes";

  OvPassPointer unbound(OvParticlePass::createParticlePass(mScene));
  EXPECT_EQ(unbound->getCameraNode(), nullptr);
  EXPECT_TRUE(unbound->editParticleSystems().empty());

  // A clone collects its own list from the root it copies, and keeps following the scene
  // when the original is gone.
  OvPassPointer copy(dynamic_cast<OvParticlePass*>(mPass->clone()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getCameraNode(), mCamera);
  EXPECT_EQ(copy->editParticleSystems(), both());
  mPass.reset();
  OvStdParticleSystemNode* third = OvStdParticleSystemNode::create();
  ASSERT_TRUE(mScene->insertChild(third, 3));
  EXPECT_EQ(copy->editParticleSystems(), (std::vector<OvParticleSystemNodeInterface*>{mFirst, mSecond, third}));
}

// The default label of particle systems is off while any particle pass is enabled.
TEST_F(OvParticlePassTest, TheDefaultLabelIsOffWhileAnyPassIsEnabled)
{
  struct Step
  {
    const char* name;
    int pass;      // 0, 1, or -1 to destroy pass 0
    bool enabled;  // for setEnabled
    bool expected; // default label active afterwards
  };
  const Step steps[] = {
      {"both start enabled", 2, true, false},  {"the first disabled", 0, false, false},
      {"the second disabled", 1, false, true}, {"the first enabled again", 0, true, false},
      {"the second enabled", 1, true, false},  {"the first destroyed", -1, false, false},
      {"the second disabled", 1, false, true}, {"the second enabled again", 1, true, false},
  };
  OvPassPointer passes[2] = {OvPassPointer(OvParticlePass::createParticlePass(mCamera)),
                             OvPassPointer(OvParticlePass::createParticlePass(mCamera))};
  for (const Step& step : steps) {
    if (step.pass == -1)
      passes[0].reset();
    else if (step.pass < 2)
      passes[step.pass]->setEnabled(step.enabled);
    EXPECT_EQ(defaultLabelActive(), step.expected) << step.name;
  }
  passes[1].reset();
  EXPECT_TRUE(defaultLabelActive()) << "the last pass destroyed";
}

TEST_F(OvParticlePassTest, TheTypeAnswersItsSignalAndProgramState)
{
  mPass.reset(OvParticlePass::createParticlePass(mCamera));
  EXPECT_EQ(OvParticlePass::getType().getName(), "OvParticlePass");
  EXPECT_EQ(OvParticlePass::getType().getParent(), &OvCameraPass::getType());
  EXPECT_EQ(mPass->getNbSignals(false), 1u);
  EXPECT_EQ(mPass->getNbSignals(true), 2u);
  ASSERT_NE(mPass->editSignal(0u), nullptr);
  EXPECT_EQ(mPass->getSignalName(*mPass->editSignal(0u)), "modifiedSignal");
  ASSERT_EQ(mPass->editSignal(1u), &mPass->editParticleSystemNodeAddedSignal());
  EXPECT_EQ(mPass->getSignalName(*mPass->editSignal(1u)), "particleSystemNodeAdded");
  EXPECT_EQ(mPass->getSignalAccess(*mPass->editSignal(1u)), 2u);
  EXPECT_EQ(mPass->editSignal(2u), nullptr);
  EXPECT_EQ(mPass->editSignal("particleSystemNodeAdded"), &mPass->editParticleSystemNodeAddedSignal());
  EXPECT_EQ(mPass->editSignal("ParticleSystemNodeAdded"), nullptr);

  EXPECT_EQ(mPass->editDefaultParticleProgramState(), OvParticlePass::getDefaultProgramState());
  EXPECT_EQ(mPass->getDefaultParticleProgramState(), OvParticlePass::getDefaultProgramState());
  const OvFoundation::OvField read = mPass->getAttributeValue("DefaultProgramState");
  EXPECT_FALSE(read.isEmpty());
  EXPECT_FALSE(mPass->setAttributeValue("DefaultProgramState", read)) << "no setter";

  OvFoundation::OvObject* made = OvParticlePass::getType().getObjectFactoryMethod()();
  ASSERT_NE(OvParticlePass::cast(made), nullptr);
  static_cast<OvParticlePass*>(made)->destroy();
}

class OvParticleConfiguratorTest : public OvParticlePassTest
{
};

TEST_F(OvParticleConfiguratorTest, InstallAddsBothPassesAndUninstallTakesThemOut)
{
  OvParticleConfigurator configurator;
  EXPECT_FALSE(configurator.isEnabled());
  configurator.setEnabled(true);
  configurator.install(nullptr);
  OvCameraNode* loose = OvCameraNode::create();
  configurator.install(loose);
  EXPECT_EQ(configurator.editParticlePass(), nullptr) << "a camera without a scene";
  loose->destroy();

  configurator.install(mCamera);
  ASSERT_EQ(mScene->getNbPasses(), 2u);
  EXPECT_EQ(mScene->getPass(0), configurator.editParticlePass());
  EXPECT_EQ(mScene->getPass(1), configurator.editScreenPass());
  EXPECT_EQ(mScene->getPass(0)->getName(), "ParticlePass");
  EXPECT_EQ(mScene->getPass(0)->getPriority(), 10.0f);
  EXPECT_EQ(mScene->getPass(1)->getName(), "ParticleComposePass");
  EXPECT_EQ(mScene->getPass(1)->getPriority(), 11.0f);
  // The particles are drawn with the soft-particle program of the particle label; the compose
  // pass draws its quad with the default label's.
  EXPECT_EQ(configurator.editParticlePass()->getProgramLabelId(),
            int(OvGraphics::OvProgramLabelManager::cParticleLabelId));
  EXPECT_EQ(configurator.editScreenPass()->getProgramLabelId(),
            int(OvGraphics::OvProgramLabelManager::cDefaultLabelId));
  EXPECT_EQ(configurator.editParticlePass()->editParticleSystems(), both());
  EXPECT_TRUE(configurator.isEnabled());
  EXPECT_FALSE(defaultLabelActive());

  configurator.editScreenPass()->setEnabled(false);
  EXPECT_FALSE(configurator.isEnabled()) << "only one pass enabled";
  configurator.setEnabled(false);
  EXPECT_FALSE(configurator.editParticlePass()->isEnabled());
  EXPECT_TRUE(defaultLabelActive());
  configurator.setEnabled(true);
  EXPECT_TRUE(configurator.isEnabled());

  // A second install replaces the passes instead of piling them up.
  OvParticlePass* former = configurator.editParticlePass();
  configurator.install(mCamera);
  ASSERT_EQ(mScene->getNbPasses(), 2u);
  EXPECT_NE(mScene->getPass(0), nullptr);
  EXPECT_EQ(mScene->getPass(0), configurator.editParticlePass());
  (void)former;

  // A copy keeps the passes alive after the original lets go.
  OvParticleConfigurator copy;
  copy = configurator;
  configurator.uninstall();
  EXPECT_EQ(configurator.editParticlePass(), nullptr);
  EXPECT_EQ(configurator.editScreenPass(), nullptr);
  EXPECT_EQ(mScene->getNbPasses(), 0u);
  EXPECT_TRUE(defaultLabelActive() == false) << "the copy's pass is still enabled";
  ASSERT_NE(copy.editParticlePass(), nullptr);
  EXPECT_EQ(copy.editParticlePass()->editParticleSystems(), both());
  copy.uninstall();
  EXPECT_TRUE(defaultLabelActive());
  configurator.uninstall();
}

// Asked to install where there is no scene, the configurator keeps the pair it installed:
// both passes stay in the scene, held and enabled, reporting nothing.
TEST_F(OvParticleConfiguratorTest, InstallingWithoutASceneKeepsTheInstalledPair)
{
  OvParticleConfigurator configurator;
  configurator.install(mCamera);
  OvParticlePass* particles = configurator.editParticlePass();
  OvGraphics::OvScreenPass* compose = configurator.editScreenPass();
  ASSERT_NE(particles, nullptr);
  ASSERT_NE(compose, nullptr);
  OvCameraNode* loose = OvCameraNode::create();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (OvCameraNode* camera : {static_cast<OvCameraNode*>(nullptr), loose}) {
    SCOPED_TRACE(camera == nullptr ? "no camera" : "a camera without a scene");
    configurator.install(camera);
    EXPECT_EQ(configurator.editParticlePass(), particles);
    EXPECT_EQ(configurator.editScreenPass(), compose);
    ASSERT_EQ(mScene->getNbPasses(), 2u);
    EXPECT_EQ(mScene->getPass(0), particles);
    EXPECT_EQ(mScene->getPass(1), compose);
    EXPECT_TRUE(configurator.isEnabled());
    EXPECT_FALSE(defaultLabelActive());
    EXPECT_EQ(particles->editParticleSystems(), both());
  }
  EXPECT_TRUE(reports.take().empty());
  loose->destroy();
  configurator.uninstall();
  EXPECT_EQ(mScene->getNbPasses(), 0u);
}

// A configurator that goes leaves its pair in the scene; another one takes the pair up for
// the same camera, not for another camera, and then uninstalls it as its own.
TEST_F(OvParticleConfiguratorTest, TakeUpHoldsThePairLeftForTheCamera)
{
  EXPECT_FALSE(OvParticleConfigurator().takeUp(nullptr));
  EXPECT_FALSE(OvParticleConfigurator().takeUp(mCamera)) << "nothing left yet";
  OvParticlePass* particles = nullptr;
  OvGraphics::OvScreenPass* compose = nullptr;
  {
    OvParticleConfigurator first;
    first.install(mCamera);
    particles = first.editParticlePass();
    compose = first.editScreenPass();
    first.setEnabled(false);
  }
  ASSERT_EQ(mScene->getNbPasses(), 2u);
  OvCameraNode* other = OvCameraNode::create();
  ASSERT_TRUE(mScene->insertChild(other, mScene->getNbChildren()));
  OvParticleConfigurator taken;
  EXPECT_FALSE(taken.takeUp(other)) << "the particle pass draws for another camera";
  EXPECT_EQ(taken.editParticlePass(), nullptr);
  ASSERT_TRUE(taken.takeUp(mCamera));
  EXPECT_EQ(taken.editParticlePass(), particles);
  EXPECT_EQ(taken.editScreenPass(), compose);
  EXPECT_FALSE(taken.isEnabled()) << "as it was left";
  EXPECT_EQ(mScene->getNbPasses(), 2u);
  taken.uninstall();
  EXPECT_EQ(mScene->getNbPasses(), 0u);
  EXPECT_TRUE(defaultLabelActive());
}

} // namespace OvParticlePassTestCases
