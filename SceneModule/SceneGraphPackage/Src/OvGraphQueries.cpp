#include "SceneGraphPackage/OvGraphQueries.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"
#include "SystemPackage/OvLock.h"

#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <unordered_set>

namespace OvScene {

namespace {

typedef OvIterator<OvNodeInterface> OvQueryIterator;

// The node after the root's sub-graph: the end of the forms without an end argument.
OvNodeInterface* subGraphEnd(OvNodeInterface* root)
{
  return root != nullptr ? OvQueryIterator(root).getLeft() : nullptr;
}

// Calls visit for each node from root until end (past the root's sub-graph for a null end).
template <class Visit> void walkQueryRange(OvNodeInterface* root, OvNodeInterface* end, Visit visit)
{
  for (OvQueryIterator it(root); *it != nullptr && *it != end; ++it)
    visit(*it);
}

template <class Test>
unsigned findNodesByTest(OvNodeInterface* root, OvNodeInterface* end, std::vector<OvNodeInterface*>& results, Test test)
{
  if (root == nullptr)
    return 0;
  walkQueryRange(root, end, [&](OvNodeInterface* visited) {
    OvNodeInterface* reference = visited->editReference();
    for (OvNodeInterface* decorator = visited; decorator != nullptr && decorator != reference;) {
      if (test(*decorator))
        results.push_back(decorator);
      OvNodeInterface* inner = decorator->editDecoratedNode();
      decorator = inner != decorator ? inner : nullptr;
    }
    if (reference != nullptr && test(*visited->getReference()))
      results.push_back(reference);
  });
  return unsigned(results.size());
}

template <class Test>
unsigned findObjectsByTest(OvNodeInterface* root, OvNodeInterface* end,
                           std::vector<OvGraphics::OvGraphicsObject*>& results, Test test)
{
  if (root == nullptr)
    return 0;
  std::vector<OvGraphics::OvGraphicsObject*> found;
  findGraphicsObjects(root, end, found);
  for (OvGraphics::OvGraphicsObject* object : found)
    if (test(*object))
      results.push_back(object);
  return unsigned(results.size());
}

template <class Change>
unsigned changeObjectURLs(OvNodeInterface* root, OvNodeInterface* end,
                          const std::vector<const OvFoundation::OvType*>& types, Change change)
{
  if (root == nullptr)
    return 0;
  std::vector<OvGraphics::OvGraphicsObject*> found;
  findGraphicsObjects(root, end, found);
  unsigned changed = 0;
  for (OvGraphics::OvGraphicsObject* object : found) {
    if (!types.empty() && std::find(types.begin(), types.end(), &object->getObjectType()) == types.end())
      continue;
    if (!object->hasURLAttribute() || object->getURL().isEmpty())
      continue;
    change(*object);
    ++changed;
  }
  return changed;
}

// The image data of a texture counts only when nothing names a file it could be read again
// from: the texture, its first face's image set and that set's first image. A set without
// images holds no data to count.
uint64_t unnamedTextureImageSize(const OvGraphics::OvTexture& texture)
{
  const OvGraphics::OvImageSet& set = texture.getImageSet(OvGraphics::OvTexture::ePositiveX);
  const OvGraphics::OvImage* first = set.getImage(0);
  if (first == nullptr)
    return 0;
  if (texture.getURL() == OvFoundation::OvURL::null && set.getURL() == OvFoundation::OvURL::null &&
      first->getURL() == OvFoundation::OvURL::null)
    return set.getSize();
  return 0;
}

uint64_t shapeResourceSize(const OvShapeNode& shape, std::unordered_set<const void*>& counted)
{
  uint64_t size = 0;
  if (const OvGraphics::OvShader* shader = shape.getShader()) {
    if (counted.insert(shader).second)
      size += 2000;
    for (unsigned i = 0; i < shader->getNbTextureUnitStates(); ++i) {
      const OvGraphics::OvTextureUnitState* state = shader->getTextureUnitState(i);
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
          size += uint64_t(format != nullptr ? format->getVertexSize() : 0) * vertices->getNbVertices() + 580;
        }
      }
      const OvGraphics::OvIndexBuffer* indices = primitive->getIndexBuffer();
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
  const OvCacheGroupNode* group = dynamic_cast<const OvCacheGroupNode*>(node.getReference());
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (group == nullptr || manager == nullptr)
    return false;
  OvFoundation::OvLock lock(manager->editMutex());
  return group->getResourceCacheData() != nullptr && group->getResourceCacheData()->isInResourceManager();
}

uint64_t graphSize(OvNodeInterface* root, OvNodeInterface* end, bool inCache = false)
{
  if (root == nullptr)
    return 0;
  uint64_t total = 0;
  std::unordered_set<const void*> counted;
  for (OvQueryIterator it(root); *it != nullptr && *it != end;) {
    OvNodeInterface* node = *it;
    if (inCache && isCountedByCache(*node)) {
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

unsigned findNodesByName(OvNodeInterface* root, OvNodeInterface* end, const std::string& name,
                         std::vector<OvNodeInterface*>& results)
{
  if (root == nullptr)
    return 0;
  walkQueryRange(root, end, [&](OvNodeInterface* node) {
    if (node->getName() == name)
      results.push_back(node);
  });
  return unsigned(results.size());
}

unsigned findNodesByName(OvNodeInterface* root, const std::string& name, std::vector<OvNodeInterface*>& results)
{
  return findNodesByName(root, subGraphEnd(root), name, results);
}

unsigned findNodesByName(OvNodeInterface* root, OvNodeInterface* end, const OvFoundation::OvRegexp& expression,
                         std::vector<OvNodeInterface*>& results)
{
  if (root == nullptr)
    return 0;
  walkQueryRange(root, end, [&](OvNodeInterface* node) {
    if (expression.exactMatch(node->getName()))
      results.push_back(node);
  });
  return unsigned(results.size());
}

unsigned findNodesByName(OvNodeInterface* root, const OvFoundation::OvRegexp& expression,
                         std::vector<OvNodeInterface*>& results)
{
  return findNodesByName(root, subGraphEnd(root), expression, results);
}

unsigned findNodesByType(OvNodeInterface* root, OvNodeInterface* end, const OvFoundation::OvType& type,
                         std::vector<OvNodeInterface*>& results)
{
  return findNodesByTest(root, end, results,
                         [&type](const OvNodeInterface& node) { return &node.getObjectType() == &type; });
}

unsigned findNodesByType(OvNodeInterface* root, const OvFoundation::OvType& type,
                         std::vector<OvNodeInterface*>& results)
{
  return findNodesByType(root, subGraphEnd(root), type, results);
}

unsigned findNodesByInheritance(OvNodeInterface* root, OvNodeInterface* end, const OvFoundation::OvType& type,
                                std::vector<OvNodeInterface*>& results)
{
  return findNodesByTest(root, end, results, [&type](const OvNodeInterface& node) { return node.isA(type); });
}

unsigned findNodesByInheritance(OvNodeInterface* root, const OvFoundation::OvType& type,
                                std::vector<OvNodeInterface*>& results)
{
  return findNodesByInheritance(root, subGraphEnd(root), type, results);
}

unsigned findGraphicsObjects(OvNodeInterface* root, OvNodeInterface* end,
                             std::vector<OvGraphics::OvGraphicsObject*>& results)
{
  if (root == nullptr)
    return 0;
  OvGraphicsObjectFinderVisitor visitor;
  OvNodeAction action;
  if (end != nullptr)
    action.apply(visitor, root, end);
  else
    action.apply(visitor, root);
  results.clear();
  for (const OvGraphics::OvGraphicsObject* object : visitor.getFoundGraphicsObjects())
    results.push_back(const_cast<OvGraphics::OvGraphicsObject*>(object));
  const std::size_t nbFound = results.size();
  for (std::size_t i = 0; i < nbFound; ++i) {
    std::vector<const OvGraphics::OvGraphicsObject*> subObjects;
    results[i]->getSubGraphicsObjects(subObjects, true);
    for (const OvGraphics::OvGraphicsObject* sub : subObjects) {
      OvGraphics::OvGraphicsObject* object = const_cast<OvGraphics::OvGraphicsObject*>(sub);
      if (object != nullptr && std::find(results.begin(), results.end(), object) == results.end())
        results.push_back(object);
    }
  }
  return unsigned(results.size());
}

unsigned findGraphicsObjects(OvNodeInterface* root, std::vector<OvGraphics::OvGraphicsObject*>& results)
{
  return findGraphicsObjects(root, subGraphEnd(root), results);
}

unsigned findGraphicsObjectsByName(OvNodeInterface* root, OvNodeInterface* end, const std::string& name,
                                   std::vector<OvGraphics::OvGraphicsObject*>& results)
{
  return findObjectsByTest(root, end, results,
                           [&name](const OvGraphics::OvGraphicsObject& object) { return object.getName() == name; });
}

unsigned findGraphicsObjectsByName(OvNodeInterface* root, const std::string& name,
                                   std::vector<OvGraphics::OvGraphicsObject*>& results)
{
  return findGraphicsObjectsByName(root, subGraphEnd(root), name, results);
}

unsigned findGraphicsObjectsByType(OvNodeInterface* root, OvNodeInterface* end, const OvFoundation::OvType& type,
                                   std::vector<OvGraphics::OvGraphicsObject*>& results)
{
  return findObjectsByTest(root, end, results, [&type](const OvGraphics::OvGraphicsObject& object) {
    return &object.getObjectType() == &type;
  });
}

unsigned findGraphicsObjectsByType(OvNodeInterface* root, const OvFoundation::OvType& type,
                                   std::vector<OvGraphics::OvGraphicsObject*>& results)
{
  return findGraphicsObjectsByType(root, subGraphEnd(root), type, results);
}

unsigned findGraphicsObjectsByInheritance(OvNodeInterface* root, OvNodeInterface* end, const OvFoundation::OvType& type,
                                          std::vector<OvGraphics::OvGraphicsObject*>& results)
{
  return findObjectsByTest(root, end, results,
                           [&type](const OvGraphics::OvGraphicsObject& object) { return object.isA(type); });
}

unsigned findGraphicsObjectsByInheritance(OvNodeInterface* root, const OvFoundation::OvType& type,
                                          std::vector<OvGraphics::OvGraphicsObject*>& results)
{
  return findGraphicsObjectsByInheritance(root, subGraphEnd(root), type, results);
}

unsigned removeGraphicsObjectURL(OvNodeInterface* root, OvNodeInterface* end,
                                 const std::vector<const OvFoundation::OvType*>& types)
{
  return changeObjectURLs(root, end, types,
                          [](OvGraphics::OvGraphicsObject& object) { object.setURL(OvFoundation::OvURL::null); });
}

unsigned removeGraphicsObjectURL(OvNodeInterface* root, const std::vector<const OvFoundation::OvType*>& types)
{
  return removeGraphicsObjectURL(root, subGraphEnd(root), types);
}

unsigned changeGraphicsObjectFileExtension(OvNodeInterface* root, OvNodeInterface* end, const std::string& extension,
                                           const std::vector<const OvFoundation::OvType*>& types)
{
  return changeObjectURLs(root, end, types, [&extension](OvGraphics::OvGraphicsObject& object) {
    OvFoundation::OvURL url = object.getURL();
    url.setExtension(extension);
    object.setURL(url);
  });
}

unsigned changeGraphicsObjectFileExtension(OvNodeInterface* root, const std::string& extension,
                                           const std::vector<const OvFoundation::OvType*>& types)
{
  return changeGraphicsObjectFileExtension(root, subGraphEnd(root), extension, types);
}

uint64_t getGraphSize(OvNodeInterface* root, OvNodeInterface* end)
{
  return graphSize(root, end);
}

uint64_t getGraphSizeInCache(OvNodeInterface* root, OvNodeInterface* end)
{
  return graphSize(root, end, true);
}

void printGraph(OvNodeInterface* root, OvNodeInterface* end, std::ostream& stream)
{
  if (root == nullptr)
    return;
  std::vector<const OvNodeInterface*> path(1, root->editParent());
  walkQueryRange(root, end, [&](OvNodeInterface* node) {
    const OvNodeInterface* parent = node->getParent();
    if (path.back() != parent) {
      const auto found = std::find(path.begin(), path.end(), parent);
      if (found != path.end())
        path.erase(found + 1, path.end());
      else
        path.push_back(node->editParent());
    }
    for (std::size_t level = 2; level < path.size(); ++level)
      stream << "  ";
    const std::string& name = node->getName();
    stream << "+-" << (name.empty() ? std::string("NoName") : name) << std::endl;
  });
}

} // namespace OvScene
