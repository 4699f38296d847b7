/*
 * Lights a scene like a slide projector: each shape inside the light's frustum is drawn once more,
 * additively, with a spot image and a depth comparison projected onto it. Each tick, update walks
 * the scene, gathers a command per shape reached and, where canvas and board allow, draws those
 * shapes from the light into a depth map. Each frame, render refreshes the spot image, the
 * projection planes and the colour, then pushes the commands gathered by the last update. The
 * texture units and the environment are shared by all commands, so one change reaches every lit
 * shape. getBound also brings the frustum and texture matrix up to date.
 */
#include "ScenePassPackage/OvProjectorLightNode.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceCapabilities.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "GraphicsPackage/OvViewport.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace OvScene {

namespace {
// One type serves both connecting and disconnecting: a slot is taken off a shape's signal by
// building an equal one from the same node and method.
typedef OvFoundation::OvSlot4<OvProjectorLightNode, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvShapeSlot;

// A lock for the device's memory (bit 3 of the access mode): a canvas copy under it makes a
// depth image and copies on the board.
const OvGraphics::OvAccessMode cDeviceMemory = static_cast<OvGraphics::OvAccessMode>(8);

// A cut-off a hundredth of a radian below a right angle keeps the frustum finite.
const float cMaximumCutOff = 1.5607964f;

// Asks the first board only, and answers no when there is no manager or no board. The answer
// steers two places that belong together: whether update draws a depth map, and which unit
// getShapeCommand gives a new command.
bool boardComparesDepth()
{
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  if (manager == nullptr || manager->getNbGraphicsBoard() == 0)
    return false;
  const OvGraphics::OvGraphicsBoard* board = manager->editGraphicsBoard(0);
  return board != nullptr && board->getCapabilities().isDepthTextureCompareModeSupported();
}

// Makes a unit that multiplies its texture into the colour so far and takes its coordinates from
// the eye-linear planes. The planes are not set here: updateTextureMatrix fills them before the
// commands are pushed.
OvGraphics::OvTextureUnitState* makeUnit(OvGraphics::OvTexture* texture, bool allCoordinates)
{
  OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
  unit->setTexture(texture);
  unit->editTextureBlender().setColorOperation(OvGraphics::OvTextureBlender::eModulate);
  unit->enableTextureBlender();
  OvGraphics::OvTextureCoordinateGenerator& generator = unit->editTextureCoordinateGenerator();
  // All four coordinates are needed for a projected lookup, which divides by the fourth; a single
  // one is enough for a texture that varies along one axis.
  const unsigned count = allCoordinates ? 4u : 1u;
  for (unsigned i = 0; i < count; ++i) {
    generator.setMode(OvGraphics::OvTextureCoordinateGenerator::eEyeLinear, i);
    generator.enableCoordinateGeneration(static_cast<OvGraphics::OvTextureCoordinateGenerator::OvTexCoord>(i));
  }
  unit->enableTextureCoordinateGenerator();
  return unit;
}

} // namespace

// ---- Life.

OvProjectorLightNode* OvProjectorLightNode::create(uint32_t textureResolution)
{
  // The resolution goes in before the spot image is made, since createSpotImage takes its size
  // from it. A resolution that is refused leaves the former one, and the image is made at that
  // size.
  OvProjectorLightNode* node = new OvProjectorLightNode;
  node->initialize();
  node->setTextureResolution(textureResolution);
  node->createSpotImage();
  return node;
}

