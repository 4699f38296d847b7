/*
 * Draws the sky as a unit sphere around the viewer, textured with the cube texture of a sky pass
 * group that the node creates and attaches to itself through a pass extension. Construction builds
 * the group first, since the sphere's texture unit takes the group's texture. Each render derives
 * an opacity from the sun's elevation and the viewer's altitude, writes it into the shader, places
 * the sphere and pushes it. The same pass over the node decides whether the group stays enabled,
 * so the group rests while the sky is not shown.
 */
#include "AtmospherePackage/OvFxSkyNode.h"

#include "AtmospherePackage/OvSkyPassGroup.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvPassExtension.h"
#include "ScenePassPackage/OvFxContext.h"
#include "SceneGraphPackage/OvModifier.h"
#include "ViewPackage/OvSortPath.h"

#include <algorithm>
#include <cmath>

namespace OvScene {

namespace {

// The texture semantic of the diffuse map of unit 0.
const OvGraphics::OvTextureSemantic cDiffuseMap0 = 2;

} // namespace

// Registers the flat-ground switch on the interface class, which OvFxSkyNode names as its parent
// in its own registration.
OV_CLASS_DEFINITION(OvFxSkyNodeInterface, "OvFxSkyNodeInterface", OvFxNode, 0)
{
  const auto* isFlat = block.method("isFlatGround", &OvFxSkyNodeInterface::isFlatGround);
  const auto* setFlat = block.method("setFlatGround", &OvFxSkyNodeInterface::setFlatGround);
  block.attribute("FlatGround", isFlat, setFlat);
}

OvFxSkyNode* OvFxSkyNode::create()
{
  OvFxSkyNode* node = new OvFxSkyNode;
  node->initialize();
  return node;
}

OvFxSkyNode::OvFxSkyNode()
  : mSunElevationRange(-5.0, 15.0)
{
  setName("Aerix Sky Node");
  setVisibilityPolicy(eAltitudeRange);
  setVisibilityRange(OvFoundation::OvVec2<double>(0.0, 120000.0));
  buildSky();
  setLabelActivation(OvGraphics::OvLabelActivation::msNoShadowLabelActivation);
}

// The pass extension gives the group up when the node's extensions go.
OvFxSkyNode::~OvFxSkyNode()
{
  mSkyPassGroup = nullptr;
}

void OvFxSkyNode::buildSky()
{
  // The group comes before the geometry and shader because its cube texture is bound to the
  // texture unit further down.
  mSkyPassGroup = OvSkyPassGroup::create(this, 256);
  OvPassExtension* extension = OvPassExtension::cast(OvNodeExtension::create(OvPassExtension::getType(), this));
  if (extension != nullptr)
    extension->setPass(mSkyPassGroup);

  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitiveBuilder::create("P3fT03f");
  OvGraphics::OvPrimitiveBuilder builder(OvGraphics::OvPrimitiveBuilder::eTess);
  builder.begin(primitive, OvGraphics::OvPrimitiveBuilder::cAll);
  builder.setCurrentTexCoord(0.0f, 1.0f, 0.0f);
  builder.addVertex(0.0f, 1.0f, 0.0f);
  // The step is pi/16: 16 steps lead from pole to pole and 32 steps go once round. Rings 1 to 15
  // lie between the poles, which are single vertices, giving 1 + 15 * 32 + 1 = 482 vertices.
  const float step = 0.19634955f;
  float theta = step;
  for (unsigned ring = 1; ring <= 15; ++ring, theta += step) {
    // A ring stops one step short of the full turn, so its first vertex is not repeated; the
    // triangles close the ring by wrapping the index.
    float phi = 0.0f;
    for (unsigned j = 0; j < 32; ++j, phi += step) {
      const float x = float(std::cos(double(phi)) * std::sin(double(theta)));
      const float y = float(std::cos(double(theta)));
      const float z = float(std::sin(double(phi)) * std::sin(double(theta)));
      // The texture coordinate is the vertex's direction, scaled back to length 1 after rounding,
      // as a cube texture lookup takes a direction.
      const float length = float(std::sqrt(double(x * x + y * y + z * z)));
      builder.setCurrentTexCoord(x / length, y / length, z / length);
      builder.addVertex(x, y, z);
    }
  }
  builder.setCurrentTexCoord(0.0f, -1.0f, 0.0f);
  builder.addVertex(0.0f, -1.0f, 0.0f);
  // The top cap joins vertex 0 to the first ring, vertices 1 to 32. At i = 32 the modulo gives 1,
  // so the last triangle is (0, 32, 1).
  for (unsigned i = 1; i <= 32; ++i)
    builder.addTriangle(0, i, (i % 32) + 1);
  // Fifteen rings leave 14 bands, each quad split in two triangles. Band b runs from the ring
  // starting at 32 * b + 1 to the one after it. For b = 0 and i = 32 the triangles are (64, 33, 1)
  // and (1, 32, 64), which close the band.
  for (unsigned b = 0; b < 14; ++b) {
    const unsigned o = 32 * b;
    for (unsigned i = 1; i <= 32; ++i) {
      builder.addTriangle(o + 32 + i, o + 33 + (i % 32), o + 1 + (i % 32));
      builder.addTriangle(o + 1 + (i % 32), o + i, o + 32 + i);
    }
  }
  // The total vertex count: the bottom pole is n - 1 = 481 and the last ring is 449 to 480. The
  // cap names the next ring vertex before the current one, the reverse of the top cap, so that
  // both caps face the same way.
  const unsigned n = 482;
  for (unsigned i = 1; i <= 32; ++i)
    builder.addTriangle(n - 1, (i % 32) + 1 + (n - 34), i + (n - 34));
  builder.end();

  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->setName("Sky Dome Geometry");
  geometry->insertPrimitive(primitive, ~0u);

  OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
  unit->setTexture(mSkyPassGroup->editCubeTexture());
  unit->setTextureSemantic(cDiffuseMap0);
  unit->setTextureChannel(0);
  unit->setTextureBlenderActivation(OvFoundation::eDisabled);

  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setName("Sky Dome Shader");
  shader->setBlendFunction(OvGraphics::OvBlendFunction(OvGraphics::OvBlendFunction::eSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eInvSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eAdd));
  shader->enableBlendFunction();
  // With the depth function off, the dome's place in the picture rests on the sort path set below.
  shader->disableDepthFunction();
  shader->setProgramActivation(OvFoundation::eDisabled);
  shader->insertTextureUnitState(unit, ~0u);
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  // White emission with black ambient, diffuse and specular keeps scene lights from tinting the
  // sky; its colour comes from the texture.
  material->setEmissiveRGB(OvFoundation::OvColor::white);
  material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor::black);
  shader->setMaterial(material);

