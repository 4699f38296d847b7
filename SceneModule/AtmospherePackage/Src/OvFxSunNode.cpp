/*
 * Shows the sun as a textured, additively blended quad and drives a directional light from the
 * same sun direction. The light is either given by the caller or created as a child, and the node
 * listens to it so that its destruction clears the pointer. On each render the sun's direction is
 * brought into the local frame; from it come the light's colours, position and direction, and the
 * quad is reshaped to face the viewer. The disc has its own command, apart from the node's, which
 * must leave the graphics pipes before it is destroyed. Child changes pass through the child list,
 * and the light is let go before an operation that destroys it as a child.
 */
#include "AtmospherePackage/OvFxSunNode.h"

#include "ObjectPackage/OvError.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "ObjectPackage/OvSlot.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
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
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/OvSunLightNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OvScene {

namespace {

// Its arguments must match those of sunLightModified. Connecting and disconnecting each build a
// slot from the same object and method.
typedef OvFoundation::OvSlot4<OvFxSunNode, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvFxSunNodeLightSlot;

const OvGraphics::OvTextureSemantic cSunDiffuseMap0 = 2;
// Half the side of the quad as first built; reshapeSun replaces the positions once the sun's place
// is known.
const float cSunHalf = 0.083f;

// One vertex of the disc as the "P3fT02f" format lays it out.
struct OvSunVertex
{
  // Position first, then texture coordinate: five floats without padding. The vertex size of the
  // buffer is checked against this struct before data is copied.
  float x, y, z;
  float u, v;
};

OvFoundation::OvColor grey(float v, float alpha)
{
  return OvFoundation::OvColor(v, v, v, alpha);
}

} // namespace

OvFxSunNode* OvFxSunNode::create(OvSunLightNode* light)
{
  OvFxSunNode* node = new OvFxSunNode(light);
  node->initialize();
  return node;
}

OvFxSunNode::OvFxSunNode(OvSunLightNode* light)
{
  setName("Aerix Sun Node");
  setVisibilityPolicy(eAlwaysVisible);
  // Without a given light the node makes one and keeps it as a child. A given light is not
  // inserted, so it stays wherever the caller has it.
  if (light == nullptr) {
    light = OvSunLightNode::create();
    light->setName("Sun Light Node");
    insertChild(light, ~0u);
  }
  setSunLightNode(light);
  // From here the light exists in both cases. A given light has its state, type, direction,
  // position and colours overwritten too.
  mSunLightNode->setEnabled(mSunLightEnabled);
  mSunLightNode->setLightType(OvGraphics::OvLight::eDirectional);
  mSunLightNode->setDirection(OvFoundation::OvVec3<double>(0.0, -1.0, 0.0));
  mSunLightNode->setPosition(OvFoundation::OvVec3<double>(0.0, 0.0, 0.0));
  mSunLightNode->setAmbient(grey(0.2f, 1.0f));
  mSunLightNode->setDiffuse(grey(1.0f, 1.0f));
  buildSun();
  setLabelActivation(OvGraphics::OvLabelActivation::msNoShadowLabelActivation);
}

OvFxSunNode::~OvFxSunNode()
{
  // Pushed by render, the disc waits in its pipe until the flush: it leaves every pipe before
  // it ends, so that no flush reaches it.
  OvGraphics::leaveEveryGraphicsPipe(mSunCommand.get());
  mSunCommand.reset();
  // Disconnecting keeps a light that outlives the node from calling back into it.
  setSunLightNode(nullptr);
}

void OvFxSunNode::setSunLightNode(OvSunLightNode* light)
{
  if (light == mSunLightNode)
    return;
  // The old light is disconnected before the pointer moves on; otherwise its signal would still
  // arrive and its destruction would clear the pointer to the new light.
  if (mSunLightNode != nullptr)
    mSunLightNode->editModifiedSignal().disconnect(OvFxSunNodeLightSlot(this, &OvFxSunNode::sunLightModified));
  mSunLightNode = light;
  if (light != nullptr)
    light->editModifiedSignal().connect(OvFxSunNodeLightSlot(this, &OvFxSunNode::sunLightModified));
}

void OvFxSunNode::sunLightModified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type,
                                   const std::string&, unsigned)
{
  // The light is inside its destructor: its signals are not touched.
  if (type == OvFoundation::eObjectDestroyed)
    mSunLightNode = nullptr;
}