// Builds everything that does not depend on the resolution: the three units, the projection, the
// wire frustum's command and the environment of the additive passes. The spot texture gets its
// image later, from create.
OvProjectorLightNode::OvProjectorLightNode()
{
  typedef OvGraphics::OvTexture Texture;
  Texture* spot = Texture::create();
  // Beyond the frustum the spot reads a black border: clamped to its edge, the texels where
  // the disc meets the middle of each side would light bands that reach out of the cone.
  spot->setWrapS(Texture::eBorder);
  spot->setWrapT(Texture::eBorder);
  spot->setBorderColor(OvFoundation::OvColor(0, 0, 0, 0));
  mSpotUnit.reset(makeUnit(spot, true));

  Texture* depth = Texture::create();
  // With the comparison on, a lookup gives the outcome of setting the receiver's own depth against
  // the stored one: at or before it counts as lit, behind it as shadowed.
  depth->setDepthCompareMode(Texture::eLessEqual);
  depth->setMinifyFilter(Texture::eMinLinear);
  depth->setMagnifyFilter(Texture::eMagLinear);
  mDepthUnit.reset(makeUnit(depth, true));

  // A two-texel ramp, black then white. With nearest filtering and clamped edges it acts as a hard
  // step: a coordinate of 0.3 reads 0, one of 0.7 reads 255.
  OvGraphics::OvImage* stepImage =
      OvGraphics::OvImage::create(*OvGraphics::OvPixelFormat::create("L8"), 2, 1, 1, false, true);
  stepImage->editData()[0] = 0;
  stepImage->editData()[1] = 255;
  Texture* step = Texture::create(OvGraphics::OvImageSet(*stepImage));
  stepImage->destroy(true);
  step->setWrapS(Texture::eClampEdge);
  step->setWrapT(Texture::eClampEdge);
  step->setDepthCompareMode(Texture::eLessEqual);
  step->setMinifyFilter(Texture::eMinNearest);
  step->setMagnifyFilter(Texture::eMagNearest);
  mStepUnit.reset(makeUnit(step, false));

  mProjection = new OvGraphics::OvProjection;
  // The projection takes the full opening angle while the cut-off is half of it, so this agrees
  // with the cut-off of 0.2 set further down.
  mProjection->setPerspective(2.0 * 0.2, 1.0, 2.0, 100.0);
  mOffsetFunction = new OvGraphics::OvOffsetFunction(OvGraphics::OvOffsetFunction::ePolygonFill, 1.1f, 8.0f);

  // The wire frustum: near rectangle, far rectangle and the four edges between them.
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3f"), 8, false);
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt8, 0, false);
  // The first four indices are the near loop, the next four the far loop, and the last eight are
  // read in pairs: 0-4, 1-5, 2-6 and 3-7. The ranges below count positions in this list, and the
  // numbers assume the corner order that updateLightFrustum writes.
  const uint32_t order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 4, 1, 5, 2, 6, 3, 7};
  for (uint32_t index : order)
    indices->addIndex(index);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  typedef OvGraphics::OvPolygonIndexRange Range;
  ranges->insertPolygonIndexRange(Range(Range::eLineLoop, 0, 4), 0xFFFFFFFFu);
  ranges->insertPolygonIndexRange(Range(Range::eLineLoop, 4, 4), 0xFFFFFFFFu);
  ranges->insertPolygonIndexRange(Range(Range::eLines, 8, 8), 0xFFFFFFFFu);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  primitive->setPointSize(2.0f);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setEmissiveRGB(OvFoundation::OvColor(1, 1, 1, 1));
  material->setOpacity(1.0f);
  shader->setMaterial(material);
  shader->enableMaterial();
  mFrustumShapeCommand = new OvGraphics::OvShapeCommand;
  mFrustumShapeCommand->setGeometry(geometry);
  mFrustumShapeCommand->setShader(shader);
  mFrustumShapeCommand->setTransform(OvGraphics::OvTransform::create());

  setCutOff(0.2f);
  // The additive passes are lit by one ambient light that bears this light's diffuse colour.
  // Ambient light ignores normals, so the shape of the beam comes from the textures alone.
  OvGraphics::OvLight* ambient = OvGraphics::OvLight::create();
  ambient->setLightType(OvGraphics::OvLight::eAmbient);
  ambient->setAmbient(getDiffuse());
  mEnvironment.reset(OvGraphics::OvEnvironment::create());
  mEnvironment->insertLight(*ambient, ~0u);

  // getBound casts the bound to a box without checking, so the volume set up by the base class is
  // replaced by one here.
  delete mBound;
  mBound = new OvFoundation::OvBox<double>();
  setUpdatable(true);
}

// The cache owns the commands, while the list of lit shapes only borrows them: each is deleted
// once, through the cache.
OvProjectorLightNode::~OvProjectorLightNode()
{
  delete mProjection;
  mProjection = nullptr;
  delete mOffsetFunction;
  mOffsetFunction = nullptr;
  delete mFrustumShapeCommand;
  mFrustumShapeCommand = nullptr;
  for (auto& entry : mShapeCommandCache) {
    // A shape may outlive this light; left connected, its destruction would call a node that is
    // gone.
    entry.first->editModifiedSignal().disconnect(OvShapeSlot(this, &OvProjectorLightNode::shapeModified));
    delete entry.second;
  }
  mShapeCommandCache.clear();
  mShapeCommands.clear();
  mSpotUnit.reset();
  mDepthUnit.reset();
  mStepUnit.reset();
  mEnvironment.reset();
}