  setName("Sky Dome Node");
  setShader(shader);
  setGeometry(geometry);
  setCommandSortPath(OvGraphics::OvSortPath::getSortPath("FxSkySortingUnit"));
}

// The group holds the threshold; the interface's own value stands in when there is no group.
double OvFxSkyNode::getSkyUpdateThreshold() const
{
  return mSkyPassGroup != nullptr ? mSkyPassGroup->getSkyUpdateThreshold()
                                  : OvFxSkyNodeInterface::getSkyUpdateThreshold();
}

void OvFxSkyNode::setSkyUpdateThreshold(double threshold)
{
  // Without a group there is nowhere to keep the value, and the call has no effect.
  if (mSkyPassGroup != nullptr)
    mSkyPassGroup->setSkyUpdateThreshold(threshold);
}

void OvFxSkyNode::setBlendingDistance(double distance)
{
  const double current = getBlendingDistance();
  if (distance == current && !std::isnan(distance))
    return;
  // Zero, negative and NaN distances are stored too: render tests for a distance above 0, so each
  // of them means no fading band.
  mBlendingDistance = distance;
  modifiedSignal(this, OvFoundation::eAttributeModified, "BlendingDistance", 0);
}

void OvFxSkyNode::setCloudsPath(const OvFoundation::OvURL& url)
{
  if (url == mCloudsPath)
    return;
  // The clouds are switched off while the path changes and then put back to the state they had.
  // The path signal goes out in between, so its listeners see the new path with the clouds off.
  const bool enabled = isCloudsEnabled();
  setCloudsEnabled(false);
  mCloudsPath = url;
  modifiedSignal(this, OvFoundation::eAttributeModified, "CloudsPath", 0);
  setCloudsEnabled(enabled);
}

float OvFxSkyNode::getOpacity() const
{
  // A node without shader or material counts as opaque.
  const OvGraphics::OvShader* shader = getShader();
  return shader != nullptr && shader->getMaterial() != nullptr ? shader->getMaterial()->getOpacity() : 1.0f;
}

// The shader must have a material, which render checks before the call. An opacity of 0.4 turns
// blending on with an alpha of 0.4; an opacity of 1 or more turns blending off and stores an alpha
// of 1.
void OvFxSkyNode::applyOpacity(OvGraphics::OvShader& shader, float opacity)
{
  // Only what changes is set: a still sun keeps the versions of the shader and its material.
  OvGraphics::OvMaterial& material = *shader.editMaterial();
  const bool blend = opacity < 1.0f;
  const float alpha = blend ? opacity : 1.0f;
  if (blend) {
    // The three parts are compared one by one, so the function is set again just when one of them
    // differs from ordinary alpha blending.
    const OvGraphics::OvBlendFunction& current = shader.getBlendFunction();
    if (current.getSource() != OvGraphics::OvBlendFunction::eSrcAlpha ||
        current.getDestination() != OvGraphics::OvBlendFunction::eInvSrcAlpha ||
        current.getOperation() != OvGraphics::OvBlendFunction::eAdd)
      shader.setBlendFunction(OvGraphics::OvBlendFunction(OvGraphics::OvBlendFunction::eSrcAlpha,
                                                          OvGraphics::OvBlendFunction::eInvSrcAlpha,
                                                          OvGraphics::OvBlendFunction::eAdd));
    if (shader.getBlendFunctionActivation() != OvFoundation::eEnabled)
      shader.enableBlendFunction();
  } else if (shader.getBlendFunctionActivation() != OvFoundation::eDisabled) {
    shader.disableBlendFunction();
  }
  const OvFoundation::OvColor& emissive = material.getEmissive();
  const OvFoundation::OvColor& ambient = material.getAmbient();
  // The alpha of the emissive and ambient colours is compared as well: a colour set on its own
  // could differ from the material's opacity.
  if (material.getOpacity() != alpha || emissive.getAlpha() != alpha || ambient.getAlpha() != alpha)
    material.setOpacity(alpha);
}

