/*
 * Keeps a pair of render passes in a camera's scene: one for the particles and a screen pass that
 * runs the particle compose shader. The pair is either created by install or adopted by takeUp
 * from passes the scene already has. Before a new pair is held, the old one is removed from its
 * scene, and uninstall does the same on request.
 */
#include "VegetationPackage/OvParticleConfigurator.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"

namespace OvScene {

void OvParticleConfigurator::install(OvCameraNode* camera)
{
  // Nowhere to install: the passes installed before stay as they are.
  if (camera == nullptr || camera->getScene() == nullptr)
    return;
  OvSceneNode* scene = dynamic_cast<OvSceneNode*>(camera->editScene());
  if (scene == nullptr)
    return;
  // The old pair is given up only once a usable scene is found. If it were kept, a second install
  // on the same scene would leave two pairs in it.
  uninstall();
  // Size -1 under this resize mode: half the main pass's width and height, at least 2.
  const OvGraphics::OvBaseGraphicsPass::OvPassParameters particleRecord(
      "ParticlePass", 10.0f, -1, -1, OvGraphics::OvProgramLabelManager::cParticleLabelName, true, false, 1,
      OvGraphics::OvPixelFormat::create("RGBA8"), OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
      OvGraphics::OvBaseGraphicsPass::OvResizeMode(0));
  mParticlePass.reset(OvParticlePass::createParticlePass(camera, particleRecord));
  mParticlePass->setOutputAsPreviousPass(false);
  const OvGraphics::OvBaseGraphicsPass::OvPassParameters composeRecord(
      "ParticleComposePass", 11.0f, 0, 0, OvGraphics::OvProgramLabelManager::cDefaultLabelName, true, false, 1,
      OvGraphics::OvPixelFormat::create("RGB8"), OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
      OvGraphics::OvBaseGraphicsPass::OvResizeMode(0));
  mComposePass.reset(OvGraphics::OvScreenPass::createScreenPass(composeRecord));
  mComposePass->setShader(OvParticlePass::getDefaultComposeShader());
  scene->addPass(mParticlePass.get());
  scene->addPass(mComposePass.get());
}

bool OvParticleConfigurator::takeUp(OvCameraNode* camera)
{
  // Unlike in install, the held pair goes first whatever the outcome, so nothing is held after a
  // false return. Passes that this object held have left their scene before the search starts.
  uninstall();
  OvSceneNode* scene = camera != nullptr ? dynamic_cast<OvSceneNode*>(camera->editScene()) : nullptr;
  if (scene == nullptr)
    return false;
  OvParticlePass* particles = nullptr;
  OvGraphics::OvScreenPass* compose = nullptr;
  for (OvGraphics::OvBaseGraphicsPass* pass : scene->getAllPasses()) {
    if (pass == nullptr)
      continue;
    if (particles == nullptr && pass->getName() == "ParticlePass") {
      OvParticlePass* candidate = OvParticlePass::cast(pass);
      // A pass of this name may belong to another camera; such a mismatch leaves the search open
      // for a later one.
      if (candidate != nullptr && candidate->getCameraNode() == camera)
        particles = candidate;
    } else if (compose == nullptr && pass->getName() == "ParticleComposePass")
      compose = dynamic_cast<OvGraphics::OvScreenPass*>(pass);
  }
  if (particles == nullptr || compose == nullptr)
    return false;
  mParticlePass.reset(particles);
  mComposePass.reset(compose);
  return true;
}

void OvParticleConfigurator::uninstall()
{
  // The scene is reached through the particle pass, so both removals must come before the resets.
  if (mParticlePass != nullptr)
    if (OvSceneNode* scene = mParticlePass->getScene()) {
      // Released by the scene; the passes end with the last of our references below.
      scene->removePass(mComposePass.get(), true);
      scene->removePass(mParticlePass.get(), true);
    }
  mComposePass.reset();
  mParticlePass.reset();
}

// The state lives in the passes alone: without them the call has no effect and is not remembered
// for a later install.
void OvParticleConfigurator::setEnabled(bool enabled)
{
  if (mParticlePass != nullptr)
    mParticlePass->setEnabled(enabled);
  if (mComposePass != nullptr)
    mComposePass->setEnabled(enabled);
}

bool OvParticleConfigurator::isEnabled() const
{
  return mParticlePass != nullptr && mComposePass != nullptr && mParticlePass->isEnabled() && mComposePass->isEnabled();
}

} // namespace OvScene
