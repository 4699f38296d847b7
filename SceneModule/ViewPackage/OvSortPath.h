#pragma once

#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

class OvSorter;

// The named key that a graphics command carries to choose its sorting unit. Paths are shared:
// one path per name, registered on first request. A path has a unit id once the sorter's
// registry binds a unit (or a virtual unit) to it, cInvalidId until then.
//
// A path that no unit is bound to and that nobody but the registry holds any more is dropped
// from the registry when new names keep coming (from object files, for instance), so that the
// registry holds only the paths in use and the bound ones. Keep a copy of the pointer that
// getSortPath returns rather than the reference itself.
class OV_SCENE_API OvSortPath : public OvFoundation::OvReferenceCounted
{
public:
  static constexpr uint32_t cInvalidId = 0xFFFFFFFFu;

  const std::string& getName() const { return mName; }
  uint32_t getId() const { return mId; }

  // The path of that name, registered on first request; the null path (empty name, invalid
  // id) for an empty name, which registers nothing.
  static const OvFoundation::OvRCPointer<OvSortPath>& getSortPath(const std::string& name);
  // The index-th registered path, in no fixed order; index must be below getNbSortPaths.
  static const OvFoundation::OvRCPointer<OvSortPath>& getSortPath(unsigned index);
  static unsigned getNbSortPaths();
  static bool isSortPathDefined(const std::string& name);

  static void initializeClass();
  static void finalizeClass();

  // The null path and its shared pointer (both set between initializeClass and finalizeClass).
  static OvSortPath* null;
  static OvFoundation::OvRCPointer<OvSortPath> msNullRCPointer;

protected:
  explicit OvSortPath(const std::string& name);
  ~OvSortPath() override;

private:
  friend class OvSorter;

  OvSortPath();
  OvSortPath(const OvSortPath&) = delete;
  OvSortPath& operator=(const OvSortPath&) = delete;

  void setId(uint32_t id) { mId = id; }

  static void initializeStaticMembers();
  static void finalizeStaticMembers();
  // Drops the paths without a unit that only the registry holds.
  static void pruneUnusedPaths();

  std::string mName;
  uint32_t mId = cInvalidId;

  static bool msIsClassInitialized;
};

} // namespace OvGraphics
