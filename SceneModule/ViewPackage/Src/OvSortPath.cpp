#include "ViewPackage/OvSortPath.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <unordered_map>

namespace OvGraphics {

OvSortPath* OvSortPath::null = nullptr;
OvFoundation::OvRCPointer<OvSortPath> OvSortPath::msNullRCPointer;
bool OvSortPath::msIsClassInitialized = false;

namespace {

typedef std::unordered_map<std::string, OvFoundation::OvRCPointer<OvSortPath>> OvNameToSortPaths;

// The registry; it owns one reference on every path it holds. Element references stay valid
// across rehashing, so the references handed out stay valid while their path is registered.
std::unique_ptr<OvNameToSortPaths> gNameToSortPaths;

// The registry is swept for unused paths when it reaches this size; the next sweep waits until
// it has doubled, so that each new name costs a constant time on average.
const std::size_t cMinimumSweepSize = 256;
std::size_t gSweepSize = cMinimumSweepSize;

} // namespace

OvSortPath::OvSortPath() = default;

OvSortPath::OvSortPath(const std::string& name)
  : mName(name)
{
}

OvSortPath::~OvSortPath() = default;

const OvFoundation::OvRCPointer<OvSortPath>& OvSortPath::getSortPath(const std::string& name)
{
  if (!gNameToSortPaths || name.empty())
    return msNullRCPointer;
  OvNameToSortPaths::iterator found = gNameToSortPaths->find(name);
  if (found != gNameToSortPaths->end())
    return found->second;
  if (gNameToSortPaths->size() >= gSweepSize) {
    pruneUnusedPaths();
    gSweepSize = std::max(cMinimumSweepSize, 2 * gNameToSortPaths->size());
  }
  return gNameToSortPaths->emplace(name, OvFoundation::OvRCPointer<OvSortPath>(new OvSortPath(name))).first->second;
}

const OvFoundation::OvRCPointer<OvSortPath>& OvSortPath::getSortPath(unsigned index)
{
  OvNameToSortPaths::const_iterator at = gNameToSortPaths->begin();
  std::advance(at, index);
  return at->second;
}

unsigned OvSortPath::getNbSortPaths()
{
  return gNameToSortPaths ? unsigned(gNameToSortPaths->size()) : 0u;
}

bool OvSortPath::isSortPathDefined(const std::string& name)
{
  return gNameToSortPaths && gNameToSortPaths->count(name) != 0;
}

void OvSortPath::pruneUnusedPaths()
{
  for (OvNameToSortPaths::iterator at = gNameToSortPaths->begin(); at != gNameToSortPaths->end();) {
    if (at->second->getId() == cInvalidId && at->second->getNbReferences() == 1)
      at = gNameToSortPaths->erase(at);
    else
      ++at;
  }
}

void OvSortPath::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeStaticMembers();
}

void OvSortPath::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeStaticMembers();
}

void OvSortPath::initializeStaticMembers()
{
  gNameToSortPaths = std::make_unique<OvNameToSortPaths>();
  gSweepSize = cMinimumSweepSize;
  null = new OvSortPath;
  msNullRCPointer = OvFoundation::OvRCPointer<OvSortPath>(null);
}

void OvSortPath::finalizeStaticMembers()
{
  gNameToSortPaths.reset();
  msNullRCPointer = OvFoundation::OvRCPointer<OvSortPath>();
  null = nullptr;
}

} // namespace OvGraphics
