/*
 * Draws a list of coloured points as view-facing quads textured with a round glow, sized either in
 * pixels or in scene units. The points are the source of everything: edits invalidate the bound,
 * update makes them blink by rewriting their alpha, and render rebuilds one quad per point for the
 * current view before pushing a shape command to the pipe. That command is built once by
 * initialize, belongs to the node and is reused by later renders. The bound is a world-space box
 * that getBound recomputes when it is no longer valid.
 */
#include "VegetationPackage/OvLightPointsNode.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "StreamPackage/OvStream.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

namespace OvScene {

namespace {

const char* const cLightPointsField = "lightPoints";
const char* const cSizeField = "size";
const char* const cBlinkModeField = "blinkMode";
const char* const cBlinkDurationField = "blinkDuration";
const char* const cPerspectiveModeField = "perspectiveMode";

const OvGraphics::OvTextureSemantic cDiffuseMap0 = 2;
// Edge of the square glow image in pixels; buildShader fills 64 × 64 = 4096 bytes, one per pixel.
const unsigned cGlowSize = 64;

// One vertex as the "P3fC4BT02f" format lays it out.
struct OvLightPointVertex
{
  float x, y, z;
  uint32_t color;
  float u, v;
};
// updateShapeCommand writes these structs straight into the locked vertex memory, so padding would
// shift the vertices that follow. The sum is 12 bytes of position, 4 of colour and 8 of texture
// coordinates.
static_assert(sizeof(OvLightPointVertex) == 24, "the vertex layout is 24 bytes");

// The glow byte at one pixel: floor(a × 256) of a = max(1 − d, 0), 255 at a ≥ 1.
unsigned char glowByte(unsigned x, unsigned y)
{
  // Pixel centres are mapped to the range -1 to 1, symmetric about the middle of the image: x = 0
  // gives -0.984375 and x = 32 gives 0.015625.
  const float u = ((float(x) + 0.5f) / float(cGlowSize)) * 2.0f - 1.0f;
  const float v = ((float(y) + 0.5f) / float(cGlowSize)) * 2.0f - 1.0f;
  const float d = float(std::sqrt(double(u * u + v * v)));
  // At pixel (32, 32) d is about 0.0221, so a is about 0.9779 and the byte is 250. At a corner d
  // is about 1.39, which is clamped to 0, so the glow ends inside the quad.
  const float a = std::max(1.0f - d, 0.0f);
  if (a <= 0.0f)
    return 0;
  // Handled apart because 1 × 256 does not fit in a byte.
  if (a >= 1.0f)
    return 255;
  return (unsigned char)(std::floor(a * 256.0f));
}

} // namespace

namespace {

bool isFinitePoint(const OvLightPoint& point)
{
  // The direction is not tested, as neither the quads nor the bound use it.
  const OvFoundation::OvVec3<float>& p = point.position;
  const OvFoundation::OvColor& c = point.color;
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(c.getRed()) &&
         std::isfinite(c.getGreen()) && std::isfinite(c.getBlue()) && std::isfinite(c.getAlpha());
}

// A position, colour, intensity or size that is not a finite number would reach the quads'
// vertices and the bound: it is reported and the node is left as it was.
bool refused(bool acceptable, const char* operation, const char* what)
{
  // The result is the reverse of the argument: true tells the caller to return without changing
  // anything.
  if (acceptable)
    return false;
  OvFoundation::OvError::create(std::string("OvLightPointsNode::") + operation + " => The " + what +
                                    " is not a finite number; the light points are left as they were",
                                OvFoundation::OvError::eWarning);
  return true;
}

} // namespace

OvLightPointsNode* OvLightPointsNode::create()
{
  // The command, its geometry and its shader are made by initialize, not by the constructor, so a
  // node needs both steps before it can be drawn.
  OvLightPointsNode* node = new OvLightPointsNode;
  node->initialize();
  return node;
}

OvLightPointsNode::OvLightPointsNode() = default;

OvLightPointsNode::~OvLightPointsNode()
{
  // Pushed by render, the command waits in its pipe until the flush: it leaves every pipe
  // before it ends, so that no flush reaches it.
  OvGraphics::leaveEveryGraphicsPipe(mCommand);
  delete mCommand;
  mCommand = nullptr;
}

void OvLightPointsNode::initialize()
{
  OvNode::initialize();
  mCommand = new OvGraphics::OvShapeCommand;
  // Holds no frame yet; render writes the node's world frame into it before each push.
  mCommand->setTransform(OvGraphics::OvTransform::create());
  mCommand->setEnvironment(&OvGraphics::OvEnvironment::getIdentity());
  // The glow is blended over what lies behind it, so the command is sorted with the translucent
  // ones, in line with the translucent flag set in buildShader.
  mCommand->setSortPath(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eDefaultTranslucentUnit));
  buildGeometry();
  buildShader();
  // getBound and setSize cast mBound to a box of doubles without testing its type, so the bound
  // installed here must stay of that type.
  OvFoundation::OvBox<double>* box = new OvFoundation::OvBox<double>;
  box->setNull();
  // Any bound held so far is released before the pointer is replaced.
  delete mBound;
  mBound = box;
}

