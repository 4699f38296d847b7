#pragma once

#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

namespace OvFoundation {
namespace LoadedRoots {

// Ends the roots of a load that nobody takes, each once, and keeps `kept` (null: none). A root
// that is a component another object still lists stays with that object, which ends it in
// turn or keeps it; a root that an earlier one took with it as it ended is passed over; and
// the kept root, when a root that ends holds it as a component (directly or through other
// components), first leaves its owner so that it does not end with it.
inline void endAllBut(const std::vector<OvObject*>& roots, OvObject* kept)
{
  if (OvComponent* component = dynamic_cast<OvComponent*>(kept)) {
    std::unordered_set<const OvObject*> visited;
    bool endsWithARoot = false;
    for (const OvObject* owner = component->getOwner(); owner != nullptr && visited.insert(owner).second;) {
      if (owner != kept && std::find(roots.begin(), roots.end(), owner) != roots.end()) {
        endsWithARoot = true;
        break;
      }
      const OvComponent* ownerComponent = dynamic_cast<const OvComponent*>(owner);
      owner = ownerComponent != nullptr ? ownerComponent->getOwner() : nullptr;
    }
    if (endsWithARoot)
      const_cast<OvObject*>(component->getOwner())->removeComponent(component, false);
  }
  OvObjectEndWatch watch;
  std::unordered_set<const OvObject*> ended;
  std::size_t noted = 0;
  for (OvObject* root : roots) {
    if (root == nullptr || root == kept)
      continue;
    for (; noted < watch.getEnded().size(); ++noted)
      ended.insert(watch.getEnded()[noted].first);
    if (ended.count(root) != 0)
      continue;
    const OvComponent* component = dynamic_cast<const OvComponent*>(root);
    if (component == nullptr || component->getOwner() == nullptr)
      root->destroy();
  }
}

} // namespace LoadedRoots
} // namespace OvFoundation
