/*
 * Turns a range of particles into camera-facing quads and draws them in one call. The base command
 * holds the frame, the shader and the particle range; the sprite command adds a primitive that is
 * built on the first draw and resized when the particle count changes. draw sets up the device and
 * locks the vertices, and a writer passed in by render fills four vertices per particle. The fire
 * command supplies its own writer, with a third texture coordinate that selects a place in a strip
 * of images. The range points at memory the command does not own, so it must be current whenever
 * the command is drawn.
 */
#include "VegetationPackage/OvParticleSystemCommand.h"

#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ViewPackage/OvSorter.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <limits>

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

namespace {

OvFoundation::OvSphere<double>& infiniteSphere()
{
  static OvFoundation::OvSphere<double> sphere(OvVec3<double>(0, 0, 0), std::numeric_limits<double>::max());
  return sphere;
}

OvFoundation::OvSphere<double>& movingSphere()
{
  // One sphere serves the commands of every particle type. A reference returned by getWorldBound
  // shows the centre of the latest call, so use it before asking another command.
  static OvFoundation::OvSphere<double> sphere(OvVec3<double>(0, 0, 0), std::numeric_limits<double>::max());
  return sphere;
}

// The camera's right and up axes in the node's coordinates.
void cameraAxes(const OvGraphics::OvGraphicsDevice& device, const OvMat4<double>& frame, OvVec3<float>& right,
                OvVec3<float>& up)
{
  const OvGraphics::OvViewpoint* viewpoint = device.getViewpoint();
  OvMat4<double> m = frame;
  // The product takes node coordinates to camera coordinates, so its first row is the direction in
  // the node along which camera x grows, and its second row the one for y. Without a viewpoint the
  // frame alone is used.
  if (viewpoint != nullptr)
    m = viewpoint->getInverseMatrix() * frame;
  OvVec3<double> r(m(0, 0), m(0, 1), m(0, 2));
  OvVec3<double> u(m(1, 0), m(1, 1), m(1, 2));
  // A scale in the frame lengthens these rows; normalizing keeps the sprite size independent of it
  // at this stage.
  r.normalize();
  u.normalize();
  right = OvVec3<float>(r);
  up = OvVec3<float>(u);
}

// The four corners of a sprite: position - U - R, - U + R, + U + R, + U - R.
template <class V>
void corners(const OvVec3<float>& position, const OvVec3<float>& up, const OvVec3<float>& right, float size,
             OvVec3<float> (&out)[4])
{
  // The size is half the side of the quad. With position (0, 0, 0), size 2, right (1, 0, 0) and up
  // (0, 1, 0) the corners are (-2, -2, 0), (2, -2, 0), (2, 2, 0) and (-2, 2, 0), in order around
  // the quad.
  const OvVec3<float> u = up * size;
  const OvVec3<float> r = right * size;
  out[0] = position - u - r;
  out[1] = position - u + r;
  out[2] = position + u + r;
  out[3] = position + u - r;
}

// Writes seven floats, position then colour, and returns the place after them, where the caller
// adds its texture coordinates. The order must match the layout string given to draw.
float* writeVertex(float* out, const OvVec3<float>& p, const OvFoundation::OvColor& c)
{
  *out++ = p.x;
  *out++ = p.y;
  *out++ = p.z;
  *out++ = c.red;
  *out++ = c.green;
  *out++ = c.blue;
  *out++ = c.alpha;
  return out;
}

const char* const cUseTexture3D = "USE_TEXTURE3D";

} // namespace

template <class P>
OvParticleSystemCommand<P>::OvParticleSystemCommand()
  : mTransform(OvGraphics::OvTransform::create())
{
  // Blended particles depend on what is already behind them, hence the back-to-front path.
  this->setSortPath(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eBackToFront));
}

template <class P> OvParticleSystemCommand<P>::~OvParticleSystemCommand() = default;

template <class P> const OvFoundation::OvVolume<double>& OvParticleSystemCommand<P>::getLocalBound() const
{
  return infiniteSphere();
}

template <class P> const OvMat4<double>& OvParticleSystemCommand<P>::getFrame() const
{
  return mTransform->getMatrix();
}

template <class P> const OvFoundation::OvVolume<double>& OvParticleSystemCommand<P>::getWorldBound() const
{
  OvFoundation::OvSphere<double>& sphere = movingSphere();
  // Only the centre follows the frame; the radius stays at the largest double, so the bound tells
  // where the command is, not how far it reaches.
  sphere.setCenter(mTransform->getMatrix().getTranslation());
  return sphere;
}

