/*
 * Gives a projector node its texture and blending factor, and two helper shapes: a quad near the
 * far end of its frustum and a line along its axis. The constructor builds both shapes once; later
 * calls show, hide or restyle them through their ignored flag, shader and geometry. The texture
 * and blending setters keep their value in the node and pass it to the compose pass, when there is
 * one, under this node's render index. Class set-up registers the type first and then adds
 * metadata to one of its attributes.
 */
#include "ScenePassPackage/OvProjectorNode.h"

#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ScenePassPackage/OvComposeIntervisibilityPass.h"
#include "ScenePassPackage/OvDepthIntervisibilityPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvSorter.h"

#include "ObjectPackage/OvAttributeInterface.h"

#include <initializer_list>
#include <utility>

namespace OvScene {

namespace {

const unsigned cProjectorNodeGroup = 4294967295u;

// A shape of its own vertices (positions in the unit frustum, which the node's scale maps
// onto the projection frustum), one index range of `type` over all of them.
OvShapeNode* makeProjectorDisplayShape(std::initializer_list<float> positions,
                                       OvGraphics::OvPolygonIndexRange::OvPolygonType type,
                                       OvGraphics::OvMaterial* material)
{
  // Three floats make a vertex: the 12 floats of the far plane give 4 and the 6 of the direction
  // line give 2. A trailing incomplete triple would be dropped by the integer division.
  const uint32_t count = uint32_t(positions.size() / 3);
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3f"), 0, false);
  vertices->addVertices(positions.begin(), count);
  // One byte per index is enough for the 4 and 2 vertices used here; a byte cannot number a vertex
  // past 255.
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt8, 0, false);
  for (uint32_t i = 0; i < count; ++i)
    indices->addIndex(i);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  // One range covers all the indices, so 4 vertices of eQuads make a single quad and 2 of eLines a
  // single segment.
  ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(type, 0, count), 0xFFFFFFFFu);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setMaterial(material);
  shader->setProgramActivation(OvFoundation::eDisabled);
  OvShapeNode* shape = OvShapeNode::create();
  shape->setGeometry(geometry);
  shape->setShader(shader);
  shape->getBound();
  return shape;
}

} // namespace

OvProjectorNode* OvProjectorNode::create()
{
  return new OvProjectorNode;
}

// The helper shapes are made before anything else can use them, since the display and colour
// methods dereference them untested. The node starts disabled; setProjectedTexture can enable it
// once a texture reaches the compose pass.
OvProjectorNode::OvProjectorNode()
  : OvIntervisibilityNode(cProjectorNodeGroup)
{
  buildFarPlaneNode();
  buildDirectionNode();
  OvIntervisibilityNode::setEnabled(false);
}

OvProjectorNode::~OvProjectorNode()
{
  mProjectedTexture.reset();
}

void OvProjectorNode::buildFarPlaneNode()
{
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor(1, 1, 1, 1));
  // The unit frustum reaches its far end at z = -1, so -0.99 keeps the quad just in front of it:
  // with a z scale of 100 it stands at -99, not -100.
  mFarPlaneNode = makeProjectorDisplayShape({-1, -1, -0.99f, 1, -1, -0.99f, 1, 1, -0.99f, -1, 1, -0.99f},
                                            OvGraphics::OvPolygonIndexRange::eQuads, material);
  // Using the current child count as the index appends the shape after the existing children.
  insertChild(mFarPlaneNode, getNbChildren());
  mFarPlaneNode->setEnabled(true);
  // Visibility is carried by the ignored flag alone, while enabled stays true. The far plane
  // starts shown; the direction line starts ignored.
  mFarPlaneNode->setIgnored(false);
}

void OvProjectorNode::buildDirectionNode()
{
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  // With black for the lit terms, only the emissive colour shows, so the line keeps the same
  // colour whatever the lights are. This is why updateDirectionColors changes the emissive colour
  // alone.
  material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor(0, 0, 0, 1));
  material->setEmissiveRGB(OvFoundation::OvColor(0, 1, 0, 1));
  mDirectionNode =
      makeProjectorDisplayShape({0, 0, 0, 0, 0, -0.99f}, OvGraphics::OvPolygonIndexRange::eLines, material);
  insertChild(mDirectionNode, getNbChildren());
  mDirectionNode->setEnabled(true);
  mDirectionNode->setIgnored(true);
}

const OvShapeNode& OvProjectorNode::getFrustumNode() const
{
  return *getFrustumShape();
}

