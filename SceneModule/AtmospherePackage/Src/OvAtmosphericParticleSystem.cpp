#include "AtmospherePackage/OvAtmosphericParticleSystem.h"

#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "ObjectPackage/OvError.h"
#include "PlatformLayer/OvPlatformRandom.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace OvScene {

namespace {

const double cParticleHalfPi = 1.5707963267948966;

// The nearest float at or below (above) the value, so that a box stored in floats still
// holds every vertex written from doubles.
float floatBelow(double value)
{
  const float f = float(value);
  return double(f) > value ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float floatAbove(double value)
{
  const float f = float(value);
  return double(f) < value ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

// The same three floats to the bit (a zero keeps its sign, a NaN equals itself).
bool sameBits(const OvFoundation::OvVec3<float>& a, const OvFoundation::OvVec3<float>& b)
{
  const float av[3] = {a.x, a.y, a.z};
  const float bv[3] = {b.x, b.y, b.z};
  return std::memcmp(av, bv, sizeof(av)) == 0;
}

// The planes of the view in single precision, as the vertices are, eight wide so that a
// particle's distances are computed side by side; the unused ones never cut anything. A
// particle is classed by its position's distances against the reach of its shape toward
// each plane (how far its vertices lie from its position along that plane's normal, so that
// a vertical streak reaches nothing toward the side planes), with a margin for the vertices'
// precision: wholly outside one plane, wholly inside every one, or across. The margin is
// folded into two bounds per plane: outside below the lower one, inside at or above the
// upper one.
struct OvViewTest
{
  enum OvClass
  {
    eOutside,
    eAcross,
    eInside
  };

  alignas(16) float nx[8];
  alignas(16) float ny[8];
  alignas(16) float nz[8];
  alignas(16) float low[8];
  alignas(16) float high[8];
  // More than four planes cut the box: the second four lanes are tested too.
  bool wide = false;

  // A plane the whole box lies inside, beyond the reach, is left out.
  OvViewTest(const OvFoundation::OvVec3<double>* normals, const double* offsets,
             const OvFoundation::OvVec3<float>* shape, unsigned nbVertices,
             const OvFoundation::OvVec3<double>& boxOrigin, const OvFoundation::OvVec3<double>& boxSize)
  {
    // The distances are computed in floats from positions rounded to floats: their error grows
    // with the size of the coordinates, which the box bounds.
    double scale = 0.0;
    for (unsigned axis = 0; axis < 3; ++axis)
      scale = std::max(scale, std::max(std::fabs(boxOrigin[axis]), std::fabs(boxOrigin[axis] + boxSize[axis])));
    // The planes that cut the box take the first lanes, so that a view whose box only its side
    // planes cut is tested with one vector; the other lanes never cut anything.
    unsigned lanes = 0;
    for (unsigned j = 0; j < 6; ++j) {
      double reach = 0.0;
      for (unsigned k = 0; k < nbVertices; ++k)
        reach = std::max(reach, std::fabs(normals[j].x * double(shape[k].x) + normals[j].y * double(shape[k].y) +
                                          normals[j].z * double(shape[k].z)));
      const double margin = reach * 1.001 + 1e-3 + 6e-6 * scale;
      double lowest = std::numeric_limits<double>::infinity();
      for (unsigned corner = 0; corner < 8; ++corner) {
        const OvFoundation::OvVec3<double> c(boxOrigin.x + ((corner & 1) != 0 ? boxSize.x : 0.0),
                                             boxOrigin.y + ((corner & 2) != 0 ? boxSize.y : 0.0),
                                             boxOrigin.z + ((corner & 4) != 0 ? boxSize.z : 0.0));
        lowest = std::min(lowest, normals[j].dot(c) - offsets[j]);
      }
      if (lowest >= 2.0 * margin)
        continue;
      nx[lanes] = float(normals[j].x);
      ny[lanes] = float(normals[j].y);
      nz[lanes] = float(normals[j].z);
      // Rounded outward, so that the bounds keep at least the margin.
      low[lanes] = floatBelow(double(float(offsets[j])) - margin);
      high[lanes] = floatAbove(double(float(offsets[j])) + margin);
      ++lanes;
    }
    for (unsigned j = lanes; j < 8; ++j) {
      nx[j] = ny[j] = nz[j] = 0.0f;
      low[j] = high[j] = -std::numeric_limits<float>::max();
    }
    wide = lanes > 4;
  }

  OvClass classify(const OvFoundation::OvVec3<double>& p) const
  {
#if defined(__SSE2__)
    const __m128 x = _mm_set1_ps(float(p.x));
    const __m128 y = _mm_set1_ps(float(p.y));
    const __m128 z = _mm_set1_ps(float(p.z));
    const __m128 d0 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(nx), x), _mm_mul_ps(_mm_load_ps(ny), y)),
                                 _mm_mul_ps(_mm_load_ps(nz), z));
    if (!wide) {
      if (_mm_movemask_ps(_mm_cmplt_ps(d0, _mm_load_ps(low))) != 0)
        return eOutside;
      return _mm_movemask_ps(_mm_cmpge_ps(d0, _mm_load_ps(high))) == 15 ? eInside : eAcross;
    }
    const __m128 d1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(nx + 4), x), _mm_mul_ps(_mm_load_ps(ny + 4), y)),
                                 _mm_mul_ps(_mm_load_ps(nz + 4), z));
    const __m128 outside = _mm_or_ps(_mm_cmplt_ps(d0, _mm_load_ps(low)), _mm_cmplt_ps(d1, _mm_load_ps(low + 4)));
    if (_mm_movemask_ps(outside) != 0)
      return eOutside;
    const __m128 within = _mm_and_ps(_mm_cmpge_ps(d0, _mm_load_ps(high)), _mm_cmpge_ps(d1, _mm_load_ps(high + 4)));
    return _mm_movemask_ps(within) == 15 ? eInside : eAcross;