void OvLightPointsNode::buildGeometry()
{
  // The geometry starts empty: no vertices, and one quad range with no indices. updateShapeCommand
  // later resizes both to four entries per point and relies on primitive 0, vertex buffer 0 and
  // range 0 being there.
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fC4BT02f"), 0, true);
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eQuads, 0, 0),
                                    ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->insertVertexBuffer(vertices, 0);
  primitive->setPolygonBuffer(polygons);
  primitive->setIndexBuffer(OvGraphics::OvSequentialIndexBuffer::create(0, 0));
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  mCommand->setGeometry(geometry);
}

void OvLightPointsNode::buildShader()
{
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPixelFormat> format(OvGraphics::OvPixelFormat::create("A8"));
  OvGraphics::OvImage* image = OvGraphics::OvImage::create(*format, cGlowSize, cGlowSize, 0, false, true);
  // Keeps a reference to the image while the raw pointer is used to fill it and to make the
  // texture.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> heldImage(image);
  OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
  // Without an image the unit simply has no texture; the blending and the shader are still set up,
  // so the command always gets a shader.
  if (image != nullptr && image->editData() != nullptr) {
    unsigned char* pixels = image->editData();
    for (unsigned y = 0; y < cGlowSize; ++y)
      for (unsigned x = 0; x < cGlowSize; ++x)
        pixels[y * cGlowSize + x] = glowByte(x, y);
    unit->setTexture(OvGraphics::OvTexture::create(OvGraphics::OvImageSet(*image)));
  }
  // Colour is taken from the second argument, the incoming colour, because an A8 image carries
  // none. Alpha is the product of both: a point alpha of 0.5 where the glow is 0.8 gives 0.4. This
  // is why a point's alpha acts as its intensity and why blinking only needs to change alpha.
  OvGraphics::OvTextureBlender& blender = unit->editTextureBlender();
  blender.setColorOperation(OvGraphics::OvTextureBlender::eSelectArg2);
  blender.setFirstColorArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondColorArgument(OvGraphics::OvTextureBlender::ePrevious);
  blender.setAlphaOperation(OvGraphics::OvTextureBlender::eModulate);
  blender.setFirstAlphaArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondAlphaArgument(OvGraphics::OvTextureBlender::ePrevious);
  unit->enableTextureBlender();
  unit->setTextureSemantic(cDiffuseMap0);
  unit->setTextureChannel(0);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->insertTextureUnitState(unit, ~0u);
  shader->setTranslucent(true);
  mCommand->setShader(shader);
}

const OvLightPoint& OvLightPointsNode::getLightPoint(unsigned index) const
{
  // An index past the end yields this shared default point instead of failing. A reference into
  // the list, by contrast, lasts only until points are inserted, removed or replaced.
  static const OvLightPoint cDefault;
  return index < mLightPoints.size() ? mLightPoints[index] : cDefault;
}

