/*
 * Draws a cloud layer as one horizontal square whose texture holds grey shades in RGB and cloud
 * density in alpha, both worked out from turbulence noise. The settings and their stale marks sit
 * in mParameters; update() reads those marks, refreshes the noise first, then the texture, then
 * the four vertices. configureShapeCommand() just hands over the shader and geometry as the last
 * refresh left them, so update() has to run before it for changed settings to show. The static
 * functions from noise to cloud image touch no member and can be followed on their own. write()
 * and read() carry the settings in a fixed order, which both must keep.
 */
#include "AtmospherePackage/OvCloudEffect.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvColor.h"
#include "MeshToolsPackage/OvPerlinNoiseGenerator.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "StreamPackage/OvStream.h"
#include "ViewPackage/OvShapeCommand.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace OvScene {

namespace {

// write() and read() both look the record up under this name, so changing it makes records already
// stored unreadable here.
const char* const cCloudParametersField = "cloudParameters";

// One vertex as "P3fNfC4BT02fT11f" lays it out.
struct OvCloudVertex
{
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
  float u, v;
  float w;
};
// 12 bytes of position, 12 of normal, 4 of colour, 8 of first texture coordinates and 4 for the
// second make 40. rewriteGeometry() copies whole vertices as raw bytes, so padding or a new member
// would shift everything after it.
static_assert(sizeof(OvCloudVertex) == 40, "\"P3fNfC4BT02fT11f\" is 40 bytes");

OvGraphics::OvTextureSemantic diffuseMap0()
{
  return OvGraphics::OvTextureSemanticManager::get().addOrRetrieveSemantic("DiffuseMap0");
}

// Sets the unit's result to its texture times the previous stage, for colour and alpha alike.
void setModulate(OvGraphics::OvTextureBlender& blender)
{
  blender.setColorOperation(OvGraphics::OvTextureBlender::eModulate);
  blender.setFirstColorArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondColorArgument(OvGraphics::OvTextureBlender::ePrevious);
  blender.setAlphaOperation(OvGraphics::OvTextureBlender::eModulate);
  blender.setFirstAlphaArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondAlphaArgument(OvGraphics::OvTextureBlender::ePrevious);
}

} // namespace

OvCloudEffect::OvCloudEffect()
{
  buildShader();
  buildGeometry();
}

OvCloudEffect::OvCloudEffect(const OvCloudEffect& other)
{
  *this = other;
  // The copy gets a shader and a geometry of its own, which start with no cloud texture and no
  // written vertices. Marking everything stale makes the next update() fill them, whatever state
  // the source was in.
  mParameters.invalidateAll();
  buildShader();
  buildGeometry();
}

// The shader and the geometry stay those of this object and are not shared with the other one.
OvCloudEffect& OvCloudEffect::operator=(const OvCloudEffect& other)
{
  if (&other == this)
    return *this;
  mParameters.assign(other.mParameters);
  return *this;
}

OvCloudEffect::~OvCloudEffect()
{
  mGeometry.reset();
  mShader.reset();
}

// Takes effect at once instead of waiting for update(), because the size is kept outside
// mParameters and has no stale mark there. NaN differs from every value, so it passes the equality
// test and is then refused by the finiteness test.
void OvCloudEffect::setSize(float size)
{
  if (size == mSize)
    return;
  if (!std::isfinite(size)) {
    OvFoundation::OvException::create(
        "OvCloudEffect::setSize : the size is not finite; the clouds are kept as they were.");
    return;
  }
  mSize = size;
  rewriteGeometry();
}

void OvCloudEffect::update()
{
  // The noise goes first because the cloud image is computed from it; asking about the texture
  // earlier could miss a change the noise brings.
  mParameters.updateNoiseImage();
  if (mParameters.isTextureInvalid())
    rebuildTexture();
  if (mParameters.isGeometryInvalid())
    rewriteGeometry();
}

// Refreshes nothing, being const: the command receives the objects in their present state. A null
// command is ignored.
void OvCloudEffect::configureShapeCommand(OvGraphics::OvShapeCommand* command) const
{
  if (command == nullptr)
    return;
  command->setTransform(OvGraphics::OvTransform::create());
  command->setGeometry(mGeometry.getPointer());
  command->setShader(mShader.getPointer());
}

// ---- Noise and colours.

