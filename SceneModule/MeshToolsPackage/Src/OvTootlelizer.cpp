/*
 * Reorders the triangles of a primitive so that the vertex cache is missed less often, and can
 * reorder its vertices to match. tootlelize drives the run: it flattens the primitive into a
 * 32-bit triangle list, passes it to one of three kit calls through thin wrappers, goes back to
 * the old order if the new one misses more, then optionally rewrites the vertex buffers. The
 * primitive receives its new buffers only at the end, so a failure leaves it as it was. The kit is
 * started once per run and closed before every return after that.
 */
#include "MeshToolsPackage/OvTootlelizer.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "MeshToolsPackage/OvVertexCacheKit.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace OvGraphics {

namespace Kit = OvVertexCacheKit;

namespace {

unsigned char* tootleBytes(const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& data)
{
  OvFoundation::OvDataBuffer* buffer = data.editPointer();
  return buffer != nullptr ? buffer->editData() : nullptr;
}

// Every result but success is told on the standard error stream, and nowhere else: the line
// "Tootle returned error: ", then a line with the result's name when it has one.
bool tootleSucceeded(Kit::OvKitResult result)
{
  if (result == Kit::eSuccess)
    return true;
  static const char* const cNames[7] = {" NA_TOOTLE_RESULT",      "",
                                        " TOOTLE_INVALID_ARGS",   " TOOTLE_OUT_OF_MEMORY",
                                        " TOOTLE_3D_API_ERROR",   " TOOTLE_INTERNAL_ERROR",
                                        " TOOTLE_NOT_INITIALIZED"};
  std::string lines = "Tootle returned error: \n";
  if (result >= 0 && result <= 6)
    lines += std::string(cNames[result]) + "\n";
  std::cerr << lines << std::flush;
  return false;
}

// The three vertex indices of every triangle of the primitive, in order; plain triangle lists
// of unsigned indices are read from the index memory directly.
std::vector<uint32_t> tootleTrianglesOf(const OvPrimitive& primitive)
{
  std::vector<uint32_t> triangles;
  for (OvPrimitive::OvFastUIntTriangleIterator fast(primitive); fast.isValid(); fast.next()) {
    uint32_t a = 0, b = 0, c = 0;
    fast.getCurrent(a, b, c);
    triangles.insert(triangles.end(), {a, b, c});
  }
  // The general iterator is tried only when the fast one gave nothing, so a triangle is not
  // collected twice. A primitive without triangles gives an empty list, which tootlelize accepts.
  if (triangles.empty())
    for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
      uint32_t a = 0, b = 0, c = 0;
      it.getCurrent(a, b, c);
      triangles.insert(triangles.end(), {a, b, c});
    }
  return triangles;
}

Kit::OvWinding tootleWinding(bool clockwise)
{
  return clockwise ? Kit::eClockwise : Kit::eCounterClockwise;
}

} // namespace

OvTootlelizer::~OvTootlelizer() = default;

OV_CLASS_DEFINITION(OvTootlelizer, "OvTootlelizer", OvObject, 0)
{
  block.setFactory();
  block.constructor<>();
}

// Both index buffers must hold 32-bit indices, as their bytes are reinterpreted without a check.
// tootlelize passes the same buffer as source and target, here and in the other wrappers, so the
// indices are rewritten in place.
bool OvTootlelizer::tootleFastOptimize(const OvVertexBuffer& vertices, const OvIndexBuffer& indices,
                                       OvIndexBuffer& target)
{
  return tootleSucceeded(Kit::fastOptimize(
      tootleBytes(vertices.getDataBuffer()), reinterpret_cast<const uint32_t*>(tootleBytes(indices.getDataBuffer())),
      vertices.getNbVertices(), indices.getNbIndices() / 3, vertices.getVertexSize(), mSettings.mCacheSize,
      tootleWinding(mSettings.mClockwise), reinterpret_cast<uint32_t*>(tootleBytes(target.getDataBuffer())), nullptr,
      mSettings.mAlpha));
}