// Both helper shapes are built by the constructor of each projector, so they never need to be
// supplied from a record. A new helper child built there belongs in this test too.
bool OvProjectorNode::leavesOutOfRecord(const OvNodeInterface* child) const
{
  return child == mFarPlaneNode || child == mDirectionNode;
}

// ---- Projected texture and blending.

void OvProjectorNode::setProjectedTexture(OvGraphics::OvTexture* texture)
{
  // Setting the texture already held changes nothing: neither the pass nor the enabled state is
  // touched.
  if (texture == mProjectedTexture)
    return;
  // The former texture is released last, once the compose pass has the new one.
  const OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> former(std::move(mProjectedTexture));
  mProjectedTexture.reset(texture);
  // Without a compose pass the texture is only stored, and the enabled state stays as it was.
  if (OvComposeIntervisibilityPass* pass = editComposePass()) {
    const unsigned index = getRenderIndex();
    pass->setProjectedTexture(texture, index);
    // Only the projector at render index 0 has its enabled state follow the texture: on with a
    // texture, off with null. At index 1 or above the pass gets the texture but the state is left
    // alone.
    if (index == 0)
      OvIntervisibilityNode::setEnabled(texture != nullptr);
  }
}

void OvProjectorNode::setProjectedTextureURL(const OvFoundation::OvURL& url)
{
  if (!(url != mProjectedTextureURL))
    return;
  // The URL is stored before the load is tried, so asking again for a URL that failed returns at
  // the test above without a second attempt.
  mProjectedTextureURL = url;
  OvGraphics::OvTexture* loaded = OvGraphics::OvTexture::create(url);
  if (loaded != nullptr) {
    setProjectedTexture(loaded);
    return;
  }
  // Nothing to project: the compose pass must not sample the texture released here.
  if (OvComposeIntervisibilityPass* pass = editComposePass())
    pass->setProjectedTexture(nullptr, getRenderIndex());
  mProjectedTexture.reset();
}

void OvProjectorNode::setBlendingFactor(float factor)
{
  if (factor == mBlendingFactor)
    return;
  // The factor is stored as given, without clamping, and kept even when no pass exists to receive
  // it.
  mBlendingFactor = factor;
  if (OvComposeIntervisibilityPass* pass = editComposePass())
    pass->setBlendingFactor(factor, getRenderIndex());
}

// ---- Far plane.

void OvProjectorNode::displayFarPlane(bool shown)
{
  mFarPlaneNode->setIgnored(!shown);
}

bool OvProjectorNode::isFarPlaneDisplayed() const
{
  return !mFarPlaneNode->isIgnored();
}

void OvProjectorNode::setFarPlaneColor(const OvFoundation::OvColor& color)
{
  OvGraphics::OvShader* shader = mFarPlaneNode->editShader();
  OvGraphics::OvMaterial* material = shader->editMaterial();
  material->setAmbientAndDiffuseAndSpecularRGB(color);
  // The opacity is set in its own call because the alpha also decides, just below, how the plane
  // is drawn.
  material->setOpacity(color.getAlpha());
  // An alpha of 0.85 takes the translucent path; 0.95 is drawn as opaque. The shader flag and the
  // sort path change together in both branches, so that the shape is queued in the target that
  // matches its shader.
  if (color.getAlpha() < 0.9f) {
    shader->setTranslucent(true);
    // The plane goes on writing depth even when translucent.
    shader->editDepthFunction().setWritingMask(true);
    mFarPlaneNode->setCommandSortPath(OvGraphics::OvSorter::getDefaultTranslucentUnitTarget());
  } else {
    shader->setTranslucent(false);
    mFarPlaneNode->setCommandSortPath(OvGraphics::OvSorter::getDefaultOpaqueUnitTarget());
  }
}

// Reads back the diffuse colour, which setFarPlaneColor sets along with ambient and specular. The
// reference points into the material, so a later colour change shows through it.
const OvFoundation::OvColor& OvProjectorNode::getFarPlaneColor() const
{
  return mFarPlaneNode->getShader()->getMaterial()->getDiffuse();
}

// ---- Direction.

void OvProjectorNode::displayDirection(bool shown)
{
  mDirectionNode->setIgnored(!shown);
}

bool OvProjectorNode::isDirectionDisplayed() const
{
  return !mDirectionNode->isIgnored();
}

void OvProjectorNode::setDirectionColor(const OvFoundation::OvColor& color)
{
  if (!(color != mDirectionColor))
    return;
  mDirectionColor = color;
  updateDirectionColors();
}

