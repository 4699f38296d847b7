/*
 * Walks the graph below a node to tell whether the loading of its resources is over, and can mark
 * them as used on the way. The answer starts as true and the recursion can only lower it. Shapes
 * are judged by the image loaders of their shader's textures, cache groups by the loader of their
 * cache data. Separate depth counts limit how many nested level-of-detail groups and cache groups
 * one path may enter.
 */
#include "SceneGraphPackage/OvLODGroupDecorator.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"

namespace OvScene {

// The level-of-detail group's requests for the resources of a level, which ask the shapes
// for their images: they live beside the shape node.

namespace {
// A loader's reading is over: handed to the manager, or failed.
bool isLoadOver(const OvGraphics::OvResourceLoaderItem& item)
{
  // A failed read counts as over, otherwise one unreadable resource would hold the answer at false
  // while it stays failed.
  return item.getState() == OvGraphics::OvResourceLoaderItem::eHandedOver ||
         item.getState() == OvGraphics::OvResourceLoaderItem::eReadFailed;
}
} // namespace

// True means that no pending load was met within the limits: a null node, or a branch cut by a
// depth limit, does not lower the result.
bool OvLODGroupDecorator::usedAll(OvNodeRendererContext& context, OvNodeInterface* node, bool markUsed,
                                  unsigned maxCacheGroupDepth, unsigned maxLODDepth)
{
  bool allUsed = true;
  recurseUsedAll(context, node, allUsed, markUsed, maxCacheGroupDepth, maxLODDepth, 0, 0);
  return allUsed;
}

void OvLODGroupDecorator::recurseUsedAll(OvNodeRendererContext& context, OvNodeInterface* node, bool& allUsed,
                                         bool markUsed, unsigned maxCache, unsigned maxLOD, unsigned cacheDepth,
                                         unsigned lodDepth)
{
  if (node == nullptr)
    return;
  // Nested groups are followed down their lowest-resolution level, without recursion.
  while (node->isDecorated()) {
    // Another kind of decorator ends the descent, and its node is handled below like an
    // undecorated one.
    OvLODGroupDecorator* group = cast(node->editTopDecorator());
    if (group == nullptr)
      break;
    // With maxLOD at 1, a first group is entered but a group nested in its chosen level is not; at
    // 0, nothing under a group is visited.
    if (lodDepth >= maxLOD || group->getNbChildren() == 0)
      return;
    ++lodDepth;
    // With three children, the two distance modes take index 2 and the other modes index 0.
    const bool lastIsLowest = group->mMode == eDistanceToCamera || group->mMode == eDistanceToNearPlane;
    node = group->editChild(lastIsLowest ? group->getNbChildren() - 1 : 0);
    if (node == nullptr)
      return;
  }
  OvNodeInterface* reference = node->editReference();
  if (OvShapeNode* shape = dynamic_cast<OvShapeNode*>(reference)) {
    if (markUsed)
      shape->used(context);
    const OvGraphics::OvShader* shader = shape->getShader();
    // After a miss the loaders are no longer inspected, but shapes are still marked.
    for (unsigned i = 0; allUsed && shader != nullptr && i < shader->getNbTextureUnitStates(); ++i) {
      const OvGraphics::OvTextureUnitState* state = shader->getTextureUnitState(i);
      const OvGraphics::OvTexture* texture = state != nullptr ? state->getTexture() : nullptr;
      if (texture == nullptr)
        continue;
      const OvGraphics::OvImageSet& images = texture->getImageSet(OvGraphics::OvTexture::OvTextureFace(0));
      for (unsigned j = 0; allUsed && j < images.getNbImages(); ++j) {
        const OvGraphics::OvImage* image = images.getImage(j);
        const OvGraphics::OvCacheDataLoaderItem* loader = image != nullptr ? image->getLoader() : nullptr;
        if (loader != nullptr && !isLoadOver(*loader))
          allUsed = false;
      }
    }
  } else if (OvCacheGroupNode* cacheGroup = OvCacheGroupNode::cast(reference)) {
    // Returning here skips the children too, not just the group.
    if (cacheDepth >= maxCache)
      return;
    // The count is passed by value, so sibling cache groups do not use up each other's depth.
    ++cacheDepth;
    if (markUsed)
      cacheGroup->used(context);
    if (allUsed) {
      const OvGraphics::OvObjectResourceCacheData* data = cacheGroup->getResourceCacheData();
      const OvGraphics::OvCacheDataLoaderItem* loader = data != nullptr ? data->getLoader() : nullptr;
      // Unlike an image, which passes without a loader, a cache group lacking data or a loader
      // counts as a miss.
      if (loader == nullptr || !isLoadOver(*loader))
        allUsed = false;
    }
  }
  // The walk goes on after a miss, so that every resource of the sub-graph is requested.
  for (unsigned i = 0; i < node->getNbChildren(); ++i)
    recurseUsedAll(context, node->editChild(i), allUsed, markUsed, maxCache, maxLOD, cacheDepth, lodDepth);
}

} // namespace OvScene