OvLightPoint& OvLightPointsNode::editLightPoint(unsigned index)
{
  // Done before returning, because the caller changes the point through the reference and the node
  // is not told. Such changes also bypass the finiteness test of the setters.
  invalidateBound();
  if (index < mLightPoints.size())
    return mLightPoints[index];
  // An index past the end gets a scratch point, one per thread and reset at each such call, so
  // what is written to it never reaches the node.
  static thread_local OvLightPoint sScratch;
  sScratch = OvLightPoint();
  return sScratch;
}

void OvLightPointsNode::setLightPoint(const OvLightPoint& point, unsigned index)
{
  // The point is tested before the index, so a bad point at a bad index is reported only as a bad
  // point.
  if (refused(isFinitePoint(point), "setLightPoint", "light point"))
    return;
  if (index >= mLightPoints.size()) {
    OvFoundation::OvException::create(
        "OvLightPointsNode::setLightPoint => Trying to set a light point at an invalid index");
    return;
  }
  mLightPoints[index] = point;
  invalidateBound();
}

void OvLightPointsNode::setLightPoints(const std::vector<OvLightPoint>& points)
{
  // One bad point refuses the entire list; an empty list passes and removes all points.
  if (refused(std::all_of(points.begin(), points.end(), isFinitePoint), "setLightPoints", "light point"))
    return;
  mLightPoints = points;
  invalidateBound();
}

void OvLightPointsNode::insertLightPoint(const OvLightPoint& point, unsigned index)
{
  if (refused(isFinitePoint(point), "insertLightPoint", "light point"))
    return;
  // An index at or past the end appends. With 3 points, index 1 inserts before the second point,
  // while 3 or ~0u adds a fourth.
  if (index < mLightPoints.size())
    mLightPoints.insert(mLightPoints.begin() + index, point);
  else
    mLightPoints.push_back(point);
  invalidateBound();
}

void OvLightPointsNode::removeLightPoint(unsigned index)
{
  // An index past the end removes nothing.
  if (index < mLightPoints.size())
    mLightPoints.erase(mLightPoints.begin() + index);
  invalidateBound();
}

void OvLightPointsNode::setLightPointsIntensity(float intensity)
{
  if (refused(std::isfinite(intensity), "setLightPointsIntensity", "intensity"))
    return;
  // Intensity is stored as the alpha of the colour, so this replaces whatever alpha each point had
  // of its own.
  for (OvLightPoint& point : mLightPoints)
    point.color.alpha = intensity;
  invalidateBound();
}

// Choosing a mode also sets the state its first step builds on: all points lit when not blinking
// or blinking together, all dark for the two modes that light them one by one. Updates are
// switched on only for the blinking modes. The alphas the points had are lost, which read works
// around for stored points.
void OvLightPointsNode::setBlinkMode(OvBlinkMode mode)
{
  mBlinkMode = mode;
  switch (mode) {
  case eNoBlink:
    setUpdatable(false);
    setLightPointsIntensity(1.0f);
    break;
  case eBlinkTogether:
    setUpdatable(true);
    setLightPointsIntensity(1.0f);
    break;
  case eBlinkChaser:
  case eBlinkSequential:
    setUpdatable(true);
    setLightPointsIntensity(0.0f);
    break;
  // A value outside the enumeration is still stored, but leaves the alphas and the update flag as
  // they were; blinkStep does nothing for it either.
  default:
    break;
  }
  // A negative time marks the reference as unset: the next update takes its own time as the start
  // and puts the counter back to 0.
  mBlinkReferenceTime = -1.0;
}

void OvLightPointsNode::setBlinkDuration(float duration)
{
  mBlinkDuration = duration;
  // Restarts the count, so that time elapsed under the old duration is not cut into steps of the
  // new one.
  mBlinkReferenceTime = -1.0;
}

