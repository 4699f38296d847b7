/*
 * Triangulates polygons, with or without holes, through GLU's tessellator, for 2D and 3D vertices
 * in float or double. The base class holds the vertices and the contours as index lists;
 * triangulate() checks them and feeds them to a tessellator made for that one call. The static
 * callbacks get the object back through the polygon data pointer and unroll fans, strips and
 * separate triangles into the flat list mIndices, which is then grouped into mTriangles. Vertices
 * created where edges cross are appended to the vertex list, so existing indices stay valid.
 */
#include "MeshPackage/OvTriangulator.h"

#include "GraphicsPackage/Src/OvGLULibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

// 2D vertices are placed in the plane z = 0, so one code path serves both dimensions.
void toCoordinates(const OvVec2<float>& v, double out[3])
{
  out[0] = v.x;
  out[1] = v.y;
  out[2] = 0.0;
}
void toCoordinates(const OvVec3<float>& v, double out[3])
{
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
void toCoordinates(const OvVec2<double>& v, double out[3])
{
  out[0] = v.x;
  out[1] = v.y;
  out[2] = 0.0;
}
void toCoordinates(const OvVec3<double>& v, double out[3])
{
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// A created vertex keeps single precision in every instance. The rounding goes through a call
// of its own: g++ 12 at -O2 merges neighbouring double-float-double round trips into vector moves
// that drop the rounding.
__attribute__((noinline)) double roundedToFloat(double value)
{
  // For example, 0.1 comes back as about 0.10000000149.
  return double(float(value));
}

// The overload is picked by the vertex type of the instance; the 2D ones drop z, which
// toCoordinates had set to 0.
void fromCoordinates(const double c[3], OvVec2<float>& out)
{
  out = OvVec2<float>(float(c[0]), float(c[1]));
}
void fromCoordinates(const double c[3], OvVec3<float>& out)
{
  out = OvVec3<float>(float(c[0]), float(c[1]), float(c[2]));
}
void fromCoordinates(const double c[3], OvVec2<double>& out)
{
  out = OvVec2<double>(roundedToFloat(c[0]), roundedToFloat(c[1]));
}
void fromCoordinates(const double c[3], OvVec3<double>& out)
{
  out = OvVec3<double>(roundedToFloat(c[0]), roundedToFloat(c[1]), roundedToFloat(c[2]));
}

// Vertex data travel through the tessellator as indices stored in pointer-sized values.
void* toData(unsigned int index)
{
  // The result is a number and must never be dereferenced; GLU only hands it back to the
  // callbacks.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(index));
}
uint32_t fromData(void* data)
{
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
}

} // namespace

// Leaves the outer contour empty, which makes triangulate() take the vertices, in order, as a
// single polygon.
template <class T, class V, class P> void OvTriangulator<T, V, P>::setVertices(const std::vector<V>& vertices)
{
  clear();
  mVertices.insert(mVertices.end(), vertices.begin(), vertices.end());
}

// Starts over: contours added earlier are dropped, so call this before addInnerContour. The
// contour is simply 0 to n - 1, because the vertex list was just emptied.
template <class T, class V, class P> void OvTriangulator<T, V, P>::setOuterContour(const std::vector<V>& vertices)
{
  clear();
  for (unsigned int k = 0; k < vertices.size(); ++k) {
    mVertices.push_back(vertices[k]);
    mOuterContour.push_back(k);
  }
}

// Appends to the shared vertex list and numbers on from its end: after an outer contour of 4
// vertices, a hole of 3 gets the indices 4, 5 and 6. A contour of fewer than 3 vertices is
// accepted here but makes triangulate() fail.
template <class T, class V, class P> void OvTriangulator<T, V, P>::addInnerContour(const std::vector<V>& vertices)
{
  const unsigned int base = static_cast<unsigned int>(mVertices.size());
  mInnerContours.emplace_back();
  std::vector<unsigned int>& contour = mInnerContours.back();
  for (unsigned int k = 0; k < vertices.size(); ++k) {
    mVertices.push_back(vertices[k]);
    contour.push_back(base + k);
  }
}

template <class T, class V, class P> void OvTriangulator<T, V, P>::clear()
{
  mVertices.clear();
  mTriangles.clear();
  mInnerContours.clear();
  mOuterContour.clear();
}

// Appends to out without clearing it, so several results can be gathered in one list.
template <class T, class V, class P>
void OvTriangulator<T, V, P>::getTriangleIndices(std::vector<unsigned int>& out) const
{
  for (const OvIndexedTriangle& triangle : mTriangles)
    out.insert(out.end(), {triangle[0], triangle[1], triangle[2]});
}

template <class T, class V, class P>
OvGLUTriangulator<T, V, P>::OvGLUTriangulator()
  : mPrimitiveType(0)
  , mPrimitiveVertexCount(0)
  , mCachedIndex0(0)
  , mCachedIndex1(0)
  , mError(false)
{
}

// The created vertices are remembered by index into the vertex list, so they must go with it;
// stale entries would make triangulate() skip genuine corners of the next polygon.
template <class T, class V, class P> void OvGLUTriangulator<T, V, P>::clear()
{
  OvTriangulator<T, V, P>::clear();
  mCreatedVertices.clear();
}

template <class T, class V, class P> bool OvGLUTriangulator<T, V, P>::triangulate()
{
  // Cleared before any check, so a refused polygon does not leave the triangles of an earlier run
  // behind.
  this->mTriangles.clear();
  mIndices.clear();
  if (this->mVertices.size() < 3)
    return false;
  mError = false;
  if (!this->mOuterContour.empty()) {
    if (this->mOuterContour.size() < 3)
      return false;
    for (const std::vector<unsigned int>& inner : this->mInnerContours)
      if (inner.size() < 3)
        return false;
    // Contours given by index name vertices that must exist: one that does not is refused
    // rather than read from beyond the vertex list.
    const std::size_t nbVertices = this->mVertices.size();
    auto outside = [nbVertices](const std::vector<unsigned int>& contour) {
      return std::any_of(contour.begin(), contour.end(), [nbVertices](unsigned int i) { return i >= nbVertices; });
    };
    if (outside(this->mOuterContour) || std::any_of(this->mInnerContours.begin(), this->mInnerContours.end(), outside))
      return false;
  }

  std::vector<std::vector<unsigned int>> contours;
  if (this->mOuterContour.empty()) {
    // The caller's vertices in order; those an earlier run created at crossings stay in the list
    // but are no corners of the polygon, so that running again covers the same region.
    std::vector<unsigned int> all;
    all.reserve(this->mVertices.size());
    std::size_t created = 0;
    for (unsigned int k = 0; k < static_cast<unsigned int>(this->mVertices.size()); ++k) {
      // One forward pass is enough because mCreatedVertices is filled in ascending order. With 4
      // corners and a crossing stored as vertex 4, a second run again uses 0 to 3.
      if (created < mCreatedVertices.size() && mCreatedVertices[created] == k)
        ++created;
      else
        all.push_back(k);
    }
    contours.push_back(std::move(all));
  } else {
    contours.push_back(this->mOuterContour);
    contours.insert(contours.end(), this->mInnerContours.begin(), this->mInnerContours.end());
  }
  // A corner that is no finite number has no place in the plane: the tessellator would build
  // triangles over it, or fail inside, so the polygon is refused before it is handed over.
  double check[3];
  for (const std::vector<unsigned int>& indices : contours)
    for (unsigned int index : indices) {
      toCoordinates(this->mVertices[index], check);
      if (!std::isfinite(check[0]) || !std::isfinite(check[1]) || !std::isfinite(check[2]))
        return false;
    }

  // Made only after all the input checks, so their early returns have no tessellator to release.
  // Failing here also sets mError, which the refusals above do not.
  const OvGraphics::OvGLUFunctions* functions = OvGraphics::getGLUFunctions();
  GLUtesselator* tess = functions != nullptr ? functions->NewTess() : nullptr;
  if (tess == nullptr) {
    mError = true;
    return false;
  }
  const OvGraphics::OvGLUFunctions& glu = *functions;
  // No edge flag callback is registered, so GLU is free to send strips and fans, and
  // vertexDataCallback has to unroll them. No winding rule is set either: GLU's default, odd,
  // applies, and an area inside both the outer and one inner contour counts as outside, which
  // makes it a hole whatever the direction of the contours.
  glu.TessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&beginDataCallback));
  glu.TessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&endDataCallback));
  glu.TessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&vertexDataCallback));
  glu.TessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&combineDataCallback));
  glu.TessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&errorDataCallback));

  // The tessellator copies the coordinates, so one buffer serves every vertex; the vertex list
  // may grow during the run, so contours are read by index, never through saved references.
  double coordinates[3];
  auto contour = [&](const std::vector<unsigned int>& indices) {
    glu.TessBeginContour(tess);
    for (unsigned int index : indices) {
      toCoordinates(this->mVertices[index], coordinates);
      glu.TessVertex(tess, coordinates, toData(index));
    }
    glu.TessEndContour(tess);
  };
  // Passing this here is what gives the callbacks their last argument; they are static and have no
  // other way to the object.
  glu.TessBeginPolygon(tess, this);
  for (const std::vector<unsigned int>& indices : contours)
    contour(indices);
  // GLU may hold back its output until this call, so mIndices is complete only after it.
  glu.TessEndPolygon(tess);
  glu.DeleteTess(tess);

  // Triangles delivered before an error are stored as well; the return value is what tells the
  // caller that the run failed.
  if (mIndices.size() >= 3)
    for (std::size_t i = 0; i + 2 < mIndices.size(); i += 3)
      this->mTriangles.push_back(OvIndexedTriangle{{mIndices[i], mIndices[i + 1], mIndices[i + 2]}});
  return !mError;
}

