#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvBaseType.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvAttributeArray;
class OvGeometry;
class OvPrimitive;
class OvVertexBuffer;

// Primitives reshaped without a mesh. Nothing is reported: refusals are null or false results
// that change nothing. Objects returned are owned by the caller.

// True when both exist, share one vertex format object, hold one vertex buffer each with the
// same semantic string, and agree on cull, face, polygon and shade modes and point size.
OV_SCENE_API bool canMergePrimitive(const OvPrimitive* a, const OvPrimitive* b);

// One primitive holding the vertices of all (in order) and their indices, 32-bit, shifted by
// the vertices before them. Every polygon range of every source is kept, shifted by the
// indices before it; neighbouring ranges of one list type (points, lines, triangles, quads)
// join into one, strips, fans and loops stay ranges of their own (joined, they would draw
// bridging polygons). Drawing settings come from the first. Null, nothing created, for fewer
// than two primitives or one that cannot merge with the first.
OV_SCENE_API OvPrimitive* mergePrimitive(const std::vector<OvPrimitive*>& primitives);

// A static buffer whose vertices are a's bytes followed by b's, of a's attributes then b's,
// semantics joined by one space. Null for different vertex counts or a shared attribute type.
OV_SCENE_API OvVertexBuffer* mergeVertexBufferAttributes(const OvVertexBuffer& a, const OvVertexBuffer& b);

// Replaces the vertex buffers of the primitive by one buffer of all their attributes side by
// side. True with fewer than two buffers (nothing changes); false, the primitive unchanged,
// when two buffers cannot be merged. The flag, when given, is set to false.
OV_SCENE_API bool mergeVertexBufferOfPrimitive(OvPrimitive& primitive, bool* flag);

// Appends zero weights W and matrix indices M of influences floats each to buffer 0. Nothing
// changes for 0 influences, a format the registry refuses, or a buffer 0 that already has W or
// M. Without a buffer 0 the new buffer becomes buffer 0.
OV_SCENE_API void addSkinningAttributes(OvPrimitive& primitive, uint8_t influences);

// Appends a user attribute of the first free user index (format "U<index><count><type>") to
// buffer 0, with the semantic when not null, and returns its array; null, nothing changed,
// without a buffer 0 or a free index.
OV_SCENE_API OvAttributeArray* addUserAttribute(OvPrimitive& primitive, OvFoundation::OvBaseType baseType,
                                                unsigned int count, const char* semantic);

// Append the unused texture indices 0 to 6, and the unused user indices 0 to 14, of the
// buffer's format in increasing order; nothing for a null buffer. The list is not cleared.
OV_SCENE_API void findFreeTextureAttributeIndexes(const OvVertexBuffer* buffer, std::vector<unsigned int>& indexes);
OV_SCENE_API void findFreeUserAttributeIndexes(const OvVertexBuffer* buffer, std::vector<unsigned int>& indexes);

// Appends to the geometry, for each of its primitives with vertices, a twin named
// "<name>-BackFace" of opposite face mode, sharing its index and polygon buffers, with a copy
// of buffer 0 whose normals are negated.
OV_SCENE_API void createGeometryBackFaces(OvGeometry& geometry);

// Builds a ray-intersection tree of the given depth over the primitive's current triangles
// and attaches it, replacing the tree it had. When the primitive has no position of three
// floats no tree is attached (a previous one is dropped) and the answer is false; false too
// for a null primitive, which is left alone.
OV_SCENE_API bool generatePrimitiveRayIntersectAccelerator(OvPrimitive* primitive, uint32_t depth);

} // namespace OvGraphics