void OvLightPointsNode::setSize(float size)
{
  if (refused(std::isfinite(size), "setSize", "size"))
    return;
  if (size == mSize)
    return;
  OvFoundation::OvBox<double>* box = static_cast<OvFoundation::OvBox<double>*>(mBound);
  // A box that is not null already contains the old size as its margin, so only the difference is
  // applied: going from 1 to 3 moves each side out by 2, and going back moves it in by 2. This has
  // to happen before mSize is overwritten.
  if (box != nullptr && !box->isNull()) {
    const double delta = double(size) - double(mSize);
    const OvFoundation::OvVec3<double> margin(delta, delta, delta);
    const OvFoundation::OvVec3<double> minimum = box->getMinimum() - margin;
    const OvFoundation::OvVec3<double> maximum = box->getMaximum() + margin;
    box->setMinMax(minimum, maximum);
    std::cout << "Bound(Size) : " << minimum.x << ' ' << minimum.y << ' ' << minimum.z << ' ' << maximum.x << ' '
              << maximum.y << ' ' << maximum.z << std::endl;
  }
  mSize = size;
}

// The index is not checked here and must be below the number of points; blinkStep ensures this
// with its remainders and its test for an empty list.
void OvLightPointsNode::setPointAlpha(unsigned index, float alpha)
{
  mLightPoints[index].color.alpha = alpha;
  invalidateBound();
}

void OvLightPointsNode::blinkStep(uint32_t counter)
{
  const unsigned n = unsigned(mLightPoints.size());
  switch (mBlinkMode) {
  case eBlinkTogether:
    // Odd steps are dark and even ones lit. setBlinkMode leaves the points lit, so the first step,
    // with counter 1, turns them off.
    setLightPointsIntensity((counter & 1u) != 0 ? 0.0f : 1.0f);
    break;
  case eBlinkChaser:
    if (n > 0) {
      // Clears the point of the previous step, then lights the current one: with 3 points, counter
      // 4 clears point 0 and lights point 1. The order matters with a single point, which both
      // calls address and which must end up lit.
      setPointAlpha(unsigned((counter - 1u) % n), 0.0f);
      setPointAlpha(unsigned(counter % n), 1.0f);
    }
    break;
  case eBlinkSequential: {
    // A round has one step more than there are points: with 3 points, counters 1, 2 and 3 light
    // points 0, 1 and 2 in turn and counter 4 clears them all. With no points the remainder is 0,
    // so no index is used. The sum is made in 64 bits so that it cannot wrap to a zero divisor.
    const uint64_t r = uint64_t(counter) % (uint64_t(n) + 1u);
    if (r == 0)
      setLightPointsIntensity(0.0f);
    else
      setPointAlpha(unsigned(r - 1), 1.0f);
    break;
  }
  default:
    break;
  }
}

void OvLightPointsNode::update(double time)
{
  // The first update after a reset only fixes the starting time; since no time has passed yet, no
  // step is taken.
  if (mBlinkReferenceTime < 0.0) {
    mBlinkReferenceTime = time;
    mBlinkCounter = 0;
  }
  // A duration of zero or below (or not a number) would never catch up with the time.
  if (!(mBlinkDuration > 0.0f))
    return;
  const double duration = double(mBlinkDuration);
  // After a long gap only the last steps decide the intensities (a full round of the points at
  // most): the earlier ones only move the counter and the reference time, in one go.
  const double steps = std::floor((time - mBlinkReferenceTime) / duration);
  const double kept = double(mLightPoints.size()) + 2.0;
  // With 3 points kept is 5, so when 100 steps are due, 100 - 5 - 1 = 94 are skipped and the loop
  // below plays the rest. The finite test keeps an infinite time from being turned into a step
  // count.
  if (steps > kept + 1.0 && std::isfinite(steps)) {
    const double skipped = steps - kept - 1.0;
    mBlinkReferenceTime += skipped * duration;
    // The remainder by 2 to the power 32 brings the value into the integer's range and leaves the
    // counter where that many single increments, with their wrap-around, would have put it.
    mBlinkCounter += uint32_t(uint64_t(std::fmod(skipped, 4294967296.0)));
  }
  // The reference advances by whole durations instead of jumping to the current time, so the
  // remainder counts towards the next step. With a duration of 0.5 and a start at 0, an update at
  // 0.7 moves the reference to 0.5 and one at 1.1 moves it to 1.0.
  while (time - mBlinkReferenceTime > duration) {
    const double next = mBlinkReferenceTime + duration;
    // A duration too small to move the reference time at its magnitude: no step either.
    if (!(next > mBlinkReferenceTime))
      return;
    ++mBlinkCounter;
    mBlinkReferenceTime = next;
    blinkStep(mBlinkCounter);
  }
}

