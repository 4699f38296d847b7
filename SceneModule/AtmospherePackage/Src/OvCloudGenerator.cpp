/*
 * Builds a cloud layer over a planet as a domed 10 by 10 grid with a repeating texture that drifts
 * over it. Setters check their value, store it and signal the change, leaving the costly work for
 * later: getShader() brings noise and texture up to date, and getGeometry() creates the grid if
 * needed and rewrites stale vertices. update() is separate from both; it turns velocity and
 * elapsed time into a texture offset held in the shader's first texture unit. Disc width, computed
 * from radius and altitude, links the grid and the drift, so both must agree that the texture
 * repeats three times across it. The last block registers the settings with the class system.
 */
#include "AtmospherePackage/OvCloudGenerator.h"

#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <cmath>
#include <cstring>
#include <string>

namespace OvScene {

namespace {

// 10 vertices a side make 9 by 9 cells of two triangles, hence 9 * 9 * 6 = 486 indices. The two
// constants must change together, along with the offsets 10 and 11 in buildGeometry(), which are
// one row and one row plus one.
const unsigned cGridSide = 10;
const unsigned cGridIndices = 486;

// Matches "P3fT02f": five floats without normal or colour. rewriteGeometry() compares this size
// with the buffer's before copying raw bytes.
struct OvGeneratorVertex
{
  float x, y, z;
  float u, v;
};

// Keeps x within (−period, period); a non-finite x or period starts again from 0.
float wrapOffset(float x, float period)
{
  // The negated comparison refuses a NaN period along with zero and negative ones; a disc of zero
  // width arrives here with a period of 0.
  if (!std::isfinite(x) || !(period > 0.0f) || !std::isfinite(period))
    return 0.0f;
  // The remainder keeps the sign of x: with a period of 10, 25 gives 5 and -25 gives -5. Both are
  // whole repeats away from where they started, so the wrap does not show.
  return float(std::fmod(double(x), double(period)));
}

// Whether a layer at that altitude over a planet of that radius spans a disc: the horizontal
// line from the surface meets the layer's sphere (a finite width), and the layer's sphere is
// not a point (the grid's height divides by its radius).
bool spansDisc(float radius, float altitude)
{
  // With a radius of 3 and an altitude of 2, the outer radius is 5 and the width 2 * sqrt(25 - 9)
  // = 8. An altitude of -1 gives 4 - 9, a negative square, and is refused. Doubles keep a thin
  // layer over a large radius from vanishing when two nearly equal squares are subtracted.
  const double outer = double(radius) + double(altitude);
  const double width2 = outer * outer - double(radius) * double(radius);
  return width2 >= 0.0 && std::isfinite(float(2.0 * std::sqrt(width2))) && float(outer) != 0.0f;
}

// Reports and nothing more; the setters that call it return by themselves, before storing
// anything.
void refuseDisc(const char* caller, float radius, float altitude)
{
  OvFoundation::OvException::create(std::string(caller) + " : a layer at the altitude " + std::to_string(altitude) +
                                    " over the radius " + std::to_string(radius) +
                                    " spans no cloud disc; the clouds are kept as they were.");
}

} // namespace

OvCloudGenerator* OvCloudGenerator::create()
{
  return new OvCloudGenerator;
}

OvCloudGenerator::OvCloudGenerator()
{
  setName("Cloud Generator");
}

OvCloudGenerator::~OvCloudGenerator()
{
  mGeometry.reset();
  mShader.reset();
}

// As in the other setters that go through mParameters, the signal is sent just when the parameter
// object answers true. The text passed along names the calling method.
void OvCloudGenerator::setResolution(unsigned resolution)
{
  if (mParameters.setResolution(resolution, "OvCloudGenerator::setResolution"))
    modifiedSignal(this, OvFoundation::eAttributeModified, "TextureResolution", 0);
}

void OvCloudGenerator::setAltitude(float altitude)
{
  // The disc test is for finite, changed altitudes; the rest goes straight to
  // mParameters.setAltitude(). It uses the current radius, so when both are to change, the order
  // of the two setters can decide whether a step is accepted.
  if (std::isfinite(altitude) && altitude != mParameters.getAltitude() && !spansDisc(mRadius, altitude)) {
    refuseDisc("OvCloudGenerator::setAltitude", mRadius, altitude);
    return;
  }
  if (mParameters.setAltitude(altitude, "OvCloudGenerator::setAltitude"))
    modifiedSignal(this, OvFoundation::eAttributeModified, "Altitude", 0);
}

void OvCloudGenerator::setThickness(float thickness)
{
  if (mParameters.setThickness(thickness, "OvCloudGenerator::setThickness"))
    modifiedSignal(this, OvFoundation::eAttributeModified, "Thickness", 0);
}

void OvCloudGenerator::setSharpness(float sharpness)
{
  if (mParameters.setSharpness(sharpness, "OvCloudGenerator::setSharpness"))
    modifiedSignal(this, OvFoundation::eAttributeModified, "Sharpness", 0);
}

void OvCloudGenerator::setFrequency(float frequency)
{
  if (mParameters.setFrequency(frequency, "OvCloudGenerator::setFrequency"))
    modifiedSignal(this, OvFoundation::eAttributeModified, "Frequency", 0);
}

// The radius lives here and not in mParameters, so this setter does its own checks and marks the
// vertices stale itself. The texture does not depend on it and is left alone.
void OvCloudGenerator::setRadius(float radius)
{
  if (radius == mRadius)
    return;
  // NaN gets past the equality test above, because it equals nothing, and is stopped here.
  if (!std::isfinite(radius)) {
    OvFoundation::OvException::create(
        "OvCloudGenerator::setRadius : the radius is not finite; the clouds are kept as they were.");
    return;
  }
  if (!spansDisc(radius, mParameters.getAltitude())) {
    refuseDisc("OvCloudGenerator::setRadius", radius, mParameters.getAltitude());
    return;
  }
  mRadius = radius;
  mParameters.invalidateVertices();
  modifiedSignal(this, OvFoundation::eAttributeModified, "Radius", 0);
}

// x carries the darkest grey and y the lightest, the same order setGreyRange() expects.
OvFoundation::OvVec2<float> OvCloudGenerator::getGreyRange() const
{
  return OvFoundation::OvVec2<float>(mParameters.getGreyMin(), mParameters.getGreyMax());
}

void OvCloudGenerator::setGreyRange(const OvFoundation::OvVec2<float>& range)
{
  if (mParameters.setGreyRange(range.x, range.y, "OvCloudGenerator::setGreyRange"))
    modifiedSignal(this, OvFoundation::eAttributeModified, "GreyRange", 0);
}

void OvCloudGenerator::setVelocity(const OvFoundation::OvVec2<float>& velocity)
{
  // The drift accumulates velocity × time: NaN or an infinity would throw the texture back to
  // its start at every update (and NaN would differ from itself at every call).
  if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) {
    OvFoundation::OvException::create(
        "OvCloudGenerator::setVelocity : the velocity is not finite; the clouds are kept as they were.");
    return;
  }
  if (velocity.x == mVelocity.x && velocity.y == mVelocity.y)
    return;
  // Nothing needs marking stale, since update() reads the velocity afresh. The new value applies
  // to the whole time since the last update(), not just from this call on.
  mVelocity = velocity;
  modifiedSignal(this, OvFoundation::eAttributeModified, "Velocity", 0);
}

