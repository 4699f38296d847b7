#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"

#include "ObjectPackage/OvObject.h"

#include <cstdint>

namespace OvGraphics {

class OvIndexBuffer;
class OvPrimitive;
class OvVertexBuffer;

// Reorders a primitive's triangles for the vertex cache and overdraw, and optionally its
// vertices for memory locality, through the vertex-cache kit (initialised and cleaned up around
// each call). The result is one Triangles range over a static 32-bit index buffer. A kit error
// writes the line "Tootle returned error: " to the standard error stream, then a line with the
// result's name when it has one, and reports nothing else; the primitive is then unchanged. One
// thread at a time.
class OV_SCENE_API OvTootlelizer : public OvFoundation::OvObject
{
public:
  enum OvVCacheOptimizer : int32_t
  {
    eNoVCacheOptimizer = 0,
    eVCacheAutomatic = 1,
    eVCacheDirect3D = 2,
    eVCacheLStrips = 3,
    eVCacheTipsy = 4
  };
  enum OvOverdrawOptimizer : int32_t
  {
    eNoOverdrawOptimizer = 0,
    eOverdrawAutomatic = 1,
    eOverdrawDirect3D = 2,
    eOverdrawRaytrace = 3,
    eOverdrawFast = 4
  };

  struct OvTootleSettings
  {
    uint32_t mReserved = 0;
    uint32_t mCacheSize = 16;
    OvVCacheOptimizer mVCacheOptimizer = eVCacheAutomatic;
    OvOverdrawOptimizer mOverdrawOptimizer = eOverdrawFast;
    bool mOptimizeVertexMemory = true;
    float mAlpha = 0.75f;
    // Overwritten from the primitive's face mode at each tootlelize.
    bool mClockwise = false;
  };

  OvTootlelizer() = default;
  OvTootlelizer(const OvTootlelizer& other) = default;
  OvTootlelizer& operator=(const OvTootlelizer& other) = default;
  ~OvTootlelizer() override;

  void setSettings(const OvTootleSettings& settings) { mSettings = settings; }

  // False without buffer 0, with no vertex-cache optimiser, or when the kit fails; with vertex
  // memory on, every vertex buffer holding buffer 0's vertices is reordered alike.
  bool tootlelize(OvPrimitive* primitive);

  // The type exists from initializeClass to finalizeClass only, which no library start
  // runs; before, a tootlelizer answers the object type.
  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvTootlelizer, OvFoundation::OvObject)
  // Null for a null object or an object of another class.
  static OvTootlelizer* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvTootlelizer*>(object); }

protected:
  bool tootleFastOptimize(const OvVertexBuffer& vertices, const OvIndexBuffer& indices, OvIndexBuffer& target);
  bool tootleOptimize(const OvVertexBuffer& vertices, const OvIndexBuffer& indices, OvIndexBuffer& target);
  bool tootleOptimizeVCacheOnly(const OvVertexBuffer& vertices, const OvIndexBuffer& indices, OvIndexBuffer& target);
  // remap, when not null, receives each old vertex's new number.
  bool tootleOptimizeVertexMemory(const OvVertexBuffer& vertices, const OvIndexBuffer& indices,
                                  OvVertexBuffer& targetVertices, OvIndexBuffer& target, uint32_t* remap = nullptr);

  OvTootleSettings mSettings;
};

// A default tootlelizer's tootlelize.
OV_SCENE_API bool tootlelizePrimitive(OvPrimitive* primitive);

} // namespace OvGraphics