OvGraphics::OvImage* OvFxSunNode::buildSunImage()
{
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPixelFormat> format(OvGraphics::OvPixelFormat::create("R8G8B8A8"));
  // A plane image (a depth of 0): a depth of 1 would make the disc a one-slice 3D texture.
  OvGraphics::OvImage* image = OvGraphics::OvImage::create(*format, 128, 128, 0, false, true);
  if (image == nullptr)
    return nullptr;
  unsigned char* pixels = image->editData();
  // Pixels outside the disc are skipped by the loop, so they must already be black and
  // transparent.
  std::memset(pixels, 0, 128 * 128 * 4);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float dx = float(x - 64);
      const float dy = float(y - 64);
      const float d = float(std::sqrt(double(dx * dx + dy * dy)));
      // The disc ends at 57.6 pixels from the centre, short of the image's edge at 64, so the
      // quad's border stays empty.
      if (!(d < 57.6f))
        continue;
      // A narrow core and a wide halo are added, then capped at 0.97. At the centre the sum is 1,
      // so v is 0.97 and red is 247; at a distance of 20 it is about 0.32 and red is 81.
      const float v =
          std::min(0.97f, float(0.5 * std::exp(-0.006 * double(d * d)) + 0.5 * std::exp(-0.03 * double(d))));
      const int red = int(v * 255.0f);
      // Green is about two thirds of red, which with no blue gives an orange tone: 247 gives
      // int(495 * 0.33) = 163.
      const int green = int(float(2 * red + 1) * 0.33f);
      // Rows follow one another, four bytes to a pixel.
      unsigned char* p = pixels + (size_t(y) * 128 + size_t(x)) * 4;
      p[0] = (unsigned char)(red);
      p[1] = (unsigned char)(green);
      p[2] = 0;
      // Faint pixels get an alpha of 0. At a distance of 50 red is 28, so the pixel adds nothing
      // under the source-alpha blending; the visible halo thus ends at about 47 pixels.
      p[3] = red > 30 ? (unsigned char)(red) : 0;
    }
  return image;
}

