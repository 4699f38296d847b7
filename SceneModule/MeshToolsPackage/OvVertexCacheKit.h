#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

// The vertex-cache kit: reorders the triangles of a 32-bit triangle list for a post-transform
// vertex cache (Tipsify, a greedy scoring optimiser, or strip order) and for
// overdraw (clusters of the cache order drawn outward-facing first), and reorders vertices in
// order of first use. Input and output index arrays may be the same. Initialisation is
// process-wide and unguarded: one thread at a time.
namespace OvVertexCacheKit {

enum OvKitResult : int32_t
{
  eNoResult = 0,
  eSuccess = 1,
  eInvalidArgs = 2,
  eOutOfMemory = 3,
  e3DApiError = 4,
  eInternalError = 5,
  eNotInitialized = 6
};

enum OvWinding : int32_t
{
  eCounterClockwise = 1,
  eClockwise = 2
};

// Vertex-cache methods: 1 automatic (Tipsify), 2 the scoring optimiser, 3 strip order, 4 Tipsify.
// Overdraw methods: 1 automatic, 2 and 4 clusters of the cache order, 3 finer clusters.

OV_SCENE_API OvKitResult init();
OV_SCENE_API void cleanup();
OV_SCENE_API bool isInitialized();

// Cache order, then overdraw clusters; alpha in [0, 1) trades overdraw for cache misses (the
// larger, the larger the clusters and the fewer the misses). clusters, when not null, receives
// the first triangle of each cluster and the face count at the end (faces + 1 entries at most).
OV_SCENE_API OvKitResult fastOptimize(const void* vertices, const uint32_t* indices, uint32_t nbVertices,
                                      uint32_t nbFaces, uint32_t stride, uint32_t cacheSize, OvWinding winding,
                                      uint32_t* outIndices, uint32_t* clusters, float alpha);
OV_SCENE_API OvKitResult optimize(const void* vertices, const uint32_t* indices, uint32_t nbVertices, uint32_t nbFaces,
                                  uint32_t stride, uint32_t cacheSize, const float* viewpoints, uint32_t nbViewpoints,
                                  OvWinding winding, uint32_t* outIndices, uint32_t* clusters, int32_t cacheMethod,
                                  int32_t overdrawMethod);
// faceRemap, when not null, receives for each output face its input face.
OV_SCENE_API OvKitResult optimizeVCache(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices,
                                        uint32_t cacheSize, uint32_t* outIndices, uint32_t* faceRemap,
                                        int32_t cacheMethod);
// Vertices in order of first use, unused ones after in their order; outVertices must not overlap
// vertices. vertexRemap, when not null, receives for each old vertex its new number.
OV_SCENE_API OvKitResult optimizeVertexMemory(const void* vertices, const uint32_t* indices, uint32_t nbVertices,
                                              uint32_t nbFaces, uint32_t stride, void* outVertices,
                                              uint32_t* outIndices, uint32_t* vertexRemap);

// Average cache misses per triangle of the list for a FIFO cache of that size.
OV_SCENE_API float measureCacheMissRatio(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices,
                                         uint32_t cacheSize);

} // namespace OvVertexCacheKit
} // namespace OvGraphics