// Length of the horizontal line that touches the surface and ends on the layer's sphere. The root
// has no guard here: it relies on setRadius() and setAltitude() having refused pairs that would
// make it negative. An altitude of 0 gives a width of 0.
float OvCloudGenerator::getDiscWidth() const
{
  const double outer = double(mRadius) + double(mParameters.getAltitude());
  return float(2.0 * std::sqrt(outer * outer - double(mRadius) * double(mRadius)));
}

// Not const, because asking for the shader may do the pending work. The noise is refreshed before
// the texture is tested, as the texture is made from it. The generator keeps its own hold on the
// returned shader.
const OvGraphics::OvShader* OvCloudGenerator::getShader()
{
  mParameters.updateNoiseImage();
  if (mParameters.isTextureInvalid())
    rebuildTexture();
  return mShader.getPointer();
}

// The first call creates the grid, which also marks its vertices stale, so the same call goes on
// to write them.
const OvGraphics::OvGeometry* OvCloudGenerator::getGeometry()
{
  if (mGeometry == nullptr)
    buildGeometry();
  if (mParameters.isGeometryInvalid())
    rewriteGeometry();
  return mGeometry.getPointer();
}

// Moves the texture, not the vertices, so a drifting layer never needs its grid rewritten.
void OvCloudGenerator::update(double time)
{
  // A time that is not finite would become the last update time, and every later step taken
  // from it would be no number: the drift would stay at its start for good.
  if (!std::isfinite(time)) {
    OvFoundation::OvException::create(
        "OvCloudGenerator::update : the time is not finite; the clouds are kept as they were.");
    return;
  }
  // Creates the shader even before it has a texture. rebuildTexture() later fills the same unit,
  // so the offset set here is kept.
  if (mShader == nullptr)
    buildShader();
  // A negative last time means no update has been counted yet, so the first call yields a step of
  // 0 instead of a jump over all the time before it.
  if (mLastUpdateTime < 0.0)
    mLastUpdateTime = time;
  // Subtracted as doubles and narrowed afterwards, so small steps survive when the time itself is
  // large.
  const float dt = float(time - mLastUpdateTime);
  const float width = getDiscWidth();
  // One repeat of the texture is a third of the grid: the offset is kept within it.
  const float period = width / 3.0f;
  mTextureOffset.x = wrapOffset(mTextureOffset.x + mVelocity.x * dt, period);
  mTextureOffset.y = wrapOffset(mTextureOffset.y + mVelocity.y * dt, period);
  // The offset is in the grid's units and the matrix in texture repeats: with a width of 300 the
  // period is 100, and an offset of 50 becomes 50 * 3 / 300 = 0.5 of a repeat. A zero width skips
  // the division and leaves the matrix as constructed.
  OvFoundation::OvMat4<float> matrix;
  if (width > 0.0f)
    matrix.setTranslation(
        OvFoundation::OvVec3<float>(mTextureOffset.x * 3.0f / width, mTextureOffset.y * 3.0f / width, 0.0f));
  if (OvGraphics::OvTextureUnitState* unit =
          mShader->getNbTextureUnitStates() > 0 ? mShader->editTextureUnitState(0) : nullptr) {
    unit->editTextureTransformer().setMatrix(matrix);
    unit->enableTextureTransformer();
  }
  mLastUpdateTime = time;
}

