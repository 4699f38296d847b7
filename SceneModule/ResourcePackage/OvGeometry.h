#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "ObjectPackage/OvAssert.h"

#include "MathPackage/OvBox.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvSignal0.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace OvFoundation {
template <class T> class OvRay;
}

namespace OvGraphics {

class OvGraphicsDevice;
class OvIntersected;
class OvPrimitive;
struct OvIntersectionContext;

// The renderable, cacheable container of primitives: an ordered list (render, stream and index
// order) of primitives, each with a visible flag, and one box over all of them that is
// evaluated on demand and invalidated by the primitives' bound-invalid signals. It holds one
// reference on each primitive it holds. Geometries named by URL in object files are loaded
// through the resource manager's geometry pool.
class OV_SCENE_API OvGeometry : public OvResourceCacheData
{
public:
  static OvGeometry* create();
  static OvGeometry* cast(OvFoundation::OvObject* object);
  static const OvGeometry* cast(const OvFoundation::OvObject* object);

  // Before index; an index at or past the end appends. Always true.
  bool insertPrimitive(OvPrimitive* primitive, unsigned index);
  // Replaces the primitive at index (the old one is destroyed); null past the end, and null
  // after a replacement; the primitive itself when it already sits there.
  OvPrimitive* setPrimitive(OvPrimitive* primitive, unsigned index);
  // The removed primitive, or null when destroyed, past the end or not held.
  OvPrimitive* removePrimitive(unsigned index, bool destroy);
  OvPrimitive* removePrimitive(OvPrimitive* primitive, bool destroy);
  // The primitives that were not destroyed, in list order.
  std::vector<OvPrimitive*> removeAllPrimitives(bool destroy);

  unsigned getNbPrimitives() const { return static_cast<unsigned>(mPrimitives.size()); }
  // The index must be below the count (asserted; not checked in a build without assertions).
  const OvPrimitive* getPrimitive(unsigned index) const
  {
    OV_ASSERT(index < mPrimitives.size(), "OvGeometry::getPrimitive: the index must be below the count");
    return mPrimitives[index].primitive.get();
  }
  // Where the entries of the primitives lie (null without any): for a draw loop that asks for
  // them ahead of use.
  const void* getPrimitiveEntries() const { return mPrimitives.empty() ? nullptr : mPrimitives.data(); }
  // The index must be below the count, as for getPrimitive; the bound is invalidated first.
  OvPrimitive* editPrimitive(unsigned index);
  // The first entry that holds it, -1 when none does.
  int getPrimitiveIndex(const OvPrimitive& primitive) const;
  bool isPrimitiveVisible(const OvPrimitive& primitive) const;
  void setPrimitiveVisible(const OvPrimitive& primitive, bool visible);
  // By position; false, or nothing done, past the last primitive.
  bool isPrimitiveVisible(unsigned index) const;
  void setPrimitiveVisible(unsigned index, bool visible);

  // Over every primitive, visible or not.
  unsigned getNbTriangles() const;
  unsigned getSize() const;
  uint64_t getResourceSize() const override;

  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;

  // Tells the resource manager the geometry was used, then sets each visible primitive, in list
  // order, on the device's primitive section and draws it.
  virtual void render(OvGraphicsDevice& device) const;
  // The same walk; each visible primitive is drawn count times in one instanced draw, and
  // nothing is drawn for a count of 0 (the primitives are still set on the device).
  virtual void renderInstanced(OvGraphicsDevice& device, unsigned count) const;

  // Asks every primitive, visible or not, in list order, and returns the number of triangles
  // they accepted. Hits are made by the context's hit class, or as geometry hits naming this
  // geometry when it has none. Under nearestOnly only the nearest of the new hits stays (the
  // others are deleted); hits already in the list are left alone. The hits belong to the caller.
  unsigned rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                        const OvIntersectionContext& context) const;
  // The distance of the nearest hit, -1 when the ray meets nothing.
  double rayIntersect(const OvFoundation::OvRay<double>& ray, bool backFaceCulled) const;

  bool isBoundValid() const;
  virtual const OvFoundation::OvVolume<double>& getBound() const;
  // Nothing for an empty list; otherwise the bound is stale and boundInvalidSignal is emitted.
  virtual void invalidateBound();
  void boundInvalidSignal() const { mBoundInvalidSignal(); }
  OvFoundation::OvSignal0& editBoundInvalidSignal() const { return mBoundInvalidSignal; }

  // Exchanges the primitive lists (with their visible flags) and their signal connections;
  // both bounds are invalidated.
  void swap(OvGeometry& other);

  void destroy(bool flag) override { OvResourceCacheData::destroy(flag); }
  using OvResourceCacheData::destroy;
  // Releases the primitives (destroying them with flag).
  void finalize(bool flag) override;

  static int getDefaultLoadingPriority() { return msDefaultLoadingPriority; }
  static void setDefaultLoadingPriority(int priority) { msDefaultLoadingPriority = priority; }
  static int getGeometryPoolIndex() { return msGeometryPoolIndex; }

  OV_CLASS_REGISTRATION(OvGeometry)
  OV_CLASS_SIGNALS(OvGeometry)

  // Primitives still held are neither released nor destroyed here (finalize does that).
  ~OvGeometry() override;

protected:
  OvGeometry();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  void removeAllPrimitivesKeepBound();
  void validateBound() const { mBoundValid = true; }
  virtual void evaluateBound() const;

private:
  struct Entry
  {
    OvGraphicsObjectPointer<OvPrimitive> primitive;
    bool visible;
  };

  OvGeometry(const OvGeometry&) = delete;
  OvGeometry& operator=(const OvGeometry&) = delete;

  // The list changed: whether every primitive's box is valid is to be asked again.
  void forgetPrimitivesValid() const { mPrimitivesValidAt = 0; }

  // The slot connected to each primitive's bound-invalid signal.
  void onPrimitiveBoundInvalid();
  void connect(OvPrimitive& primitive);
  void disconnect(OvPrimitive& primitive);
  // Both take the entry's primitive out (the entry holds null after): end() lets it go, which
  // ends it once no other holder is left; handBack() gives it back with the count it came
  // with. Neither touches a null entry.
  void end(Entry& entry);
  OvPrimitive* handBack(Entry& entry);

  static OvFoundation::OvObject* loadGeometryInCache(const OvFoundation::OvURL& url);
  static void staticInitialize();
  static void staticFinalize();

  std::vector<Entry> mPrimitives;
  std::unique_ptr<OvFoundation::OvBox<double>> mBound;
  mutable bool mBoundValid = false;
  // The primitives' stale count (OvPrimitive::getMinMaxStaleCount) when every held primitive
  // last reported its box valid; 0 when not known. While the count is the same, no box went
  // stale since, and the primitives need not be asked again.
  mutable uint64_t mPrimitivesValidAt = 0;
  mutable OvFoundation::OvSignal0 mBoundInvalidSignal;

  static int msDefaultLoadingPriority;
  static int msGeometryPoolIndex;
};

} // namespace OvGraphics
