/*
 * Forwards the start and end of the library's particle support to the class set-up of
 * OvLightPointsNode.
 */
#include "SceneTypesPackage/OvSceneLibrary.h"

#include "VegetationPackage/OvLightPointsNode.h"

namespace OvScene {

void OvSceneLibrary::initializeParticles()
{
  OvLightPointsNode::initializeClass();
}

void OvSceneLibrary::finalizeParticles()
{
  OvLightPointsNode::finalizeClass();
}

} // namespace OvScene