// ---- Settings.

float OvProjectorLightNode::getDepthBias() const
{
  return mOffsetFunction->getBias();
}
void OvProjectorLightNode::setDepthBias(float bias)
{
  mOffsetFunction->setBias(bias);
}
float OvProjectorLightNode::getDepthOffset() const
{
  return mOffsetFunction->getOffset();
}
void OvProjectorLightNode::setDepthOffset(float offset)
{
  mOffsetFunction->setOffset(offset);
}
float OvProjectorLightNode::getLightNear() const
{
  return float(mProjection->getNear());
}
float OvProjectorLightNode::getLightFar() const
{
  return float(mProjection->getFar());
}

namespace {
// Shared by the near and far setters, which leave the projection untouched once they have warned.
void reportDepthRange(const char* operation)
{
  OvFoundation::OvError::create(std::string("OvProjectorLightNode::") + operation +
                                    " => The distance is not finite, not in front of the light or equal to the "
                                    "other one; the light frustum is left as it was",
                                OvFoundation::OvError::eWarning);
}
} // namespace

// The texture matrix and the wire frustum are built from the projection: a new near or far
// has them rebuilt with the bound, as a new cut-off does, so that the depth the map stores and
// the depth the receivers compare it with come from the same projection.
void OvProjectorLightNode::setLightNear(float distance)
{
  // A perspective needs a near plane in front of the light and apart from the far one.
  if (!std::isfinite(distance) || !(distance > 0.0f) || double(distance) == mProjection->getFar()) {
    reportDepthRange("setLightNear");
    return;
  }
  mProjection->setNear(distance, true);
  // getBound compares this mark with the cut-off in force. Setting it to -1 says that nothing has
  // been applied yet, which sends the next getBound through updateLightFrustum.
  mAppliedCutOff = -1.0f;
  invalidateBound();
}

void OvProjectorLightNode::setLightFar(float distance)
{
  if (!std::isfinite(distance) || double(distance) == mProjection->getNear()) {
    reportDepthRange("setLightFar");
    return;
  }
  mProjection->setFar(distance);
  mAppliedCutOff = -1.0f;
  invalidateBound();
}

// ---- Frustum and bound.

void OvProjectorLightNode::updateLightFrustum() const
{
  // Rebuilds what follows from the projection: its opening, the texture matrix and the corners of
  // the wire frustum. It is const because getBound calls it on demand; near and far are kept and
  // only the angle is taken anew.
  const float angle = std::min(getCutOff(), cMaximumCutOff);
  mProjection->setPerspective(2.0 * angle, 1.0, mProjection->getNear(), mProjection->getFar());

  // Brings the projection's range of -1 to 1 into the 0 to 1 that textures use: -1 becomes -0.5 +
  // 0.5 = 0, and 1 becomes 0.5 + 0.5 = 1. Depth is mapped in the same way, to match the range a
  // depth buffer stores.
  OvFoundation::OvMat4<float> bias;
  bias(0, 0) = 0.5f;
  bias(1, 1) = 0.5f;
  bias(2, 2) = 0.5f;
  bias(0, 3) = 0.5f;
  bias(1, 3) = 0.5f;
  bias(2, 3) = 0.5f;
  // The projection's bottom row carries the depth that the spot's coordinates are divided
  // by: the product must read it.
  mTextureMatrix = OvFoundation::fullProduct(bias, OvFoundation::OvMat4<float>(mProjection->getMatrix()));

  const float l = float(mProjection->getLeft()), r = float(mProjection->getRight());
  const float b = float(mProjection->getBottom()), t = float(mProjection->getTop());
  const float n = float(mProjection->getNear()), f = float(mProjection->getFar());
  // By similar triangles the far rectangle is the near one scaled by far over near. With near 2
  // and far 100 the factor is 50, so a near edge at 0.4 lies at 20 on the far plane.
  const float k = f / n;
  // Corners in light space, looking down negative z: four near ones, then four far ones, each
  // going round from the lower left. The index list made in the constructor relies on this order.
  const float corners[24] = {l,     b,     -n, r,     b,     -n, r,     t,     -n, l,     t,     -n,
                             l * k, b * k, -f, r * k, b * k, -f, r * k, t * k, -f, l * k, t * k, -f};
  OvGraphics::OvGeometry* geometry = mFrustumShapeCommand->editGeometry();
  OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(0);
  primitive->editVertexBuffer(0)->setVertices(0, corners, 8);
  // The vertices are rewritten in place, so the bound computed from the former corners has to be
  // dropped.
  primitive->invalidateBound();
  mAppliedCutOff = angle;
}