void OvFxSunNode::buildSun()
{
  // Four vertices of position and texture coordinate, drawn as one strip; rewritten in place
  // each frame the disc is shown.
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fT02f"), 4, false);
  // In strip order: upper left, lower left, upper right, lower right. reshapeSun lists its points
  // in the same order and keeps the texture coordinates written here.
  const OvSunVertex corners[4] = {{-cSunHalf, cSunHalf, 0.1f, 0.0f, 0.0f},
                                  {-cSunHalf, -cSunHalf, 0.1f, 0.0f, 1.0f},
                                  {cSunHalf, cSunHalf, 0.1f, 1.0f, 0.0f},
                                  {cSunHalf, -cSunHalf, 0.1f, 1.0f, 1.0f}};
  // The corners are copied just when the format's vertex size agrees with the struct.
  if (vertices != nullptr && vertices->getVertexSize() == sizeof(OvSunVertex))
    vertices->setVertices(0, corners, 4);
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangleStrip, 0, 4), ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  if (vertices != nullptr)
    primitive->insertVertexBuffer(vertices, 0);
  primitive->setIndexBuffer(OvGraphics::OvSequentialIndexBuffer::create(0, 0));
  primitive->setPolygonBuffer(polygons);
  primitive->setCullMode(OvGraphics::OvPrimitive::eCullBack);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);

  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setEmissiveRGB(grey(mSunIntensity, 1.0f));
  material->setOpacity(1.0f);

  OvGraphics::OvImage* image = buildSunImage();
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create(OvGraphics::OvImageSet(*image));
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> heldImage(image);
  OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
  unit->setTexture(texture);
  unit->setTextureSemantic(cSunDiffuseMap0);
  unit->setTextureChannel(0);
  // Texture and material are multiplied, in colour and in alpha, so the material's emission, which
  // carries the sun's intensity, scales the disc.
  OvGraphics::OvTextureBlender& blender = unit->editTextureBlender();
  blender.setColorOperation(OvGraphics::OvTextureBlender::eModulate);
  blender.setAlphaOperation(OvGraphics::OvTextureBlender::eModulate);
  blender.setFirstColorArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setFirstAlphaArgument(OvGraphics::OvTextureBlender::eTexture);
  blender.setSecondColorArgument(OvGraphics::OvTextureBlender::ePrevious);
  blender.setSecondAlphaArgument(OvGraphics::OvTextureBlender::ePrevious);
  unit->enableTextureBlender();

  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setMaterial(material);
  // The disc is added to what is behind it: source times its alpha, plus the full destination. It
  // can brighten the sky but not darken it.
  shader->setBlendFunction(
      OvGraphics::OvBlendFunction(OvGraphics::OvBlendFunction::eSrcAlpha, OvGraphics::OvBlendFunction::eOne,
                                  OvGraphics::OvBlendFunction::eAdd, OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 0.0f)));
  shader->enableBlendFunction();
  shader->insertTextureUnitState(unit, ~0u);
  // The disc is not tested against depth; its sort path decides when it is drawn.
  shader->disableDepthFunction();

  mSunCommand.reset(new OvGraphics::OvShapeCommand);
  mSunCommand->setTransform(OvGraphics::OvTransform::create());
  mSunCommand->setShader(shader);
  mSunCommand->setGeometry(geometry);
  mSunCommand->setSortPath(OvGraphics::OvSortPath::getSortPath("FxSunSortingUnit"));
}

void OvFxSunNode::render(OvNodeRendererContext& context)
{
  // Without a context the sun has no direction, so neither the light nor the disc is handled.
  if (findFxContext(context) == nullptr)
    return;
  // Runs with the disc switched off as well, because the light still has to follow the sun.
  if (context.getScenePass() != nullptr && isEnabled())
    updateSun(context);
  if (isEnabled() && mSunEnabled) {
    // The environment is chosen on each render, since the command belongs to this node alone: the
    // node's local one comes first, then the context's.
    mSunCommand->setEnvironment(getLocalEnvironment() != nullptr ? getLocalEnvironment() : context.getEnvironment());
    if (OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe())
      pipe->push(mSunCommand.get());
  }
}

