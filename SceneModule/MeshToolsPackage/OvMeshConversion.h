#pragma once

#include "OvSceneExport.h"

#include "MeshPackage/OvMesh.h"
#include "ResourcePackage/OvPolygonIndexRange.h"

namespace OvGraphics {

class OvPrimitive;
class OvVertexFormat;

// Builds or refills a primitive from a mesh whose output stage is computed: positions,
// normals, texture coordinates and colours as floats (the format only selects which, by its
// active attribute types; null takes all the mesh has), the narrowest unsigned index type that
// holds the vertex count or the given type when that is wider (0xFFFFFFFF: automatic; at most
// UInt32, the widest type of index buffers), one
// index range per tessellated polygon set. Interleaved: one vertex buffer; otherwise one per
// attribute, the position buffer first. Once the positions are built they replace every vertex
// buffer the primitive held; without positions the buffers made are appended to the former
// ones. A null primitive is created; the caller owns the result. A polygon set of no range type
// leaves the primitive's buffers as they were. A user space wider than 255 bytes is left out
// with a report.
OV_SCENE_API OvPrimitive* createPrimitive(const OvGraphics::OvMesh_<float>& mesh, const OvVertexFormat* format,
                                          OvPrimitive* primitive, unsigned int indexType, bool interleaved);
OV_SCENE_API OvPrimitive* createPrimitived(const OvGraphics::OvMesh_<double>& mesh, const OvVertexFormat* format,
                                           OvPrimitive* primitive, unsigned int indexType, bool interleaved);

// Reads the vertex buffers, the indices and the ranges of a primitive back into a new mesh
// (owned by the caller) whose output stage is still to be computed; each attribute may stand in
// any vertex buffer, and one met again in a later buffer is left out with a report, as is a
// buffer that holds another number of vertices than the first. Integer colours are scaled to
// 0..1 by their type's maximum; float indices below 0 or not a number read as 0.
// Attributes the mesh cannot hold, and normals, colours and texture coordinates of a component
// count it cannot read, are left out with a report. Null when the primitive lacks a first vertex
// buffer, an index buffer or a polygon buffer, and null with a report when an index names a
// vertex past the first vertex buffer or when no buffer has positions it can read.
OV_SCENE_API OvGraphics::OvMesh_<float>* createMesh(const OvPrimitive* primitive);

// Type, count and start of a polygon set into a range and back; a kind that has no
// counterpart is reported and taken as points.
OV_SCENE_API void convertPolygons(const OvGraphics::OvMesh_<float>::OvPolygonSet& set, OvPolygonIndexRange& range);
OV_SCENE_API void convertPolygons(const OvPolygonIndexRange& range, OvGraphics::OvMesh_<float>::OvPolygonSet& set);

} // namespace OvGraphics