bool OvCloudEffect::buildNoiseImage(OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage>& image,
                                    unsigned resolution, float frequency)
{
  if (resolution == 0)
    return false;
  // An image that already has the right size is written over in place; another size gets a new
  // image, which replaces the one held by the caller's pointer.
  if (image == nullptr || image->getWidth() != resolution || image->getHeight() != resolution) {
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPixelFormat> format(OvGraphics::OvPixelFormat::create("L8"));
    // Plane images (a depth of 0): a depth of 1 makes a one-slice 3D image.
    image.reset(OvGraphics::OvImage::create(*format, resolution, resolution, 0, false, true));
  }
  unsigned char* pixels = image != nullptr ? image->editData() : nullptr;
  if (pixels == nullptr)
    return false;
  const OvGraphics::OvPerlinNoiseGenerator generator(0, OvGraphics::OvPerlinNoiseGenerator::eCubic);
  const size_t count = size_t(resolution) * resolution;
  std::vector<float> values(count);
  // The image spans the same stretch of noise at any resolution: with a frequency of 8, 256 pixels
  // step by 1/32 and 512 pixels by 1/64, so a higher resolution adds detail without changing the
  // pattern's scale.
  const float step = frequency / float(resolution);
  for (unsigned y = 0; y < resolution; ++y)
    for (unsigned x = 0; x < resolution; ++x)
      values[size_t(y) * resolution + x] = generator.getTurbulenceNoise2D(float(x) * step, float(y) * step, 8);
  // The noise is stretched to its own extremes, so the smallest sample becomes 0 and the largest
  // 255. The cover threshold thus acts on the full byte range, whatever amplitude the generator
  // gave.
  const auto bounds = std::minmax_element(values.begin(), values.end());
  const float smallest = *bounds.first;
  const float range = *bounds.second - smallest;
  // Flat noise would divide by almost nothing. The negated comparison is also true for a NaN
  // range, so that ends here too, with an image of zeros, which buildCloudImage() turns fully
  // transparent.
  if (!(std::fabs(range) > std::numeric_limits<float>::epsilon())) {
    std::memset(pixels, 0, count);
    return true;
  }
  for (size_t i = 0; i < count; ++i)
    pixels[i] = (unsigned char)(int((values[i] - smallest) / range * 255.0f));
  return true;
}

// Gives the noise level up to which the sky stays clear: a thickness of 0 gives 255 (no cloud),
// 0.25 gives 127 and 1 gives 0. Values outside 0 to 1 are clamped, and NaN fails both comparisons
// and counts as 0.
unsigned char OvCloudEffect::computeCover(float thickness)
{
  const float clamped = thickness > 1.0f ? 1.0f : (thickness > 0.0f ? thickness : 0.0f);
  return (unsigned char)(int((1.0f - std::sqrt(clamped)) * 255.0f));
}

// Maps each noise level to an alpha. Levels up to the cover give 0, since any sharpness to the
// power 0 is 1; above it alpha climbs towards 255, faster for a smaller sharpness. With a
// sharpness of 0.5, one level above the cover gives 128 and two give 191.
std::array<unsigned char, 256> OvCloudEffect::computeDensityTable(unsigned char cover, float sharpness)
{
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const int d = std::max(i - int(cover), 0);
    const double entry = std::floor(255.0 - std::pow(double(sharpness), double(d)) * 255.0 + 0.5);
    // A sharpness above 1 drives the entry below 0, so it is clamped before the cast to a byte.
    // The 0.0 must stay the first argument of std::max: that order turns a NaN entry into 0.
    table[size_t(i)] = (unsigned char)(std::min(255.0, std::max(0.0, entry)));
  }
  return table;
}

// Returns a new image that the caller has to hold, or null when the noise has no pixels. The noise
// is read as one byte per pixel with no gaps between rows, which is how buildNoiseImage() fills
// it.
OvGraphics::OvImage* OvCloudEffect::buildCloudImage(const OvGraphics::OvImage& noise, float thickness, float sharpness,
                                                    int greyMax, int greyMin)
{
  const unsigned width = noise.getWidth();
  const unsigned height = noise.getHeight();
  const unsigned char* values = noise.getData();
  if (values == nullptr || width == 0 || height == 0)
    return nullptr;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPixelFormat> format(OvGraphics::OvPixelFormat::create("R8G8B8A8"));
  OvGraphics::OvImage* image = OvGraphics::OvImage::create(*format, width, height, 0, false, true);
  unsigned char* pixels = image != nullptr ? image->editData() : nullptr;
  if (pixels == nullptr)
    return image;
  const int cover = computeCover(thickness);
  const std::array<unsigned char, 256> table = computeDensityTable((unsigned char)(cover), sharpness);
  const size_t count = size_t(width) * height;
  std::memset(pixels, 255, count * 4);
  for (size_t i = 0; i < count; ++i) {
    const int n = values[i];
    // Thicker cloud is darker: the shade goes from greyMax at the cover down to greyMin at 255.
    // With greys 255 and 155, a cover of 127 and a noise of 191, it takes off 100 * 64 / 128 = 50
    // and leaves 205. A cover of 255 never reaches the division, because no byte exceeds it.
    const int shade = n <= cover ? 0 : (greyMax - greyMin) * (n - cover) / (255 - cover);
    unsigned char* p = pixels + 4 * i;
    p[0] = p[1] = p[2] = (unsigned char)(greyMax - shade);
    p[3] = table[size_t(n)];
  }
  return image;
}