#else
    const float x = float(p.x);
    const float y = float(p.y);
    const float z = float(p.z);
    unsigned outside = 0;
    unsigned within = 1;
    for (unsigned j = 0; j < 8; ++j) {
      const float d = nx[j] * x + ny[j] * y + nz[j] * z;
      outside |= unsigned(d < low[j]);
      within &= unsigned(d >= high[j]);
    }
    return outside != 0 ? eOutside : (within != 0 ? eInside : eAcross);
#endif
  }
};

// The particles are blended: they are hidden by what is in front of them but write no depth,
// so that a particle drawn after a nearer one still blends over it and the picture does not
// depend on the order in which the particles lie in the buffer.
void setBlendedDepth(OvGraphics::OvShader& shader)
{
  shader.setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eLessEqual, false));
  shader.enableDepthFunction();
}

// Whether the value may be stored; one that is not finite is reported.
bool acceptFinite(double value, const char* report)
{
  if (std::isfinite(value))
    return true;
  OvFoundation::OvError::create(report, OvFoundation::OvError::eWarning);
  return false;
}

} // namespace

template <class T>
OvAtmosphericParticleSystem<T>::OvAtmosphericParticleSystem(OvGraphics::OvShapeCommand* command,
                                                            unsigned maxNbParticles)
  : mCommand(command)
  , mSpeed(1.0f / T::msFriction)
  , mMaxNbParticles(maxNbParticles)
{
}

template <class T> OvAtmosphericParticleSystem<T>::~OvAtmosphericParticleSystem()
{
  if (mVertexBuffer != nullptr && mVertexBuffer->isLocked())
    mVertexBuffer->unlock();
}

template <class T> void OvAtmosphericParticleSystem<T>::initialize()
{
  // The vertex slots of every particle must fit one vertex buffer (32-bit counts and byte
  // sizes): a larger capacity would wrap the slot count, and the particle array alone would ask
  // for more memory than any machine gives.
  const uint64_t bytes = uint64_t(T::msNbVertices) * uint64_t(mMaxNbParticles) * sizeof(typename T::OvVertex);
  if (bytes > 0xFFFFFFFFull) {
    OvFoundation::OvError::create("OvAtmosphericParticleSystem::initialize => The capacity " +
                                      std::to_string(mMaxNbParticles) +
                                      " needs more vertices than a vertex buffer holds; the system holds no particle",
                                  OvFoundation::OvError::eWarning);
    mMaxNbParticles = 0;
  }
  mParticles.assign(mMaxNbParticles, T());
  mCommonSpeedKnown = false;
  buildCommand();
  mViewpointMatrix = OvFoundation::OvMat4<double>::cIdentity;
  mLastTime = 0.0;
}

