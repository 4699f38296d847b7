#pragma once

#include "SceneGraphPackage/OvNodeInterface.h"

#include "ObjectPackage/OvType.h"

#include <map>

namespace OvScene {

// The class-wide table of a visitor from node type to the function that visits nodes of that
// type. The first function registered for a type stays; dispatch uses the nearest registered
// type along the node type's parents and calls it once. Filled while the scene library
// starts and stops its classes; read on the rendering thread.
template <class V> class OvVisitorMethodTable
{
public:
  typedef void (*OvMethod)(V& visitor, const OvNodeInterface* node);

  // False when the type had a function already (that one stays).
  bool insert(OvMethod method, const OvFoundation::OvType& type) { return mMethods.emplace(&type, method).second; }
  void remove(const OvFoundation::OvType& type) { mMethods.erase(&type); }
  OvMethod find(const OvFoundation::OvType& type) const
  {
    const auto found = mMethods.find(&type);
    return found != mMethods.end() ? found->second : nullptr;
  }
  // Nothing for a null node or a type chain without any function.
  void dispatch(V& visitor, const OvNodeInterface* node) const
  {
    if (node == nullptr)
      return;
    for (const OvFoundation::OvType* type = &node->getObjectType(); type != nullptr; type = type->getParent()) {
      const auto found = mMethods.find(type);
      if (found != mMethods.end()) {
        found->second(visitor, node);
        return;
      }
    }
  }
  unsigned size() const { return unsigned(mMethods.size()); }

private:
  std::map<const OvFoundation::OvType*, OvMethod> mMethods;
};

} // namespace OvScene
