#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ViewPackage/OvGraphicsCommandPipeline.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvSortingUnit.h"

#include <string>
#include <vector>

namespace OvGraphics {

class OvGraphicsPipe;

// The names of the fixed sorting units, in the order of OvSorter::OvFixedSortingUnit.
extern OV_SCENE_API const char* const gFixedSortingUnitNames[12];

// The pipe stage that decides the order in which the commands of a frame reach the painter.
// Each command goes to the sorting unit of its sort path's id; a flush flushes the units in
// ascending priority and then the sorter's consumer exactly once.
//
// The set of units is global: a registry lists, per unit id, the factory, the sort path and
// the priority of the unit, and every sorter holds one instance of each. Units registered
// while sorters exist are added to each of them. A virtual unit is a sort path standing for
// a real unit; re-pointing it sends the commands that name it to the new target.
class OV_SCENE_API OvSorter : public OvGraphicsCommandPipeline, public OvFoundation::OvHasSlots
{
public:
  enum OvFixedSortingUnit : int32_t
  {
    eDirect = 0,
    eRetained = 1,
    eFrontToBack = 2,
    eMetaProgramSorted = 3,
    eStateSorted = 4,
    eShaderSorted = 5,
    eShadowUnit = 6,
    eBackToFront = 7,
    ePolygonBackToFront = 8,
    e2DOverlayUnit = 9,
    eDefaultTranslucentUnit = 10,
    eDefaultOpaqueUnit = 11
  };

  typedef OvSortingUnit* (*OvFactory)(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                      float priority);

  struct OvSortingUnitFactory
  {
    OvFactory mFactory;
    OvFoundation::OvRCPointer<OvSortPath> mSortPath;
    float mPriority;
  };

  struct OvVirtualSortingUnit
  {
    OvFoundation::OvRCPointer<OvSortPath> mSortPath;
    OvFoundation::OvRCPointer<OvSortPath> mTarget;
  };

  // A new sorter of the pipe with one instance of every registered unit.
  static OvSorter* create(OvGraphicsPipe* graphicsPipe);
  // Leaves the list of sorters, deletes the units, then the sorter.
  virtual void destroy();

  void push(const OvGraphicsCommand* command) override;
  void flush() override;
  void remove(const OvGraphicsCommand* command) override;
  void clear() override;
  void attachConsumer(OvGraphicsCommandConsumer* consumer) override;
  void detachConsumer() override;

  OvGraphicsPipe* getGraphicsPipe() const { return mGraphicsPipe; }

  unsigned getNbSortingUnitInstances() const { return unsigned(mSortingUnits.size()); }
  // By position in flush order (ascending priority).
  const OvSortingUnit* getSortingUnitInstance(unsigned index) const { return mSortingUnitsByPriority[index]; }
  OvSortingUnit* editSortingUnitInstance(unsigned index) { return mSortingUnitsByPriority[index]; }
  // The unit of the path's id; null for a path without a unit.
  OvSortingUnit* getSortingUnitInstance(const OvFoundation::OvRCPointer<OvSortPath>& sortPath) const;

  // ---- The registry.
  static bool insertSortingUnit(OvFactory factory, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                float priority);
  static bool insertVirtualSortingUnit(const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                       const OvFoundation::OvRCPointer<OvSortPath>& target);
  static bool setVirtualSortingUnitTarget(const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                          const OvFoundation::OvRCPointer<OvSortPath>& target);
  static bool setVirtualSortingUnitTarget(unsigned index, const OvFoundation::OvRCPointer<OvSortPath>& target);
  static bool setDefaultOpaqueUnitTarget(const OvFoundation::OvRCPointer<OvSortPath>& target);
  static bool setDefaultTranslucentUnitTarget(const OvFoundation::OvRCPointer<OvSortPath>& target);
  static const OvFoundation::OvRCPointer<OvSortPath>& getDefaultOpaqueUnitTarget();
  static const OvFoundation::OvRCPointer<OvSortPath>& getDefaultTranslucentUnitTarget();
  // The target of the virtual unit; the "Direct" path when the path is not a virtual unit.
  static const OvFoundation::OvRCPointer<OvSortPath>&
  getVirtualSortingUnitTarget(const OvFoundation::OvRCPointer<OvSortPath>& sortPath);
  static const OvFoundation::OvRCPointer<OvSortPath>& getVirtualSortingUnitTarget(unsigned index);
  static const OvFoundation::OvRCPointer<OvSortPath>& getVirtualSortingUnitSortPath(unsigned index);
  static void getVirtualSortingUnit(unsigned index, OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                    OvFoundation::OvRCPointer<OvSortPath>& target);
  static unsigned getNbVirtualSortingUnits();