template <class T> OvGraphics::OvPrimitive* OvAtmosphericParticleSystem<T>::buildPrimitive(uint32_t polygonType)
{
  const unsigned k = T::msNbVertices;
  OvGraphics::OvVertexBuffer* vertices = OvGraphics::OvVertexBuffer::create(
      OvGraphics::OvVertexFormat::create(T::OvVertex::msFormat), k * mMaxNbParticles, true);
  mVertexBuffer.reset(vertices);
  if (vertices != nullptr) {
    vertices->setStatic(false);
    vertices->setCreationPolicy(OvGraphics::eNever);
    typename T::OvVertex shape[T::msNbVertices];
    T::setDefaultShape(reinterpret_cast<float*>(shape));
    if (vertices->getVertexSize() == sizeof(shape[0]) &&
        vertices->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::eWrite))) {
      OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> data = vertices->getDataBuffer();
      unsigned char* slots = data->editData();
      for (unsigned i = 0; slots != nullptr && i < mMaxNbParticles; ++i)
        std::memcpy(slots + size_t(i) * sizeof(shape), shape, sizeof(shape));
      vertices->unlock();
    }
  }
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::OvPolygonType(polygonType), 0,
                                      k * mMaxNbParticles),
      ~0u);
  // The particles across the border of the view, after those wholly in it; none at first.
  polygons->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::OvPolygonType(polygonType), k * mMaxNbParticles,
                                      0),
      ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  mPrimitive.reset(primitive);
  // Every frame rewrites the vertices: the box comes from the emission box (updateBound),
  // not from a pass over them, and the rewrites do not make it stale.
  primitive->setAutoMinMaxVertexPositionEnabled(false);
  primitive->setConnectToBuffersSignal(false);
  if (vertices != nullptr)
    primitive->insertVertexBuffer(vertices, 0);
  primitive->setIndexBuffer(OvGraphics::OvSequentialIndexBuffer::create(0, 0));
  primitive->setPolygonBuffer(polygons);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  mCommand->setTransform(OvGraphics::OvTransform::create());
  mCommand->setGeometry(geometry);
  return primitive;
}

template <class T> void OvAtmosphericParticleSystem<T>::buildCommand()
{
  OvGraphics::OvPrimitive* primitive = buildPrimitive(OvGraphics::OvPolygonIndexRange::eTriangles);
  primitive->setCullMode(OvGraphics::OvPrimitive::eCullBack);

  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientRGB(OvFoundation::OvColor::white);
  material->setOpacity(1.0f);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setMaterial(material);
  shader->setBlendFunction(OvGraphics::OvBlendFunction(OvGraphics::OvBlendFunction::eSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eInvSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eAdd));
  shader->enableBlendFunction();
  shader->setAlphaFunction(OvGraphics::OvAlphaFunction(0.0f, OvGraphics::OvAlphaFunction::eGreater));
  shader->enableAlphaFunction();
  setBlendedDepth(*shader);

  if (OvGraphics::OvImage* image = T::buildTexture()) {
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> heldImage(image);
    OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create(OvGraphics::OvImageSet(*image));
    texture->setWrapS(OvGraphics::OvTexture::eClamp);
    texture->setWrapT(OvGraphics::OvTexture::eClamp);
    texture->setMinifyFilter(OvGraphics::OvTexture::eMinNearest);
    texture->setMagnifyFilter(OvGraphics::OvTexture::eMagNearest);
    OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
    unit->setTexture(texture);
    unit->enableTextureBlender();
    shader->insertTextureUnitState(unit, ~0u);
  }
  mCommand->setShader(shader);
}

template <class T> void OvAtmosphericPointParticleSystem<T>::buildCommand()
{
  this->buildPrimitive(OvGraphics::OvPolygonIndexRange::eLines);
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientRGB(OvFoundation::OvColor::white);
  material->setOpacity(0.5f);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setMaterial(material);
  shader->setBlendFunction(OvGraphics::OvBlendFunction(OvGraphics::OvBlendFunction::eSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eInvSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eAdd));
  shader->enableBlendFunction();
  setBlendedDepth(*shader);
  this->mCommand->setShader(shader);
}

