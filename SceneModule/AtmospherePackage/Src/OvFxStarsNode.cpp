/*
 * Draws a fixed set of random points on a unit sphere as stars around the viewer. The points are
 * made once, at construction; after that each render changes just their common opacity and their
 * placement. The opacity follows two ramps, one falling as the sun rises and one growing with
 * altitude, and the stronger of them counts. The setters keep both ranges finite and increasing,
 * which the ramps rely on for their divisions.
 */
#include "AtmospherePackage/OvFxStarsNode.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ObjectPackage/OvError.h"
#include "PlatformLayer/OvPlatformRandom.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ViewPackage/OvSortPath.h"

#include <algorithm>
#include <cmath>

namespace OvScene {

namespace {

const unsigned cNbStars = 2048;
// A fixed seed gives each stars node the same sky.
const unsigned int cStarsSeed = 3735928559u;
const float cStarsPi = 3.14159265358979f;

// A bound that is not finite would turn the ramp into a quotient of infinities, and the stars'
// opacity into a number that is none.
bool isFiniteRange(const OvFoundation::OvVec2<double>& range, const char* refused)
{
  if (std::isfinite(range.x) && std::isfinite(range.y))
    return true;
  // The refusal is reported as a warning, and the caller returns without changing its range.
  OvFoundation::OvError::create(refused, OvFoundation::OvError::eWarning);
  return false;
}

} // namespace

OvFxStarsNode* OvFxStarsNode::create()
{
  OvFxStarsNode* node = new OvFxStarsNode;
  node->initialize();
  return node;
}

OvFxStarsNode::OvFxStarsNode()
  : mDistanceBlendingRange(100000.0, 120000.0)
  , mElevationBlendingRange(-5.0, 15.0)
{
  setName("Aerix Stars Node");
  setVisibilityPolicy(eAlwaysVisible);
  buildStars();
  setLabelActivation(OvGraphics::OvLabelActivation::msNoShadowLabelActivation);
}

OvFxStarsNode::~OvFxStarsNode() = default;

void OvFxStarsNode::buildStars()
{
  // The seed must be set before the first draw in the loop; the positions depend on the whole
  // sequence that follows.
  OvFoundation::Platform::crtSrand(cStarsSeed);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitiveBuilder::create("P3f");
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->setName("Stars Dome Geometry");
  // When no primitive can be made, the geometry stays empty but is still given to the node.
  if (primitive != nullptr) {
    primitive->setPointSize(2.0f);
    OvGraphics::OvPrimitiveBuilder builder(OvGraphics::OvPrimitiveBuilder::eTess);
    builder.begin(primitive, OvGraphics::OvPrimitiveBuilder::cAll);
    const float range = float(OvFoundation::Platform::cCrtRandMax);
    for (unsigned i = 0; i < cNbStars; ++i) {
      // Draws a from -pi/2 to pi/2 and b from -pi to pi. Two draws in the middle of their range
      // give a = b = 0 and the point (0, 0, 1). The two draws are separate statements, which fixes
      // their order.
      const float a = (float(OvFoundation::Platform::crtRand()) / range - 0.5f) * cStarsPi;
      const float b = (float(OvFoundation::Platform::crtRand()) / range - 0.5f) * cStarsPi * 2.0f;
      // The squares of x, y and z add up to 1, so the star lies on the unit sphere. As b is spread
      // evenly, the stars are denser near the z axis than around the equator.
      const float x = std::cos(a) * std::sin(b);
      const float y = std::sin(a) * std::sin(b);
      const float z = std::cos(b);
      builder.addVertex(x, y, z);
      // The point refers to the vertex just added, so both counts must advance together.
      builder.addPoint(i);
    }
    builder.end();
    geometry->insertPrimitive(primitive, ~0u);
  }

  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  // Emission alone gives the stars their colour; scene lights do not reach them.
  material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor::black);
  material->setEmissiveRGB(OvFoundation::OvColor::white);
  material->setOpacity(1.0f);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setName("Stars Dome Shader");
  shader->setMaterial(material);
  // The opacity changes from render to render, so the shader is marked translucent from the start.
  shader->setTranslucent(true);
  shader->disableDepthFunction();

  setName("Stars Dome Node");
  setShader(shader);
  setGeometry(geometry);
  setLocalEnvironment(&OvGraphics::OvEnvironment::getIdentity());
  setCommandSortPath(OvGraphics::OvSortPath::getSortPath("FxStarSortingUnit"));
}