template <class T, class V, class P>
void OvGLUTriangulator<T, V, P>::getTriangleIndices(std::vector<unsigned int>& out) const
{
  out.insert(out.end(), mIndices.begin(), mIndices.end());
}

// The count restarts with each primitive, because the strip and fan cases below depend on a
// vertex's place within its own primitive.
template <class T, class V, class P> void OvGLUTriangulator<T, V, P>::beginDataCallback(unsigned int type, void* data)
{
  OvGLUTriangulator* self = static_cast<OvGLUTriangulator*>(data);
  self->mPrimitiveType = type;
  self->mPrimitiveVertexCount = 0;
}

template <class T, class V, class P> void OvGLUTriangulator<T, V, P>::vertexDataCallback(void* vertexData, void* data)
{
  OvGLUTriangulator* self = static_cast<OvGLUTriangulator*>(data);
  const uint32_t index = fromData(vertexData);
  // Counts from 1, so k is the place of this vertex in the current primitive.
  const uint32_t k = ++self->mPrimitiveVertexCount;
  std::vector<unsigned int>& out = self->mIndices;
  switch (self->mPrimitiveType) {
  case GL_TRIANGLES:
    out.push_back(index);
    break;
  // Each vertex from the third on closes a triangle with the two before it, which are swapped on
  // even places to keep the winding: 5 6 7 8 gives (5,6,7) and (7,6,8).
  case GL_TRIANGLE_STRIP:
    if (k == 1) {
      self->mCachedIndex0 = index;
    } else if (k == 2) {
      self->mCachedIndex1 = index;
    } else {
      if (k % 2 == 1)
        out.insert(out.end(), {self->mCachedIndex0, self->mCachedIndex1, index});
      else
        out.insert(out.end(), {self->mCachedIndex1, self->mCachedIndex0, index});
      self->mCachedIndex0 = self->mCachedIndex1;
      self->mCachedIndex1 = index;
    }
    break;
  // The first vertex stays cached as the hub and only the second moves on: 5 6 7 8 gives (5,6,7)
  // and (5,7,8).
  case GL_TRIANGLE_FAN:
    if (k == 1) {
      self->mCachedIndex0 = index;
    } else if (k == 2) {
      self->mCachedIndex1 = index;
    } else {
      out.insert(out.end(), {self->mCachedIndex0, self->mCachedIndex1, index});
      self->mCachedIndex1 = index;
    }
    break;
  default:
    break;
  }
}