void OvCloudGenerator::buildShader()
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  mShader.reset(shader);
  shader->setName("Cloud Generator Shader");
  shader->setProgramActivation(OvFoundation::eDisabled);
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  // The grid's vertices have neither normals nor colours, so the white comes from emission.
  // Multiplied by it and by the full opacity, the cloud texture keeps its own grey and alpha.
  material->setEmissiveRGB(OvFoundation::OvColor::white);
  material->setOpacity(1.0f);
  shader->setMaterial(material);
  OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
  OvGraphics::OvTextureBlender& blender = unit->editTextureBlender();
  blender.setColorOperation(OvGraphics::OvTextureBlender::eModulate);
  blender.setFirstColorArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondColorArgument(OvGraphics::OvTextureBlender::ePrevious);
  blender.setAlphaOperation(OvGraphics::OvTextureBlender::eModulate);
  blender.setFirstAlphaArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondAlphaArgument(OvGraphics::OvTextureBlender::ePrevious);
  unit->enableTextureBlender();
  unit->setTextureSemantic(OvGraphics::OvTextureSemanticManager::get().addOrRetrieveSemantic("DiffuseMap0"));
  unit->setTextureChannel(0);
  // This unit is the shader's first; update() and rebuildTexture() both reach it by index 0.
  shader->insertTextureUnitState(unit, ~0u);
  shader->setBlendFunction(OvGraphics::OvBlendFunction(OvGraphics::OvBlendFunction::eSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eInvSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eAdd));
  shader->enableBlendFunction();
  shader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eLessEqual, false));
  shader->setDepthFunctionActivation(OvFoundation::eEnabled);
  // Pixels whose alpha is 0, the clear sky between clouds, fail this test and are dropped instead
  // of blended.
  shader->setAlphaFunction(OvGraphics::OvAlphaFunction(0.0f, OvGraphics::OvAlphaFunction::eGreater));
  shader->enableAlphaFunction();
}

