#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvSignal0.h"
#include "ResourcePackage/OvAccessMode.h"
#include "ResourcePackage/OvPolygonIndexRange.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

// The ordered polygon index ranges of one primitive, with the cached number of polygons and
// triangles of the whole list. Every change of the list, and of a range it holds, emits the
// bound-invalid signal. Ranges edited in place (between lock with write access and unlock)
// bring the version and the counts up to date at unlock. It holds no index data and has no
// device object.
class OV_SCENE_API OvPolygonBuffer : public OvGraphicsObject
{
public:
  struct OvLockContext
  {
    OvLockContext(uint32_t mode = eRead)
      : accessMode(mode)
    {
    }
    uint32_t accessMode;
  };

  static OvPolygonBuffer* create();
  static OvPolygonBuffer* cast(OvFoundation::OvObject* object);

  unsigned getNbPolygonIndexRanges() const { return static_cast<unsigned>(mRanges.size()); }
  // The caller keeps i below getNbPolygonIndexRanges.
  const OvPolygonIndexRange& getPolygonIndexRange(unsigned i) const { return mRanges[i]; }
  OvPolygonIndexRange& editPolygonIndexRange(unsigned i) { return mRanges[i]; }
  const std::vector<OvPolygonIndexRange>& getPolygonIndexRanges() const { return mRanges; }

  // Inserted before position, or appended when position is past the end.
  void insertPolygonIndexRange(const OvPolygonIndexRange& range, unsigned position);
  // Nothing past the end.
  void removePolygonIndexRange(unsigned position);
  // False past the end.
  bool setPolygonIndexRange(const OvPolygonIndexRange& range, unsigned position);

  // As at the last change of the list.
  uint32_t getNbPolygons() const { return mNbPolygons; }
  uint32_t getNbTriangles() const { return mNbTriangles; }

  bool lock(const OvLockContext& context) const;
  bool unlock() const;
  const OvLockContext& getLockContext() const { return mLockContext; }

  void invalidateBound() const { mBoundInvalidSignal(); }
  void boundInvalidSignal() const { mBoundInvalidSignal(); }
  OvFoundation::OvSignal0& editBoundInvalidSignal() const { return mBoundInvalidSignal; }

  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;

  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvPolygonBuffer, OvGraphicsObject)
  OV_CLASS_SIGNALS(OvPolygonBuffer)

  ~OvPolygonBuffer() override;

protected:
  OvPolygonBuffer();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  virtual void initialize() { mRanges.clear(); }
  void updateNbTriangles() const;
  void updateNbPolygons() const;

private:
  void validateConnection();
  void changed(bool relink);

  std::vector<OvPolygonIndexRange> mRanges;
  mutable uint32_t mNbTriangles = 0;
  mutable uint32_t mNbPolygons = 0;
  mutable OvLockContext mLockContext;
  mutable OvFoundation::OvSignal0 mBoundInvalidSignal;
};

} // namespace OvGraphics