template <class T> void OvAtmosphericParticleSystem<T>::setSpeed(float speed)
{
  if (acceptFinite(speed,
                   "OvAtmosphericParticleSystem::setSpeed => The speed is not finite; the speed is left as it was"))
    mSpeed = speed;
}

template <class T> void OvAtmosphericParticleSystem<T>::setDepth(double depth)
{
  if (!acceptFinite(depth,
                    "OvAtmosphericParticleSystem::setDepth => The depth is not finite; the depth is left as it was"))
    return;
  // A box reaching back toward the eye has no room for particles, and at a depth of -2 the
  // camera ratio, (near + depth / 2) / (depth / 2 + 1), divides by zero.
  if (depth < 0.0) {
    OvFoundation::OvError::create(
        "OvAtmosphericParticleSystem::setDepth => The depth is negative; the depth is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  mDepth = depth;
}

template <class T> void OvAtmosphericParticleSystem<T>::setSpread(float spread)
{
  if (acceptFinite(spread,
                   "OvAtmosphericParticleSystem::setSpread => The spread is not finite; the spread is left as it was"))
    mSpread = spread;
}

template <class T>
void OvAtmosphericParticleSystem<T>::setWind(const OvFoundation::OvVec3<double>& wind,
                                             const OvFoundation::OvMat4<double>& frame)
{
  mWind = wind;
  if (mParticles.empty())
    return;
  if (mSpread > 0.0f) {
    mCommonSpeedKnown = false;
    for (T& particle : mParticles)
      particle.setSpeed(frame, mSpeed, mWind, T::msFriction, mSpread);
    return;
  }
  // Without a spread nothing random enters the velocity: every particle gets the same one,
  // which they may all have already (the nodes give the same wind every frame).
  T probe;
  probe.setSpeed(frame, mSpeed, mWind, T::msFriction, mSpread);
  const OvFoundation::OvVec3<float> velocity = probe.getSpeed();
  if (mCommonSpeedKnown && sameBits(velocity, mCommonSpeed))
    return;
  for (T& particle : mParticles)
    particle.setSpeed(velocity);
  mCommonSpeed = velocity;
  mCommonSpeedKnown = true;
}

template <class T>
void OvAtmosphericParticleSystem<T>::update(const OvGraphics::OvGraphicsDevice& device,
                                            const OvFoundation::OvMat4<double>& frame, double time)
{
  // A clock that is not finite would move every particle out of the box, and the next frame's
  // step would be measured from it: the frame is skipped and the clock kept.
  if (!std::isfinite(time)) {
    OvFoundation::OvError::create(
        "OvAtmosphericParticleSystem::update => The time is not finite; the particles are left as they were",
        OvFoundation::OvError::eWarning);
    return;
  }
  const OvGraphics::OvViewpoint* viewpoint = device.getViewpoint();
  const OvGraphics::OvProjection* projection = device.getProjection();
  if (viewpoint == nullptr || projection == nullptr)
    return;
  if (!(viewpoint->getMatrix() == mViewpointMatrix)) {
    mViewpointMatrix = viewpoint->getMatrix();
    mNearDistance = projection->getNear();
    updateEmissionBox(device);
  }
  updateViewPlanes(*projection);
  updateParticles(time, frame);
}

template <class T> void OvAtmosphericParticleSystem<T>::updateViewPlanes(const OvGraphics::OvProjection& projection)
{
  // The view volume's planes carried from view space into the world: with the viewpoint's
  // inverse p_view = A·p + b, the plane n·p_view = d becomes (Aᵀn)·p = d - n·b, normalised.
  mViewPlanesValid = false;
  const OvGraphics::OvProjection::OvProjectionType type = projection.getProjectionType();
  if (type != OvGraphics::OvProjection::ePerspective && type != OvGraphics::OvProjection::eOrthographic)
    return;
  OvFoundation::OvFrustum<double> frustum;
  projection.getFrustum(frustum);
  OvFoundation::OvMat4<double> inverse;
  mViewpointMatrix.getInverse(inverse);
  for (unsigned i = 0; i < 6; ++i) {
    const OvFoundation::OvPlane<double>& plane = frustum.getPlane(int(i));
    const OvFoundation::OvVec3<double>& n = plane.getNormal();
    OvFoundation::OvVec3<double> normal;
    for (unsigned c = 0; c < 3; ++c)
      normal[c] = inverse(0, c) * n.x + inverse(1, c) * n.y + inverse(2, c) * n.z;
    const double offset = plane.getOffset() - n.dot(inverse.getTranslation());
    const double length = normal.getLength();
    if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(offset))
      return;
    mViewPlanes[i] = OvFoundation::OvVec3<double>(normal.x / length, normal.y / length, normal.z / length);
    mViewOffsets[i] = offset / length;
  }
  mViewPlanesValid = true;
}

template <class T> void OvAtmosphericParticleSystem<T>::updateEmissionBox(const OvGraphics::OvGraphicsDevice& device)
{
  const OvGraphics::OvProjection& projection = *device.getProjection();
  const double a = std::min(projection.getVerticalFov() * 0.5, cParticleHalfPi);
  const double b = std::min(projection.getAspectRatio() * a, cParticleHalfPi);
  const double nearDistance = projection.getNear();
  const double reach = nearDistance + mDepth;
  const OvFoundation::OvBox<double> inView(OvFoundation::OvVec3<double>(0.0, 0.0, -(nearDistance + mDepth / 2.0)),
                                           OvFoundation::OvVec3<double>(std::sqrt(2.0) * std::fabs(std::tan(b)) * reach,
                                                                        std::sqrt(2.0) * std::fabs(std::tan(a)) * reach,
                                                                        std::sqrt(2.0) * mDepth / 2.0));
  OvFoundation::OvBox<double> inWorld;
  inWorld.frameToFrame(inView, mViewpointMatrix, OvFoundation::OvMat4<double>::cIdentity);
  mBoxOrigin = inWorld.getMinimum();
  mBoxSize = inWorld.getSize();
}

template <class T>
void OvAtmosphericParticleSystem<T>::updateParticles(double time, const OvFoundation::OvMat4<double>& frame)
{
  const unsigned k = T::msNbVertices;
  const double dt = time - mLastTime;
  mLastTime = time;
  // Clamped while still a double: a huge or non-finite density never reaches the conversion.
  const double wanted = double(mDensity) * mBoxSize.x * mBoxSize.y * mBoxSize.z;
  unsigned target = 0;
  if (wanted >= double(mMaxNbParticles))
    target = mMaxNbParticles;
  else if (wanted > 0.0)
    target = unsigned(wanted);
  if (mVertexBuffer == nullptr || mPrimitive == nullptr || mParticles.size() < mMaxNbParticles)
    return;

  const bool locked = mVertexBuffer->isLocked();
  if (!locked && !mVertexBuffer->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::eWrite)))
    return;
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> data = mVertexBuffer->getDataBuffer();
  float* vertices = data != nullptr ? reinterpret_cast<float*>(data->editData()) : nullptr;
  if (vertices == nullptr) {
    if (!locked)
      mVertexBuffer->unlock();
    return;
  }
  const size_t stride = sizeof(typename T::OvVertex) / sizeof(float);

  OvAtmosphericParticle::setCameraRatioDistance(float((mNearDistance + mDepth / 2.0) / (mDepth / 2.0 + 1.0)));
  // Each live particle's update(dt), with the ratio's step computed once.
  const double step = double(OvAtmosphericParticle::getCameraRatioDistance()) * dt;
  OvFoundation::OvVec3<float> shape[T::msNbVertices];
  T::convertShapeIntoCameraSpace(shape, mSpeed, mWind, T::msFriction, mViewpointMatrix, frame);

  // Without a spread every new particle gets the same velocity: drawn once for the frame.
  OvFoundation::OvVec3<float> sharedVelocity;
  const OvFoundation::OvVec3<float>* shared = nullptr;
  if (!(mSpread > 0.0f)) {
    T probe;
    probe.setSpeed(frame, mSpeed, mWind, T::msFriction, mSpread);
    sharedVelocity = probe.getSpeed();
    shared = &sharedVelocity;
  }
  // A particle placed anew with another velocity than the others ends their common one.
  const bool placedKeepCommon = shared != nullptr && mCommonSpeedKnown && sameBits(*shared, mCommonSpeed);

  // The particles in view are ordered first, their vertex slots with them: those wholly
  // inside, then those across the border; the rest are moved and written but not drawn.
  const OvViewTest view(mViewPlanes, mViewOffsets, shape, k, mBoxOrigin, mBoxSize);
  // The frame's shape in a copy that nothing else sees, so that it stays in registers while
  // the vertices are written.
  OvFoundation::OvVec3<float> frameShape[T::msNbVertices];
  for (unsigned j = 0; j < k; ++j)
    frameShape[j] = shape[j];
  unsigned char* bytes = reinterpret_cast<unsigned char*>(vertices);
  const size_t slot = sizeof(typename T::OvVertex) * k;
  // Particle `from` and its vertices take the place `to`; what was there is already elsewhere.
  // A particle is its position and velocity (a plain value): copied member by member.
  const auto move = [&](unsigned from, unsigned to) {
    mParticles[to].setPosition(mParticles[from].getPosition());
    mParticles[to].setSpeed(mParticles[from].getSpeed());
    std::memcpy(bytes + size_t(to) * slot, bytes + size_t(from) * slot, slot);
  };
  // [0, inside) wholly in view, [inside, drawn) across its border, [drawn, i) out of it. The
  // particle at i joins its group in one pass: the first particle of each later group moves
  // up to make room (the one of [drawn, i) to i, the one of [inside, drawn) to drawn), and
  // its vertices are written where it ends.
  unsigned inside = 0;
  unsigned drawn = 0;
  const bool viewKnown = mViewPlanesValid;

  // The live particles move (one that left the box is placed again, or dropped while there
  // are too many), then new ones fill up to the target; each joins its group of the order.
  unsigned surplus = mNbParticles > target ? mNbParticles - target : 0;
  unsigned n = mNbParticles;
  for (unsigned i = 0; i < target;) {
    T& particle = mParticles[i];
    if (i >= n) {
      initializeParticle(particle, frame, shared);
      mCommonSpeedKnown = placedKeepCommon;
    } else {
      particle.advance(step);
      if (!isInside(particle)) {
        if (surplus > 0) {
          std::swap(particle, mParticles[n - 1]);
          --n;
          --surplus;
          continue;
        }
        initializeParticle(particle, frame, shared);
        mCommonSpeedKnown = placedKeepCommon;
      }
    }
    const OvViewTest::OvClass seen = viewKnown ? view.classify(mParticles[i].getPosition()) : OvViewTest::eInside;
    unsigned to = i;
    if (seen != OvViewTest::eOutside) {
      to = seen == OvViewTest::eInside ? inside : drawn;
      if (to != i) {
        const OvFoundation::OvVec3<double> position = mParticles[i].getPosition();
        const OvFoundation::OvVec3<float> speed = mParticles[i].getSpeed();
        if (drawn != i)
          move(drawn, i);
        if (seen == OvViewTest::eInside && inside != drawn)
          move(inside, drawn);
        mParticles[to].setPosition(position);
        mParticles[to].setSpeed(speed);
      }
      inside += seen == OvViewTest::eInside ? 1u : 0u;
      ++drawn;
    }
    mParticles[to].updateShape(vertices + size_t(k) * to * stride, frameShape);
    ++i;
  }
  mNbParticles = target;
  mNbInsideParticles = inside;
  mNbDrawnParticles = drawn;

  // Read first: editing the ranges would make the primitive's box and draw checks stale.
  // Range 0 draws the particles wholly in view, range 1 those across its border, which alone
  // need clipping.
  const uint32_t insideIndices = k * mNbInsideParticles;
  const uint32_t acrossIndices = k * (mNbDrawnParticles - mNbInsideParticles);
  const OvGraphics::OvPolygonBuffer* ranges = mPrimitive->getPolygonBuffer();
  if (ranges != nullptr && ranges->getNbPolygonIndexRanges() > 1 &&
      (ranges->getPolygonIndexRange(0).getNbIndices() != insideIndices ||
       ranges->getPolygonIndexRange(1).getStartIndex() != insideIndices ||
       ranges->getPolygonIndexRange(1).getNbIndices() != acrossIndices)) {
    OvGraphics::OvPolygonBuffer* polygons = mPrimitive->editPolygonBuffer();
    if (OvGraphics::OvGeometry* geometry = const_cast<OvGraphics::OvGeometry*>(mCommand->getGeometry()))
      geometry->invalidateBound();
    mPrimitive->invalidateBound();
    // Edited in place under the buffer's lock: the unlock brings its version and counts up.
    const bool rangesLocked = polygons->lock(OvGraphics::OvPolygonBuffer::OvLockContext(OvGraphics::eWrite));
    polygons->editPolygonIndexRange(0).setNbIndices(insideIndices);
    polygons->editPolygonIndexRange(1).setStartIndex(insideIndices);
    polygons->editPolygonIndexRange(1).setNbIndices(acrossIndices);
    if (rangesLocked)
      polygons->unlock();
  }
  updateBound(target > 0 ? shape : nullptr);
  if (!locked)
    mVertexBuffer->unlock();
}