  static unsigned getNbSortingUnits();
  static void getSortingUnit(uint32_t id, OvFactory& factory, OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                             float& priority);
  static OvFactory getSortingUnitFactory(uint32_t id);
  static const OvFoundation::OvRCPointer<OvSortPath>& getSortingUnitSortPath(uint32_t id);
  // A path or id without a unit gives 0.
  static float getSortingUnitPriority(uint32_t id);
  static float getSortingUnitPriority(const OvFoundation::OvRCPointer<OvSortPath>& sortPath);
  static float getPriority(OvFixedSortingUnit unit);
  // False, changing nothing, for a path or id without a unit.
  static bool setSortingUnitPriority(uint32_t id, float priority);
  static bool setSortingUnitPriority(const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);
  static bool setPriority(OvFixedSortingUnit unit, float priority);

  static bool isSortingUnitDefined(const OvFoundation::OvRCPointer<OvSortPath>& sortPath);
  static bool isSortingUnitDefined(const std::string& name);
  static bool isSortingUnitVirtual(const OvFoundation::OvRCPointer<OvSortPath>& sortPath);

  static const OvFoundation::OvRCPointer<OvSortPath>& getSortPath(OvFixedSortingUnit unit);
  static std::string getDirectUnitName() { return gFixedSortingUnitNames[eDirect]; }
  static std::string getRetainedUnitName() { return gFixedSortingUnitNames[eRetained]; }
  static std::string getFrontToBackUnitName() { return gFixedSortingUnitNames[eFrontToBack]; }
  static std::string getStateSortedUnitName() { return gFixedSortingUnitNames[eStateSorted]; }
  static std::string getShaderSortedUnitName() { return gFixedSortingUnitNames[eShaderSorted]; }
  static std::string getShadowUnitName() { return gFixedSortingUnitNames[eShadowUnit]; }
  static std::string getBackToFrontUnitName() { return gFixedSortingUnitNames[eBackToFront]; }
  static std::string getPolygonBackToFrontUnitName() { return gFixedSortingUnitNames[ePolygonBackToFront]; }
  static std::string get2DOverlayUnitName() { return gFixedSortingUnitNames[e2DOverlayUnit]; }
  static std::string getDefaultTranslucentUnitName() { return gFixedSortingUnitNames[eDefaultTranslucentUnit]; }
  static std::string getDefaultOpaqueUnitName() { return gFixedSortingUnitNames[eDefaultOpaqueUnit]; }

  static unsigned getNbSorters();
  static OvSorter* getSorter(unsigned index);

  static void initializeClass();
  static void finalizeClass();

protected:
  explicit OvSorter(OvGraphicsPipe* graphicsPipe);
  ~OvSorter() override;

  void insertSortingUnitInstance(OvSortingUnit* unit);
  // Re-sorts the units by priority; connected to each unit's signal.
  void invalidatePriorityOrder();

private:
  OvSorter(const OvSorter&) = delete;
  OvSorter& operator=(const OvSorter&) = delete;

  static void initializeStaticMembers();
  static void finalizeStaticMembers();
  static int findVirtualSortingUnit(const OvSortPath* sortPath);

  std::vector<OvSortingUnit*> mSortingUnits;
  std::vector<OvSortingUnit*> mSortingUnitsByPriority;
  OvGraphicsPipe* mGraphicsPipe;
  OvFlushFilterGraphicsCommandPipeline mFlushFilter;

  static std::vector<OvSortingUnitFactory>* msSortingUnits;
  static std::vector<OvVirtualSortingUnit>* msVirtualSortingUnits;
  static std::vector<OvFoundation::OvRCPointer<OvSortPath>>* msFixedSortPaths;
  static std::vector<OvSorter*>* msSorters;
  static bool msIsClassInitialized;
};

} // namespace OvGraphics
