/*
 * Routes each pushed command to the sorting unit that its sort path names, and on a flush lets the
 * units pass on their commands in priority order. A path's id is an index: the same number finds
 * the factory in the static registry and the unit in each sorter, so both lists must grow in step.
 * A virtual path has no unit of its own and carries a copy of its target's id. Units send to the
 * flush filter, and the filter to the consumer. initializeClass() must run before a sorter is
 * created.
 */
#include "ViewPackage/OvSorter.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvSlot.h"
#include "ViewPackage/Ov2DOverlaySortingUnit.h"
#include "ViewPackage/OvDepthSortingUnit.h"
#include "ViewPackage/OvGraphicsCommand.h"
#include "ViewPackage/OvMetaProgramSortingUnit.h"
#include "ViewPackage/OvShaderSortingUnit.h"
#include "ViewPackage/OvStateSortingUnit.h"

#include <algorithm>

namespace OvGraphics {

// The position counts: getSortPath() indexes the fixed paths by the enum value, and the first ten
// names pair up with the factories in initializeStaticMembers(). The last two names become virtual
// paths.
const char* const gFixedSortingUnitNames[12] = {"Direct",
                                                "Retained",
                                                "FrontToBack",
                                                "MetaProgramSorted",
                                                "StateSorted",
                                                "ShaderSorted",
                                                "ShadowUnit",
                                                "BackToFront",
                                                "PolygonBackToFront",
                                                "2DOverlayUnit",
                                                "DefaultTranslucentUnit",
                                                "DefaultOpaqueUnit"};

// The four lists exist only between initializeClass() and finalizeClass() and are null outside.
// Entries are added to this one but not removed while it exists, which keeps the ids steady.
std::vector<OvSorter::OvSortingUnitFactory>* OvSorter::msSortingUnits = nullptr;
std::vector<OvSorter::OvVirtualSortingUnit>* OvSorter::msVirtualSortingUnits = nullptr;
std::vector<OvFoundation::OvRCPointer<OvSortPath>>* OvSorter::msFixedSortPaths = nullptr;
std::vector<OvSorter*>* OvSorter::msSorters = nullptr;
bool OvSorter::msIsClassInitialized = false;

namespace {

typedef OvFoundation::OvSlot0<OvSorter> OvSorterSlot;

// A path has an id once it has been given a unit or, as a virtual path, a target.
bool hasId(const OvFoundation::OvRCPointer<OvSortPath>& path)
{
  return path && path->getId() != OvSortPath::cInvalidId;
}

bool hasName(const OvFoundation::OvRCPointer<OvSortPath>& path)
{
  return path && !path->getName().empty();
}

} // namespace

OvSorter::OvSorter(OvGraphicsPipe* graphicsPipe)
  : mGraphicsPipe(graphicsPipe)
{
}

OvSorter::~OvSorter() = default;

OvSorter* OvSorter::create(OvGraphicsPipe* graphicsPipe)
{
  OvSorter* sorter = new OvSorter(graphicsPipe);
  // Once listed here, the sorter receives the units and priorities that are registered later.
  msSorters->push_back(sorter);
  // Walking the registry from its start gives each unit the index that equals its path's id.
  for (const OvSortingUnitFactory& entry : *msSortingUnits)
    sorter->insertSortingUnitInstance(entry.mFactory(*sorter, entry.mSortPath, entry.mPriority));
  return sorter;
}

void OvSorter::destroy()
{
  // The list is null when the class was finalized before this sorter was destroyed.
  if (msSorters != nullptr)
    msSorters->erase(std::remove(msSorters->begin(), msSorters->end(), this), msSorters->end());
  // Both lists hold the same pointers, so the units are deleted through one of them only.
  for (OvSortingUnit* unit : mSortingUnits)
    delete unit;
  mSortingUnits.clear();
  mSortingUnitsByPriority.clear();
  // The sorter comes from new in create(); no member may be touched after this.
  delete this;
}

void OvSorter::insertSortingUnitInstance(OvSortingUnit* unit)
{
  // This list stays in id order because push() indexes it; only the second one is sorted.
  mSortingUnits.push_back(unit);
  mSortingUnitsByPriority.push_back(unit);
  unit->attachConsumer(&mFlushFilter);
  // A unit whose priority changes signals it, and the flush order is then rebuilt.
  unit->editPriorityInvalidSignal().connect(OvSorterSlot(this, &OvSorter::invalidatePriorityOrder));
  invalidatePriorityOrder();
}

void OvSorter::invalidatePriorityOrder()
{
  // The stable sort keeps units of equal priority in the order they had before.
  std::stable_sort(mSortingUnitsByPriority.begin(), mSortingUnitsByPriority.end(), &OvSortingUnit::sortByPriority);
}

void OvSorter::push(const OvGraphicsCommand* command)
{
  const OvFoundation::OvRCPointer<OvSortPath>& path = command->getSortPath();
  // A command without a path is treated like one whose path has no id, and takes the fallback
  // below.
  uint32_t id = path ? path->getId() : OvSortPath::cInvalidId;
  // An id beyond the units can only come from a registry of an earlier start of the library.
  if (id >= mSortingUnits.size()) {
    OvFoundation::OvError::create(std::string("OvSorter::push() : Cannot retrieve the unit id from the name '") +
                                      (path ? path->getName() : std::string()) + "' - Assuming DefaultOpaqueUnit.",
                                  OvFoundation::OvError::eWarning);
    // The default opaque path carries its target's id, so with the initial target the command
    // lands in unit 3, MetaProgramSorted.
    id = (*msFixedSortPaths)[eDefaultOpaqueUnit]->getId();
  }
  mSortingUnits[id]->push(command);
}

void OvSorter::flush()
{
  for (OvSortingUnit* unit : mSortingUnitsByPriority)
    unit->flush();
  // The filter is opened only here, after the units are done, so that the sorter's own flush gets
  // through to the consumer. It is closed again for the next round of unit flushes.
  mFlushFilter.setFlushFiltered(false);
  mFlushFilter.flush();
  mFlushFilter.setFlushFiltered(true);
}

void OvSorter::remove(const OvGraphicsCommand* command)
{
  if (command == nullptr)
    return;
  // The unit that holds the command is not always the one its path names now: the path, or
  // the target of a virtual path, may have changed since the push, and a path without a unit
  // sent it to the default opaque unit. Every unit lets go of it, so that none keeps a command
  // its owner is about to delete; the rest of the pipe hears of the removal once.
  OvGraphicsCommandConsumer* consumer = mFlushFilter.getConsumer();
  // With the filter cut off, what the units send on during their removals does not reach the
  // consumer. It must be attached again before the single removal below.
  mFlushFilter.detachConsumer();
  for (OvSortingUnit* unit : mSortingUnits)
    unit->remove(command);
  mFlushFilter.attachConsumer(consumer);
  mFlushFilter.remove(command);
}

void OvSorter::clear()
{
  for (OvSortingUnit* unit : mSortingUnitsByPriority)
    unit->clear();
}

void OvSorter::attachConsumer(OvGraphicsCommandConsumer* consumer)
{
  // The chain runs from the units to the filter and from there to the consumer. The units are
  // attached again as well, since detachConsumer() cuts them off too.
  OvGraphicsCommandPipeline::attachConsumer(consumer);
  mFlushFilter.attachConsumer(consumer);
  for (OvSortingUnit* unit : mSortingUnits)
    unit->attachConsumer(&mFlushFilter);
}

void OvSorter::detachConsumer()
{
  OvGraphicsCommandPipeline::detachConsumer();
  mFlushFilter.detachConsumer();
  for (OvSortingUnit* unit : mSortingUnits)
    unit->detachConsumer();
}

OvSortingUnit* OvSorter::getSortingUnitInstance(const OvFoundation::OvRCPointer<OvSortPath>& sortPath) const
{
  // Unlike push(), this has no fallback: a path without a unit gives null. A virtual path gives
  // its target's unit.
  if (!hasId(sortPath) || sortPath->getId() >= mSortingUnits.size())
    return nullptr;
  return mSortingUnits[sortPath->getId()];
}

bool OvSorter::insertSortingUnit(OvFactory factory, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                 float priority)
{
  // A path that already has an id is refused, since a second one would send its commands to
  // another unit.
  if (factory == nullptr || !sortPath || hasId(sortPath) || !hasName(sortPath)) {
    OvFoundation::OvError::create("OvSorter::insertSortingUnit() : Invalid factory parameter.",
                                  OvFoundation::OvError::eNormal);
    return false;
  }
  // The id is the index the entry is about to take, so it must be read before the push_back. With
  // the ten fixed units in place, the next one gets id 10.
  sortPath.editPointer()->setId(uint32_t(msSortingUnits->size()));
  msSortingUnits->push_back(OvSortingUnitFactory{factory, sortPath, priority});
  // Sorters that already exist get their unit now, at the same index; later ones get it in
  // create().
  for (OvSorter* sorter : *msSorters)
    sorter->insertSortingUnitInstance(factory(*sorter, sortPath, priority));
  return true;
}

int OvSorter::findVirtualSortingUnit(const OvSortPath* sortPath)
{
  if (sortPath == nullptr || msVirtualSortingUnits == nullptr)
    return -1;
  // Paths are compared by address, not by name.
  for (std::size_t i = 0; i < msVirtualSortingUnits->size(); ++i)
    if ((*msVirtualSortingUnits)[i].mSortPath.getPointer() == sortPath)
      return int(i);
  return -1;
}

bool OvSorter::insertVirtualSortingUnit(const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                        const OvFoundation::OvRCPointer<OvSortPath>& target)
{
  // The target may not be virtual itself. Ids are copied once and not followed, so in a chain the
  // first path would keep an old id when the second one got a new target.
  if (!hasName(sortPath) || hasId(sortPath) || !hasId(target) || !hasName(target) ||
      findVirtualSortingUnit(target.getPointer()) >= 0) {
    OvFoundation::OvError::create("OvSorter::insertVirtualSortingUnit() : Invalid virtual sorting unit.",
                                  OvFoundation::OvError::eNormal);
    return false;
  }
  msVirtualSortingUnits->push_back(OvVirtualSortingUnit{sortPath, target});
  sortPath.editPointer()->setId(target->getId());
  return true;
}

bool OvSorter::setVirtualSortingUnitTarget(const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                           const OvFoundation::OvRCPointer<OvSortPath>& target)
{
  // The overload by index can be called directly and so makes the same test again. Here it makes a
  // bad target report an error before the path is looked up.
  if (!hasId(target) || !hasName(target) || findVirtualSortingUnit(target.getPointer()) >= 0) {
    OvFoundation::OvError::create("OvSorter::setVirtualSortingUnitTarget() : Invalid virtual sorting unit.",
                                  OvFoundation::OvError::eNormal);
    return false;
  }
  const int index = findVirtualSortingUnit(sortPath.getPointer());
  // A path that is not virtual is refused without an error message.
  if (index < 0)
    return false;
  return setVirtualSortingUnitTarget(unsigned(index), target);
}

bool OvSorter::setVirtualSortingUnitTarget(unsigned index, const OvFoundation::OvRCPointer<OvSortPath>& target)
{
  if (!hasId(target) || !hasName(target) || findVirtualSortingUnit(target.getPointer()) >= 0) {
    OvFoundation::OvError::create("OvSorter::setVirtualSortingUnitTarget() : Invalid virtual sorting unit.",
                                  OvFoundation::OvError::eNormal);
    return false;
  }
  if (index >= getNbVirtualSortingUnits())
    return false;
  OvVirtualSortingUnit& entry = (*msVirtualSortingUnits)[index];
  entry.mTarget = target;
  // The commands share this path object, so the new id redirects their next push. Those already
  // pushed stay in the unit that took them.
  entry.mSortPath.editPointer()->setId(target->getId());
  return true;
}

bool OvSorter::setDefaultOpaqueUnitTarget(const OvFoundation::OvRCPointer<OvSortPath>& target)
{
  return setVirtualSortingUnitTarget(getSortPath(eDefaultOpaqueUnit), target);
}

bool OvSorter::setDefaultTranslucentUnitTarget(const OvFoundation::OvRCPointer<OvSortPath>& target)
{
  return setVirtualSortingUnitTarget(getSortPath(eDefaultTranslucentUnit), target);
}

const OvFoundation::OvRCPointer<OvSortPath>& OvSorter::getDefaultOpaqueUnitTarget()
{
  return getVirtualSortingUnitTarget(getSortPath(eDefaultOpaqueUnit));
}

const OvFoundation::OvRCPointer<OvSortPath>& OvSorter::getDefaultTranslucentUnitTarget()
{
  return getVirtualSortingUnitTarget(getSortPath(eDefaultTranslucentUnit));
}

const OvFoundation::OvRCPointer<OvSortPath>&
OvSorter::getVirtualSortingUnitTarget(const OvFoundation::OvRCPointer<OvSortPath>& sortPath)
{
  const int index = findVirtualSortingUnit(sortPath.getPointer());
  // A path that is not virtual yields the Direct path, not a null one, so the result alone does
  // not tell whether it was virtual; isSortingUnitVirtual() does.
  if (index < 0)
    return getSortPath(eDirect);
  return (*msVirtualSortingUnits)[unsigned(index)].mTarget;
}

const OvFoundation::OvRCPointer<OvSortPath>& OvSorter::getVirtualSortingUnitTarget(unsigned index)
{
  // The index is not checked and must be below getNbVirtualSortingUnits(). The reference points
  // into the list, so copy the pointer to keep it past an insertVirtualSortingUnit().
  return (*msVirtualSortingUnits)[index].mTarget;
}

const OvFoundation::OvRCPointer<OvSortPath>& OvSorter::getVirtualSortingUnitSortPath(unsigned index)
{
  return (*msVirtualSortingUnits)[index].mSortPath;
}

void OvSorter::getVirtualSortingUnit(unsigned index, OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                     OvFoundation::OvRCPointer<OvSortPath>& target)
{
  // Both pointers are copied out, so they remain usable when the list changes.
  sortPath = (*msVirtualSortingUnits)[index].mSortPath;
  target = (*msVirtualSortingUnits)[index].mTarget;
}

unsigned OvSorter::getNbVirtualSortingUnits()
{
  return msVirtualSortingUnits ? unsigned(msVirtualSortingUnits->size()) : 0u;
}

unsigned OvSorter::getNbSortingUnits()
{
  return msSortingUnits ? unsigned(msSortingUnits->size()) : 0u;
}

void OvSorter::getSortingUnit(uint32_t id, OvFactory& factory, OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                              float& priority)
{
  // The id is not checked here, nor in the next two getters: it must be below getNbSortingUnits().
  const OvSortingUnitFactory& entry = (*msSortingUnits)[id];
  factory = entry.mFactory;
  sortPath = entry.mSortPath;
  priority = entry.mPriority;
}

OvSorter::OvFactory OvSorter::getSortingUnitFactory(uint32_t id)
{
  return (*msSortingUnits)[id].mFactory;
}

const OvFoundation::OvRCPointer<OvSortPath>& OvSorter::getSortingUnitSortPath(uint32_t id)
{
  return (*msSortingUnits)[id].mSortPath;
}

float OvSorter::getSortingUnitPriority(uint32_t id)
{
  // An unknown id gives 0, which is also the initial priority of Direct, so the value cannot serve
  // as a test for existence.
  if (id >= getNbSortingUnits())
    return 0.0f;
  return (*msSortingUnits)[id].mPriority;
}

float OvSorter::getSortingUnitPriority(const OvFoundation::OvRCPointer<OvSortPath>& sortPath)
{
  // For a virtual path this is the priority of its target's unit.
  return hasId(sortPath) ? getSortingUnitPriority(sortPath->getId()) : 0.0f;
}

float OvSorter::getPriority(OvFixedSortingUnit unit)
{
  return getSortingUnitPriority(getSortPath(unit));
}

bool OvSorter::setSortingUnitPriority(uint32_t id, float priority)
{
  if (id >= getNbSortingUnits())
    return false;
  (*msSortingUnits)[id].mPriority = priority;
  // The registry entry serves sorters created later, and this loop the existing ones. The id is a
  // valid index in each of them because their units are inserted in registry order.
  for (OvSorter* sorter : *msSorters)
    sorter->mSortingUnits[id]->setPriority(priority);
  return true;
}

bool OvSorter::setSortingUnitPriority(const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority)
{
  // Through a virtual path this changes the target's unit, and so the order for the other paths
  // that lead there.
  return hasId(sortPath) && setSortingUnitPriority(sortPath->getId(), priority);
}

bool OvSorter::setPriority(OvFixedSortingUnit unit, float priority)
{
  return setSortingUnitPriority(getSortPath(unit), priority);
}

bool OvSorter::isSortingUnitDefined(const OvFoundation::OvRCPointer<OvSortPath>& sortPath)
{
  return hasId(sortPath);
}

bool OvSorter::isSortingUnitDefined(const std::string& name)
{
  // The first test keeps a mere question from changing the registry: getSortPath() would create
  // and register a path for an unknown name.
  return OvSortPath::isSortPathDefined(name) && hasId(OvSortPath::getSortPath(name));
}

bool OvSorter::isSortingUnitVirtual(const OvFoundation::OvRCPointer<OvSortPath>& sortPath)
{
  return findVirtualSortingUnit(sortPath.getPointer()) >= 0;
}

const OvFoundation::OvRCPointer<OvSortPath>& OvSorter::getSortPath(OvFixedSortingUnit unit)
{
  // Before initialization and for a value out of range the caller gets the null path, which has no
  // name.
  if (msFixedSortPaths == nullptr || unit < 0 || unsigned(unit) >= msFixedSortPaths->size())
    return OvSortPath::msNullRCPointer;
  return (*msFixedSortPaths)[unsigned(unit)];
}

unsigned OvSorter::getNbSorters()
{
  return msSorters ? unsigned(msSorters->size()) : 0u;
}

OvSorter* OvSorter::getSorter(unsigned index)
{
  return (*msSorters)[index];
}

void OvSorter::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeStaticMembers();
}