void OvFxSunNode::updateSun(OvNodeRendererContext& context)
{
  // The reference pass is preferred; the current pass serves when there is none.
  const OvScenePass* pass =
      context.getReferenceScenePass() != nullptr ? context.getReferenceScenePass() : context.getScenePass();
  // The node's own context goes before the one of the pass. If none is found, the light and the
  // disc keep their last values.
  OvFxContext* fx = editFxContext() != nullptr ? editFxContext() : (pass != nullptr ? pass->getFxContext() : nullptr);
  if (fx == nullptr || pass == nullptr)
    return;
  OvFoundation::OvMat4<double> frame;
  fx->evaluateLocalFrame(frame, context);
  // Only changed values are set: a still sun and viewer keep the versions of the transform,
  // the material and the light, and the device sends none of them again.
  if (mSunEnabled) {
    // The command gives const access to its parts, although this node created them in buildSun and
    // is the one changing them.
    OvGraphics::OvTransform* transform = const_cast<OvGraphics::OvTransform*>(mSunCommand->getTransform());
    if (!(transform->getMatrix() == frame))
      transform->setMatrix(frame);
    if (OvGraphics::OvMaterial* material =
            const_cast<OvGraphics::OvShader*>(mSunCommand->getShader())->editMaterial()) {
      const OvFoundation::OvColor& emissive = material->getEmissive();
      if (emissive.red != mSunIntensity || emissive.green != mSunIntensity || emissive.blue != mSunIntensity)
        material->setEmissiveRGB(grey(mSunIntensity, 1.0f));
      if (material->getOpacity() != 1.0f || emissive.alpha != 1.0f || material->getAmbient().alpha != 1.0f)
        material->setOpacity(1.0f);
    }
  }
  // The sun's direction in the local frame, pointing from the viewer to the sun.
  OvFoundation::OvVec3<double> v;
  frame.transformVector(fx->getSunDirection(), v);
  const OvGraphics::OvView* view = pass->getViewSafe();
  const double far = view != nullptr ? view->getProjection().getFar() : 1.0;
  // The disc stands at nine tenths of the far distance, so the far plane does not cut it. With a
  // far distance of 10000 and a unit direction it lies 9000 away; without a view the far distance
  // counts as 1.
  const double d = 0.9 * far;
  OvFoundation::OvVec3<double> p(d * v.x, d * v.y, d * v.z);
  // Light travels from the sun to the viewer, hence the reversed direction. A zero vector is left
  // as it is rather than divided by zero.
  OvFoundation::OvVec3<double> light(-v.x, -v.y, -v.z);
  const double lightLength = light.getLength();
  if (lightLength > 0.0)
    light = OvFoundation::OvVec3<double>(light.x / lightLength, light.y / lightLength, light.z / lightLength);
  OvFoundation::OvVec3<double> up;
  frame.transformVector(OvFoundation::OvVec3<double>(0.0, 1.0, 0.0), up);
  // For unit vectors this is the cosine between the local up and the sun: 1 overhead, 0 at the
  // horizon, and held at 0 below it.
  const float c = std::max(0.0f, float(up.x * v.x + up.y * v.y + up.z * v.z));
  // Rises quickly as the sun leaves the horizon: c = 0 gives 0, c = 0.2 gives about 0.63 and c = 1
  // gives about 0.99.
  const float a = 1.0f - float(std::exp(-5.0 * double(c)));

  const OvFoundation::OvColor white = OvFoundation::OvColor::white;
  // The direct colour goes from orange at the horizon to nearly white overhead.
  const OvFoundation::OvColor r1 = white * a + OvFoundation::OvColor(1.0f, 0.45f, 0.15f, 1.0f) * (1.0f - a);
  // A dim grey that fades to black as the sun climbs.
  const OvFoundation::OvColor r2 = grey(0.2f, 1.0f) * (1.0f - a) + OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 1.0f) * a;
  // The ambient colour mixes both: at a = 0 it is the 0.2 grey, and towards a = 1 it nears 0.6 of
  // the direct colour. At a = 0.63 its red is about 0.41.
  const OvFoundation::OvColor r3 = r2 * (1.0f - a) + r1 * a * 0.6f;

  const OvFoundation::OvVec3<double> viewer = getViewerPosition(context);
  const double altitude = viewer.getLength();
  const OvFoundation::OvVec2<double>& range = getVisibilityRange();
  // The share of the atmospheric colours in the light; it stays 0 outside the visibility range,
  // where the plain white light applies.
  float f = 0.0f;
  if (range.x < altitude && altitude < range.y) {
    double w = 1.0;
    // No band below the top of the range when the distance is 0 or less.
    if (mBlendingDistance > 0.0 && altitude > range.y - mBlendingDistance)
      w = 1.0 - std::min(1.0, std::max(0.0, (altitude - (range.y - mBlendingDistance)) / mBlendingDistance));
    // A high sun weakens the share as well: c = 0.2 with w = 1 gives f = 0.8, and a sun straight
    // overhead gives 0.
    f = std::min(1.0f - c, float(w));
  }
  const float g = 1.0f - f;

  // The pointer is null once the light has been destroyed; the disc is still updated then.
  if (mSunLightNode != nullptr) {
    // With the sun at the horizon and f = 1 the diffuse colour is black and the 0.2 grey ambient
    // remains. With f = 0 diffuse and specular are white, above the same grey ambient.
    const OvFoundation::OvColor diffuse = r1 * a * f + white * g;
    const OvFoundation::OvColor specular = OvFoundation::OvColor(a, a, a, 1.0f) * f + white * g;
    const OvFoundation::OvColor ambient = r3 * f + grey(0.2f, 1.0f) * g;
    if (mSunLightNode->getIntensity() != mSunIntensity)
      mSunLightNode->setIntensity(mSunIntensity);
    if (!(mSunLightNode->getDiffuse() == diffuse))
      mSunLightNode->setDiffuse(diffuse);
    if (!(mSunLightNode->getSpecular() == specular))
      mSunLightNode->setSpecular(specular);
    if (!(mSunLightNode->getAmbient() == ambient))
      mSunLightNode->setAmbient(ambient);
    mSunLightNode->setPosition(p);
    mSunLightNode->setDirection(light);
    // Called last, when the light already holds this frame's colours, position and direction.
    mSunLightNode->computeDayState(context);
  }

  if (mSunEnabled) {
    // The disc keeps one size at the sun's distance, whichever way the sun stands.
    const double aspect = view != nullptr ? view->getProjection().getAspectRatio() : 1.0;
    // The half side grows with the distance, so the angle the disc covers does not depend on the
    // far plane. A scale of 1, an aspect of 1.5 and a distance of 9000 give 675.
    reshapeSun(p, double(mSunScale) * aspect * p.getLength() * 0.05);
  }
}