void OvFxStarsNode::setDistanceBlendingRange(const OvFoundation::OvVec2<double>& range)
{
  if (!isFiniteRange(range,
                     "OvFxStarsNode::setDistanceBlendingRange => The range is not finite; the range is left as it was"))
    return;
  // An empty or reversed range is ignored without a warning. High above low keeps the divisor in
  // computeOpacity from being zero; an unchanged range sends no signal.
  if (!(range.y > range.x) || (range.x == mDistanceBlendingRange.x && range.y == mDistanceBlendingRange.y))
    return;
  mDistanceBlendingRange = range;
  modifiedSignal(this, OvFoundation::eAttributeModified, "DistanceBlendingRange", 0);
}

void OvFxStarsNode::setElevationBlendingRange(const OvFoundation::OvVec2<double>& range)
{
  if (!isFiniteRange(
          range, "OvFxStarsNode::setElevationBlendingRange => The range is not finite; the range is left as it was"))
    return;
  // The same rule as for the distance range: the high bound must exceed the low one. The bounds
  // are in the unit that computeSunPosition gives for the elevation.
  if (!(range.y > range.x) || (range.x == mElevationBlendingRange.x && range.y == mElevationBlendingRange.y))
    return;
  mElevationBlendingRange = range;
  modifiedSignal(this, OvFoundation::eAttributeModified, "ElevationBlendingRange", 0);
}

float OvFxStarsNode::computeOpacity(double elevation, double altitude) const
{
  const double elow = mElevationBlendingRange.x;
  const double ehigh = mElevationBlendingRange.y;
  // Falls from 1 at the low bound to 0 at the high one: with -5 to 15, an elevation of 5 gives 10
  // / 20 = 0.5.
  const double byElevation = elevation < elow ? 1.0 : elevation > ehigh ? 0.0 : (ehigh - elevation) / (ehigh - elow);
  const double dlow = mDistanceBlendingRange.x;
  const double dhigh = mDistanceBlendingRange.y;
  // Rises from 0 to 1 over the distance range: with 100000 to 120000, an altitude of 114000 gives
  // 0.7.
  const double byAltitude = altitude < dlow ? 0.0 : altitude > dhigh ? 1.0 : (altitude - dlow) / (dhigh - dlow);
  // Taking the larger lets stars show by day from high up: an elevation of 20 gives 0, but at
  // 114000 the result is still 0.7.
  return std::max(float(byElevation), float(byAltitude));
}

void OvFxStarsNode::render(OvNodeRendererContext& context)
{
  if (!isEnabled())
    return;
  OvFxContext* fx = findFxContext(context);
  if (fx == nullptr)
    return;
  double azimuth = 0.0;
  double elevation = 0.0;
  fx->computeSunPosition(azimuth, elevation);
  // The altitude is the z of the context's geographic position, not the length of a viewer
  // position as in the sky and sun nodes.
  const float opacity = computeOpacity(elevation, fx->getGeoPosition().z);
  if (OvGraphics::OvShader* shader = editShader())
    if (OvGraphics::OvMaterial* material = shader->editMaterial())
      if (material->getOpacity() != opacity)
        material->setOpacity(opacity);
  if (getGeometry() == nullptr)
    return;
  // The sphere has radius 1, so it must be moved to the viewer before it is pushed.
  placeAroundViewer(*fx, context);
  pushCommand(context);
}

OV_CLASS_DEFINITION(OvFxStarsNode, "OvFxStarsNode", OvFxNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvFxStarsNode", &OvFxStarsNode::create);
  const auto* getDistance = block.method("getDistanceBlendingRange", &OvFxStarsNode::getDistanceBlendingRange);
  const auto* setDistance = block.method("setDistanceBlendingRange", &OvFxStarsNode::setDistanceBlendingRange);
  const auto* getElevation = block.method("getElevationBlendingRange", &OvFxStarsNode::getElevationBlendingRange);
  const auto* setElevation = block.method("setElevationBlendingRange", &OvFxStarsNode::setElevationBlendingRange);
  block.attribute("DistanceBlendingRange", getDistance, setDistance);
  block.attribute("ElevationBlendingRange", getElevation, setElevation);
}

} // namespace OvScene