void OvProjectorNode::setDirectionHighlightedColor(const OvFoundation::OvColor& color)
{
  if (!(color != mDirectionHighlightedColor))
    return;
  mDirectionHighlightedColor = color;
  updateDirectionColors();
}

void OvProjectorNode::setDirectionThickness(float thickness)
{
  if (thickness == mDirectionThickness)
    return;
  mDirectionThickness = thickness;
  updateDirectionThickness();
}

// Chooses between the two stored colours by the selection state at the moment of the call. Setting
// the highlighted colour on an unselected node is therefore remembered but not yet visible, and a
// change of selection needs another call here.
void OvProjectorNode::updateDirectionColors()
{
  mDirectionNode->editShader()->editMaterial()->setEmissiveRGB(isSelected() ? mDirectionHighlightedColor
                                                                            : mDirectionColor);
}

void OvProjectorNode::updateDirectionThickness()
{
  OvGraphics::OvPrimitive* primitive = mDirectionNode->editGeometry()->editPrimitive(0);
  // A negative thickness is clamped only on its way to the primitive: after setting -2 the field
  // still holds -2 while the primitive gets 0.
  const float size = mDirectionThickness < 0.0f ? 0.0f : mDirectionThickness;
  // The line's thickness travels as the point size of the single primitive that
  // makeProjectorDisplayShape inserted. It is written only when it differs.
  if (primitive != nullptr && primitive->getPointSize() != size)
    primitive->setPointSize(size);
}

// ---- Registration.

OV_CLASS_TYPE_DEFINITION(OvProjectorNode, "OvProjectorNode", OvIntervisibilityNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvProjectorNode::create);
  typedef OvProjectorNode C;
  // The descriptors returned by method() are kept where an attribute below needs them as its
  // getter and setter. The thickness and highlighted colour methods have no attribute, so theirs
  // are dropped.
  const auto* setTexture = block.method("setProjectedTexture", &C::setProjectedTexture);
  const auto* getTexture = block.method("getProjectedTexture", &C::getProjectedTexture);
  const auto* setURL = block.method("setProjectedTextureURL", &C::setProjectedTextureURL);
  const auto* getURL = block.method("getProjectedTextureURL", &C::getProjectedTextureURL);
  const auto* showFar = block.method("displayFarPlane", &C::displayFarPlane);
  const auto* isFar = block.method("isFarPlaneDisplayed", &C::isFarPlaneDisplayed);
  const auto* setFar = block.method("setFarPlaneColor", &C::setFarPlaneColor);
  const auto* getFar = block.method("getFarPlaneColor", &C::getFarPlaneColor);
  const auto* showDirection = block.method("displayDirection", &C::displayDirection);
  const auto* isDirection = block.method("isDirectionDisplayed", &C::isDirectionDisplayed);
  block.method("getDirectionThickness", &C::getDirectionThickness);
  block.method("setDirectionThickness", &C::setDirectionThickness);
  const auto* setDirection = block.method("setDirectionColor", &C::setDirectionColor);
  const auto* getDirection = block.method("getDirectionColor", &C::getDirectionColor);
  block.method("getDirectionHighlightedColor", &C::getDirectionHighlightedColor);
  block.method("setDirectionHighlightedColor", &C::setDirectionHighlightedColor);
  const auto* setBlending = block.method("setBlendingFactor", &C::setBlendingFactor);
  const auto* getBlending = block.method("getBlendingFactor", &C::getBlendingFactor);
  block.attribute("ProjectedTexture", getTexture, setTexture);
  block.attribute("TextureURL", getURL, setURL);
  block.attribute("FarPlaneColor", getFar, setFar);
  block.attribute("FarPlaneVisibility", isFar, showFar);
  block.attribute("DirectionColor", getDirection, setDirection);
  block.attribute("DirectionVisibility", isDirection, showDirection);
  block.attribute("BlendingFactor", getBlending, setBlending);
}

// Needs msType, and looks the attribute up by the name it was registered under, so renaming it
// there silently loses this metadata. The range only describes the attribute; setBlendingFactor
// does not enforce it.
void OvProjectorNode::staticInitialize()
{
  if (msType == nullptr)
    return;
  if (OvFoundation::OvAttributeInterface* attribute = msType->editAttribute("BlendingFactor"))
    attribute->setMetaData("range_min=0.0;range_max=1.0;step=0.05;");
}

// The type must be initialized before staticInitialize, which returns without effect while msType
// is null. The state check keeps a refused entry from doing either step.
void OvProjectorNode::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

void OvProjectorNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeType();
}

} // namespace OvScene