// The disc is a square of half side `half` about `centre` that faces the viewer at the origin
// of the frame: its sides run along the horizontal right of the sun's direction and the up that
// completes it, so it is front-facing and upright from wherever the sun is seen.
void OvFxSunNode::reshapeSun(const OvFoundation::OvVec3<double>& centre, double half)
{
  typedef OvFoundation::OvVec3<double> Vec;
  // A sun at the origin has no direction; the quad then keeps the x and y axes as its sides.
  const double length = centre.getLength();
  Vec right(1.0, 0.0, 0.0);
  Vec up(0.0, 1.0, 0.0);
  if (length > 0.0) {
    const Vec n(centre.x / length, centre.y / length, centre.z / length);
    // For a sun along -z this gives right = (1, 0, 0) and up = (0, 1, 0).
    right = n.cross(Vec(0.0, 1.0, 0.0));
    // With the sun almost straight up or down the cross product with y vanishes and could not be
    // normalized, so the z axis takes its place.
    if (right.getSqrLength() < 1e-12)
      right = n.cross(Vec(0.0, 0.0, -1.0));
    right.normalize();
    up = right.cross(n);
  }
  const Vec r(right.x * half, right.y * half, right.z * half);
  const Vec u(up.x * half, up.y * half, up.z * half);
  // Must keep the corner order of buildSun, or the texture and the strip's facing would no longer
  // fit.
  const Vec points[4] = {centre - r + u, centre - r - u, centre + r + u, centre + r - u};
  // Rounded to float before the comparison below, so that they are compared in the precision the
  // buffer stores.
  float corners[4][3];
  for (unsigned i = 0; i < 4; ++i) {
    corners[i][0] = float(points[i].x);
    corners[i][1] = float(points[i].y);
    corners[i][2] = float(points[i].z);
  }

  OvGraphics::OvGeometry* geometry = const_cast<OvGraphics::OvGeometry*>(mSunCommand->getGeometry());
  if (geometry == nullptr || geometry->getNbPrimitives() == 0)
    return;
  const OvGraphics::OvPrimitive* primitive = geometry->getPrimitive(0);
  const OvGraphics::OvVertexBuffer* vertices =
      primitive != nullptr && primitive->getNbVertexBuffers() > 0 ? primitive->getVertexBuffer(0) : nullptr;
  // The copies below read and write four whole vertices, so a buffer with fewer vertices, another
  // layout or no data is left alone.
  if (vertices == nullptr || vertices->getNbVertices() < 4 || vertices->getVertexSize() != sizeof(OvSunVertex) ||
      vertices->getVertex(0) == nullptr)
    return;
  OvSunVertex quad[4];
  // The copy brings along the texture coordinates, which are written back unchanged with the new
  // positions.
  std::memcpy(quad, vertices->getVertex(0), sizeof(quad));
  bool same = true;
  for (unsigned i = 0; i < 4; ++i)
    same = same && quad[i].x == corners[i][0] && quad[i].y == corners[i][1] && quad[i].z == corners[i][2];
  // Where the disc stays, its buffer and bound stay valid: nothing is sent again.
  if (same || !vertices->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::eWrite)))
    return;
  // The boxes of the geometry (invalidated by editPrimitive) and of its primitive follow the disc.
  geometry->editPrimitive(0)->invalidateBound();
  for (unsigned i = 0; i < 4; ++i) {
    quad[i].x = corners[i][0];
    quad[i].y = corners[i][1];
    quad[i].z = corners[i][2];
  }
  // The write must lie between lock and unlock. When the lock is refused, the function has already
  // returned and the old quad stays.
  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> data = vertices->getDataBuffer();
  std::memcpy(data->editData(), quad, sizeof(quad));
  // The write ends with the data marked changed for the device and the bound-invalid signal.
  vertices->unlock();
}