// Serves the stored box while it is valid and the cut-off is the one last applied. The comparison
// is what notices a new cut-off, since this class has no setter of its own for it. Otherwise the
// frustum is taken from the projection, moved to the world and boxed.
const OvFoundation::OvVolume<double>& OvProjectorLightNode::getBound() const
{
  if (isBoundValid() && mAppliedCutOff == getCutOff())
    return *mBound;
  if (mAppliedCutOff != getCutOff())
    updateLightFrustum();
  OvFoundation::OvFrustum<double> local;
  mProjection->getFrustum(local);
  OvFoundation::OvFrustum<double> world;
  world.localToWorld(local, getWorldFrame());
  // The box encloses the frustum along the world axes, so a tilted light gets a box larger than
  // its cone. The culling in traverseGraph may therefore keep shapes that the beam misses, which
  // then receive the black border.
  static_cast<OvFoundation::OvBox<double>*>(mBound)->setMinMax(world.getMinimum(), world.getMaximum());
  validateBound();
  return *mBound;
}

void OvProjectorLightNode::setTextureResolution(uint32_t resolution)
{
  // The spot image holds side x side bytes, indexed and sized in 32 bits.
  const uint32_t cLargestResolution = 65535;
  // 65535 squared is 4294836225, which still fits in 32 bits; 65536 squared would wrap to 0.
  // Doubling the side for the depth map also stays well within range.
  if (resolution == 0 || resolution > cLargestResolution) {
    OvFoundation::OvError::create("OvProjectorLightNode::setTextureResolution => The resolution " +
                                      std::to_string(resolution) + " is not between 1 and 65535; it stays at " +
                                      std::to_string(mTextureResolution),
                                  OvFoundation::OvError::eWarning);
    return;
  }
  mTextureResolution = resolution;
}

// ---- Spot image.

void OvProjectorLightNode::createSpotImage()
{
  // One byte per texel, a single luminance value. Without an image the texture is left as it was
  // and nothing is painted.
  OvGraphics::OvImage* image = OvGraphics::OvImage::create(*OvGraphics::OvPixelFormat::create("L8"), mTextureResolution,
                                                           mTextureResolution, 1, false, true);
  if (image == nullptr)
    return;
  mSpotUnit->editTexture()->setImageSet(OvGraphics::OvImageSet(*image), OvGraphics::OvTexture::ePositiveX);
  image->destroy(true);
  updateSpotImage();
}

// Paints a disc whose brightness falls from the centre to the rim as a power of a cosine, the
// power being the beam width. render calls it again when the beam width no longer equals the
// exponent painted last.
void OvProjectorLightNode::updateSpotImage()
{
  // The exponent is the beam width rounded to the nearest whole number: 2.4 paints with 2.
  mSpotExponent = int32_t(std::lround(getBeamWidth()));
  OvGraphics::OvTexture* texture = mSpotUnit->editTexture();
  OvGraphics::OvImage* image =
      const_cast<OvGraphics::OvImageSet&>(texture->getImageSet(OvGraphics::OvTexture::ePositiveX)).editImage(0);
  // The loops write a full square of the current resolution, so a smaller image is refused before
  // any lock is taken.
  if (image == nullptr || image->getWidth() < mTextureResolution || image->getHeight() < mTextureResolution)
    return;
  // The texture is locked before its image and released after it, on the early way out as well.
  texture->lock(OvGraphics::OvTexture::OvLockContext(OvGraphics::eWrite));
  image->lock(OvGraphics::OvImage::OvLockContext(OvGraphics::eWrite));
  unsigned char* pixels = image->editData();
  // An image whose pixels could not be had keeps none to write.
  if (pixels == nullptr) {
    image->unlock();
    texture->unlock();
    return;
  }
  const double h = mTextureResolution * 0.5;
  const double halfPi = std::acos(-1.0) * 0.5;
  for (uint32_t y = 0; y < mTextureResolution; ++y) {
    for (uint32_t x = 0; x < mTextureResolution; ++x) {
      const double dx = ((h - x) + 0.5) / h;
      const double dy = ((h - y) + 0.5) / h;
      // The distance from the centre is turned into an angle, with 1 at a right angle. Half way
      // out gives 45 degrees and a cosine of 0.707; with an exponent of 2 that is 0.5, stored as
      // 127. In the corners the distance exceeds 1, the cosine is negative and the texel stays
      // black.
      const double c = std::cos(std::sqrt(dx * dx + dy * dy) * halfPi);
      double value = 0.0;
      if (c >= 0.0) {
        // An exponent of 0 gives an even disc and a positive one fades towards the rim. A negative
        // one grows towards the rim: with -1, a cosine of 0.5 gives 2, which is cut to 255. The
        // last case tests for a zero cosine to avoid dividing by it.
        if (mSpotExponent == 0)
          value = 1.0;
        else if (mSpotExponent > 0)
          value = std::pow(c, mSpotExponent);
        else
          value = c > 0.0 ? 1.0 / std::pow(c, -mSpotExponent) : 1.0;
      }
      // Values above 1 (negative exponents) saturate rather than wrap.
      const double scaled = std::min(value * 255.0, 255.0);
      pixels[y * mTextureResolution + x] = static_cast<unsigned char>(scaled);
    }
  }
  image->unlock();
  texture->unlock();
  texture->setDataModified();
}

