/*
 * Draws a distant tree as one textured quad, either upright and turned to the viewpoint or lying
 * flat. The update methods compute four vertices, already placed by the instance's matrix, and
 * write them into the primitive's first vertex buffer; the render methods then draw that buffer
 * under an identity transform. The buffer holds a single quad that each update overwrites, so an
 * instance has to be rendered before the next one is updated. Both steps ask the same canDraw
 * test, which guards the indices and pointers they use.
 */
#include "VegetationPackage/OvTreeData.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "MathPackage/OvQuat.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <cmath>
#include <cstring>

namespace OvScene {

namespace {

using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

// "P3fNfT02fU03fU13f": position, normal, texture coordinate 0, user attributes 0 and 1.
const uint32_t cBillboardVertexFloats = 14;
const uint32_t cBillboardVertexSize = cBillboardVertexFloats * sizeof(float);
const float cTwoPi = 6.2831855f;
const float cHalfPi = 1.5707964f;
// The texture-coordinate factors of the four corners of the vertical quad.
const float cCornerTable[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};

// Copied into the vertex buffer byte for byte, so the order of the fields has to follow the vertex
// format. The 3 + 3 + 2 + 3 + 3 floats make 14, or 56 bytes, without padding.
struct OvBillboardVertex
{
  float position[3];
  float normal[3];
  float texCoord[2];
  float user0[3];
  float user1[3];
};
static_assert(sizeof(OvBillboardVertex) == cBillboardVertexSize, "a billboard vertex is 56 bytes");

// The primitive's first vertex buffer when it holds at least four billboard vertices.
const OvGraphics::OvVertexBuffer* billboardBuffer(const OvGraphics::OvPrimitive* primitive)
{
  if (primitive == nullptr)
    return nullptr;
  const OvGraphics::OvVertexBuffer* buffer = primitive->getVertexBuffer(0);
  if (buffer == nullptr || buffer->getNbVertices() < 4 || buffer->getVertexFormat() == nullptr ||
      buffer->getVertexFormat()->getVertexSize() != cBillboardVertexSize)
    return nullptr;
  return buffer;
}

OvVec3<float> normalizedRow(const OvMat4<double>& m, unsigned row)
{
  OvVec3<float> v(float(m(row, 0)), float(m(row, 1)), float(m(row, 2)));
  v.normalize();
  return v;
}

OvVec3<float> normalizedColumn(const OvMat4<double>& m, unsigned column)
{
  OvVec3<float> v(float(m(0, column)), float(m(1, column)), float(m(2, column)));
  v.normalize();
  return v;
}

void store(float* out, const OvVec3<float>& v, float sign = 1.0f)
{
  out[0] = sign * v.x;
  out[1] = sign * v.y;
  out[2] = sign * v.z;
}

void store(float* out, const OvVec3<double>& v)
{
  out[0] = float(v.x);
  out[1] = float(v.y);
  out[2] = float(v.z);
}

// The quaternion of the angles (a0, a1, a2), components x, y, z, w.
OvFoundation::OvQuat<double> quaternionFromAngles(double a0, double a1, double a2)
{
  // Taken alone, a0 turns about y, a1 about x and a2 about z. With a0 = π and the others 0, the
  // result is (0, 1, 0, 0), a half turn about y.
  const double s0 = std::sin(a0 * 0.5), c0 = std::cos(a0 * 0.5);
  const double s1 = std::sin(a1 * 0.5), c1 = std::cos(a1 * 0.5);
  const double s2 = std::sin(a2 * 0.5), c2 = std::cos(a2 * 0.5);
  return OvFoundation::OvQuat<double>(s1 * c0 * c2 + c1 * s0 * s2, c1 * s0 * c2 - s1 * c0 * s2,
                                      c1 * c0 * s2 - s1 * s0 * c2, c1 * c0 * c2 + s1 * s0 * s2);
}

// Writes the four vertices into the primitive's first buffer, locking it for writing unless
// it is locked already; the unlock marks the data modified.
void writeVertices(OvGraphics::OvPrimitive& primitive, const OvBillboardVertex (&vertices)[4])
{
  // The caller has to have passed a canDraw test: the buffer is used without a null check, and the
  // copy needs room for four vertices, 224 bytes.
  OvGraphics::OvVertexBuffer* buffer = primitive.editVertexBuffer(0);
  const bool locked =
      !buffer->isLocked() &&
      buffer->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::OvAccessMode(OvGraphics::eReadWrite)));
  std::memcpy(const_cast<unsigned char*>(buffer->getVertex(0)), vertices, sizeof vertices);
  // Releases only the lock taken here; one held before the call stays with its holder.
  if (locked)
    buffer->unlock();
}

} // namespace