// GLU calls this where edges cross or vertices coincide, and needs a vertex to use in its place.
// The source indices and their weights are recorded, so that other per-vertex values can be
// blended the same way.
template <class T, class V, class P>
void OvGLUTriangulator<T, V, P>::combineDataCallback(double coords[3], void* vertexData[4], float weight[4],
                                                     void** outData, void* data)
{
  OvGLUTriangulator* self = static_cast<OvGLUTriangulator*>(data);
  OvCombineVertex record;
  for (int k = 0; k < 4; ++k) {
    record.mVertexIndices[k] = fromData(vertexData[k]);
    record.mWeights[k] = weight[k];
  }
  self->mAdditionnalVertices.push_back(record);
  V vertex;
  fromCoordinates(coords, vertex);
  // May reallocate the vertex list while triangulate() is still feeding or finishing the polygon,
  // so nothing may hold a reference into it across GLU calls.
  self->mVertices.push_back(vertex);
  // Remembered so that a later triangulate() does not take this vertex for a corner of the
  // polygon.
  self->mCreatedVertices.push_back(static_cast<unsigned int>(self->mVertices.size() - 1));
  *outData = toData(static_cast<unsigned int>(self->mVertices.size() - 1));
}

// Nothing is left to do at the end of a primitive, since triangles are written as their last
// vertex arrives.
template <class T, class V, class P> void OvGLUTriangulator<T, V, P>::endDataCallback(void*) {}

// Only notes the failure, whatever the error code; triangulate() still deletes the tessellator and
// then returns false.
template <class T, class V, class P> void OvGLUTriangulator<T, V, P>::errorDataCallback(unsigned int, void* data)
{
  static_cast<OvGLUTriangulator*>(data)->mError = true;
}

// The template bodies live in this source file, so other sources can link only against the
// combinations instantiated here. A new vertex type needs a line for both classes as well as its
// own toCoordinates and fromCoordinates.
template class OvTriangulator<float, OvVec2<float>, OvPermutation01>;
template class OvTriangulator<float, OvVec3<float>, OvPermutation01>;
template class OvTriangulator<double, OvVec2<double>, OvPermutation01>;
template class OvTriangulator<double, OvVec3<double>, OvPermutation01>;
template class OvGLUTriangulator<float, OvVec2<float>, OvPermutation01>;
template class OvGLUTriangulator<float, OvVec3<float>, OvPermutation01>;
template class OvGLUTriangulator<double, OvVec2<double>, OvPermutation01>;
template class OvGLUTriangulator<double, OvVec3<double>, OvPermutation01>;

} // namespace OvGraphics