// ---- Texture matrix.

void OvProjectorLightNode::updateTextureMatrix()
{
  // Called for its effect, not its result: it rebuilds mTextureMatrix if the cut-off, near or far
  // has changed since the last time.
  getBound();
  OvFoundation::OvMat4<float> inverse;
  OvFoundation::OvMat4<float>(getWorldFrame()).getInverse(inverse);
  // Read from right to left: a world position goes into the light's space, then through the
  // projection into texture space. Each row of the product yields one texture coordinate.
  const OvFoundation::OvMat4<float> t = OvFoundation::fullProduct(mTextureMatrix, inverse);
  // All three units are kept current, though a command uses only the spot and one of the other
  // two. Being shared, they move the beam on every lit shape at once.
  OvGraphics::OvTextureUnitState* units[3] = {mSpotUnit.editPointer(), mDepthUnit.editPointer(),
                                              mStepUnit.editPointer()};
  for (OvGraphics::OvTextureUnitState* unit : units) {
    OvGraphics::OvTextureCoordinateGenerator& generator = unit->editTextureCoordinateGenerator();
    for (unsigned i = 0; i < 4; ++i) {
      // The row's terms as they are: a plane built from four terms is scaled to a unit
      // normal, which would give each coordinate its own scale and move the spot.
      OvFoundation::OvPlane<float> plane;
      for (unsigned j = 0; j < 4; ++j)
        plane[j] = t(i, j);
      generator.setPlane(plane, i);
    }
  }
}

// ---- Lit shapes.