template <class T> void OvAtmosphericParticleSystem<T>::updateBound(const OvFoundation::OvVec3<float>* shape)
{
  OvFoundation::OvVec3<float> low(0.0f, 0.0f, 0.0f);
  OvFoundation::OvVec3<float> high(0.0f, 0.0f, 0.0f);
  if (shape != nullptr) {
    OvFoundation::OvVec3<double> reach(0.0, 0.0, 0.0);
    for (unsigned j = 0; j < T::msNbVertices; ++j) {
      reach.x = std::max(reach.x, std::fabs(double(shape[j].x)));
      reach.y = std::max(reach.y, std::fabs(double(shape[j].y)));
      reach.z = std::max(reach.z, std::fabs(double(shape[j].z)));
    }
    low = OvFoundation::OvVec3<float>(floatBelow(mBoxOrigin.x - reach.x), floatBelow(mBoxOrigin.y - reach.y),
                                      floatBelow(mBoxOrigin.z - reach.z));
    high = OvFoundation::OvVec3<float>(floatAbove(mBoxOrigin.x + mBoxSize.x + reach.x),
                                       floatAbove(mBoxOrigin.y + mBoxSize.y + reach.y),
                                       floatAbove(mBoxOrigin.z + mBoxSize.z + reach.z));
  }
  const OvFoundation::OvVec3<double>& oldLow = mPrimitive->getMinVertexPosition();
  const OvFoundation::OvVec3<double>& oldHigh = mPrimitive->getMaxVertexPosition();
  if (oldLow.x == double(low.x) && oldLow.y == double(low.y) && oldLow.z == double(low.z) &&
      oldHigh.x == double(high.x) && oldHigh.y == double(high.y) && oldHigh.z == double(high.z) &&
      mPrimitive->isMinMaxVertexPositionValid())
    return;
  mPrimitive->setMinMaxVertexPosition(low, high);
}