void OvCloudGenerator::rebuildTexture()
{
  if (mShader == nullptr)
    buildShader();
  OvGraphics::OvImage* image = mParameters.takeCloudImage();
  // With no image to show, the texture already in the unit stays.
  if (image == nullptr)
    return;
  // Holds the image while the texture is made and lets go of it at the end of the function.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> heldImage(image);
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create(OvGraphics::OvImageSet(*image));
  // Repeating is essential here: coordinates run from 0 to 3 over the grid and the drift pushes
  // them further, so clamping would smear the border pixels across most of the layer.
  texture->setWrapS(OvGraphics::OvTexture::eRepeat);
  texture->setWrapT(OvGraphics::OvTexture::eRepeat);
  texture->setMinifyFilter(OvGraphics::OvTexture::eMinLinearMipmapNearest);
  texture->setMagnifyFilter(OvGraphics::OvTexture::eMagLinear);
  mShader->editTextureUnitState(0)->setTexture(texture);
}

// Lays out the fixed part, meaning the indices and the primitive; positions come from
// rewriteGeometry(). Indices run up to 99, well within 16 bits.
void OvCloudGenerator::buildGeometry()
{
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fT02f"), cGridSide * cGridSide, false);
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, cGridIndices, true);
  uint16_t grid[cGridIndices];
  unsigned k = 0;
  for (unsigned r = 0; r + 1 < cGridSide; ++r)
    for (unsigned c = 0; c + 1 < cGridSide; ++c) {
      // b is the first corner of the cell in row r and column c. The cell at 0 gives the triangles
      // 0, 1, 10 and 1, 11, 10; the last one, at 88, gives 88, 89, 98 and 89, 99, 98.
      const uint16_t b = uint16_t(cGridSide * r + c);
      const uint16_t triangles[6] = {
          b, uint16_t(b + 1), uint16_t(b + 10), uint16_t(b + 1), uint16_t(b + 11), uint16_t(b + 10)};
      for (uint16_t index : triangles)
        grid[k++] = index;
    }
  if (indices != nullptr)
    indices->setIndices(0, grid, cGridIndices);
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, cGridIndices), ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  if (vertices != nullptr)
    primitive->insertVertexBuffer(vertices, 0);
  if (indices != nullptr)
    primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(polygons);
  // The layer is visible from the ground and from above it alike.
  primitive->setCullMode(OvGraphics::OvPrimitive::eDisabled);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  mGeometry.reset(geometry);
  geometry->setName("Cloud Generator Geometry");
  geometry->insertPrimitive(primitive, ~0u);
  // The new vertex buffer has no positions yet, so it must count as stale even if an earlier one
  // had been written.
  mParameters.invalidateVertices();
}