const OvFoundation::OvVolume<double>& OvLightPointsNode::getBound() const
{
  // A valid box is returned as it stands. Before initialize has made the box, the bound of the
  // base class serves instead.
  if (isBoundValid() || mBound == nullptr)
    return mBound != nullptr ? *mBound : OvNode::getBound();
  OvFoundation::OvBox<double>* box = static_cast<OvFoundation::OvBox<double>*>(mBound);
  // The box is refilled in place, and stays null when there are no points.
  box->setNull();
  if (!mLightPoints.empty()) {
    // The corners start inverted, so that the first point sets both of them.
    OvFoundation::OvVec3<double> minimum(DBL_MAX, DBL_MAX, DBL_MAX);
    OvFoundation::OvVec3<double> maximum(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    const OvFoundation::OvMat4<double>& frame = getWorldFrame();
    for (const OvLightPoint& point : mLightPoints) {
      OvFoundation::OvVec3<double> p;
      // Each point is taken to world space before it is compared, so the box is aligned with the
      // world axes even for a rotated node.
      frame.transformPoint(OvFoundation::OvVec3<double>(point.position.x, point.position.y, point.position.z), p);
      minimum =
          OvFoundation::OvVec3<double>(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
      maximum =
          OvFoundation::OvVec3<double>(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    }
    // Added after the transform, so the node's scale does not enlarge the margin. setSize relies
    // on the margin being exactly mSize on each side.
    const OvFoundation::OvVec3<double> margin(mSize, mSize, mSize);
    box->setMinMax(minimum - margin, maximum + margin);
  }
  // Marked valid only once the box is complete; later calls return it until an edit invalidates
  // it.
  validateBound();
  return *mBound;
}

void OvLightPointsNode::render(OvNodeRendererContext& context)
{
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  if (!isEnabled() || mLightPoints.empty() || pipe == nullptr || mCommand == nullptr)
    return;
  // The quads face one particular view, so they are rebuilt at each render, before the command is
  // pushed; the command is not drawn until the pipe is flushed.
  updateShapeCommand(pipe->getContext().getReferenceView());
  // The vertices are in the node's own coordinates, so the world frame has to be applied by the
  // command.
  if (OvGraphics::OvTransform* transform = mCommand->editTransform())
    transform->setMatrix(getWorldFrame());
  pipe->push(mCommand);
}

void OvLightPointsNode::updateShapeCommand(const OvGraphics::OvView* view)
{
  OvGraphics::OvGeometry* geometry = mCommand != nullptr ? mCommand->editGeometry() : nullptr;
  if (view == nullptr || geometry == nullptr || geometry->getNbPrimitives() == 0)
    return;
  geometry->invalidateBound();
  OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(0);
  OvGraphics::OvVertexBuffer* vertices = primitive != nullptr ? primitive->editVertexBuffer(0) : nullptr;
  OvGraphics::OvPolygonBuffer* polygons = primitive != nullptr ? primitive->editPolygonBuffer() : nullptr;
  // The vertex size is compared with the struct because the memory is written through it below;
  // any mismatch or missing part leaves the geometry as it is.
  if (vertices == nullptr || polygons == nullptr || polygons->getNbPolygonIndexRanges() == 0 ||
      vertices->getVertexSize() != sizeof(OvLightPointVertex))
    return;
  // Counted in 64 bits so that the product cannot wrap before it is compared: up to 1073741823
  // points fit in 32-bit vertex counts.
  const uint64_t count = uint64_t(mLightPoints.size()) * 4u;
  if (count > UINT32_MAX)
    return;
  const uint32_t nbVertices = uint32_t(count);
  // The length of the range tells how many vertices the last call set up, so the buffers are
  // resized only when the number of points has changed.
  const uint32_t held = polygons->getPolygonIndexRange(0).getNbIndices();
  if (held != nbVertices) {
    // The primitive checks its ranges against its vertices at each change: the vertices grow
    // before the range and shrink after it.
    // Set as a whole range, so that the buffer recounts its polygons and triangles.
    OvGraphics::OvPolygonIndexRange range = polygons->getPolygonIndexRange(0);
    range.setNbIndices(nbVertices);
    if (nbVertices > held) {
      vertices->setNbVertices(nbVertices, false);
      polygons->setPolygonIndexRange(range, 0);
    } else {
      polygons->setPolygonIndexRange(range, 0);
      vertices->setNbVertices(nbVertices, false);
    }
  }
  // The buffer may not have grown as asked; writing on would run past its end.
  if (vertices->getNbVertices() < nbVertices)
    return;

  OvFoundation::OvMat4<double> inverse;
  // The inverse of the viewpoint's matrix leads from world to view; multiplied by the world frame
  // it leads from the node to the view.
  view->getViewpoint().getMatrix().getInverse(inverse);
  const OvFoundation::OvMat4<double> toView = inverse * getWorldFrame();
  const OvFoundation::OvMat4<float> m(toView);
  // The view's horizontal and vertical axes in the node's coordinates: the first two columns
  // of the inverse of the node-to-view matrix, so that a scaled node's quads keep their size
  // in the view. For a rigid frame these are the first two rows of that matrix.
  OvFoundation::OvMat4<double> toNode;
  toView.getInverse(toNode);
  OvFoundation::OvVec3<float> r0(float(toNode(0, 0)), float(toNode(1, 0)), float(toNode(2, 0)));
  OvFoundation::OvVec3<float> r1(float(toNode(0, 1)), float(toNode(1, 1)), float(toNode(2, 1)));
  // One sum tests all six components, since a NaN or an infinity in any of them makes the sum not
  // finite.
  if (!std::isfinite(r0.x + r0.y + r0.z + r1.x + r1.y + r1.z)) {
    // A node flattened to nothing: its quads collapse with it.
    r0 = OvFoundation::OvVec3<float>(m(0, 0), m(0, 1), m(0, 2));
    r1 = OvFoundation::OvVec3<float>(m(1, 0), m(1, 1), m(1, 2));
  }
  const OvGraphics::OvProjection& projection = view->getProjection();
  const double nearPlane = projection.getNear();
  // The size of a pixel per unit of depth. The view looks along -z, so visible points have
  // negative z, and the minus sign makes the product positive. With a near plane at 1, a frustum 2
  // wide there and 1000 pixels, sx is -0.002; a point at z = -10 with size 5 then gets a half
  // width of -50 × -0.002 = 0.1, which is 5 pixels at that depth.
  const float sx =
      float((projection.getRight() - projection.getLeft()) / -(double(view->getViewport().getWidth()) * nearPlane));
  const float sy =
      float((projection.getTop() - projection.getBottom()) / -(double(view->getViewport().getHeight()) * nearPlane));

  // When the buffer cannot be locked, the vertices keep their previous contents.
  if (!vertices->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::eWrite)))
    return;
  OvLightPointVertex* out = reinterpret_cast<OvLightPointVertex*>(const_cast<unsigned char*>(vertices->getVertex(0)));
  if (out != nullptr) {
    for (const OvLightPoint& point : mLightPoints) {
      OvFoundation::OvVec3<float> a;
      OvFoundation::OvVec3<float> b;
      // In perspective mode mSize is half the quad's edge in view units, so distant points look
      // smaller. Otherwise it is half the edge in pixels, and the quad grows with depth to keep
      // that size on screen.
      if (mPerspectiveMode) {
        a = r0 * mSize;
        b = r1 * mSize;
      } else {
        const OvFoundation::OvVec3<float>& p = point.position;
        // Only the third row of the node-to-view matrix is needed, as it alone gives the point's
        // depth in the view.
        const float z = m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3);
        const float k = mSize * z;
        a = r0 * (k * sx);
        b = r1 * (k * sy);
      }
      const uint32_t color = point.color.toR8G8B8A8();
      const OvFoundation::OvVec3<float>& p = point.position;
      // The corners go round the quad, as a quad primitive expects, and the texture coordinates
      // below follow the same order, so the glow's centre falls on the point.
      const OvFoundation::OvVec3<float> c0 = p - a - b;
      const OvFoundation::OvVec3<float> c1 = p + a - b;
      const OvFoundation::OvVec3<float> c2 = p + a + b;
      const OvFoundation::OvVec3<float> c3 = p - a + b;
      *out++ = {c0.x, c0.y, c0.z, color, 0.0f, 0.0f};
      *out++ = {c1.x, c1.y, c1.z, color, 1.0f, 0.0f};
      *out++ = {c2.x, c2.y, c2.z, color, 1.0f, 1.0f};
      *out++ = {c3.x, c3.y, c3.z, color, 0.0f, 1.0f};
    }
  }
  vertices->unlock();
  // The boxes of the primitive and of the geometry follow the rewritten quads.
  primitive->invalidateBound();
  geometry->invalidateBound();
}