template <class T>
void OvAtmosphericParticleSystem<T>::initializeParticle(T& particle, const OvFoundation::OvMat4<double>& frame,
                                                        const OvFoundation::OvVec3<float>* shared)
{
  if (shared != nullptr)
    particle.setSpeed(*shared);
  else
    particle.setSpeed(frame, mSpeed, mWind, T::msFriction, mSpread);
  // Each draw picks one of cCrtRandMax + 1 equal cells of the axis, so that the largest draw
  // stays below the upper face, which isInside excludes: a particle placed there would be
  // recycled at the next update. Far from the origin the sum may still round onto the face;
  // it is then moved to the next double below.
  OvFoundation::OvVec3<double> position;
  for (unsigned axis = 0; axis < 3; ++axis) {
    const double r = double(OvFoundation::Platform::crtRand());
    const double origin = mBoxOrigin[axis];
    const double size = mBoxSize[axis];
    double value = origin + r * size / (double(OvFoundation::Platform::cCrtRandMax) + 1.0);
    while (size > 0.0 && value > origin && !(value - origin < size))
      value = std::nextafter(value, origin);
    position[axis] = value;
  }
  particle.setPosition(position);
}

template class OvAtmosphericParticleSystem<OvSnowFlake>;
template class OvAtmosphericParticleSystem<OvRainDrop>;
template class OvAtmosphericPointParticleSystem<OvRainDrop>;

} // namespace OvScene
