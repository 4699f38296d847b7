/*
 * Computes a tangent and a binormal for the vertices of an indexed triangle primitive and stores
 * them as two extra attributes in its first vertex buffer. The proxy gathers the triangles once
 * and then answers the calculation's queries about corners, positions and texture coordinates. The
 * bases that come back per triangle corner are folded into one pair per vertex. The primitive's
 * buffer is replaced only as the last step, so a false return leaves it as it was.
 */
#include "MeshToolsPackage/OvTangentSpace.h"

#include "MeshToolsPackage/OvPrimitiveTools.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <cmath>
#include <cstring>
#include <string>

namespace OvGraphics {

ITriangleInputProxy::ITriangleInputProxy(const OvPrimitive& primitive, unsigned int textureSet)
  : mPrimitive(primitive)
{
  if (const OvIndexBuffer* indices = primitive.getIndexBuffer())
    mIndices = indices->getIndexArray();
  if (const OvVertexBuffer* vertices = primitive.getNbVertexBuffers() > 0 ? primitive.getVertexBuffer(0) : nullptr) {
    mPositions = vertices->getAttributeArrayByType(OvAttributeFormat::ePosition);
    mNormals = vertices->getAttributeArrayByType(OvAttributeFormat::eNormal);
    // Sets 0 to 7 are accepted; for a higher one no array is looked up, and isValid() then fails
    // on mTexCoords.
    if (textureSet < 8)
      mTexCoords = vertices->getAttributeArrayByType(
          OvAttributeFormat::OvAttributeType(OvAttributeFormat::eTextureCoord0 + int32_t(textureSet)));
  }
  if (const OvPolygonBuffer* polygons = primitive.getPolygonBuffer()) {
    mHasPolygonBuffer = true;
    for (const OvPolygonIndexRange& range : polygons->getPolygonIndexRanges())
      mOnlyTriangles = mOnlyTriangles && range.getPolygonType() == OvPolygonIndexRange::eTriangles;
  }
  // An invalid proxy keeps an empty triangle list, so GetTriangleCount() answers 0.
  if (!isValid())
    return;
  // One walk over the triangles, not one per triangle asked for.
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    std::array<uint32_t, 3> t{};
    it.getCurrent(t[0], t[1], t[2]);
    mTriangles.push_back(t);
  }
}

bool ITriangleInputProxy::isValid() const
{
  return mHasPolygonBuffer && mIndices != nullptr && mPositions != nullptr && mNormals != nullptr &&
         mTexCoords != nullptr;
}

unsigned int ITriangleInputProxy::GetTriangleCount() const
{
  return unsigned(mTriangles.size());
}

void ITriangleInputProxy::GetTriangleIndices(unsigned int t, unsigned int position[3], unsigned int normal[3],
                                             unsigned int uv[3]) const
{
  // One index addresses all attributes of a vertex: a corner with index 17 gives 17 three times.
  for (unsigned int c = 0; c < 3; ++c)
    position[c] = normal[c] = uv[c] = mTriangles[t][c];
}

void ITriangleInputProxy::GetPos(unsigned int i, float position[3]) const
{
  const unsigned components = mPositions->getAttributeFormat().getNbValues();
  // A missing component or an index past the array reads as 0, so two-component positions lie in
  // the plane z = 0.
  for (unsigned int c = 0; c < 3; ++c)
    position[c] = i < mPositions->getNbElements() && c < components ? mPositions->getAsFloat(i, c) : 0.0f;
}

void ITriangleInputProxy::GetUV(unsigned int i, float uv[2]) const
{
  const unsigned components = mTexCoords->getAttributeFormat().getNbValues();
  for (unsigned int c = 0; c < 2; ++c)
    uv[c] = i < mTexCoords->getNbElements() && c < components ? mTexCoords->getAsFloat(i, c) : 0.0f;
}