int OvTreeData::computeVBillboardImage(double headingDifference, int nbImages)
{
  if (nbImages <= 0)
    return -1;
  const float step = cTwoPi / float(nbImages);
  // Half a step centres each image on its direction, and the quarter turn shifts which image
  // heading 0 gets. With 8 images the step is about 0.785: heading 0 gives 1.963, position 2.5 and
  // image 2.
  const float angle = step * 0.5f + float(headingDifference) + cHalfPi;
  float remainder = float(std::fmod(double(angle), double(cTwoPi)));
  // fmod keeps the sign of its first argument. With 8 images, heading -π gives -1.178, which
  // becomes 5.105, position 6.5 and image 6.
  if (remainder < 0.0f)
    remainder += cTwoPi;
  const float position = remainder / step;
  // A NaN heading takes the first image; rounding near 2π can reach the count.
  if (!(position >= 0.0f))
    return 0;
  if (position >= float(nbImages))
    return nbImages - 1;
  return std::min(int(position), nbImages - 1);
}

bool OvTreeData::canDrawVBillboards() const
{
  const ST_VBillboardsData& data = mVBillboards;
  // Each image takes four floats of mTexCoords, so 8 images need at least 32. The count is tested
  // for being positive first, which keeps the cast to unsigned from turning a negative one into a
  // huge one.
  return data.mHasVBillboards && data.mNbBillboards > 0 &&
         data.mTexCoords.size() / 4 >= size_t(uint32_t(data.mNbBillboards)) &&
         billboardBuffer(data.mPrimitive.getPointer()) != nullptr && getDrawingShader(data.mMaterialIndex) != nullptr;
}

bool OvTreeData::canDrawHBillboards() const
{
  const ST_HBillboardsData& data = mHBillboard;
  // Unlike the vertical case, one entry here is a whole corner, so four of each are enough.
  return data.mHasHBillboard && data.mCoords.size() >= 4 && data.mTexCoords.size() >= 4 &&
         billboardBuffer(data.mPrimitive.getPointer()) != nullptr && getDrawingShader(data.mMaterialIndex) != nullptr;
}