OvGraphics::OvShapeCommand* OvProjectorLightNode::getShapeCommand(OvShapeNode* shape)
{
  // Returns the additive command of a shape, made at the first meeting and kept in the cache. The
  // shader is derived from the shape's own only at that moment; geometry and world frame are
  // renewed at each call. The cache keeps ownership.
  OvGraphics::OvShapeCommand* command = nullptr;
  auto found = mShapeCommandCache.find(shape);
  if (found != mShapeCommandCache.end()) {
    command = found->second;
  } else {
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    const OvGraphics::OvShader* source = shape->getShader();
    // The shape's own textures come first, so that the added light is tinted by them. A shape
    // without a shader gets an untextured command with a default material.
    if (source != nullptr) {
      shader->setTexturingActivation(source->getTexturingActivation());
      for (unsigned i = 0; i < source->getNbTextureUnitStates(); ++i)
        shader->insertTextureUnitState(const_cast<OvGraphics::OvTextureUnitState*>(source->getTextureUnitState(i)),
                                       ~0u);
    }
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    if (source != nullptr && source->getMaterial() != nullptr) {
      // The receiver's own glow was drawn with it already: the light adds no emission of its
      // own, so the copy's emissive colour stays black.
      const OvGraphics::OvMaterial& original = *source->getMaterial();
      material->setDiffuseRGB(original.getDiffuse());
      material->setSpecularRGB(original.getSpecular());
      material->setOpacity(original.getOpacity());
      material->setShininess(original.getShininess());
      material->setSpecularIntensity(original.getSpecularIntensity());
      material->setReflectionFactor(original.getReflectionFactor());
    }
    // The environment holds just an ambient light, so the surface's diffuse colour must stand in
    // the ambient slot for the light to show it.
    material->setAmbientRGB(material->getDiffuse());
    shader->setMaterial(material);
    shader->setMaterialColorTrackMode(OvGraphics::OvMaterial::eDiffuse);
    shader->enableMaterial();
    shader->insertTextureUnitState(mSpotUnit.editPointer(), ~0u);
    // The choice is made once and stays with the cached command.
    shader->insertTextureUnitState(boardComparesDepth() ? mDepthUnit.editPointer() : mStepUnit.editPointer(), ~0u);
    // Lets through only fragments at exactly the depth already drawn, so hidden surfaces gain no
    // light and the depth buffer is left alone. It needs the shape drawn beforehand with the same
    // geometry and transform.
    shader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eEqual, false));
    shader->enableDepthFunction();
    // One plus one: the light is added to the colour already there, so 0.3 with 0.2 of light
    // becomes 0.5 and several projectors accumulate.
    shader->setBlendFunction(OvGraphics::OvBlendFunction(
        OvGraphics::OvBlendFunction::eOne, OvGraphics::OvBlendFunction::eOne, OvGraphics::OvBlendFunction::eAdd));
    shader->enableBlendFunction();
    command = new OvGraphics::OvShapeCommand;
    command->setShader(shader);
    command->setTransform(OvGraphics::OvTransform::create());
    command->setEnvironment(mEnvironment.editPointer());
    command->setSortPath(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eShadowUnit));
    mShapeCommandCache[shape] = command;
    // A destroyed shape takes its command with it.
    shape->editModifiedSignal().connect(OvShapeSlot(this, &OvProjectorLightNode::shapeModified));
  }
  // Done on each call, for new commands and cached ones alike, so a shape that moved or changed
  // its geometry is followed at the next update.
  command->setGeometry(shape->getGeometry());
  const_cast<OvGraphics::OvTransform*>(command->getTransform())->setMatrix(shape->getWorldFrame());
  return command;
}

void OvProjectorLightNode::shapeModified(const OvFoundation::OvObject* emitter,
                                         OvFoundation::OvObjectModificationType type, const std::string&, unsigned)
{
  // Other changes need no action here, as geometry and frame are fetched anew whenever the shape
  // is met.
  if (type != OvFoundation::eObjectDestroyed)
    return;
  for (auto entry = mShapeCommandCache.begin(); entry != mShapeCommandCache.end(); ++entry) {
    // Only addresses are compared; the emitter is being destroyed and nothing is read from it.
    if (static_cast<const OvFoundation::OvObject*>(entry->first) != emitter)
      continue;
    // The command has to leave the list before it is deleted, or the next render would push a
    // dangling pointer.
    mShapeCommands.remove(entry->second);
    delete entry->second;
    mShapeCommandCache.erase(entry);
    // The erased iterator must not be advanced, and a shape has a single entry, so the search ends
    // here.
    return;
  }
}

// Collects the commands of the shapes that meet the light's bound. Given a device and a transform
// it also draws each shape's geometry, so that one walk fills both the depth map and the list;
// with null for both it only collects.
void OvProjectorLightNode::traverseGraph(OvNodeInterface* node, OvGraphics::OvTransform* transform,
                                         OvGraphics::OvGraphicsDevice* device)
{
  // A node outside the bound is dropped with all its children, whose volumes its own bound is
  // taken to enclose.
  if (node == nullptr || node->getBound().intersects(getBound()) == OvFoundation::eOutside)
    return;
  // The test is made on what the node refers to rather than on the node itself, so a node standing
  // for a shape is treated as that shape.
  OvShapeNode* shape = dynamic_cast<OvShapeNode*>(const_cast<OvNodeInterface*>(node->getReference()));
  if (shape != nullptr) {
    if (device != nullptr && transform != nullptr && shape->getGeometry() != nullptr) {
      transform->setMatrix(shape->getWorldFrame());
      device->editTransformSection().setTransform(*transform);
      shape->getGeometry()->render(*device);
    }
    mShapeCommands.push_back(getShapeCommand(shape));
    // A shape ends the descent: its children, if it has some, are not visited.
    return;
  }
  for (unsigned i = 0; i < node->getNbChildren(); ++i)
    traverseGraph(node->editChild(i), transform, device);
}

// ---- Tick and frame.