bool OvTootlelizer::tootleOptimize(const OvVertexBuffer& vertices, const OvIndexBuffer& indices, OvIndexBuffer& target)
{
  return tootleSucceeded(Kit::optimize(
      tootleBytes(vertices.getDataBuffer()), reinterpret_cast<const uint32_t*>(tootleBytes(indices.getDataBuffer())),
      vertices.getNbVertices(), indices.getNbIndices() / 3, vertices.getVertexSize(), mSettings.mCacheSize, nullptr, 0,
      tootleWinding(mSettings.mClockwise), reinterpret_cast<uint32_t*>(tootleBytes(target.getDataBuffer())), nullptr,
      mSettings.mVCacheOptimizer, mSettings.mOverdrawOptimizer));
}

// Only the number of vertices is passed on, not their data, since overdraw plays no part here.
bool OvTootlelizer::tootleOptimizeVCacheOnly(const OvVertexBuffer& vertices, const OvIndexBuffer& indices,
                                             OvIndexBuffer& target)
{
  return tootleSucceeded(Kit::optimizeVCache(reinterpret_cast<const uint32_t*>(tootleBytes(indices.getDataBuffer())),
                                             indices.getNbIndices() / 3, vertices.getNbVertices(), mSettings.mCacheSize,
                                             reinterpret_cast<uint32_t*>(tootleBytes(target.getDataBuffer())), nullptr,
                                             mSettings.mVCacheOptimizer));
}

// Writes the reordered vertices to targetVertices and the matching indices to target, and records
// in remap the new number of each old vertex. remap needs room for one entry per vertex.
bool OvTootlelizer::tootleOptimizeVertexMemory(const OvVertexBuffer& vertices, const OvIndexBuffer& indices,
                                               OvVertexBuffer& targetVertices, OvIndexBuffer& target, uint32_t* remap)
{
  return tootleSucceeded(Kit::optimizeVertexMemory(
      tootleBytes(vertices.getDataBuffer()), reinterpret_cast<const uint32_t*>(tootleBytes(indices.getDataBuffer())),
      vertices.getNbVertices(), indices.getNbIndices() / 3, vertices.getVertexSize(),
      tootleBytes(targetVertices.getDataBuffer()), reinterpret_cast<uint32_t*>(tootleBytes(target.getDataBuffer())),
      remap));
}

