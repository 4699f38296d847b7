#pragma once
// The objects of the dynamic-object and component classes that their factories make while
// an OvLiveObjects is installed and that are not destroyed yet: after a load and the
// destruction of what it gave, none may be left.
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"

#include <set>
#include <string>
#include <vector>

namespace OvFoundation {
namespace Testing {

class OvLiveObjects : public OvHasSlots
{
public:
  OvLiveObjects()
    : mComponentFactory(OvComponent::msType->getObjectFactoryMethod())
    , mDynamicObjectFactory(OvDynamicObject::msType->getObjectFactoryMethod())
  {
    msInstalled = this;
    OvComponent::msType->setObjectFactoryMethod(&OvLiveObjects::createComponent);
    OvDynamicObject::msType->setObjectFactoryMethod(&OvLiveObjects::createDynamicObject);
  }
  ~OvLiveObjects() override
  {
    OvComponent::msType->setObjectFactoryMethod(mComponentFactory);
    OvDynamicObject::msType->setObjectFactoryMethod(mDynamicObjectFactory);
    msInstalled = nullptr;
  }
  OvLiveObjects(const OvLiveObjects&) = delete;
  OvLiveObjects& operator=(const OvLiveObjects&) = delete;

  // Whether the object was made while this was installed and is not destroyed yet.
  bool isAlive(const OvObject* object) const { return mAlive.count(object) != 0; }

  // The names of the objects left, which are then forgotten.
  std::vector<std::string> takeLeft()
  {
    std::vector<std::string> names;
    for (const OvObject* object : mAlive)
      names.push_back(object->getName());
    mAlive.clear();
    return names;
  }

private:
  typedef OvSlot4<OvLiveObjects, const OvObject*, OvObjectModificationType, const std::string&, unsigned> Slot;
  static OvObject* track(OvObject* object)
  {
    if (object) {
      msInstalled->mAlive.insert(object);
      object->editModifiedSignal().connect(Slot(msInstalled, &OvLiveObjects::modified));
    }
    return object;
  }
  static OvObject* createComponent() { return track(msInstalled->mComponentFactory()); }
  static OvObject* createDynamicObject() { return track(msInstalled->mDynamicObjectFactory()); }
  void modified(const OvObject* object, OvObjectModificationType type, const std::string&, unsigned)
  {
    if (type == eObjectDestroyed)
      mAlive.erase(object);
  }

  OvType::OvObjectFactoryMethod mComponentFactory;
  OvType::OvObjectFactoryMethod mDynamicObjectFactory;
  std::set<const OvObject*> mAlive;
  inline static OvLiveObjects* msInstalled = nullptr;
};

} // namespace Testing
} // namespace OvFoundation