void OvProjectorLightNode::update(double)
{
  // The list is rebuilt from nothing at each tick; the commands themselves survive in the cache.
  mShapeCommands.clear();
  // A closed cone lights nothing; its projection cannot narrow to it and would keep the last
  // frustum it could take.
  if (std::min(getCutOff(), cMaximumCutOff) <= 0.0f)
    return;
  // Without a canvas, its device or a board that compares depths, the lit shapes are still
  // collected but no map is drawn.
  if (mCanvas != nullptr && mCanvas->getGraphicsDevice() != nullptr && boardComparesDepth())
    renderDepthMap();
  else
    traverseGraph(const_cast<OvNodeInterface*>(getScene()), nullptr, nullptr);
}

void OvProjectorLightNode::renderDepthMap()
{
  // Neither canvas nor device is checked here: update has done so before calling.
  OvGraphics::OvGraphicsDevice* device = mCanvas->getGraphicsDevice();
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(device, false);
  device->editCanvasSection().clear(OvGraphics::OvCanvasSection::eClearDepth |
                                    OvGraphics::OvCanvasSection::eClearStencil);
  // The device is first put into its default state, so that the settings below do not mix with
  // what was drawn before.
  device->synchronizeState(device->getDefaultSynchronizationState());

  OvGraphics::OvColorFunction colorFunction(0u);
  device->setColorFunction(colorFunction);
  device->enableColorFunction();

  // The map has twice the spot's side: 256 gives 512 by 512. Both are read with coordinates from 0
  // to 1, so their sizes may differ, but the canvas has to be large enough for this square.
  const uint32_t side = 2 * mTextureResolution;
  OvGraphics::OvViewport viewport;
  viewport.setWidth(side);
  viewport.setHeight(side);
  device->setViewport(viewport);
  device->setProjection(*mProjection);
  OvGraphics::OvViewpoint* viewpoint = OvGraphics::OvViewpoint::create();
  // The light's world frame serves as the camera's, which makes the stored depths those seen from
  // the light.
  viewpoint->setMatrix(getWorldFrame());
  device->setViewpoint(*viewpoint);

  // Pushes the drawn depths slightly away from the light; otherwise rounding would make lit
  // surfaces shadow themselves in patches.
  device->setOffsetFunction(*mOffsetFunction);
  device->enableOffsetFunction();
  // The nearest surface wins and is written, as it is the one that stops the light.
  OvGraphics::OvDepthFunction depthFunction(OvGraphics::OvDepthFunction::eLess, true);
  device->setDepthFunction(depthFunction);
  device->enableDepthFunction();

  OvGraphics::OvTransform* transform = OvGraphics::OvTransform::create();
  traverseGraph(const_cast<OvNodeInterface*>(getScene()), transform, device);

  // The depth buffer's lower-left square, read through a lock of the canvas on that region.
  OvGraphics::OvTexture* depth = mDepthUnit->editTexture();
  // If the lock fails, the depth texture keeps what it held; the shapes have been collected all
  // the same.
  if (mCanvas->lock(OvGraphics::OvCanvas::OvLockContext(OvFoundation::OvRect<int>(0, 0, int(side), int(side)),
                                                        OvGraphics::eRead, OvGraphics::OvCanvasSection::eDepthUnit))) {
    // Locked for the device's memory: the copy makes a depth image and copies on the board,
    // so that the unit compares depths instead of reading them as a luminance image. The copy
    // marks what it changed itself: marking the texture's data again would send the image's
    // empty memory over the board's copy.
    depth->lock(OvGraphics::OvTexture::OvLockContext(cDeviceMemory));
    device->copyData(*mCanvas, *depth, OvGraphics::OvTexture::ePositiveX, 0, true);
    depth->unlock();
    mCanvas->unlock();
  }

  viewpoint->destroy(true);
  transform->destroy(true);
  // Both function objects live on this method's stack, so the device is made to let go of them
  // before they vanish.
  OvGraphics::OvCanvasSection::removeColorFunctionObject(colorFunction, device);
  OvGraphics::OvCanvasSection::removeDepthFunctionObject(depthFunction, device);
}