// ---- Drawing objects.

void OvCloudEffect::buildShader()
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  mShader.reset(shader);
  // With the program disabled, the look comes from the material, the blenders and the functions
  // set below.
  shader->setProgramActivation(OvFoundation::eDisabled);
  shader->setMaterial(OvGraphics::OvMaterial::create());
  shader->setMaterialColorTrackMode(OvGraphics::OvMaterial::eDiffuse);
  // The density in alpha weighs the cloud's grey against what is already drawn behind it.
  shader->setBlendFunction(OvGraphics::OvBlendFunction(OvGraphics::OvBlendFunction::eSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eInvSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eAdd));
  shader->enableBlendFunction();
  shader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eLessEqual, false));
  shader->setDepthFunctionActivation(OvFoundation::eEnabled);

  OvGraphics::OvTextureUnitState* clouds = OvGraphics::OvTextureUnitState::create();
  setModulate(clouds->editTextureBlender());
  clouds->enableTextureBlender();
  clouds->setTextureSemantic(diffuseMap0());
  clouds->setTextureChannel(0);
  // This unit has to go in before the fade unit, because rebuildTexture() puts the cloud texture
  // in the unit at index 0.
  shader->insertTextureUnitState(clouds, ~0u);

  // The fade ramp: 255 - ⌊i²/256⌋, from 255 down to 1.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPixelFormat> format(OvGraphics::OvPixelFormat::create("A8"));
  OvGraphics::OvImage* ramp = OvGraphics::OvImage::create(*format, 256, 0, 0, false, true);
  // Keeps a reference for the rest of the function, so the ramp is released even when no texture
  // takes it.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> heldRamp(ramp);
  OvGraphics::OvTextureUnitState* fade = OvGraphics::OvTextureUnitState::create();
  if (ramp != nullptr && ramp->editData() != nullptr) {
    unsigned char* pixels = ramp->editData();
    // The fall is slow at first and steep at the end: entry 128 still holds 191, while entry 255
    // holds 255 - 254 = 1.
    for (unsigned i = 0; i < 256; ++i)
      pixels[i] = (unsigned char)(255 - (i * i) / 256);
    OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create(OvGraphics::OvImageSet(*ramp));
    texture->setWrapS(OvGraphics::OvTexture::eClampEdge);
    texture->setWrapT(OvGraphics::OvTexture::eClampEdge);
    fade->setTexture(texture);
  }
  // Colour passes through from the cloud unit untouched; the ramp multiplies alpha alone, so
  // fading makes the cloud more transparent without darkening it.
  OvGraphics::OvTextureBlender& blender = fade->editTextureBlender();
  blender.setColorOperation(OvGraphics::OvTextureBlender::eSelectArg1);
  blender.setFirstColorArgument(OvGraphics::OvTextureBlender::ePrevious);
  blender.setAlphaOperation(OvGraphics::OvTextureBlender::eModulate);
  blender.setFirstAlphaArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondAlphaArgument(OvGraphics::OvTextureBlender::ePrevious);
  fade->enableTextureBlender();
  fade->setTextureSemantic(diffuseMap0());
  fade->setTextureChannel(0);
  shader->insertTextureUnitState(fade, ~0u);
}

// Prepares one quad of four vertices but leaves their contents unset; rewriteGeometry() fills them
// in.
void OvCloudEffect::buildGeometry()
{
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fNfC4BT02fT11f"), 4, false);
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eQuads, 0, 4),
                                    ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  if (vertices != nullptr)
    primitive->insertVertexBuffer(vertices, 0);
  primitive->setIndexBuffer(OvGraphics::OvSequentialIndexBuffer::create(0, 0));
  primitive->setPolygonBuffer(polygons);
  // Without culling the layer shows from below as well as from above.
  primitive->setCullMode(OvGraphics::OvPrimitive::eDisabled);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  mGeometry.reset(geometry);
  geometry->insertPrimitive(primitive, ~0u);
}

void OvCloudEffect::rebuildTexture()
{
  if (mShader == nullptr || mShader->getNbTextureUnitStates() == 0) {
    // With no unit to receive a texture, the stale mark is cleared all the same, or each update()
    // would come back here for nothing.
    mParameters.markTextureBuilt();
    return;
  }
  OvGraphics::OvImage* image = mParameters.takeCloudImage();
  // Without a new image the previous texture stays in place.
  if (image == nullptr)
    return;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> heldImage(image);
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create(OvGraphics::OvImageSet(*image));
  // The square shows the image exactly once, from 0 to 1, so clamping keeps filtering at a border
  // from mixing in the opposite side.
  texture->setWrapS(OvGraphics::OvTexture::eClampEdge);
  texture->setWrapT(OvGraphics::OvTexture::eClampEdge);
  mShader->editTextureUnitState(0)->setTexture(texture);
}