void OvFxSunNode::setEnabled(bool enabled)
{
  // The light follows the node's state combined with its own switch, and is set even when the
  // node's state does not change.
  if (mSunLightNode != nullptr)
    mSunLightNode->setEnabled(enabled && mSunLightEnabled);
  if (enabled != isEnabled())
    OvFxNode::setEnabled(enabled);
}

void OvFxSunNode::setScene(OvNodeInterface* scene)
{
  // The base class takes the scene first; the children are then given the one the node reports.
  OvFxNode::setScene(scene);
  mChildren.setScene(editScene());
}

void OvFxSunNode::setSunEnabled(bool enabled)
{
  if (enabled == mSunEnabled)
    return;
  // Takes effect at the next render, which reads the flag before it moves or pushes the disc. The
  // light is not affected.
  mSunEnabled = enabled;
  modifiedSignal(this, OvFoundation::eAttributeModified, "SunEnabled", 0);
}

void OvFxSunNode::setSunLightEnabled(bool enabled)
{
  if (enabled == mSunLightEnabled)
    return;
  mSunLightEnabled = enabled;
  if (mSunLightNode != nullptr)
    mSunLightNode->setEnabled(enabled);
  modifiedSignal(this, OvFoundation::eAttributeModified, "SunLightEnabled", 0);
}