// Refreshes what the shared units and environment hold before pushing commands that use them. It
// does not walk the scene: the shapes are those of the last update.
void OvProjectorLightNode::render(OvNodeRendererContext& context)
{
  if (float(mSpotExponent) != getBeamWidth())
    updateSpotImage();
  updateTextureMatrix();
  // The additive passes light with the light's colour of the moment.
  OvGraphics::OvLight* ambient = mEnvironment->editLight(0);
  // Written only when the colour differs, so an unchanged light is not modified each frame.
  if (ambient != nullptr && ambient->getAmbient() != getDiffuse())
    ambient->setAmbient(getDiffuse());
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  if (pipe == nullptr)
    return;
  // Comes before the test for an enabled light, so the wire frustum of a light that is switched
  // off can still be shown.
  if (mLightFrustumDisplayed) {
    mFrustumShapeCommand->setEnvironment(context.getEnvironment());
    const_cast<OvGraphics::OvTransform*>(mFrustumShapeCommand->getTransform())->setMatrix(getWorldFrame());
    pipe->push(mFrustumShapeCommand);
  }
  // Switched off, the light lights nothing: the shapes it lit last keep their own colours.
  if (!isEnabled())
    return;
  for (OvGraphics::OvShapeCommand* command : mShapeCommands)
    pipe->push(command);
}

// ---- Spot light replacement.

namespace {
// Gathers the lights first and changes nothing, because replacing nodes during the walk would
// alter the child lists being walked. The descent goes on below a light as well.
void collectSpotLights(OvNodeInterface* node, std::vector<OvLightNode*>& lights)
{
  if (node == nullptr)
    return;
  OvLightNode* light = dynamic_cast<OvLightNode*>(node);
  if (light != nullptr && light->getLightType() == OvGraphics::OvLight::eSpot)
    lights.push_back(light);
  for (unsigned i = 0; i < node->getNbChildren(); ++i)
    collectSpotLights(node->editChild(i), lights);
}
} // namespace

// Puts a projector in the place of each spot light below the root, with the spot's placement,
// colours, cut-off and beam width. Resolution, depth settings and distances come from the caller
// and are the same for all.
void OvProjectorLightNode::replaceSpotLight(OvNodeInterface* root, OvGraphics::OvCanvas* canvas, uint32_t resolution,
                                            float bias, float offset, float nearDistance, float farDistance)
{
  std::vector<OvLightNode*> lights;
  collectSpotLights(root, lights);
  for (OvLightNode* light : lights) {
    OvNodeInterface* parent = const_cast<OvNodeInterface*>(light->getParent());
    const int index = parent != nullptr ? parent->getChildIndex(*light) : -1;
    // A light without a parent, such as the root itself, has no slot to put a projector in and
    // stays as it is.
    if (index < 0)
      continue;
    OvProjectorLightNode* projector = create(resolution);
    projector->setDepthBias(bias);
    projector->setDepthOffset(offset);
    projector->mProjection->setNear(nearDistance, false);
    projector->mProjection->setFar(farDistance);
    projector->setCanvas(canvas);
    projector->setDirection(light->getDirection());
    projector->setPosition(light->getPosition());
    projector->setAmbient(light->getAmbient());
    projector->setDiffuse(light->getDiffuse());
    projector->setSpecular(light->getSpecular());
    // Limited to between 0 and a right angle: a light set to 3.14 gets 1.5707963, which
    // updateLightFrustum lowers to 1.5607964 for the projection.
    projector->setCutOff(std::max(0.0f, std::min(light->getCutOff(), 1.5707963f)));
    // Kept between 0 and 180, so the exponent of the spot image is never negative here: 500
    // becomes 180.
    projector->setBeamWidth(std::max(0.0f, std::min(light->getBeamWidth(), 180.0f)));
    // As a point light the projector is no longer of the type that collectSpotLights looks for, so
    // a second call does not replace it again.
    projector->setLightType(OvGraphics::OvLight::ePoint);
    OvNodeInterface* former = parent->setChild(projector, unsigned(index));
    // The replaced light leaves the scene's registries with its destruction.
    if (former != nullptr)
      former->destroy(true);
  }
}

// ---- Stream record.

OvFoundation::OvStream& OvProjectorLightNode::write(OvFoundation::OvStream& stream) const
{
  // The type's version comes first, then the base light's part. read takes them in the same order,
  // so anything added to one must be added to the other at the same place.
  stream.writeTypeVersion(*msType);
  return OvLightNode::write(stream);
}

OvFoundation::OvStream& OvProjectorLightNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvLightNode::read(stream);
}

// ---- Registration.

OV_CLASS_DEFINITION(OvProjectorLightNode, "OvProjectorLightNode", OvLightNode, 0)
{
  // The base class is initialised first, as this type is defined on top of it.
  OvLightNode::initializeClass();
  // A factory takes no arguments, so objects made through it start with a spot image of 256 by
  // 256.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(256); });
  block.constructor("create", &OvProjectorLightNode::create);
}

} // namespace OvScene