void OvFxSkyNode::render(OvNodeRendererContext& context)
{
  // Stays false for a disabled node, a missing context or a viewer out of range; each of these
  // cases then turns the group off at the end.
  bool groupEnabled = false;
  OvFxContext* fx = isEnabled() ? findFxContext(context) : nullptr;
  if (fx != nullptr) {
    const OvFoundation::OvVec3<double> viewer = getViewerPosition(context);
    // Over flat ground the altitude is the height along z; otherwise it is the viewer's distance
    // from the origin.
    const double altitude = mFlatGround ? viewer.z : viewer.getLength();
    double azimuth = 0.0;
    double elevation = 0.0;
    fx->computeSunPosition(azimuth, elevation);
    const double low = mSunElevationRange.x;
    const double high = mSunElevationRange.y;
    // Maps the elevation to 0 at the low bound and 1 at the high one. With the constructor's range
    // of -5 to 15, an elevation of 5 gives 10 / 20 = 0.5.
    const float sun = float(elevation < low ? 0.0 : elevation > high ? 1.0 : (elevation - low) / (high - low));
    if (isInVisibilityRange(altitude) && mSkyPassGroup != nullptr) {
      // A group coming back from disabled has its threshold set again to the value it holds. The
      // test must come before the setEnabled at the end, which changes what it reads.
      if (!mSkyPassGroup->isEnabled())
        mSkyPassGroup->setSkyUpdateThreshold(mSkyPassGroup->getSkyUpdateThreshold());
      groupEnabled = true;
      // No band below the top of the range when the distance is 0 or less.
      double blend = 1.0;
      const double top = getVisibilityRange().y;
      // Fades the sky out towards the top of the range. With a top of 120000 and a distance of
      // 20000 the band starts at 100000; at 115000 the viewer is 0.75 of the way through and the
      // blend is 0.25.
      if (mBlendingDistance > 0.0 && altitude > top - mBlendingDistance)
        blend = 1.0 - std::min(1.0, std::max(0.0, (altitude - (top - mBlendingDistance)) / mBlendingDistance));
      // The weaker factor wins: a sun factor of 0.5 and a blend of 0.25 give 0.25, not their
      // product.
      const float opacity = std::min(sun, float(blend));
      OvGraphics::OvShader* shader = editShader();
      if (shader != nullptr && shader->editMaterial() != nullptr)
        applyOpacity(*shader, opacity);
      if (getGeometry() != nullptr) {
        placeAroundViewer(*fx, context);
        pushCommand(context);
      }
    }
  }
  if (mSkyPassGroup != nullptr)
    mSkyPassGroup->setEnabled(groupEnabled);
}

OV_CLASS_DEFINITION(OvFxSkyNode, "OvFxSkyNode", OvFxSkyNodeInterface, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvFxSkyNode", &OvFxSkyNode::create);
  const auto* getTurbidity = block.method("getTurbidity", &OvFxSkyNode::getTurbidity);
  const auto* setTurbidity = block.method("setTurbidity", &OvFxSkyNode::setTurbidity);
  const auto* getBlending = block.method("getBlendingDistance", &OvFxSkyNode::getBlendingDistance);
  const auto* setBlending = block.method("setBlendingDistance", &OvFxSkyNode::setBlendingDistance);
  const auto* isClouds = block.method("isCloudsEnabled", &OvFxSkyNode::isCloudsEnabled);
  const auto* setClouds = block.method("setCloudsEnabled", &OvFxSkyNode::setCloudsEnabled);
  const auto* getPath = block.method("getCloudsPath", &OvFxSkyNode::getCloudsPath);
  const auto* setPath = block.method("setCloudsPath", &OvFxSkyNode::setCloudsPath);
  // Published as a method alone, without a setter or an attribute.
  block.method("isAerialPerspectiveEnabled", &OvFxSkyNode::isAerialPerspectiveEnabled);
  const auto* getThreshold = block.method("getSkyUpdateThreshold", &OvFxSkyNode::getSkyUpdateThreshold);
  const auto* setThreshold = block.method("setSkyUpdateThreshold", &OvFxSkyNode::setSkyUpdateThreshold);
  block.attribute("Turbidity", getTurbidity, setTurbidity);
  block.attribute("BlendingDistance", getBlending, setBlending);
  block.attribute("CloudsEnabled", isClouds, setClouds);
  block.attribute("CloudsPath", getPath, setPath);
  block.attribute("SkyUpdateThreshold", getThreshold, setThreshold);
}

} // namespace OvScene
