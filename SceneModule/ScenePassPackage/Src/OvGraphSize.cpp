/*
 * Estimates the memory taken by a sub-graph: it walks the nodes from root up to end, adds each
 * node's own size and, for shapes, the size of their shader, textures and geometry. A set of
 * addresses shared by the whole walk keeps vertex buffers, index buffers and the fixed cost of
 * shaders and textures from being counted again when several shapes use them. The cache variant
 * also skips groups whose content the resource manager already holds.
 */
#include "SceneGraphPackage/OvGraphQueries.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include "SystemPackage/OvLock.h"
#include "ObjectPackage/OvURL.h"

#include <unordered_set>

namespace OvScene {

// The size estimate of a sub-graph, which counts the shapes' resources: it lives beside the
// shape node.

namespace {

typedef OvIterator<OvNodeInterface> OvQueryIterator;

// The image data of a texture counts only when nothing names a file it could be read again
// from: the texture, its first face's image set and that set's first image. A set without
// images holds no data to count.
uint64_t unnamedTextureImageSize(const OvGraphics::OvTexture& texture)
{
  // The first face stands for the whole texture here; other faces are not examined.
  const OvGraphics::OvImageSet& set = texture.getImageSet(OvGraphics::OvTexture::ePositiveX);
  const OvGraphics::OvImage* first = set.getImage(0);
  if (first == nullptr)
    return 0;
  // One known address is enough to leave the image out, since the data could be loaded again from
  // there.
  if (texture.getURL() == OvFoundation::OvURL::null && set.getURL() == OvFoundation::OvURL::null &&
      first->getURL() == OvFoundation::OvURL::null)
    return set.getSize();
  return 0;
}

// The set is keyed by address, so one set serves shaders, textures and buffers alike.
uint64_t shapeResourceSize(const OvShapeNode& shape, std::unordered_set<const void*>& counted)
{
  uint64_t size = 0;
  if (const OvGraphics::OvShader* shader = shape.getShader()) {
    // insert reports whether the address was new, so testing and marking are a single step.
    if (counted.insert(shader).second)
      size += 2000;
    for (unsigned i = 0; i < shader->getNbTextureUnitStates(); ++i) {
      const OvGraphics::OvTextureUnitState* state = shader->getTextureUnitState(i);
      // Units without a state or a texture are passed over, and the later units are still
      // examined.
      const OvGraphics::OvTexture* texture = state != nullptr ? state->getTexture() : nullptr;
      if (texture == nullptr)
        continue;
      if (counted.insert(texture).second)
        size += 200;
      size += unnamedTextureImageSize(*texture);
    }
  }
  if (const OvGraphics::OvGeometry* geometry = shape.getGeometry()) {
    size += 520;
    for (unsigned i = 0; i < geometry->getNbPrimitives(); ++i) {
      const OvGraphics::OvPrimitive* primitive = geometry->getPrimitive(i);
      size += 1004;
      if (primitive == nullptr)
        continue;
      if (primitive->getNbVertexBuffers() > 0) {
        const OvGraphics::OvVertexBuffer* vertices = primitive->getVertexBuffer(0);
        if (vertices != nullptr && counted.insert(vertices).second) {
          const OvGraphics::OvVertexFormat* format = vertices->getVertexFormat();
          // Widened to 64 bits before the multiplication, so large buffers do not wrap. A 24-byte
          // format with 1000 vertices gives 24000 + 580 = 24580; without a format just the fixed
          // part counts.
          size += uint64_t(format != nullptr ? format->getVertexSize() : 0) * vertices->getNbVertices() + 580;
        }
      }
      const OvGraphics::OvIndexBuffer* indices = primitive->getIndexBuffer();
      // Same scheme for the indices: 3000 indices of 2 bytes give 6000 + 584 = 6584.
      if (indices != nullptr && counted.insert(indices).second)
        size += uint64_t(indices->getIndexFormat().getElementSize()) * indices->getNbIndices() + 584;
    }
  }
  return size;
}

// A cache group whose content the resource manager holds is counted there: with inCache its
// whole sub-graph is left out.
bool isCountedByCache(const OvNodeInterface& node)
{
  // Works on the referenced object, so a node that stands for a cache group is recognised through
  // it.
  const OvCacheGroupNode* group = dynamic_cast<const OvCacheGroupNode*>(node.getReference());
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (group == nullptr || manager == nullptr)
    return false;
  // Held until the return, so the cache data cannot change hands under the manager's mutex between
  // the two reads.
  OvFoundation::OvLock lock(manager->editMutex());
  return group->getResourceCacheData() != nullptr && group->getResourceCacheData()->isInResourceManager();
}

uint64_t graphSize(OvNodeInterface* root, OvNodeInterface* end, bool inCache = false)
{
  if (root == nullptr)
    return 0;
  uint64_t total = 0;
  // Lives for one walk: sizes taken separately for two sub-graphs that share a buffer both include
  // it, so their sum can exceed the size of their parent.
  std::unordered_set<const void*> counted;
  // The end node itself is not counted, and a null end walks the whole sub-graph. The loop has no
  // step of its own because the body chooses between two ways to advance.
  for (OvQueryIterator it(root); *it != nullptr && *it != end;) {
    OvNodeInterface* node = *it;
    if (inCache && isCountedByCache(*node)) {
      // Moves on without going down into the children, which leaves out the group and all below
      // it.
      it.moveLeft();
      continue;
    }
    total += node->getNodeSize();
    if (const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(node))
      total += shapeResourceSize(*shape, counted);
    ++it;
  }
  return total;
}

} // namespace

uint64_t getGraphSize(OvNodeInterface* root, OvNodeInterface* end)
{
  return graphSize(root, end);
}

uint64_t getGraphSizeInCache(OvNodeInterface* root, OvNodeInterface* end)
{
  return graphSize(root, end, true);
}

} // namespace OvScene
