/*
 * Swaps the held pass for another and keeps the scene's pass list in step with it.
 */
#include "SceneGraphPackage/OvListedPass.h"

#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvBaseGraphicsPass.h"

namespace OvScene {

void OvListedPass::set(OvGraphics::OvBaseGraphicsPass* pass, OvSceneNode* scene, bool listed)
{
  if (pass == mPass)
    return;
  // The old pass must leave the scene first, since removeFrom reads it from mPass, which the reset
  // overwrites.
  if (mPass != nullptr)
    removeFrom(scene);
  mPass.reset(pass);
  if (listed)
    addTo(scene);
}

void OvListedPass::addTo(OvSceneNode* scene)
{
  if (scene != nullptr)
    scene->addPass(mPass.editPointer());
}

void OvListedPass::removeFrom(OvSceneNode* scene)
{
  if (scene != nullptr)
    scene->removePass(mPass.editPointer(), true);
}

} // namespace OvScene
