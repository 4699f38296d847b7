#pragma once

// What the object-file fuzz targets share: the foundation started once with every class a
// document can name, reports thrown away, and every object the factories make during one
// input tracked, so that the harness ends what the load gave its caller and stops on any
// object that is then left: one that nobody holds.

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
#include <cstdio>
#include <cstdlib>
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

// Every object the factories make during one input, until it is destroyed. The caller of a
// load owns what it gets back and the holders own the rest: once the objects given back are
// ended, every object the load made must have ended with them. One that is left, a hostile
// document or not, is an object the load left to nobody.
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

  // Ends the objects a load gave back, each once: one may have ended with another (a root
  // that is a component of another root); then those that a holder outside the load keeps
  // (`keptElsewhere`: a cache that a class's load-from-URL function fills), as that holder
  // would. Then stops the run, naming them, when any object made during the input is left.
  void destroyGivenBack(const std::vector<OvObject*>& objects,
                        const std::vector<OvObject*>& keptElsewhere = std::vector<OvObject*>())
  {
    for (const std::vector<OvObject*>* held : {&objects, &keptElsewhere})
      for (OvObject* object : *held)
        if (object != nullptr && mSequence.count(object) != 0) {
          object->destroy();
          forget(object);
        }
    if (mAlive.empty())
      return;
    std::fprintf(stderr, "%zu objects made during the input are left to nobody:", mAlive.size());
    for (const auto& entry : mAlive)
      std::fprintf(stderr, " %s \"%s\"", entry.second->getObjectType().getName().c_str(),
                   entry.second->getName().c_str());
    std::fprintf(stderr, "\n");
    std::abort();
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
