#pragma once

#include <cfloat>
#include <cstdint>

namespace OvGraphics {

class OvIntersected;

// The options of one ray query, copied by value. Queries lower maxDistance to the distance
// of every hit they accept, so one context must not serve two queries at once.
struct OvIntersectionContext
{
  // How the scene-graph pickers treat cached groups and levels of detail; carried unchanged
  // by the resource queries.
  enum OvCacheLoadPolicy : int32_t
  {
    eCacheLoadNone = 0,
    eCacheLoadMarkUsed = 1,
    eCacheLoadSynchronous = 2
  };
  enum OvLODPolicy : int32_t
  {
    eLODCurrentLevel = 0,
    eLODLowerResolutionLevel = 1,
    // The best-resolution level, and every LOD decorator walked whatever its range.
    eLODBestResolutionLevel = 2
  };
  typedef OvIntersected* (*OvCreateIntersected)();

  OvIntersectionContext() = default;
  OvIntersectionContext(bool backFaceCulled, bool nearestOnly, OvCreateIntersected create, bool computeNormal,
                        bool interpolateNormal, double maximumDistance = DBL_MAX,
                        OvCacheLoadPolicy cacheLoad = eCacheLoadNone, OvLODPolicy lod = eLODCurrentLevel)
    : createIntersected(create)
    , cacheLoadPolicy(cacheLoad)
    , lodPolicy(lod)
    , maxDistance(maximumDistance)
  {
    setBackFaceCulled(backFaceCulled);
    setNearestOnly(nearestOnly);
    setComputeNormal(computeNormal);
    setInterpolateNormal(interpolateNormal);
  }

  bool isBackFaceCulled() const { return (flags & cBackFaceCulled) != 0; }
  bool isNearestOnly() const { return (flags & cNearestOnly) != 0; }
  bool isComputeNormal() const { return (flags & cComputeNormal) != 0; }
  bool isInterpolateNormal() const { return (flags & cInterpolateNormal) != 0; }
  void setBackFaceCulled(bool on) { setFlag(cBackFaceCulled, on); }
  void setNearestOnly(bool on) { setFlag(cNearestOnly, on); }
  void setComputeNormal(bool on) { setFlag(cComputeNormal, on); }
  void setInterpolateNormal(bool on) { setFlag(cInterpolateNormal, on); }

  // Null: the default hit class of the object queried.
  OvCreateIntersected createIntersected = nullptr;
  OvCacheLoadPolicy cacheLoadPolicy = eCacheLoadNone;
  OvLODPolicy lodPolicy = eLODCurrentLevel;
  uint8_t flags = cBackFaceCulled | cNearestOnly;
  // Under nearestOnly a hit is accepted only strictly below it. Queries take the context as
  // a constant and still lower it with every hit they accept.
  mutable double maxDistance = DBL_MAX;

  static constexpr uint8_t cBackFaceCulled = 0x01;
  static constexpr uint8_t cNearestOnly = 0x02;
  static constexpr uint8_t cComputeNormal = 0x04;
  static constexpr uint8_t cInterpolateNormal = 0x08;

private:
  void setFlag(uint8_t flag, bool on) { flags = static_cast<uint8_t>(on ? (flags | flag) : (flags & ~flag)); }
};

} // namespace OvGraphics