void OvTreeData::updateVBillboards(const OvGraphics::OvViewpoint& viewpoint, const OvMat4<double>& matrix)
{
  if (!canDrawVBillboards())
    return;
  const ST_VBillboardsData& data = mVBillboards;
  const OvMat4<double>& view = viewpoint.getMatrix();
  // Only the heading is followed, not the pitch: the quad keeps the tree's own upright axis when
  // the camera looks down on it.
  const double heading = view.getEulerAngles().x - matrix.getEulerAngles().x;
  OvMat4<double> rotation;
  rotation.setRotation(quaternionFromAngles(heading, 0.0, 0.0));
  // The rotation stands on the right, so it turns the quad about the tree's own y axis before the
  // matrix places it.
  const OvMat4<double> placed = matrix * rotation;

  const int image = computeVBillboardImage(heading, data.mNbBillboards);
  // In range because of canDrawVBillboards: the count is positive, so the image is never -1, and
  // every image has its four floats.
  const float* rectangle = &data.mTexCoords[size_t(image) * 4];
  const float s = rectangle[0], t = rectangle[1], ds = rectangle[2], dt = rectangle[3];
  const float halfWidth = data.mWidth * 0.5f;
  const OvVec3<float> r0 = normalizedRow(view, 0);
  const OvVec3<float> r1 = normalizedRow(view, 1);
  const OvVec3<float> r2 = normalizedRow(view, 2);
  // Bottom left, bottom right, top right, top left. cCornerTable and both sign tables use the same
  // order, so a change to one has to be made in all.
  const float corners[4][2] = {{-halfWidth, data.mBottomCoord},
                               {halfWidth, data.mBottomCoord},
                               {halfWidth, data.mTopCoord},
                               {-halfWidth, data.mTopCoord}};
  // These signs make user0 negative at the bottom and positive at the top, and user1 positive on
  // the left and negative on the right.
  const float user0Signs[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
  const float user1Signs[4] = {1.0f, -1.0f, -1.0f, 1.0f};

  OvBillboardVertex vertices[4];
  for (unsigned k = 0; k < 4; ++k) {
    OvBillboardVertex& vertex = vertices[k];
    store(vertex.position, placed * OvVec3<double>(double(corners[k][0]), double(corners[k][1]), 0.0));
    store(vertex.normal, r2);
    // The rectangle extends from (s, t) towards smaller values. For (0.5, 1, 0.25, 1), the top
    // left corner gets (0.5, 1) and the bottom right one (0.25, 0).
    vertex.texCoord[0] = s - cCornerTable[k][0] * ds;
    vertex.texCoord[1] = t - cCornerTable[k][1] * dt;
    store(vertex.user0, r1, user0Signs[k]);
    store(vertex.user1, r0, user1Signs[k]);
  }
  writeVertices(*data.mPrimitive, vertices);
}

void OvTreeData::updateHBillboards(const OvGraphics::OvViewpoint& viewpoint, const OvMat4<double>& matrix)
{
  if (!canDrawHBillboards())
    return;
  const ST_HBillboardsData& data = mHBillboard;
  // Used for the directions only, which are wanted relative to the viewpoint; the positions below
  // go through the instance's matrix alone.
  const OvMat4<double> placed = viewpoint.getInverseMatrix() * matrix;
  // The inverse of the transpose of the inverse is the transpose: rows of R are columns of P.
  const OvVec3<float> normal = normalizedColumn(placed, 1);
  const OvVec3<float> user0 = normalizedColumn(placed, 2);
  const OvVec3<float> user1 = normalizedColumn(placed, 0);

  OvBillboardVertex vertices[4];
  for (unsigned i = 0; i < 4; ++i) {
    OvBillboardVertex& vertex = vertices[i];
    const OvVec3<float>& corner = data.mCoords[i];
    store(vertex.position, matrix * OvVec3<double>(double(corner.x), double(corner.y), double(corner.z)));
    store(vertex.normal, normal);
    vertex.texCoord[0] = data.mTexCoords[i].x;
    vertex.texCoord[1] = data.mTexCoords[i].y;
    store(vertex.user0, user0);
    store(vertex.user1, user1);
  }
  writeVertices(*data.mPrimitive, vertices);
}

void OvTreeData::drawBillboard(OvGraphics::OvGraphicsDevice& device, int32_t materialIndex,
                               const OvGraphics::OvPrimitive& primitive) const
{
  OvGraphics::OvShader* shader = getDrawingShader(materialIndex);
  // The vertices already contain the instance's matrix, so any other transform left on the device
  // would move them a second time.
  device.editTransformSection().setTransform(OvGraphics::OvTransform::getIdentity());
  // The shader is not checked for null here: both callers have done so through their canDraw test.
  // Its alpha settings are made before it is rendered, since renderLevel may have switched them
  // off for branches.
  shader->enableAlphaFunction();
  shader->enableAlphaToCoverage();
  shader->render(device);
  device.editPrimitiveSection().setPrimitive(&primitive);
  device.drawPrimitive();
}

void OvTreeData::renderVBillboards(OvGraphics::OvGraphicsDevice& device) const
{
  if (canDrawVBillboards())
    drawBillboard(device, mVBillboards.mMaterialIndex, *mVBillboards.mPrimitive);
}

void OvTreeData::renderHBillboards(OvGraphics::OvGraphicsDevice& device) const
{
  if (canDrawHBillboards())
    drawBillboard(device, mHBillboard.mMaterialIndex, *mHBillboard.mPrimitive);
}

} // namespace OvScene