void OvCloudGenerator::rewriteGeometry()
{
  // Cleared ahead of the checks, so that a buffer which cannot be filled does not bring every
  // getGeometry() call back here.
  mParameters.markVerticesWritten();
  OvGraphics::OvGeometry* geometry = mGeometry.editPointer();
  if (geometry == nullptr || geometry->getNbPrimitives() == 0)
    return;
  OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(0);
  OvGraphics::OvVertexBuffer* vertices = primitive->getNbVertexBuffers() > 0 ? primitive->editVertexBuffer(0) : nullptr;
  if (vertices == nullptr || vertices->getNbVertices() < cGridSide * cGridSide ||
      vertices->getVertexSize() != sizeof(OvGeneratorVertex))
    return;
  const float width = getDiscWidth();
  const float step = width / float(cGridSide - 1);
  const float altitude = mParameters.getAltitude();
  // Divides the drop below and cannot be 0, because spansDisc() refuses such a pair.
  const float outer = mRadius + altitude;
  OvGeneratorVertex grid[cGridSide * cGridSide];
  for (unsigned j = 0; j < cGridSide; ++j)
    for (unsigned i = 0; i < cGridSide; ++i) {
      const float x = float(i) * step - width / 2.0f;
      const float z = float(j) * step - width / 2.0f;
      // The height falls from the altitude with the square of the distance to the centre. With a
      // radius of 3 and an altitude of 2, the width is 8 and the corner at x = z = -4 lies at 2 -
      // 32 / 5 = -4.4. Texture coordinates grow by a third per vertex, giving the three repeats
      // that update() counts on.
      grid[j * cGridSide + i] = {x, altitude - (x * x + z * z) / outer, z, float(i) / 3.0f, float(j) / 3.0f};
    }
  // The height and width may both have changed, so bounds computed from the old positions no
  // longer hold.
  geometry->invalidateBound();
  primitive->invalidateBound();
  if (!vertices->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::eWrite)))
    return;
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> data = vertices->getDataBuffer();
  if (data != nullptr && data->editData() != nullptr)
    std::memcpy(data->editData(), grid, sizeof(grid));
  vertices->unlock();
}

// Makes the class creatable by name and its settings reachable as attributes. Each attribute name
// equals the one its setter sends with modifiedSignal, so listeners can match the two; rename both
// together. The resolution is the odd one: its attribute is "TextureResolution" while its methods
// say "Resolution".
OV_CLASS_DEFINITION(OvCloudGenerator, "OvCloudGenerator", OvFoundation::OvObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvCloudGenerator", &OvCloudGenerator::create);
  typedef OvCloudGenerator C;
  // The handles returned on registering the methods are what the attributes below are built from,
  // so the methods have to be registered first.
  const auto* getResolution = block.method("getResolution", &C::getResolution);
  const auto* setResolution = block.method("setResolution", &C::setResolution);
  const auto* getAltitude = block.method("getAltitude", &C::getAltitude);
  const auto* setAltitude = block.method("setAltitude", &C::setAltitude);
  const auto* getThickness = block.method("getThickness", &C::getThickness);
  const auto* setThickness = block.method("setThickness", &C::setThickness);
  const auto* getSharpness = block.method("getSharpness", &C::getSharpness);
  const auto* setSharpness = block.method("setSharpness", &C::setSharpness);
  const auto* getFrequency = block.method("getFrequency", &C::getFrequency);
  const auto* setFrequency = block.method("setFrequency", &C::setFrequency);
  const auto* getGreyRange = block.method("getGreyRange", &C::getGreyRange);
  const auto* setGreyRange = block.method("setGreyRange", &C::setGreyRange);
  const auto* getRadius = block.method("getRadius", &C::getRadius);
  const auto* setRadius = block.method("setRadius", &C::setRadius);
  const auto* getVelocity = block.method("getVelocity", &C::getVelocity);
  const auto* setVelocity = block.method("setVelocity", &C::setVelocity);
  block.attribute("TextureResolution", getResolution, setResolution);
  block.attribute("Altitude", getAltitude, setAltitude);
  block.attribute("Thickness", getThickness, setThickness);
  block.attribute("Sharpness", getSharpness, setSharpness);
  block.attribute("Frequency", getFrequency, setFrequency);
  block.attribute("GreyRange", getGreyRange, setGreyRange);
  block.attribute("Radius", getRadius, setRadius);
  block.attribute("Velocity", getVelocity, setVelocity);
}

} // namespace OvScene
