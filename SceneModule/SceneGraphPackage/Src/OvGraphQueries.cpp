/*
 * Searches a scene graph for nodes or graphics objects by name, exact type or inheritance, edits
 * the URLs of graphics objects, and prints the graph as text. Node searches and printing go
 * through walkQueryRange; object searches and URL edits start from findGraphicsObjects, which runs
 * a visitor and then adds sub-objects. Forms without an end argument compute one with subGraphEnd
 * and call the form that takes it. A null root gives 0, or no output, and leaves the caller's
 * vector untouched. Searches by name, type or inheritance append to that vector, while
 * findGraphicsObjects replaces its content.
 */
#include "SceneGraphPackage/OvGraphQueries.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"
#include "SystemPackage/OvLock.h"

#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeInterface.h"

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
  // A null root is let through as a null end, because the forms that take an end test the root
  // themselves.
  return root != nullptr ? OvQueryIterator(root).getLeft() : nullptr;
}

// Calls visit for each node from root until end (past the root's sub-graph for a null end).
template <class Visit> void walkQueryRange(OvNodeInterface* root, OvNodeInterface* end, Visit visit)
{
  // The null test stops the walk when end is never met. The end node itself is not visited, so a
  // root equal to end visits nothing.
  for (OvQueryIterator it(root); *it != nullptr && *it != end; ++it)
    visit(*it);
}

// Tests the decorators around a node as well as the node. With D2 around D1 around N, the inner
// loop tests D2 and D1, and N is tested after it, so one place in the graph can add up to three
// results.
template <class Test>
unsigned findNodesByTest(OvNodeInterface* root, OvNodeInterface* end, std::vector<OvNodeInterface*>& results, Test test)
{
  if (root == nullptr)
    return 0;
  walkQueryRange(root, end, [&](OvNodeInterface* visited) {
    OvNodeInterface* reference = visited->editReference();
    // For an undecorated node, visited is already the reference: the loop does not run and the
    // node is tested once, below.
    for (OvNodeInterface* decorator = visited; decorator != nullptr && decorator != reference;) {
      if (test(*decorator))
        results.push_back(decorator);
      OvNodeInterface* inner = decorator->editDecoratedNode();
      // A layer that gives itself as its decorated node ends the chain; without this check the
      // loop would not end.
      decorator = inner != decorator ? inner : nullptr;
    }
    if (reference != nullptr && test(*visited->getReference()))
      results.push_back(reference);
  });
  // Counts the whole vector, earlier entries included: two entries passed in and three matches
  // give 5.
  return unsigned(results.size());
}

// Gathers into a vector of its own because findGraphicsObjects clears the one it is given. The
// caller's earlier entries are thus kept, and they count in the number returned.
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

// Calls change on objects whose exact type is listed in types, or on objects of any type when the
// list is empty. Listing a base type does not select its derived types.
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
    // Objects without a URL attribute or with an empty URL are neither changed nor counted, so no
    // object gains a URL here.
    if (!object->hasURLAttribute() || object->getURL().isEmpty())
      continue;
    change(*object);
    // Counts calls of change, even where the new URL equals the old one.
    ++changed;
  }
  return changed;
}

} // namespace

// Asks only the node the iterator gives for its name; unlike the type searches, it does not step
// through the decorated layers.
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
  // Types are compared by address, so a node of a derived type is not found;
  // findNodesByInheritance uses isA instead.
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

// Works in two stages: the visitor collects the objects met in the range, then their sub-objects
// are appended. Each object appears once, visitor finds first.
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
  // The visitor keeps const pointers, while callers such as the URL edits need to modify the
  // objects.
  for (const OvGraphics::OvGraphicsObject* object : visitor.getFoundGraphicsObjects())
    results.push_back(const_cast<OvGraphics::OvGraphicsObject*>(object));
  // The count is fixed before anything is appended, so appended sub-objects are not asked for
  // their own. With A and B found, A giving C and B, and B giving C, only C is added and 3 is
  // returned.
  const std::size_t nbFound = results.size();
  for (std::size_t i = 0; i < nbFound; ++i) {
    std::vector<const OvGraphics::OvGraphicsObject*> subObjects;
    // The entry is reached by index because push_back below may reallocate results and would
    // invalidate an iterator.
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

// Sub-objects are tested too, since the candidates come from findGraphicsObjects.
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
    // The URL is edited in a copy and handed back through setURL, so the object receives the
    // change through its setter.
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

// Writes one line per node, indented from a path of parents that is kept up to date during the
// walk.
void printGraph(OvNodeInterface* root, OvNodeInterface* end, std::ostream& stream)
{
  if (root == nullptr)
    return;
  // Starting from the root's own parent, even a null one, makes the first comparison match, so the
  // root adds nothing to the path.
  std::vector<const OvNodeInterface*> path(1, root->editParent());
  walkQueryRange(root, end, [&](OvNodeInterface* node) {
    const OvNodeInterface* parent = node->getParent();
    if (path.back() != parent) {
      // A parent already in the path means the walk has come back up: the deeper entries are
      // dropped. Otherwise it has gone down one level and the parent is added. From P, R, A, a
      // node whose parent is R cuts the path to P, R.
      const auto found = std::find(path.begin(), path.end(), parent);
      if (found != path.end())
        path.erase(found + 1, path.end());
      else
        path.push_back(node->editParent());
    }
    // The first two path entries give no indent: a path of four entries gives two steps, or four
    // spaces.
    for (std::size_t level = 2; level < path.size(); ++level)
      stream << "  ";
    const std::string& name = node->getName();
    stream << "+-" << (name.empty() ? std::string("NoName") : name) << std::endl;
  });
}

} // namespace OvScene