void OvFxSunNode::setSunIntensity(float intensity)
{
  // The value goes into the light and into the disc's emission, so a number that is not finite is
  // refused here.
  if (!std::isfinite(intensity)) {
    OvFoundation::OvError::create(
        "OvFxSunNode::setSunIntensity => The intensity is not finite; the intensity is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  if (intensity == mSunIntensity)
    return;
  // Stored before the signal, so listeners read the new value; the light and the material receive
  // it in updateSun.
  mSunIntensity = intensity;
  modifiedSignal(this, OvFoundation::eAttributeModified, "SunIntensity", 0);
}

void OvFxSunNode::setSunScale(float scale)
{
  // The scale multiplies the half side, so a number that is not finite would reach the corners of
  // the quad.
  if (!std::isfinite(scale)) {
    OvFoundation::OvError::create("OvFxSunNode::setSunScale => The scale is not finite; the scale is left as it was",
                                  OvFoundation::OvError::eWarning);
    return;
  }
  if (scale == mSunScale)
    return;
  mSunScale = scale;
  modifiedSignal(this, OvFoundation::eAttributeModified, "SunScale", 0);
}

void OvFxSunNode::setBlendingDistance(double distance)
{
  if (!std::isfinite(distance)) {
    OvFoundation::OvError::create(
        "OvFxSunNode::setBlendingDistance => The distance is not finite; the distance is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  // Stored without a modification signal. Zero or less is accepted and means no fading band.
  mBlendingDistance = distance;
}

// ---- Children.

void OvFxSunNode::invalidateWorldFrame()
{
  // The node's own frame is invalidated first, then those of the children that depend on it.
  OvFxNode::invalidateWorldFrame();
  mChildren.invalidateWorldFrames();
}

int OvFxSunNode::getChildIndex(const OvNodeInterface& child) const
{
  return mChildren.indexOf(*this, child);
}

bool OvFxSunNode::insertChild(OvNodeInterface* child, unsigned index)
{
  const bool inserted = mChildren.insert(*this, child, index);
  // Positions may have shifted, so the indices are renewed after the insertion, whatever its
  // outcome.
  mChildren.updateIndices();
  return inserted;
}

OvNodeInterface* OvFxSunNode::removeChild(unsigned index, bool destroy)
{
  // A light about to be destroyed is disconnected and forgotten first. One removed without being
  // destroyed is still driven by this node.
  if (destroy && mSunLightNode != nullptr && mChildren.get(index) == mSunLightNode)
    setSunLightNode(nullptr);
  OvNodeInterface* removed = mChildren.remove(*this, index, destroy);
  mChildren.updateIndices();
  return removed;
}

OvNodeInterface* OvFxSunNode::removeChild(OvNodeInterface& child, bool destroy)
{
  // Goes through the index version, so the light is handled in one place; a node that is not a
  // child gives null.
  const int index = getChildIndex(child);
  return index < 0 ? nullptr : removeChild(unsigned(index), destroy);
}

OvNodeInterface::OvNodeVector OvFxSunNode::removeAllChildren(bool destroy)
{
  // The own light ends with the children; a given light, which is none of them, is still
  // driven.
  if (destroy && mSunLightNode != nullptr && getChildIndex(*mSunLightNode) >= 0)
    setSunLightNode(nullptr);
  return mChildren.removeAll(*this, destroy);
}

OvNodeInterface* OvFxSunNode::setChild(OvNodeInterface* child, unsigned index)
{
  OvNodeInterface* replaced = mChildren.set(*this, child, index);
  // The new child may have left an earlier place in this node.
  mChildren.updateIndices();
  return replaced;
}

OvNodeInterface* OvFxSunNode::replaceChild(OvNodeInterface* child, unsigned index)
{
  return mChildren.replace(child, index);
}

const OvNodeInterface* OvFxSunNode::getChild(unsigned index) const
{
  return mChildren.get(index);
}

OvNodeInterface* OvFxSunNode::editChild(unsigned index)
{
  return mChildren.get(index);
}

void OvFxSunNode::childIgnoredChanged(const OvNodeInterface& child)
{
  mChildren.ignoredChanged(child);
}

OV_CLASS_DEFINITION(OvFxSunNode, "OvFxSunNode", OvFxNode, 0)
{
  // Called without an argument, create makes the node with a light of its own.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  // An empty field gives a sun node without light, as the factory does.
  block.constructor(
      "OvFxSunNode", +[](OvSunLightNode* light) -> OvFxSunNode* { return create(light); });
  const auto* isSun = block.method("isSunEnabled", &OvFxSunNode::isSunEnabled);
  const auto* setSun = block.method("setSunEnabled", &OvFxSunNode::setSunEnabled);
  const auto* getScale = block.method("getSunScale", &OvFxSunNode::getSunScale);
  const auto* setScale = block.method("setSunScale", &OvFxSunNode::setSunScale);
  const auto* getIntensity = block.method("getSunIntensity", &OvFxSunNode::getSunIntensity);
  const auto* setIntensity = block.method("setSunIntensity", &OvFxSunNode::setSunIntensity);
  const auto* isLight = block.method("isSunLightEnabled", &OvFxSunNode::isSunLightEnabled);
  const auto* setLight = block.method("setSunLightEnabled", &OvFxSunNode::setSunLightEnabled);
  // Reachable as methods but not declared as an attribute, in keeping with the setter, which sends
  // no signal.
  block.method("getBlendingDistance", &OvFxSunNode::getBlendingDistance);
  block.method("setBlendingDistance", &OvFxSunNode::setBlendingDistance);
  block.attribute("SunEnabled", isSun, setSun);
  block.attribute("SunScale", getScale, setScale);
  block.attribute("SunIntensity", getIntensity, setIntensity);
  block.attribute("SunLightEnabled", isLight, setLight);
}

} // namespace OvScene