void OvSorter::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeStaticMembers();
}

void OvSorter::initializeStaticMembers()
{
  // The path registry must come first: without it getSortPath() returns the null path for each
  // name below.
  OvSortPath::initializeClass();
  msSortingUnits = new std::vector<OvSortingUnitFactory>;
  msVirtualSortingUnits = new std::vector<OvVirtualSortingUnit>;
  msFixedSortPaths = new std::vector<OvFoundation::OvRCPointer<OvSortPath>>;
  // This list must exist before the first insertSortingUnit(), which loops over it even when it is
  // empty.
  msSorters = new std::vector<OvSorter*>;
  // Holding these references also keeps the fixed paths from being pruned as unused.
  for (const char* name : gFixedSortingUnitNames)
    msFixedSortPaths->push_back(OvSortPath::getSortPath(name));
  // Retained and ShadowUnit share one factory but become separate units, with ids 1 and 6.
  const OvFactory factories[10] = {&OvDirectSortingUnit::create,
                                   &OvRetainedSortingUnit::create,
                                   &OvDepthSortingUnit::createFrontToBack,
                                   &OvMetaProgramSortingUnit::create,
                                   &OvStateSortingUnit::create,
                                   &OvShaderSortingUnit::create,
                                   &OvRetainedSortingUnit::create,
                                   &OvDepthSortingUnit::createBackToFront,
                                   &OvDepthSortingUnit::createPolygonBackToFront,
                                   &Ov2DOverlaySortingUnit::create};
  // The registry is empty at this point, so id, name position and priority agree: BackToFront gets
  // id 7 and priority 7.
  for (unsigned i = 0; i < 10; ++i)
    insertSortingUnit(factories[i], (*msFixedSortPaths)[i], float(i));
  // The targets need their ids by now, so this comes after the loop. DefaultTranslucentUnit takes
  // over id 7 and DefaultOpaqueUnit id 3.
  insertVirtualSortingUnit((*msFixedSortPaths)[eDefaultTranslucentUnit], (*msFixedSortPaths)[eBackToFront]);
  insertVirtualSortingUnit((*msFixedSortPaths)[eDefaultOpaqueUnit], (*msFixedSortPaths)[eMetaProgramSorted]);
}

void OvSorter::finalizeStaticMembers()
{
  // Paths keep their ids while commands still hold them; the registry itself goes.
  delete msSorters;
  // The null pointers make the counting methods return 0 and let destroy() still work on a sorter
  // that outlives the class; sorters are not deleted here.
  msSorters = nullptr;
  delete msFixedSortPaths;
  msFixedSortPaths = nullptr;
  delete msVirtualSortingUnits;
  msVirtualSortingUnits = nullptr;
  delete msSortingUnits;
  msSortingUnits = nullptr;
  // The path registry goes last, after the lists above have given back their references to its
  // paths.
  OvSortPath::finalizeClass();
}

} // namespace OvGraphics