// Places the square around the origin at the height of the altitude: a size of 100 and an altitude
// of 10 give corners at x and z of ±50 and y of 10.
void OvCloudEffect::rewriteGeometry()
{
  // Cleared before the checks, so a buffer that cannot be written is not tried again at every
  // update().
  mParameters.markVerticesWritten();
  OvGraphics::OvGeometry* geometry = mGeometry.editPointer();
  if (geometry == nullptr || geometry->getNbPrimitives() == 0)
    return;
  OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(0);
  OvGraphics::OvVertexBuffer* vertices = primitive->getNbVertexBuffers() > 0 ? primitive->editVertexBuffer(0) : nullptr;
  // The copy below writes 160 bytes without further checks, so the buffer must hold at least four
  // vertices of exactly this layout.
  if (vertices == nullptr || vertices->getNbVertices() < 4 || vertices->getVertexSize() != sizeof(OvCloudVertex))
    return;
  const float h = mSize / 2.0f;
  const float a = mParameters.getAltitude();
  const uint32_t white = OvFoundation::OvColor(1.0f, 1.0f, 1.0f, 1.0f).toR8G8B8A8();
  const OvCloudVertex quad[4] = {
      {-h, a, h, 0.0f, 1.0f, 0.0f, white, 0.0f, 1.0f, 1.0f},
      {h, a, h, 0.0f, 1.0f, 0.0f, white, 1.0f, 1.0f, 1.0f},
      {h, a, -h, 0.0f, 1.0f, 0.0f, white, 1.0f, 0.0f, 1.0f},
      {-h, a, -h, 0.0f, 1.0f, 0.0f, white, 0.0f, 0.0f, 1.0f},
  };
  geometry->invalidateBound();
  primitive->invalidateBound();
  if (!vertices->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::eWrite)))
    return;
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> data = vertices->getDataBuffer();
  if (data != nullptr && data->editData() != nullptr)
    std::memcpy(data->editData(), quad, sizeof(quad));
  vertices->unlock();
  // The bounds are dropped again once the new positions are in, so that none computed in the
  // meantime survives.
  geometry->invalidateBound();
  primitive->invalidateBound();
}

// ---- Stream record.

void OvCloudEffect::write(OvFoundation::OvStream& stream) const
{
  stream.beginField(cCloudParametersField);
  stream.beginArray();
  stream << mParameters.getAltitude();
  stream.writeElementSeparator();
  stream << mParameters.getThickness();
  stream.writeElementSeparator();
  stream << mParameters.getSharpness();
  stream.writeElementSeparator();
  stream << mParameters.getResolution();
  stream.writeElementSeparator();
  stream << mParameters.getFrequency();
  stream.writeElementSeparator();
  stream.endArray();
  stream.endField();
}

// All or nothing: values go into locals that start from the current settings, and the setters run
// once the whole record has proved readable and in range. A missing field changes nothing.
void OvCloudEffect::read(OvFoundation::OvStream& stream, const unsigned char& version)
{
  if (!stream.readField(cCloudParametersField))
    return;
  if (stream.readArray()) {
    float altitude = mParameters.getAltitude();
    float thickness = mParameters.getThickness();
    float sharpness = mParameters.getSharpness();
    unsigned resolution = mParameters.getResolution();
    float frequency = mParameters.getFrequency();
    stream >> altitude;
    stream.readElementSeparator();
    stream >> thickness;
    stream.readElementSeparator();
    // Records before version 5 hold just the altitude and the thickness; the other three settings
    // then keep their current values.
    if (version >= 5) {
      stream >> sharpness;
      stream.readElementSeparator();
      stream >> resolution;
      stream.readElementSeparator();
      stream >> frequency;
      stream.readElementSeparator();
    }
    // Closed before the state is tested, so a failure at the end of the array also rejects the
    // record.
    stream.endArray();
    if (!stream.isGood()) {
      OvFoundation::OvException::create("OvCloudEffect::read : the cloud parameters are incomplete; the clouds are "
                                        "kept as they were.");
    } else if (!std::isfinite(altitude) || !std::isfinite(thickness) || !std::isfinite(sharpness) ||
               !std::isfinite(frequency) || resolution == 0 || resolution > cMaxResolution) {
      OvFoundation::OvException::create("OvCloudEffect::read : the cloud parameters hold a value out of range "
                                        "(non-finite number, or a resolution outside 1 to 4096); the clouds are "
                                        "kept as they were.");
    } else {
      setAltitude(altitude);
      setThickness(thickness);
      setSharpness(sharpness);
      setResolution(resolution);
      setFrequency(frequency);
    }
  }
  stream.endField();
}

} // namespace OvScene