template <class P> void OvParticleSystemCommand<P>::setFrame(const OvMat4<double>& frame)
{
  mTransform->setMatrix(frame);
}

template <class P> void OvParticleSystemCommand<P>::setShader(OvGraphics::OvShader* shader)
{
  mShader.reset(shader);
}

template <class P> void OvParticleSystemCommand<P>::setParticleRange(P* first, P* end)
{
  if (first == mFirst && end == mEnd)
    return;
  // Only the pointers are kept. When the owner's array grows or is reallocated, the range has to
  // be set again before the next draw.
  mFirst = first;
  mEnd = end;
}

template <class P> OvSpriteParticleSystemCommand<P>::~OvSpriteParticleSystemCommand() = default;

template <class P> const OvGraphics::OvVertexBuffer* OvSpriteParticleSystemCommand<P>::getVertexBuffer() const
{
  // Null until the first draw with particles and a shader has built the primitive.
  return mPrimitive != nullptr ? mPrimitive->getVertexBuffer(0) : nullptr;
}

template <class P>
void OvSpriteParticleSystemCommand<P>::buildPrimitive(const std::string& layout, uint32_t polygonType) const
{
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  // The primitive starts with no vertices and an empty polygon range, which lockPrimitive sizes
  // later. The layout is fixed here: draw does not look at it again once a primitive exists, so
  // one command must keep to one layout.
  mPrimitive.reset(primitive);
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create(layout), 0, false);
  vertices->setCreationPolicy(OvGraphics::eNever);
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::OvPolygonType(polygonType), 0, 0), ~0u);
  primitive->insertVertexBuffer(vertices, 0);
  primitive->setIndexBuffer(OvGraphics::OvSequentialIndexBuffer::create(0, 0));
  primitive->setPolygonBuffer(polygons);
}

template <class P> float* OvSpriteParticleSystemCommand<P>::lockPrimitive(unsigned nbVertices) const
{
  OvGraphics::OvVertexBuffer* vertices = const_cast<OvGraphics::OvVertexBuffer*>(mPrimitive->getVertexBuffer(0));
  // The buffer is resized only when the particle count differs from the last draw. The polygon
  // range must follow the vertex count, or the call would draw too few or too many quads.
  if (vertices->getNbVertices() != nbVertices) {
    if (!vertices->setNbVertices(nbVertices, false))
      return nullptr;
    OvGraphics::OvPolygonBuffer* polygons = const_cast<OvGraphics::OvPolygonBuffer*>(mPrimitive->getPolygonBuffer());
    // The range is changed in a local variable and takes effect only when written back.
    OvGraphics::OvPolygonIndexRange range = polygons->getPolygonIndexRange(0);
    range.setNbIndices(nbVertices);
    polygons->setPolygonIndexRange(range, 0);
  }
  if (!vertices->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::eWrite)))
    return nullptr;
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> data = vertices->getDataBuffer();
  // Whenever null is returned the buffer is not left locked, so the caller calls unlockPrimitive
  // only after getting a pointer.
  if (data == nullptr) {
    vertices->unlock();
    return nullptr;
  }
  return reinterpret_cast<float*>(data->editData());
}

template <class P> void OvSpriteParticleSystemCommand<P>::unlockPrimitive() const
{
  mPrimitive->getVertexBuffer(0)->unlock();
}

template <class P>
template <class W>
void OvSpriteParticleSystemCommand<P>::draw(OvGraphics::OvGraphicsDevice& device, const char* layout, W write) const
{
  const unsigned n = this->getNbParticles();
  // Without particles, or without a shader to draw them with, nothing is drawn.
  if (n < 1 || this->mShader == nullptr)
    return;
  if (mPrimitive == nullptr)
    buildPrimitive(layout, OvGraphics::OvPolygonIndexRange::eQuads);
  OvVec3<float> right, up;
  cameraAxes(device, this->mTransform->getMatrix(), right, up);
  // The shader goes first, then the transform and the lighting switch, so that these two apply on
  // top of whatever the shader has set.
  this->mShader->render(device);
  device.editTransformSection().setTransform(*this->mTransform);
  // The vertices carry colours but no normals, so lighting is off for the draw. The former state
  // is restored at the end, also when the lock failed and nothing was drawn.
  const bool lighting = device.isLightingEnabled();
  if (lighting)
    device.disableLighting();
  // Four vertices per particle: 3 particles need 12. The writer must fill exactly four vertices of
  // the layout, since the returned pointer is where the next particle starts.
  float* out = lockPrimitive(4 * n);
  if (out != nullptr) {
    for (P* p = this->mFirst; p != this->mEnd; ++p)
      out = write(*p, up, right, out);
    unlockPrimitive();
    device.editPrimitiveSection().setPrimitive(mPrimitive.get());
    device.drawPrimitive();
  }
  if (lighting)
    device.enableLighting();
}

