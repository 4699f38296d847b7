#pragma once

// What the object-file fuzz targets share: the foundation started once with every class a
// document can name, reports thrown away, and every object the factories make during one
// input tracked so that the harness can end those nobody holds.

#include "ObjectPackage/OvFieldManager.h"
#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvHasSlots.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace OvFuzzHarness {

using namespace OvFoundation;

// Takes every report and keeps none: a fuzz run makes millions.
class OvDiscardingHandler : public OvExceptionHandler
{
public:
  bool accept(OvException*) override { return false; }
};

// Every object the factories make during one input, until it is destroyed. A hostile
// document can make objects that nobody holds (a value for an attribute that does not
// exist, a definition whose identifier a later one takes over); the caller of a load owns
// what it gets back and the holders own the rest, so the harness ends all of them.
class OvObjectTracker : public OvHasSlots
{
public:
  typedef OvSlot4<OvObjectTracker, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
      OvTrackerSlot;

  void track(OvObject* object)
  {
    if (mSequence.emplace(object, mNext).second)
      mAlive.emplace(mNext++, object);
    object->editModifiedSignal().connect(OvTrackerSlot(this, &OvObjectTracker::modified));
  }

  void modified(const OvObject* object, OvObjectModificationType type, const std::string&, unsigned)
  {
    if (type == eObjectDestroyed)
      forget(object);
  }

  // In the order they were made (an order by address would change from one build or folder
  // to the next, and with it the path of every later input); an attached component goes
  // with its owner.
  void destroyAll()
  {
    while (!mAlive.empty()) {
      OvObject* victim = mAlive.begin()->second;
      for (const auto& entry : mAlive) {
        const OvComponent* component = OvComponent::cast(entry.second);
        if (!component || !component->getOwner() || !mSequence.count(component->editOwner())) {
          victim = entry.second;
          break;
        }
      }
      victim->destroy();
      forget(victim);
    }
  }

private:
  void forget(const OvObject* object)
  {
    const auto found = mSequence.find(object);
    if (found == mSequence.end())
      return;
    mAlive.erase(found->second);
    mSequence.erase(found);
  }

  std::map<uint64_t, OvObject*> mAlive;
  std::unordered_map<const OvObject*, uint64_t> mSequence;
  uint64_t mNext = 0;
};

inline OvObjectTracker* gTracker = nullptr;

const int cMaxTrackedTypes = 64;
inline OvType::OvObjectFactoryMethod gFactories[cMaxTrackedTypes];

template <int Index> OvObject* trackingFactory()
{
  OvObject* object = gFactories[Index]();
  if (object)
    gTracker->track(object);
  return object;
}

template <int... Index>
inline void wrapFactories(const std::vector<OvType*>& types, std::integer_sequence<int, Index...>)
{
  const OvType::OvObjectFactoryMethod wrappers[] = {&trackingFactory<Index>...};
  int next = 0;
  for (OvType* type : types) {
    if (!type->getObjectFactoryMethod() || next >= cMaxTrackedTypes)
      continue;
    gFactories[next] = type->getObjectFactoryMethod();
    type->setObjectFactoryMethod(wrappers[next]);
    ++next;
  }
}

// Starts the foundation with every class a document can name; registerTestClasses adds
// the loader's own test classes before the factories are wrapped.
inline void startFoundation(void (*registerTestClasses)())
{
  OvFoundation::Engine::initialize();
  // The classes a document can name; each start is guarded, so those the library's own
  // initialisation already made are left as they are.
  OvType::initializeClass();
  OvException::initializeClass();
  OvError::initializeClass();
  OvException::setDefaultExceptionHandler(new OvDiscardingHandler);
  OvFieldManager::initializeClass();
  OvObject::initializeClass();
  OvDynamicObject::initializeClass();
  OvComponent::initializeClass();
  OvLoadAttribute::initializeClass();
  OvSaveAttribute::initializeClass();
  OvFieldSet::initializeClass();
  registerTestClasses();

  gTracker = new OvObjectTracker;
  std::vector<OvType*> types;
  OvType::getTypes(types);
  wrapFactories(types, std::make_integer_sequence<int, cMaxTrackedTypes>());
}

} // namespace OvFuzzHarness
