/*
 * Builds a pass group holding two shadow passes over the same scene root. The short creation call
 * supplies default parameters and forwards to the full one, which configures the group and fills
 * it.
 */
#include "ScenePassPackage/OvSplitShadowPass.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ScenePassPackage/OvShadowPass.h"

#include <iostream>

namespace OvScene {

OvSplitShadowPass* OvSplitShadowPass::create()
{
  OvSplitShadowPass* pass = new OvSplitShadowPass;
  // Object info is created only when construction has not already provided it.
  if (!pass->hasObjectInfo())
    OvGraphics::OvGraphicsObjectManager::createObjectInfo(*pass);
  return pass;
}

OvSplitShadowPass* OvSplitShadowPass::createSplitShadowPass(const OvNodeInterface* root)
{
  return createSplitShadowPass(
      root, OvGraphics::OvBaseGraphicsPass::OvPassParameters(
                "Shadow", -5.0f, 512, 512, "Shadow", true, false, 1, OvGraphics::OvPixelFormat::create("R8G8B8"),
                OvGraphics::OvPixelFormat::create("D32"), nullptr, 0, OvGraphics::OvBaseGraphicsPass::OvResizeMode(0)));
}

OvSplitShadowPass*
OvSplitShadowPass::createSplitShadowPass(const OvNodeInterface* root,
                                         const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters)
{
  OvSplitShadowPass* group = create();
  // The group takes its priority and name from the same parameters as its passes, so all three
  // share them.
  group->setPriority(parameters.mPriority);
  group->setName(parameters.mName);
  for (int i = 0; i < 2; ++i)
    group->insertGraphicsPass(OvShadowPass::createShadowPass(root, parameters), ~0u);
  return group;
}

OvGraphics::OvGraphicsObject* OvSplitShadowPass::clone() const
{
  OvSplitShadowPass* copy = create();
  // The qualified call runs the base pass's assignment, not the group's.
  copy->OvBaseGraphicsPass::operator=(*this);
  return copy;
}

void OvSplitShadowPass::update()
{
  // Printing is this operation's whole contract.
  std::cout << "OvSplitShadowPass::update()" << std::endl;
}

OV_CLASS_DEFINITION(OvSplitShadowPass, "OvSplitShadowPass", OvGraphics::OvGraphicsPassGroup, 0)
{
  // The parent class is initialized before this type's factory is set.
  OvGraphics::OvGraphicsPassGroup::initializeClass();
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
}

} // namespace OvScene
