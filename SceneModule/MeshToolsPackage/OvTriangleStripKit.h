#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

// The strip kit: turns a flat list of 32-bit triangle indices into groups of triangle lists and
// strips that draw the same triangles with the same winding. Strips grow greedily across shared
// edges from the triangle with the fewest free neighbours; with stitching on they are joined
// into one strip by degenerate triangles. Its four settings are process-wide and unguarded:
// one thread at a time. Each thread keeps the working memory of its largest mesh so far (up to
// 64 MB, about 700,000 triangles) until it calls releaseWorkspace.
namespace OvTriangleStripKit {

enum OvGroupType : uint32_t
{
  eList = 0,
  eStrip = 1,
  eFan = 2
};

// A group owns its indices (freed by freeGroups).
struct OV_SCENE_API OvPrimitiveGroup
{
  OvGroupType mType = eStrip;
  uint32_t mNbIndices = 0;
  uint32_t* mIndices = nullptr;
};

// The vertex cache size the groups are meant for (default 16). Stored for the callers; the
// strip order does not depend on it.
OV_SCENE_API void setCacheSize(unsigned int size);
// Joins all strips into one (default on).
OV_SCENE_API void setStitchStrips(bool stitch);
// Strips of fewer triangles go into the list group (default 0: every strip stays a strip).
OV_SCENE_API void setMinStripSize(unsigned int size);
// One list group only, its triangles in strip order (default off).
OV_SCENE_API void setListsOnly(bool listsOnly);
OV_SCENE_API unsigned int getCacheSize();
OV_SCENE_API bool getStitchStrips();
OV_SCENE_API unsigned int getMinStripSize();
OV_SCENE_API bool getListsOnly();

// Groups for count indices (count / 3 triangles, a trailing partial triangle ignored), in a new
// array of *nbGroups groups the caller frees with freeGroups; an empty list gives no group. With
// validate, the groups' triangles are checked against the input. False, with null groups, only
// when validation fails.
OV_SCENE_API bool generateStrips(const uint32_t* indices, uint32_t count, OvPrimitiveGroup** groups, uint32_t* nbGroups,
                                 bool validate);
// New groups of the same shape whose indices are renumbered in order of first use (the first
// vertex used becomes 0). Indices at or past nbVertices are left as they are.
// When remap is not null it receives, for each new number below nbVertices, the old one: first
// the vertices in order of use, then the unused ones in their order.
OV_SCENE_API void remapIndices(const OvPrimitiveGroup* groups, uint32_t nbGroups, uint32_t nbVertices,
                               OvPrimitiveGroup** remapped, uint32_t* oldOfNew = nullptr);
OV_SCENE_API void freeGroups(OvPrimitiveGroup* groups, uint32_t nbGroups);
// Frees the working memory the calling thread keeps between calls; the next call allocates
// it again.
OV_SCENE_API void releaseWorkspace();

// The adjacency the strips grow across, for edge k (corner k -> corner k + 1) of each of the
// count / 3 triangles t: neighbours[3 * t + k] is the first triangle in input order holding the
// reversed edge, 0xFFFFFFFF when none does or that first one is t itself (a degenerate
// triangle). When shared is not null, shared[3 * t + k] is 1 when more than one corner (of
// one triangle or more) holds the reversed edge, else 0.
OV_SCENE_API void edgeNeighbours(const uint32_t* indices, uint32_t count, uint32_t* neighbours,
                                 uint8_t* shared = nullptr);

} // namespace OvTriangleStripKit
} // namespace OvGraphics