template <class P> void OvSpriteParticleSystemCommand<P>::render(OvGraphics::OvGraphicsDevice& device) const
{
  draw(device, "P3fC4fT02f", [](P& p, const OvVec3<float>& up, const OvVec3<float>& right, float* out) {
    // The clamp is written into the particle itself, not a copy, so the node sees the size 0 as
    // well.
    if (p.size < 0.0f)
      p.size = 0.0f;
    OvVec3<float> c[4];
    corners<P>(OvVec3<float>(p.position), up, right, p.size, c);
    static const float cUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      out = writeVertex(out, c[i], p.color);
      *out++ = cUV[i][0];
      *out++ = cUV[i][1];
    }
    return out;
  });
}

namespace OvScene {
// The member definitions live in this source file, so a new particle type needs its two commands
// instantiated here before other files can link to them.
template class OvParticleSystemCommand<OvSmokeParticle>;
template class OvParticleSystemCommand<OvFireParticle>;
template class OvParticleSystemCommand<OvStdParticle>;
template class OvSpriteParticleSystemCommand<OvSmokeParticle>;
template class OvSpriteParticleSystemCommand<OvFireParticle>;
template class OvSpriteParticleSystemCommand<OvStdParticle>;
} // namespace OvScene

void OvFireParticleCommand::render(OvGraphics::OvGraphicsDevice& device) const
{
  if (getNbParticles() < 1 || mShader == nullptr)
    return;
  // The define has to be set before draw, which renders the shader. It is set on every call
  // because setShader may have brought in another shader since.
  if (OvGraphics::OvAutoParameterSet* set =
          const_cast<OvGraphics::OvShader*>(mShader.get())
              ->generateAutoParameterSet(OvGraphics::OvProgramLabelManager::cParticleLabelId)) {
    bool found = false;
    for (unsigned i = 0; i < set->getNbDefineParameters() && !found; ++i) {
      OvGraphics::OvAutoParameter* define = const_cast<OvGraphics::OvAutoParameter*>(set->getDefineParameter(i));
      if (define != nullptr && define->getName() == cUseTexture3D && define->getSize() > 0) {
        define->setValue(true, 0);
        found = true;
      }
    }
    // A set without such a define gets the value as a parameter by name instead.
    if (!found)
      set->setParameterValue(cUseTexture3D, OvFoundation::OvField(true), 0);
  }
  draw(device, "P3fC4fT03f", [](OvFireParticle& p, const OvVec3<float>& up, const OvVec3<float>& right, float* out) {
    OvVec3<float> c[4];
    corners<OvFireParticle>(OvVec3<float>(p.position), up, right, p.size, c);
    // The place in the strip follows the part of the life gone by; a particle without fade-in
    // or life (drawn in the update that made it) is at its start, not at 0 / 0.
    const float span = p.fadeInTime + p.life;
    // Each kind has its own quarter of the strip: plain flames start at 0, second flames at 0.25,
    // smoke at 0.5. With fadeInTime 1, life 3 and age 2, w is 2 / 4 * 0.25 = 0.125, or 0.625 for
    // smoke. The smoke flag wins when both flags are set.
    float w = span > 0.0f ? p.age / span * 0.25f : 0.0f;
    if ((p.flags & OvFireParticle::cSmokeFlag) != 0)
      w += 0.5f;
    else if ((p.flags & OvFireParticle::cSecondFlameFlag) != 0)
      w += 0.25f;
    const bool mirrorS = (p.flags & OvFireParticle::cMirrorHorizontallyFlag) != 0;
    const bool mirrorT = (p.flags & OvFireParticle::cMirrorVerticallyFlag) != 0;
    // Mirroring swaps the ends of one coordinate and leaves the corners in place. Mirrored
    // horizontally, the four corners get (1, 0), (0, 0), (0, 1) and (1, 1).
    const float a = mirrorS ? 1.0f : 0.0f, b = mirrorS ? 0.0f : 1.0f;
    const float cc = mirrorT ? 1.0f : 0.0f, d = mirrorT ? 0.0f : 1.0f;
    const float uv[4][2] = {{a, cc}, {b, cc}, {b, d}, {a, d}};
    for (int i = 0; i < 4; ++i) {
      out = writeVertex(out, c[i], p.color);
      *out++ = uv[i][0];
      *out++ = uv[i][1];
      *out++ = w;
    }
    return out;
  });
}
