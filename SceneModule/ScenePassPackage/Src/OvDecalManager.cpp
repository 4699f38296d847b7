/*
 * Keeps a bounded list of decals, newest at the front, and drops the oldest from the back when a
 * registration or a lowered maximum leaves too many. Decals with a time left are also counted:
 * while that count is above zero the manager sits in the main task manager, and update() ages them
 * and retires those whose time has run out. The memory policy of a decal decides whether leaving
 * destroys it or just detaches it from its parent. Decals created by read() are remembered, so
 * that the destructor can destroy those that no parent holds.
 */
#include "ScenePassPackage/OvDecalManager.h"

#include "ScenePassPackage/OvDecal.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/Src/OvReadObjectArray.h"

#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvCompositeTask.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <algorithm>
#include <set>

namespace OvScene {

namespace {
const char* const cNameField = "nameField";
const char* const cNbMaxDecalsField = "nbMaxDecalsField";
const char* const cManagedDecalsField = "managedDecalsField";

// The set is allocated once and not freed, so a manager destroyed during static destruction at
// exit still finds it.
std::set<const OvDecalManager*>& liveManagers()
{
  static std::set<const OvDecalManager*>* managers = new std::set<const OvDecalManager*>;
  return *managers;
}

// A time left of 0 is still life-timed; a negative one means unlimited. The expired decals that
// update() keeps rely on this: they stay in the count with a time of 0.
bool isLifeTimed(const OvDecal* decal)
{
  return decal->getParameters()->getTimeLeft() >= 0;
}
} // namespace

OvDecalManager* OvDecalManager::msDefault = nullptr;

OvDecalManager::OvDecalManager(const std::string& name, unsigned int nbMaxDecals)
  : mName(name)
  , mNbMaxDecals(nbMaxDecals)
{
  liveManagers().insert(this);
}

OvDecalManager* OvDecalManager::create()
{
  OvDecalManager* manager = new OvDecalManager(std::string(), 100);
  // The qualified call names the task base; mName, which getName() and the stream record use, is
  // not touched.
  manager->OvTask::setName("DecalManagerTask");
  return manager;
}

OvDecalManager* OvDecalManager::create(const std::string& name, unsigned int nbMaxDecals)
{
  return new OvDecalManager(name, nbMaxDecals);
}

OvDecalManager* OvDecalManager::getDefault()
{
  if (msDefault == nullptr)
    msDefault = new OvDecalManager("Default", 100);
  return msDefault;
}

// Compares addresses without reading through the pointer, so it can be asked about a manager that
// is already destroyed.
bool OvDecalManager::isAlive(const OvDecalManager* manager)
{
  return manager != nullptr && liveManagers().count(manager) != 0;
}

void OvDecalManager::finalizeDefaultManager()
{
  // The default parameters name the default manager: both go, and come back together.
  OvDecalParameters::releaseDefault();
  OvDecalManager* manager = msDefault;
  // Cleared before the destruction, so that a getDefault() reached meanwhile does not return the
  // manager being destroyed.
  msDefault = nullptr;
  if (manager != nullptr)
    manager->destroy();
}

OvDecalManager::~OvDecalManager()
{
  // From here on isAlive() answers false for this manager, while its decals are still being
  // released below.
  liveManagers().erase(this);
  if (msDefault == this)
    msDefault = nullptr;
  // The decals stay as they are, but unmanaged: none may come back to this manager.
  std::vector<OvDecal*> left(mDecals.rbegin(), mDecals.rend());
  left.insert(left.end(), mExpiredDecals.begin(), mExpiredDecals.end());
  // The lists are emptied before the decals are touched; the walk goes over the copy, so a call
  // back into removeFromList() cannot disturb it.
  mDecals.clear();
  mExpiredDecals.clear();
  std::vector<OvDecal*> unowned;
  for (OvDecal* decal : left) {
    OvDecalParameters* parameters = decal->editParameters();
    if (parameters->getDecalManager() != this)
      continue;
    parameters->setManaged(false);
    parameters->setDecalManager(nullptr);
    // Until it is placed in a graph, a decal created by read() has no owner but this manager. With
    // a parent above its top decorator it is left to that parent, without one it is destroyed
    // below.
    const OvNodeInterface* top = decal->editTopDecorator();
    if (std::find(mDecalsRead.begin(), mDecalsRead.end(), decal) != mDecalsRead.end() &&
        (top == nullptr || top->getParent() == nullptr))
      unowned.push_back(decal);
  }
  // A decal this manager read that left its lists under the maximum and that its memory policy
  // kept is still the manager's when nothing else holds it.
  for (OvDecal* decal : mDecalsRead) {
    if (std::find(left.begin(), left.end(), decal) != left.end())
      continue;
    OvDecalParameters* parameters = decal->editParameters();
    if (parameters->getDecalManager() != this)
      continue;
    parameters->setDecalManager(nullptr);
    const OvNodeInterface* top = decal->editTopDecorator();
    if (top == nullptr || top->getParent() == nullptr)
      unowned.push_back(decal);
  }
  mDecalsRead.clear();
  // Destroyed after both walks, once mDecalsRead is empty, so that a decal unregistering itself
  // cannot change a container being walked.
  for (OvDecal* decal : unowned)
    decal->destroy(true);
  // Setting the count to 1 lets a single decrement take the task out, whatever was left: 3 becomes
  // 1, then 0.
  if (mNbLifeTimedDecals > 0) {
    mNbLifeTimedDecals = 1;
    decrementNbLifeTimedDecals();
  }
}

// The step from 0 to 1 alone inserts the task and starts the timer; later decals join the running
// timer. Without a main task manager the count is still kept, but update() has to be called
// directly.
void OvDecalManager::incrementNbLifeTimedDecals()
{
  if (++mNbLifeTimedDecals != 1)
    return;
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->insertTask(*this, OvFoundation::OvCompositeTask::cInvalidIndex,
                                                            OvFoundation::OvCompositeTask::eActionAnyTime);
  mTimer.start();
}

// The test for 0 comes first so that the count cannot pass below it; the step from 1 to 0 removes
// the task.
void OvDecalManager::decrementNbLifeTimedDecals()
{
  if (mNbLifeTimedDecals == 0 || --mNbLifeTimedDecals != 0)
    return;
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->removeTask(*this, OvFoundation::OvCompositeTask::eActionAnyTime);
}

void OvDecalManager::removeFromList(OvDecal* decal)
{
  mDecals.remove(decal);
  mExpiredDecals.erase(std::remove(mExpiredDecals.begin(), mExpiredDecals.end(), decal), mExpiredDecals.end());
  forgetRead(decal);
}

// Called when the destroyer task takes over the end of a decal, so that the destructor of this
// manager does not destroy it a second time.
void OvDecalManager::forgetRead(const OvDecal* decal)
{
  mDecalsRead.erase(std::remove(mDecalsRead.begin(), mDecalsRead.end(), decal), mDecalsRead.end());
}

// With a maximum of 3 and the list C, B, A, registering D gives D, C, B, A and drops A.
void OvDecalManager::registerDecal(OvDecal* decal)
{
  if (decal == nullptr)
    return;
  mDecals.push_front(decal);
  // The new decal is passed as the one to keep, so the trimming cannot drop it before it has been
  // counted.
  checkListSize(decal);
  if (isLifeTimed(decal))
    incrementNbLifeTimedDecals();
  // Under a maximum of 0 the decal just registered is dropped once its registration is
  // complete. It may be in its constructor: it is destroyed by the destroyer task, never here.
  if (mDecals.size() > mNbMaxDecals && mDecals.front() == decal) {
    mDecals.pop_front();
    if (isLifeTimed(decal))
      decrementNbLifeTimedDecals();
    decal->editParameters()->setManaged(false);
    if (decal->getParameters()->getMemoryPolicy() == eDelete) {
      // Its end is the destroyer task's from now on, not this manager's.
      forgetRead(decal);
      decal->destroyLater();
    } else if (OvNodeInterface* parent = const_cast<OvNodeInterface*>(decal->getParent())) {
      parent->removeChild(*decal, false);
    }
  }
}

// Expects a registered decal: the count goes down for a life-timed one without looking whether a
// list held it. Expired decals kept by update() also leave the count here.
void OvDecalManager::unregisterDecal(OvDecal* decal)
{
  if (decal == nullptr)
    return;
  removeFromList(decal);
  if (isLifeTimed(decal))
    decrementNbLifeTimedDecals();
}

// Ends the management of a decal already taken off mDecals. The parameters go on naming this
// manager, which is how the destructor recognizes a kept decal that it had read.
void OvDecalManager::drop(OvDecal* decal)
{
  if (isLifeTimed(decal))
    decrementNbLifeTimedDecals();
  decal->editParameters()->setManaged(false);
  if (decal->getParameters()->getMemoryPolicy() == eDelete) {
    // Set while read() runs: a decal pushed out by a later one of the same record then ends in the
    // destroyer task, not in the middle of the read.
    if (mDefersDestruction) {
      forgetRead(decal);
      decal->destroyLater();
    } else {
      decal->destroy();
    }
    return;
  }
  if (OvNodeInterface* parent = const_cast<OvNodeInterface*>(decal->getParent()))
    parent->removeChild(*decal, false);
}

void OvDecalManager::checkListSize(const OvDecal* keep)
{
  while (mDecals.size() > mNbMaxDecals) {
    auto oldest = std::prev(mDecals.end());
    if (*oldest == keep) {
      // Only the decal being registered is left over the maximum.
      if (mDecals.size() == 1)
        return;
      oldest = std::prev(oldest);
    }
    OvDecal* decal = *oldest;
    // Erased before the drop, so the list is already consistent if the decal's destruction calls
    // back into this manager.
    mDecals.erase(oldest);
    drop(decal);
  }
}

// Raising the maximum changes no decal. Lowering it from 5 to 3 with 5 decals in the list drops
// the 2 oldest.
void OvDecalManager::setNbMaxDecals(unsigned int nbMaxDecals)
{
  const unsigned int previous = mNbMaxDecals;
  mNbMaxDecals = nbMaxDecals;
  if (nbMaxDecals < previous)
    checkListSize();
}

// The timer restarts at the end of each full pass, so the elapsed time is what has gone by since
// the previous one.
void OvDecalManager::update()
{
  if (mNbLifeTimedDecals == 0)
    return;
  const int elapsed = mTimer.getElapsedTime();
  // The walk only decides; the drops come after it, so that whatever a drop does to the
  // list cannot reach the walk.
  std::vector<OvDecal*> expired;
  for (auto it = mDecals.begin(); it != mDecals.end();) {
    OvDecal* decal = *it;
    OvDecalParameters* parameters = decal->editParameters();
    const int timeLeft = parameters->getTimeLeft();
    if (timeLeft < 0) {
      ++it;
      continue;
    }
    // Computed in 64 bits so that the difference cannot overflow. With 40 elapsed, a time left of
    // 500 becomes 460, while 30 gives -10 and expires; a rest of exactly 0 expires too.
    const int64_t rest = int64_t(timeLeft) - elapsed;
    if (rest > 0) {
      parameters->protectedSetTimeLeft(int(rest));
      ++it;
      continue;
    }
    it = mDecals.erase(it);
    expired.push_back(decal);
  }
  for (OvDecal* decal : expired) {
    if (decal->getParameters()->getMemoryPolicy() == eDelete) {
      // The decal's destruction unregisters it, counting one life-timed decal less.
      decal->destroy();
      continue;
    }
    if (OvNodeInterface* parent = const_cast<OvNodeInterface*>(decal->getParent()))
      parent->removeChild(*decal, false);
    // setTimeLeft() ignores a managed decal that is attached, hence the protected setter. Out of
    // mDecals, the decal no longer weighs on the maximum and is not aged again.
    decal->editParameters()->protectedSetTimeLeft(0);
    mExpiredDecals.push_back(decal);
  }
  mTimer.start();
}

// ---- Stream record.

OvFoundation::OvStream& OvDecalManager::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField(cNameField);
  stream.writeText(mName);
  stream.endField();
  stream.beginField(cNbMaxDecalsField);
  stream << (unsigned int)mNbMaxDecals;
  stream.endField();
  stream.beginField(cManagedDecalsField);
  stream.beginArray();
  // Oldest first: registration pushes to the front, so reading A, B, C rebuilds the list C, B, A.
  // Expired decals are not written.
  for (auto it = mDecals.rbegin(); it != mDecals.rend(); ++it) {
    stream.writeObject(*it);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

// The maximum is read before the decals, so they are trimmed against the new value as they arrive.
// A field that is absent or fails to read leaves the current value.
OvFoundation::OvStream& OvDecalManager::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (stream.readField(cNameField)) {
    std::string name;
    stream >> name;
    if (stream.isGood())
      mName = name;
    stream.endField();
  }
  if (stream.readField(cNbMaxDecalsField)) {
    unsigned int nbMax = mNbMaxDecals;
    stream >> nbMax;
    if (stream.isGood())
      mNbMaxDecals = nbMax;
    stream.endField();
  }
  if (stream.readField(cManagedDecalsField)) {
    // The former value is put back afterwards rather than false, so a read nested in another does
    // not end the deferral of the outer one.
    const bool defers = mDefersDestruction;
    mDefersDestruction = true;
    Detail::readObjectArray(stream, [this](OvFoundation::OvObject* object, bool isNew) {
      OvDecal* decal = OvDecal::cast(object);
      if (decal == nullptr)
        return false;
      // The manager is set before the decal becomes managed, so that it does not become managed
      // under another manager named by its parameters.
      decal->setDecalManager(this);
      decal->setManaged(true);
      // Under a maximum of 0 a decal of the delete policy was dropped as it came, and its end is
      // the destroyer task's.
      const bool ending = !decal->isManaged() && decal->getParameters()->getMemoryPolicy() == eDelete;
      // Objects that existed before this read are not recorded, since the destructor may destroy
      // what is recorded here.
      if (isNew && !ending && std::find(mDecalsRead.begin(), mDecalsRead.end(), decal) == mDecalsRead.end())
        mDecalsRead.push_back(decal);
      return true;
    });
    mDefersDestruction = defers;
    stream.endField();
  }
  return stream;
}

// ---- Registration.

OV_CLASS_TYPE_DEFINITION(OvDecalManager, "OvDecalManager", OvFoundation::OvObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", static_cast<OvDecalManager* (*)()>(&OvDecalManager::create));
  block.constructor("create",
                    static_cast<OvDecalManager* (*)(const std::string&, unsigned int)>(&OvDecalManager::create));
  typedef OvDecalManager C;
  const auto* getName = block.method("getName", static_cast<const std::string& (C::*)() const>(&C::getName));
  const auto* setName = block.method("setName", static_cast<void (C::*)(const std::string&)>(&C::setName));
  const auto* getNbMax = block.method("getNbMaxDecals", &C::getNbMaxDecals);
  const auto* setNbMax = block.method("setNbMaxDecals", &C::setNbMaxDecals);
  const auto* getNbLifeTimed = block.method("getNbLifeTimedDecals", &C::getNbLifeTimedDecals);
  const auto* getNbDecals = block.method("getNbDecals", &C::getNbDecals);
  block.method("update", static_cast<void (C::*)()>(&C::update));
  block.attribute("Name", getName, setName);
  block.attribute("NbMaxDecals", getNbMax, setNbMax);
  // No setter: the two counts follow from registration and expiry.
  block.attribute("NbLifeTimedDecals", getNbLifeTimed, nullptr);
  block.attribute("NbDecals", getNbDecals, nullptr);
}

void OvDecalManager::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeDefaultManager();
}

// Reverse order of initializeClass(): the default manager goes while its type is still
// initialized.
void OvDecalManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeDefaultManager();
  finalizeType();
}

} // namespace OvScene
