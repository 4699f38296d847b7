#pragma once

#include "SceneGraphPackage/OvNodeInterface.h"

#include "ObjectPackage/OvType.h"

#include <map>
#include <unordered_map>

namespace OvScene {

// The class-wide table of a visitor from node type to the function that visits nodes of that
// type. The first function registered for a type stays; dispatch uses the nearest registered
// type along the node type's parents and calls it once. Filled while the scene library
// starts and stops its classes; read on the rendering thread (the nearest-type answers are
// remembered there, so one thread at a time).
template <class V> class OvVisitorMethodTable
{
public:
  typedef void (*OvMethod)(V& visitor, const OvNodeInterface* node);

  // False when the type had a function already (that one stays).
  bool insert(OvMethod method, const OvFoundation::OvType& type)
  {
    mNearest.clear();
    return mMethods.emplace(&type, method).second;
  }
  void remove(const OvFoundation::OvType& type)
  {
    mNearest.clear();
    mMethods.erase(&type);
  }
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
  // The function of the nearest registered type along the type's parents (null when none)
  // and that type in `found`; remembered per type until the table changes.
  OvMethod findNearest(const OvFoundation::OvType& type, const OvFoundation::OvType*& found) const
  {
    const auto known = mNearest.find(&type);
    if (known != mNearest.end()) {
      found = known->second.type;
      return known->second.method;
    }
    OvNearest nearest = {nullptr, nullptr};
    for (const OvFoundation::OvType* parent = &type; parent != nullptr; parent = parent->getParent()) {
      const auto registered = mMethods.find(parent);
      if (registered != mMethods.end()) {
        nearest = {registered->second, parent};
        break;
      }
    }
    mNearest.emplace(&type, nearest);
    found = nearest.type;
    return nearest.method;
  }
  unsigned size() const { return unsigned(mMethods.size()); }

private:
  struct OvNearest
  {
    OvMethod method;
    const OvFoundation::OvType* type;
  };

  std::map<const OvFoundation::OvType*, OvMethod> mMethods;
  mutable std::unordered_map<const OvFoundation::OvType*, OvNearest> mNearest;
};

} // namespace OvScene