OvNodeInterface* OvLightPointsNode::clone(bool recursive) const
{
  // The clone of the base is returned even when it is not a node of this class; the points are
  // then not copied.
  OvNodeInterface* made = OvNode::clone(recursive);
  if (OvLightPointsNode* copy = dynamic_cast<OvLightPointsNode*>(made))
    copy->setLightPoints(mLightPoints);
  return made;
}

OvFoundation::OvStream& OvLightPointsNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvNode::write(stream);
  // read asks for these fields by name and in this order, so a new field has to be added to both
  // methods at the same place.
  stream.beginField(cLightPointsField);
  stream.beginArray();
  for (const OvLightPoint& point : mLightPoints) {
    stream << point.position;
    stream.writeSeparator();
    stream << point.color;
    stream.writeSeparator();
    // Stored with each point although drawing does not use it, so that a written and reread list
    // keeps its directions.
    stream << point.direction;
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField(cSizeField);
  stream << mSize;
  stream.endField();
  stream.beginField(cBlinkModeField);
  // Written as a 32-bit number; read must take back the same type before converting it to the
  // mode.
  stream << uint32_t(mBlinkMode);
  stream.endField();
  stream.beginField(cBlinkDurationField);
  stream << mBlinkDuration;
  stream.endField();
  stream.beginField(cPerspectiveModeField);
  stream << mPerspectiveMode;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvLightPointsNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvNode::read(stream);
  // Each field is optional: when one is absent, the node keeps the value it has.
  if (stream.readField(cLightPointsField)) {
    // The stored points replace those held; an element the stream cannot give whole ends the
    // list there, and so does one that moves the stream on by nothing (the text streams
    // would offer the same unreadable element again and again).
    std::vector<OvLightPoint> points;
    if (stream.readArray()) {
      std::streampos before;
      const bool positioned = stream.getPosition(before);
      do {
        OvLightPoint point;
        stream >> point.position;
        stream.readSeparator();
        stream >> point.color;
        stream.readSeparator();
        stream >> point.direction;
        if (!stream.isGood())
          break;
        std::streampos after;
        if (positioned && stream.getPosition(after)) {
          if (after == before)
            break;
          // Moved on with each element, so that progress is measured from the end of the previous
          // one and not from the start of the list.
          before = after;
        }
        points.push_back(point);
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
    // The list goes through the setter, so a stored point that is not finite refuses all of them
    // and the points held before remain.
    setLightPoints(points);
  }
  if (stream.readField(cSizeField)) {
    // Read into a local that starts with the present value and handed to the setter only if the
    // stream is still good, so a failed read leaves the size alone. The fields below follow the
    // same pattern.
    float size = mSize;
    stream >> size;
    stream.endField();
    if (stream.isGood())
      setSize(size);
  }
  if (stream.readField(cBlinkModeField)) {
    uint32_t mode = uint32_t(mBlinkMode);
    stream >> mode;
    stream.endField();
    if (stream.isGood()) {
      // Points that do not blink keep the intensity they were stored with; a blinking mode
      // starts from the intensity it sets.
      std::vector<float> stored;
      if (OvBlinkMode(mode) == eNoBlink)
        for (const OvLightPoint& point : mLightPoints)
          stored.push_back(point.color.alpha);
      // This overwrites the alpha of every point, so the points must be read before the mode and
      // their alphas saved first. For a blinking mode nothing was saved and the loop below has
      // nothing to restore.
      setBlinkMode(OvBlinkMode(mode));
      for (size_t i = 0; i < stored.size(); ++i)
        mLightPoints[i].color.alpha = stored[i];
    }
  }
  if (stream.readField(cBlinkDurationField)) {
    float duration = mBlinkDuration;
    stream >> duration;
    stream.endField();
    if (stream.isGood())
      setBlinkDuration(duration);
  }
  if (stream.readField(cPerspectiveModeField)) {
    bool perspective = mPerspectiveMode;
    stream >> perspective;
    stream.endField();
    if (stream.isGood())
      mPerspectiveMode = perspective;
  }
  return stream;
}

namespace {

bool isLightPointIndex(const OvLightPointsNode& node, unsigned index)
{
  // Guards the two script methods below: with 3 points, indices 0 to 2 pass and 3 fails the call,
  // where the C++ methods would fall back to a default or scratch point.
  return index < node.getNbLightPoints();
}

} // namespace

OV_CLASS_DEFINITION(OvLightPointsNode, "OvLightPointsNode", OvNode, 0)
{
  typedef OvFoundation::OvMethod M;
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvLightPointsNode::create);
  // Only the descriptors kept in variables are paired into attributes at the end; the other
  // methods can be called by name but are not properties.
  const M* getNb = block.method("getNbLightPoints", &OvLightPointsNode::getNbLightPoints);
  // Scripts pass any index: one at or past the points fails the call. The result field holds
  // a copy of the point.
  block.guardedAdaptedMethod(
      "getLightPoint",
      +[](const OvLightPointsNode& node, unsigned index) -> OvLightPoint { return node.getLightPoint(index); },
      &isLightPointIndex);
  block.guardedAdaptedMethod(
      "editLightPoint",
      +[](OvLightPointsNode& node, unsigned index) -> OvLightPoint { return node.editLightPoint(index); },
      &isLightPointIndex);
  block.method("setLightPoint", &OvLightPointsNode::setLightPoint);
  block.method("setLightPoints", &OvLightPointsNode::setLightPoints);
  block.method("insertLightPoint", &OvLightPointsNode::insertLightPoint);
  block.method("removeLightPoint", &OvLightPointsNode::removeLightPoint);
  block.method("setBlinkDuration", &OvLightPointsNode::setBlinkDuration);
  block.method("setBlinkMode", &OvLightPointsNode::setBlinkMode);
  block.method("getBlinkDuration", &OvLightPointsNode::getBlinkDuration);
  block.method("getBlinkMode", &OvLightPointsNode::getBlinkMode);
  const M* setSize = block.method("setSize", &OvLightPointsNode::setSize);
  const M* getSize = block.method("getSize", &OvLightPointsNode::getSize);
  block.method("setMinPixelSize", &OvLightPointsNode::setMinPixelSize);
  block.method("setMaxPixelSize", &OvLightPointsNode::setMaxPixelSize);
  const M* setPerspective = block.method("setPerspectiveModeEnabled", &OvLightPointsNode::setPerspectiveModeEnabled);
  const M* isPerspective = block.method("isPerspectiveModeEnabled", &OvLightPointsNode::isPerspectiveModeEnabled);
  const M* setDirectional = block.method("setDirectionnalModeEnabled", &OvLightPointsNode::setDirectionnalModeEnabled);
  const M* isDirectional = block.method("isDirectionnalModeEnabled", &OvLightPointsNode::isDirectionnalModeEnabled);
  block.method("setLightPointsIntensity", &OvLightPointsNode::setLightPointsIntensity);
  block.attribute("PerspectiveModeEnabled", isPerspective, setPerspective);
  block.attribute("DirectionnalModeEnabled", isDirectional, setDirectional);
  block.attribute("Size", getSize, setSize);
  // There is no setter, as the number follows from the list and changes only when points are
  // inserted, removed or replaced.
  block.attribute("NbLightPoints", getNb, nullptr);
}

} // namespace OvScene