bool OvTootlelizer::tootlelize(OvPrimitive* primitive)
{
  // Turning the vertex cache optimizer off turns off everything, vertex memory included; the
  // primitive is then left untouched and the kit is not started.
  if (primitive == nullptr || primitive->getNbVertexBuffers() == 0 || primitive->getVertexBuffer(0) == nullptr ||
      mSettings.mVCacheOptimizer == eNoVCacheOptimizer)
    return false;
  if (!tootleSucceeded(Kit::init()))
    return false;
  // The winding follows the primitive, so a value set by the caller is overwritten and stays so
  // after the call.
  mSettings.mClockwise = primitive->getFaceMode() == OvPrimitive::eClockwise;
  const OvVertexBuffer& vertices = *primitive->getVertexBuffer(0);
  const std::vector<uint32_t> triangles = tootleTrianglesOf(*primitive);
  if (vertices.getNbVertices() >= 0x80000000u || triangles.size() / 3 >= 0x80000000u) {
    Kit::cleanup();
    return false;
  }
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt32, uint32_t(triangles.size()), true);
  if (!triangles.empty())
    indices->setIndices(0, triangles.data(), uint32_t(triangles.size()));
  // For use until the primitive takes the buffers. One clone parameter is enough, because the last
  // call to fail comes before the first clone enters clones.
  auto fail = [&](OvVertexBuffer* clone) {
    if (clone != nullptr)
      clone->destroy(true);
    indices->destroy(true);
    Kit::cleanup();
    return false;
  };
  bool ordered = false;
  // An empty list counts as ordered without calling the kit. The fast call needs both the
  // automatic cache optimizer and the fast overdraw setting; other choices with overdraw go to the
  // full optimizer, and those without it to the cache-only one.
  if (triangles.empty())
    ordered = true;
  else if (mSettings.mVCacheOptimizer == eVCacheAutomatic && mSettings.mOverdrawOptimizer == eOverdrawFast)
    ordered = tootleFastOptimize(vertices, *indices, *indices);
  else if (mSettings.mOverdrawOptimizer != eNoOverdrawOptimizer)
    ordered = tootleOptimize(vertices, *indices, *indices);
  else
    ordered = tootleOptimizeVCacheOnly(vertices, *indices, *indices);
  if (!ordered)
    return fail(nullptr);
  // Keep the input order when the new one would miss the cache more often.
  const uint32_t nbFaces = uint32_t(triangles.size() / 3);
  const uint32_t* reordered = reinterpret_cast<const uint32_t*>(tootleBytes(indices->getDataBuffer()));
  // triangles still holds the input order, since the kit worked on the copy in indices. With
  // ratios of 0.8 after and 0.7 before, the old order is written back; with equal ratios the new
  // one stays. This applies even when overdraw was optimized.
  if (nbFaces > 0 &&
      Kit::measureCacheMissRatio(reordered, nbFaces, vertices.getNbVertices(), mSettings.mCacheSize) >
          Kit::measureCacheMissRatio(triangles.data(), nbFaces, vertices.getNbVertices(), mSettings.mCacheSize))
    indices->setIndices(0, triangles.data(), uint32_t(triangles.size()));

  // Entry b stands for vertex buffer b of the primitive; a null entry holds the place of a buffer
  // that is not replaced.
  std::vector<OvVertexBuffer*> clones;
  if (mSettings.mOptimizeVertexMemory && vertices.getNbVertices() > 0) {
    OvVertexBuffer* clone = OvVertexBuffer::create(const_cast<OvVertexFormat*>(vertices.getVertexFormat()),
                                                   vertices.getVertexAttributeSemanticAsString(),
                                                   vertices.getNbVertices(), vertices.isStatic());
    if (clone == nullptr)
      return fail(nullptr);
    std::vector<uint32_t> remap(vertices.getNbVertices());
    if (!tootleOptimizeVertexMemory(vertices, *indices, *clone, *indices, remap.data()))
      return fail(clone);
    clone->setDataModified();
    clones.push_back(clone);
    // The other buffers follow the same order, so that the vertices stay in step.
    for (unsigned b = 1; b < primitive->getNbVertexBuffers(); ++b) {
      const OvVertexBuffer* other = primitive->getVertexBuffer(b);
      OvVertexBuffer* copy = nullptr;
      if (other != nullptr && other->getNbVertices() >= vertices.getNbVertices() && other->getVertexSize() > 0) {
        copy = OvVertexBuffer::create(const_cast<OvVertexFormat*>(other->getVertexFormat()),
                                      other->getVertexAttributeSemanticAsString(), other->getNbVertices(),
                                      other->isStatic());
        const unsigned char* from = tootleBytes(other->getDataBuffer());
        unsigned char* to = copy != nullptr ? tootleBytes(copy->getDataBuffer()) : nullptr;
        if (from != nullptr && to != nullptr) {
          const size_t size = other->getVertexSize();
          // The whole buffer is copied first, so that vertices beyond the count of buffer 0 are
          // carried over too. The loop then places the others: with size 12 and remap[2] equal to
          // 0, bytes 24 to 35 go to bytes 0 to 11.
          std::memcpy(to, from, size * other->getNbVertices());
          for (uint32_t v = 0; v < vertices.getNbVertices(); ++v)
            std::memcpy(to + size * remap[v], from + size * v, size);
          copy->setDataModified();
        }
      }
      clones.push_back(copy);
    }
  }
  indices->setDataModified();
  // The indices are now a plain triangle list whatever the primitive was made of, so its former
  // polygon ranges give way to a single one over the whole list.
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, uint32_t(triangles.size())),
                                    0);
  primitive->setPolygonBuffer(polygons);
  for (unsigned b = 0; b < clones.size(); ++b)
    if (clones[b] != nullptr)
      primitive->setVertexBuffer(clones[b], b);
  primitive->setIndexBuffer(indices);
  Kit::cleanup();
  return true;
}

// Runs with the default settings of a fresh OvTootlelizer.
bool tootlelizePrimitive(OvPrimitive* primitive)
{
  OvTootlelizer tootlelizer;
  return tootlelizer.tootlelize(primitive);
}

} // namespace OvGraphics