namespace {

bool writeTangentSpace(OvPrimitive& primitive, unsigned int textureSet, const std::string& formatName)
{
  ITriangleInputProxy proxy(primitive, textureSet);
  if (!proxy.isValid())
    return false;
  CTangentSpaceCalculation<ITriangleInputProxy> calculation;
  if (calculation.CalculateTangentSpace(proxy) != 0)
    return false;
  OvVertexFormat* format = OvVertexFormat::create(formatName);
  const OvVertexBuffer* first = primitive.getVertexBuffer(0);
  if (format == nullptr || first == nullptr)
    return false;
  const uint32_t count = first->getNbVertices();
  OvVertexBuffer* added = OvVertexBuffer::create(format, "Tangent Binormal", count, true);
  if (added == nullptr)
    return false;
  // Vertices that no triangle uses are never written below, so they start from null vectors.
  if (count > 0) {
    const std::vector<unsigned char> zeros(size_t(count) * added->getVertexSize(), 0);
    added->setVertices(0, zeros.data(), count);
  }
  OvVertexBuffer* merged = mergeVertexBufferAttributes(*first, *added);
  added->destroy(true);
  if (merged == nullptr)
    return false;
  // Counts on the merge placing the added pair last: after 3 existing attributes, tangents are
  // number 3 and binormals number 4.
  OvAttributeArray* tangents = merged->editAttributeArray(merged->getNbAttributes() - 2);
  OvAttributeArray* binormals = merged->editAttributeArray(merged->getNbAttributes() - 1);
  // A corner takes the base of the last triangle that uses it. A triangle without area (the
  // slivers at a sphere's poles) gets a base of null vectors, which must not replace the frame
  // that the corner's other triangles give it: such bases are written first, the frames after.
  auto isFrame = [](const float* v) { return std::fabs(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - 1.0f) < 1e-3f; };
  for (int pass = 0; pass < 2; ++pass) {
    for (unsigned int t = 0; t < proxy.GetTriangleCount(); ++t) {
      unsigned int vertices[3], normals[3], uvs[3], bases[3];
      proxy.GetTriangleIndices(t, vertices, normals, uvs);
      calculation.GetTriangleBaseIndices(t, bases);
      for (unsigned int c = 0; c < 3; ++c) {
        // The proxy answers zeros for such an index instead of failing, but a write here would
        // land outside the merged buffer.
        if (vertices[c] >= count)
          continue;
        float tangent[3], binormal[3], normal[3];
        calculation.GetBase(bases[c], tangent, binormal, normal);
        // Pass 0 takes the bases that fail the unit-length test, pass 1 the others. If triangle 4
        // gives a vertex a frame and triangle 9 a null base, 9 is written first and 4 replaces it.
        if ((isFrame(tangent) && isFrame(binormal)) != (pass == 1))
          continue;
        std::memcpy((*tangents)[vertices[c]], tangent, 12);
        std::memcpy((*binormals)[vertices[c]], binormal, 12);
      }
    }
  }
  merged->setDataModified();
  // The proxy and first refer to the buffer removed here, so neither may be read from this point
  // on.
  primitive.removeVertexBuffer(0, true);
  primitive.insertVertexBuffer(merged, 0);
  return true;
}

} // namespace

bool generateTangentSpace(OvPrimitive& primitive, unsigned int textureSet)
{
  return writeTangentSpace(primitive, textureSet, "U63fU73f");
}

bool generateTangentSpace(unsigned int targetSet, OvPrimitive& primitive, unsigned int textureSet)
{
  // Both written sets, targetSet and the one after it, must lie above the set being read: reading
  // 0 and writing from 1 gives "T13fT23f".
  if (targetSet <= textureSet)
    return false;
  const std::string name = "T" + std::to_string(targetSet) + "3fT" + std::to_string(targetSet + 1) + "3f";
  return writeTangentSpace(primitive, textureSet, name);
}

} // namespace OvGraphics
