/*
 * Builds shadow volumes for a decorated shape, one record of geometry and draw commands per shadow
 * light. The shape's first primitive is welded by position into a triangle list with planes and
 * neighbours, which all lights share. For a given light, updateShadowInformation refreshes that
 * list if needed, finds the edges between lit and unlit triangles, and extrudes them away from the
 * light to infinity, with caps on request. All of this happens in the caster's local frame; one
 * shared transform carries the results to the world. The render method only pushes commands
 * already filled, so an update has to come first.
 */
#include "ScenePassPackage/OvShadowCasterDecorator.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvGraphQueries.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShadowLightNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvStream.h"

#include <array>
#include <map>
#include <unordered_map>

namespace OvScene {

// Plain pointers shared by all casters; the references that keep the shaders alive are in the two
// holders below.
OvGraphics::OvShader* OvShadowCasterDecorator::msShadowShader = nullptr;
OvGraphics::OvShader* OvShadowCasterDecorator::msOutlineShader = nullptr;

namespace {
typedef OvFoundation::OvVec3<double> CasterVec;
typedef OvFoundation::OvSlot0<OvShadowCasterDecorator> OvCasterSlot;

// Marks two things: an edge without a neighbouring triangle, and, in the output of
// getClosedPrimitive, a corner whose index is out of range.
const uint32_t cNoTriangle = 0xFFFFFFFFu;
// The most vertices that 16-bit indices can reach.
const uint32_t cMaxShortIndexedVertices = 65536;
const char* const cNonManifoldReport =
    "OvShadowCasterDecorator => The geometry is not a 2-manifold with boundary : artefacts will appear";
const char* const cIndexOverflowReport =
    "OvShadowCasterDecorator::buildShadowVolume => Overflow of the indices on two bytes!!";

// The class-wide shaders' references, from their making to finalizeGraphicsObjects.
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> gShadowShaderHolder;
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> gOutlineShaderHolder;

// Clears the plain pointer along with the reference, so the getter makes a new shader on its next
// call instead of returning one that may be gone.
void releaseCasterShader(OvGraphics::OvShader*& shader,
                         OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader>& holder)
{
  shader = nullptr;
  holder.reset();
}

// Makes an empty primitive that fillCasterPrimitive can size later. Positions have four floats
// because the volume needs w = 0 for points at infinity.
OvGraphics::OvPrimitive* makeCasterPrimitive(const char* name, OvGraphics::OvPolygonIndexRange::OvPolygonType type)
{
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setName(name);
  primitive->setVertexBuffer(OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P4f"), 0, false));
  primitive->setIndexBuffer(OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, 0, false));
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  // fillCasterPrimitive reads the polygon type back from range 0 and replaces that range, so
  // exactly this one must exist from the start.
  ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(type, 0, 0), 0xFFFFFFFFu);
  primitive->setPolygonBuffer(ranges);
  primitive->setPolygonMode(OvGraphics::OvPrimitive::eFill);
  return primitive;
}

OvGraphics::OvShader* makeCasterShader(const char* name, const OvFoundation::OvColor& emissive, float alpha)
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setName(name);
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setEmissiveRGB(emissive);
  material->setOpacity(alpha);
  shader->setMaterial(material);
  shader->setMaterialActivation(OvFoundation::eDefaultActivation);
  return shader;
}

// Sizes the primitive's buffers to the vertex count and writes the homogeneous positions;
// the indices run 0, 1, 2, ... and are written only when their count changes. Beyond what
// 16-bit indices reach the primitive gets a 32-bit index buffer instead of wrapped indices.
void fillCasterPrimitive(OvGraphics::OvPrimitive& primitive, const std::vector<float>& positions)
{
  // Four floats make one vertex: 48 floats give 12 vertices.
  const uint32_t count = static_cast<uint32_t>(positions.size() / 4);
  OvGraphics::OvVertexBuffer* vertices = primitive.editVertexBuffer(0);
  if (vertices->getNbVertices() != count)
    vertices->setNbVertices(count, false);
  // With no vertices there is nothing to copy, so the buffer is marked as modified by hand.
  if (count != 0)
    vertices->setVertices(0, positions.data(), count);
  else
    vertices->setDataModified();
  const OvGraphics::OvIndexBuffer* current = primitive.getIndexBuffer();
  // 65536 vertices still fit, as their highest index is 65535; one more needs 32 bits.
  const bool wide = count > cMaxShortIndexedVertices;
  // The new buffer starts with no indices, so the count test below fails and the whole run is
  // written in the wide format. A primitive that has become wide stays wide when it shrinks again.
  if (wide && current->getIndexSize() < 4) {
    primitive.setIndexBuffer(OvGraphics::OvIndexBuffer::create(OvFoundation::UInt32, 0, false));
    current = primitive.getIndexBuffer();
  }
  OvGraphics::OvIndexBuffer* indices = primitive.editIndexBuffer();
  if (indices->getNbIndices() != count) {
    indices->setNbIndices(count);
    if (indices->getIndexSize() >= 4) {
      std::vector<uint32_t> values(count);
      for (uint32_t i = 0; i < count; ++i)
        values[i] = i;
      if (count != 0)
        indices->setIndices(0, values.data(), count);
    } else {
      std::vector<uint16_t> values(count);
      for (uint32_t i = 0; i < count; ++i)
        values[i] = static_cast<uint16_t>(i);
      if (count != 0)
        indices->setIndices(0, values.data(), count);
    }
  }
  OvGraphics::OvPolygonBuffer* ranges = primitive.editPolygonBuffer();
  const OvGraphics::OvPolygonIndexRange::OvPolygonType type = ranges->getPolygonIndexRange(0).getPolygonType();
  ranges->setPolygonIndexRange(OvGraphics::OvPolygonIndexRange(type, 0, count), 0);
  primitive.invalidateBound();
}

// Tells buildShadowVolume how large the volume was after its last build, before it is refilled.
uint32_t nbVolumeVertices(const OvShadowCasterDecorator::OvShadowInformation& information)
{
  const OvGraphics::OvVertexBuffer* vertices = information.volumeGeometry->getPrimitive(0)->getVertexBuffer(0);
  return vertices != nullptr ? vertices->getNbVertices() : 0u;
}

void pushCasterPosition(std::vector<float>& out, const CasterVec& p, float w)
{
  out.push_back(float(p.x));
  out.push_back(float(p.y));
  out.push_back(float(p.z));
  out.push_back(w);
}
} // namespace

// ---- Records.

OvShadowCasterDecorator::OvShadowInformation::OvShadowInformation()
  : volumeCommand(new OvGraphics::OvShapeCommand)
  , outlineCommand(new OvGraphics::OvShapeCommand)
  , volumeGeometry(createShadowGeometry())
  , outlineGeometry(createOutlineGeometry())
{
  volumeCommand->setGeometry(volumeGeometry.editPointer());
  volumeCommand->setShader(getShadowShader());
  volumeCommand->setEnvironment(&OvGraphics::OvEnvironment::getIdentity());
  volumeCommand->setSortPath(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eDefaultTranslucentUnit));
  outlineCommand->setGeometry(outlineGeometry.editPointer());
  outlineCommand->setShader(getOutlineShader());
  outlineCommand->setEnvironment(&OvGraphics::OvEnvironment::getIdentity());
}

OvShadowCasterDecorator::OvShadowInformation::~OvShadowInformation()
{
  // The commands refer to the geometries, so they go first and the geometry references are
  // released after them.
  delete volumeCommand;
  delete outlineCommand;
  volumeGeometry.reset();
  outlineGeometry.reset();
}

// ---- Life.

OvShadowCasterDecorator::OvShadowCasterDecorator()
  : mTransform(OvGraphics::OvTransform::create())
  , mHeldShadowShader(getShadowShader())
  , mHeldOutlineShader(getOutlineShader())
{
}

// Undoes every link to the outside before the members go: the geometry's signal, the lights that
// draw this caster, then the records kept per light.
OvShadowCasterDecorator::~OvShadowCasterDecorator()
{
  disconnectGeometry();
  // Relies on removeShadowCommand taking the light out of mRegisteredLights; if it did not, this
  // loop would not end.
  while (!mRegisteredLights.empty())
    (*mRegisteredLights.begin())->removeShadowCommand(this);
  // Each call erases the first entry, so begin() is fetched anew every time.
  while (!mShadowInformations.empty())
    removeShadowInformation(*mShadowInformations.begin()->first);
  // The caster has its own references to the shared shaders, so finalizeGraphicsObjects can drop
  // the class-wide ones while casters still exist.
  mHeldShadowShader.reset();
  mHeldOutlineShader.reset();
  mTransform.reset();
}

void OvShadowCasterDecorator::initialize()
{
  connectGeometry();
  registerWithSceneLights();
}

void OvShadowCasterDecorator::finalize(bool)
{
  disconnectGeometry();
}

void OvShadowCasterDecorator::setScene(OvNodeInterface* scene)
{
  OvNodeDecorator::setScene(scene);
  // Lights of a scene the caster has left stop drawing it; those of the new one take it.
  std::vector<OvShadowLightNode*> lights;
  // Collected first and removed in a second loop, because removeShadowCommand changes
  // mRegisteredLights and would disturb an iteration over it.
  for (OvShadowLightNode* light : mRegisteredLights)
    if (light->getScene() != getScene())
      lights.push_back(light);
  for (OvShadowLightNode* light : lights) {
    light->removeShadowCommand(this);
    removeShadowInformation(*light);
  }
  registerWithSceneLights();
}

// Runs from both initialize and setScene, so the same light may be asked for its command more than
// once. Without an OvSceneNode as scene nothing is registered.
void OvShadowCasterDecorator::registerWithSceneLights()
{
  OvSceneNode* scene = dynamic_cast<OvSceneNode*>(editScene());
  if (scene == nullptr)
    return;
  // The light's type must exist before it can serve as the search key below.
  OvShadowLightNode::initializeClass();
  std::vector<OvNodeInterface*> lights;
  findNodesByType(scene, OvShadowLightNode::getType(), lights);
  for (OvNodeInterface* node : lights)
    if (OvShadowLightNode* light = dynamic_cast<OvShadowLightNode*>(node))
      light->editShadowCommand(this);
}

// Follows the decorated shape to its present geometry. It returns at once if that geometry is
// already connected, which lets initialize, read and every update call it freely.
void OvShadowCasterDecorator::connectGeometry()
{
  OvGraphics::OvGeometry* geometry = editDecoratedGeometry();
  if (geometry == mConnectedGeometry)
    return;
  disconnectGeometry();
  // Another geometry makes the old triangles and neighbours meaningless, so the list is dropped
  // and the next update builds it again.
  mTriangleListBuilt = false;
  mTriangles.clear();
  if (geometry == nullptr)
    return;
  geometry->editBoundInvalidSignal().connect(OvCasterSlot(this, &OvShadowCasterDecorator::vertexBufferModified));
  // Held while connected, so that disconnecting never reaches a geometry that has gone.
  mConnectedGeometry.reset(geometry);
}

void OvShadowCasterDecorator::disconnectGeometry()
{
  if (mConnectedGeometry == nullptr)
    return;
  // The slot is found by value: it must name the same object and method as the one given to
  // connect.
  mConnectedGeometry->editBoundInvalidSignal().disconnect(
      OvCasterSlot(this, &OvShadowCasterDecorator::vertexBufferModified));
  mConnectedGeometry.reset();
  // The position array belongs to the geometry just released, so the pointer must not outlive the
  // connection.
  mPositions = nullptr;
}

// Null when the decorated node is missing or is not a shape; callers take that as nothing to cast.
OvGraphics::OvGeometry* OvShadowCasterDecorator::editDecoratedGeometry() const
{
  OvNodeInterface* reference = const_cast<OvShadowCasterDecorator*>(this)->editReference();
  OvShapeNode* shape = dynamic_cast<OvShapeNode*>(reference);
  return shape != nullptr ? shape->editGeometry() : nullptr;
}

// ---- Shared shaders.

OvGraphics::OvShader* OvShadowCasterDecorator::getShadowShader()
{
  // Made on first use, and again on the first use after finalizeGraphicsObjects.
  if (msShadowShader == nullptr) {
    msShadowShader = makeCasterShader("ShadowShader", OvFoundation::OvColor(128.0f / 255.0f, 0.0f, 0.0f, 0.1f), 0.1f);
    // The volume is shown translucent: blended over what lies in it, after the opaque
    // shapes, without hiding them from the depth test.
    msShadowShader->setBlendFunction(OvGraphics::OvBlendFunction(OvGraphics::OvBlendFunction::eSrcAlpha,
                                                                 OvGraphics::OvBlendFunction::eInvSrcAlpha,
                                                                 OvGraphics::OvBlendFunction::eAdd));
    msShadowShader->enableBlendFunction();
    msShadowShader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eLess, false));
    msShadowShader->enableDepthFunction();
    // The holder takes the reference that keeps the shader alive between casters.
    gShadowShaderHolder.reset(msShadowShader);
  }
  return msShadowShader;
}

OvGraphics::OvShader* OvShadowCasterDecorator::getOutlineShader()
{
  if (msOutlineShader == nullptr) {
    msOutlineShader = makeCasterShader("OutlineShader", OvFoundation::OvColor(0.0f, 1.0f, 0.0f, 1.0f), 1.0f);
    gOutlineShaderHolder.reset(msOutlineShader);
  }
  return msOutlineShader;
}

void OvShadowCasterDecorator::finalizeGraphicsObjects()
{
  releaseCasterShader(msShadowShader, gShadowShaderHolder);
  releaseCasterShader(msOutlineShader, gOutlineShaderHolder);
}

// ---- Geometries.

OvGraphics::OvGeometry* OvShadowCasterDecorator::createShadowGeometry()
{
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->setName("ShadowVolumeGeometry");
  // The order of insertion fixes the numbers used elsewhere: primitive 0 holds the sides,
  // primitive 1 the caps.
  geometry->insertPrimitive(makeCasterPrimitive("ShadowVolume", OvGraphics::OvPolygonIndexRange::eQuads), ~0u);
  geometry->insertPrimitive(makeCasterPrimitive("ShadowCaps", OvGraphics::OvPolygonIndexRange::eTriangles), ~0u);
  // Caps stay hidden until updateShadowInformation is called with caps requested.
  geometry->setPrimitiveVisible(1u, false);
  return geometry;
}

OvGraphics::OvGeometry* OvShadowCasterDecorator::createOutlineGeometry()
{
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->setName("ShadowOutlineGeometry");
  OvGraphics::OvPrimitive* outline = makeCasterPrimitive("Outline", OvGraphics::OvPolygonIndexRange::eLines);
  outline->setPointSize(3.0f);
  geometry->insertPrimitive(outline, ~0u);
  return geometry;
}

// Returns the light's record, making it on first demand. The map owns the record, and
// removeShadowInformation deletes it.
OvShadowCasterDecorator::OvShadowInformation& OvShadowCasterDecorator::editShadowInformation(OvShadowLightNode& light)
{
  auto found = mShadowInformations.find(&light);
  if (found != mShadowInformations.end())
    return *found->second;
  OvShadowInformation* information = new OvShadowInformation;
  // All records share the caster's one transform, so a single setMatrix during an update moves the
  // volumes and outlines of every light.
  information->volumeCommand->setTransform(mTransform.editPointer());
  information->outlineCommand->setTransform(mTransform.editPointer());
  mShadowInformations[&light] = information;
  return *information;
}

// Unlike editShadowInformation this never makes a record; null means that the light has none.
const OvShadowCasterDecorator::OvShadowInformation*
OvShadowCasterDecorator::getShadowInformation(const OvShadowLightNode& light) const
{
  auto found = mShadowInformations.find(const_cast<OvShadowLightNode*>(&light));
  return found != mShadowInformations.end() ? found->second : nullptr;
}

void OvShadowCasterDecorator::removeShadowInformation(OvShadowLightNode& light)
{
  auto found = mShadowInformations.find(&light);
  if (found == mShadowInformations.end())
    return;
  OvShadowInformation* information = found->second;
  // Taken out of the map before the delete, so the map never holds a dead pointer. A light without
  // a record is simply ignored.
  mShadowInformations.erase(found);
  delete information;
}

// ---- Building.

const OvGraphics::OvPrimitive* OvShadowCasterDecorator::getCasterPrimitive() const
{
  // Only the first primitive of the geometry casts a shadow; any others are passed over.
  const OvGraphics::OvGeometry* geometry = editDecoratedGeometry();
  if (geometry == nullptr || geometry->getNbPrimitives() == 0)
    return nullptr;
  return geometry->getPrimitive(0);
}

// A world frame with a negative determinant mirrors the shape and so reverses its winding. A
// clockwise primitive in a mirrored frame therefore counts as counter-clockwise, and a
// counter-clockwise one as clockwise.
bool OvShadowCasterDecorator::isClockwise(const OvGraphics::OvPrimitive& primitive) const
{
  const bool clockwise = primitive.getFaceMode() == OvGraphics::OvPrimitive::eClockwise;
  const bool mirrored = getWorldFrame().getDeterminant() < 0.0;
  return clockwise != mirrored;
}

// Reads a position of any component count as three doubles, with absent components left at 0. A
// missing array or an index past its end gives the origin, so callers need no test of their own.
CasterVec OvShadowCasterDecorator::getPosition(uint32_t index) const
{
  CasterVec p(0, 0, 0);
  if (mPositions == nullptr || index >= mPositions->getNbElements())
    return p;
  const unsigned components = mPositions->getAttributeFormat().getNbValues();
  for (unsigned c = 0; c < 3 && c < components; ++c)
    p[c] = double(mPositions->getAsFloat(index, c));
  return p;
}

// Stores the plane so that normal.dot(p) + offset is positive on the front side. For the
// counter-clockwise corners (0,0,2), (1,0,2), (0,1,2) the normal is (0,0,1) and the offset -2, so
// a light at height 5 gives 3 and the triangle is lit. Building the list asks for single
// precision, refreshing the planes for double.
void OvShadowCasterDecorator::computePlane(OvTriangle& triangle, bool clockwise, bool singlePrecision) const
{
  const CasterVec p0 = getPosition(triangle.vertices[0]);
  const CasterVec p1 = getPosition(triangle.vertices[1]);
  const CasterVec p2 = getPosition(triangle.vertices[2]);
  CasterVec normal;
  if (singlePrecision) {
    const OvFoundation::OvVec3<float> a(float(p0.x - p1.x), float(p0.y - p1.y), float(p0.z - p1.z));
    const OvFoundation::OvVec3<float> b(float(p2.x - p1.x), float(p2.y - p1.y), float(p2.z - p1.z));
    OvFoundation::OvVec3<float> n = clockwise ? a.cross(b) : b.cross(a);
    n.normalize();
    normal = CasterVec(n.x, n.y, n.z);
  } else {
    const CasterVec a = p0 - p1;
    const CasterVec b = p2 - p1;
    normal = clockwise ? a.cross(b) : b.cross(a);
    normal.normalize();
  }
  triangle.normal = normal;
  triangle.offset = -(normal.dot(p0));
}

// Gives three indices per triangle, with vertices at the same position merged into one. Meshes
// often repeat a vertex to give it different normals or texture coordinates; unmerged, such seams
// would look like open borders and produce false outline edges. Positions must match exactly, as
// there is no tolerance.
void OvShadowCasterDecorator::getClosedPrimitive(const OvGraphics::OvPrimitive& primitive,
                                                 std::vector<unsigned>& indices) const
{
  indices.clear();
  const OvGraphics::OvAttributeArray* positions = primitive.getPositionArray();
  if (positions == nullptr)
    return;
  const uint32_t nbVertices = positions->getNbElements();
  const unsigned components = positions->getAttributeFormat().getNbValues();
  std::map<std::array<float, 3>, unsigned> table;
  for (OvGraphics::OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t corners[3] = {0, 0, 0};
    it.getCurrent(corners[0], corners[1], corners[2]);
    for (uint32_t corner : corners) {
      // An index past the vertices closes onto nothing: its triangle is left out later.
      if (corner >= nbVertices) {
        indices.push_back(cNoTriangle);
        continue;
      }
      std::array<float, 3> key = {0.0f, 0.0f, 0.0f};
      for (unsigned c = 0; c < 3 && c < components; ++c)
        key[c] = positions->getAsFloat(corner, c);
      // An emplace on a key already present changes nothing and returns the old entry, so the
      // first index seen at a position wins. If vertex 0 came first and vertex 7 lies at the same
      // place, both corners become 0.
      indices.push_back(table.emplace(key, corner).first->second);
    }
  }
}

// Builds triangles, planes and neighbours in one pass, linking each triangle to those already in
// the list. Two triangles are neighbours when they run a shared edge in opposite directions, so
// the mesh must be wound consistently.
void OvShadowCasterDecorator::buildTriangleList()
{
  mTriangles.clear();
  mPositions = nullptr;
  const OvGraphics::OvGeometry* geometry = editDecoratedGeometry();
  if (geometry == nullptr)
    return;
  const OvGraphics::OvPrimitive* primitive = getCasterPrimitive();
  const OvGraphics::OvVertexBuffer* vertices = primitive != nullptr ? primitive->getVertexBuffer(0) : nullptr;
  // Returns before the list is marked as built, so the next update tries again once positions are
  // there.
  if (vertices != nullptr && primitive->getPositionArray() == nullptr)
    return;
  // Set before the remaining checks: a primitive without the needed buffers counts as built, with
  // an empty list.
  mTriangleListBuilt = true;
  mPlanesCurrent = true;
  if (vertices == nullptr || primitive->getIndexBuffer() == nullptr || primitive->getPolygonBuffer() == nullptr)
    return;
  mPositions = primitive->getPositionArray();
  std::vector<unsigned> closed;
  getClosedPrimitive(*primitive, closed);
  const bool clockwise = isClockwise(*primitive);

  // Directed edges by start vertex: (end vertex, triangle, edge number).
  struct Edge
  {
    uint32_t end;
    uint32_t triangle;
    uint32_t edge;
  };
  // Keyed by start vertex, so looking for the reverse of an edge visits only the edges that leave
  // its end vertex.
  std::unordered_multimap<uint32_t, Edge> edges;
  edges.reserve(closed.size());
  mTriangles.reserve(closed.size() / 3);
  bool reported = false;
  for (size_t i = 0; i + 2 < closed.size(); i += 3) {
    OvTriangle triangle;
    triangle.vertices[0] = closed[i];
    triangle.vertices[1] = closed[i + 1];
    triangle.vertices[2] = closed[i + 2];
    const uint32_t* v = triangle.vertices;
    // Triangles with a bad corner, or with two corners merged into one, have no usable plane and
    // are dropped. List indices can therefore lag behind the triangle's place in the primitive.
    if (v[0] == cNoTriangle || v[1] == cNoTriangle || v[2] == cNoTriangle || v[0] == v[1] || v[1] == v[2] ||
        v[0] == v[2])
      continue;
    computePlane(triangle, clockwise, true);
    // The index this triangle gets at the push_back below; its neighbours are given it in advance,
    // so nothing else may be added in between.
    const uint32_t index = static_cast<uint32_t>(mTriangles.size());
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t a = v[k];
      const uint32_t b = v[(k + 1) % 3];
      // Looks for b to a as the partner of a to b. With (0,1,2) in the list, the triangle (2,1,3)
      // has the edge 2 to 1; among the edges leaving 1 is 1 to 2, edge 1 of triangle 0. So
      // adjacent[0] of the new triangle becomes 0, and adjacent[1] of triangle 0 becomes 1.
      auto range = edges.equal_range(b);
      for (auto it = range.first; it != range.second; ++it) {
        if (it->second.end != a)
          continue;
        OvTriangle& neighbour = mTriangles[it->second.triangle];
        triangle.adjacent[k] = it->second.triangle;
        if (neighbour.adjacent[it->second.edge] != cNoTriangle && !reported) {
          // An edge of more than two triangles: reported once per build.
          OvFoundation::OvException::create(cNonManifoldReport);
          reported = true;
        }
        // On an edge with more than two triangles the latest one replaces the earlier neighbour.
        neighbour.adjacent[it->second.edge] = index;
      }
    }
    for (uint32_t k = 0; k < 3; ++k)
      edges.emplace(v[k], Edge{v[(k + 1) % 3], index, k});
    mTriangles.push_back(triangle);
  }
}

// Finds the same links as buildTriangleList, but by scanning the whole list instead of an edge
// table. The triangle must not be in the list yet and has to be appended next, because its
// neighbours are given the list's present size as its index.
void OvShadowCasterDecorator::findTriangleAdjacency(OvTriangle& triangle)
{
  const uint32_t index = static_cast<uint32_t>(mTriangles.size());
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t a = triangle.vertices[k];
    const uint32_t b = triangle.vertices[(k + 1) % 3];
    for (uint32_t t = 0; t < mTriangles.size(); ++t) {
      OvTriangle& other = mTriangles[t];
      for (uint32_t e = 0; e < 3; ++e) {
        if (other.vertices[e] != b || other.vertices[(e + 1) % 3] != a)
          continue;
        triangle.adjacent[k] = t;
        if (other.adjacent[e] != cNoTriangle)
          OvFoundation::OvException::create(cNonManifoldReport);
        other.adjacent[e] = index;
      }
    }
  }
}

// Recomputes the planes after vertices have moved, keeping triangles and neighbours. Merged
// vertices are not compared again: they all follow the one vertex index chosen at the build.
void OvShadowCasterDecorator::updateTrianglesPlanes()
{
  const OvGraphics::OvPrimitive* primitive = getCasterPrimitive();
  if (primitive != nullptr && mPositions == primitive->getPositionArray() && mPositions != nullptr) {
    // Asked again on every refresh, since the world frame may have become mirrored since the
    // planes were last computed.
    const bool clockwise = isClockwise(*primitive);
    const uint32_t nbVertices = mPositions->getNbElements();
    for (OvTriangle& triangle : mTriangles) {
      // Vertices removed since the build leave the triangle's plane as it was.
      if (triangle.vertices[0] < nbVertices && triangle.vertices[1] < nbVertices && triangle.vertices[2] < nbVertices)
        computePlane(triangle, clockwise, false);
    }
  } else {
    // The position array the list was built on is gone: the list is built again.
    mTriangleListBuilt = false;
    buildTriangleList();
  }
  mPlanesCurrent = true;
}

// Planes and positions are in the caster's frame, so the light is brought there too. Only its
// translation counts: it is treated as a point, whatever its orientation.
CasterVec OvShadowCasterDecorator::getLocalLightPosition(const OvShadowLightNode& light) const
{
  OvFoundation::OvMat4<double> inverse;
  getWorldFrame().getInverse(inverse);
  return inverse * light.getWorldFrame().getTranslation();
}

// Counts the lit triangles between a world-space point and the light; 0 means that this caster
// does not shade the point. Behind a closed convex shape the count is 1. It reads the triangle
// list as it stands, so the list and planes must be up to date.
unsigned OvShadowCasterDecorator::getShadowVolumeCount(const OvShadowLightNode& light, const CasterVec& point) const
{
  OvFoundation::OvMat4<double> inverse;
  getWorldFrame().getInverse(inverse);
  const CasterVec e = inverse * point;
  const CasterVec l = getLocalLightPosition(light);
  unsigned count = 0;
  for (const OvTriangle& triangle : mTriangles) {
    const double atLight = triangle.normal.dot(l) + triangle.offset;
    const double atPoint = triangle.normal.dot(e) + triangle.offset;
    // Only lit triangles that the point lies behind are crossed on the way to the light.
    if (!(atLight > 0.0) || !(atPoint < 0.0))
      continue;
    // The signed distances give the place on the segment. With atPoint = -1 and atLight = 3 the
    // factor is -1 / -4 = 0.25, a quarter of the way from the point to the light. The signs tested
    // above keep the divisor below zero.
    const CasterVec crossing = e + (l - e) * (atPoint / (atPoint - atLight));
    const CasterVec p[3] = {getPosition(triangle.vertices[0]), getPosition(triangle.vertices[1]),
                            getPosition(triangle.vertices[2])};
    // Taken from the corner order and not from the stored normal, which may be flipped for
    // clockwise faces; the side tests below then hold for either winding.
    const CasterVec facing = (p[1] - p[0]).cross(p[2] - p[0]);
    bool inside = true;
    for (uint32_t k = 0; k < 3 && inside; ++k) {
      const uint32_t next = (k + 1) % 3;
      const double side = facing.dot((p[next] - p[k]).cross(crossing - p[k]));
      // A crossing on an edge shared by two triangles counts for one of them only: the one
      // that runs the edge from its lower vertex index.
      inside = side > 0.0 || (side == 0.0 && triangle.vertices[k] < triangle.vertices[next]);
    }
    if (inside)
      ++count;
  }
  return count;
}

// Writes the outline as a flat run of vertex index pairs, each in the direction of its lit
// triangle. One lit triangle on its own gives 3 edges, so 6 entries; two lit neighbours give 4
// edges, so 8.
void OvShadowCasterDecorator::buildOutline(const OvShadowLightNode& light, std::vector<int>& outline,
                                           unsigned& litCount)
{
  outline.clear();
  litCount = 0;
  const CasterVec l = getLocalLightPosition(light);
  // Worked out for all triangles beforehand, because a neighbour may come later in the list. A
  // light exactly in a triangle's plane gives 0 and leaves it unlit.
  std::vector<char> lit(mTriangles.size());
  for (size_t i = 0; i < mTriangles.size(); ++i)
    lit[i] = mTriangles[i].normal.dot(l) + mTriangles[i].offset > 0.0 ? 1 : 0;
  for (size_t i = 0; i < mTriangles.size(); ++i) {
    if (!lit[i])
      continue;
    ++litCount;
    const OvTriangle& triangle = mTriangles[i];
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t neighbour = triangle.adjacent[k];
      // A border edge without a neighbour counts as outline as well, so open meshes also get sides
      // there.
      if (neighbour == cNoTriangle || !lit[neighbour]) {
        outline.push_back(int(triangle.vertices[k]));
        outline.push_back(int(triangle.vertices[(k + 1) % 3]));
      }
    }
  }
}

// Turns each outline edge into one quad of the volume and one line of the silhouette. With n
// outline entries that is 2n volume vertices and n line vertices: 3 edges give n = 6, so 12 and 6.
void OvShadowCasterDecorator::buildShadowVolume(const OvShadowLightNode& light, const std::vector<int>& outline)
{
  OvShadowInformation& information = editShadowInformation(const_cast<OvShadowLightNode&>(light));
  const size_t n = outline.size();
  // Reported when the volume grows to a size past what two-byte indices reach.
  if (2 * n > cMaxShortIndexedVertices && nbVolumeVertices(information) != 2 * n)
    OvFoundation::OvException::create(cIndexOverflowReport);
  const CasterVec l = getLocalLightPosition(light);
  std::vector<float> volume, silhouette;
  volume.reserve(8 * n);
  silhouette.reserve(4 * n);
  for (size_t e = 0; e + 1 < n; e += 2) {
    const CasterVec pa = getPosition(uint32_t(outline[e]));
    const CasterVec pb = getPosition(uint32_t(outline[e + 1]));
    // The quad runs its near edge from b to a, against the lit triangle's a to b, so that side and
    // lit cap are wound alike.
    pushCasterPosition(volume, pb, 1.0f);
    pushCasterPosition(volume, pa, 1.0f);
    // With w = 0 this is a direction and not a place: the corner lies infinitely far from the
    // light along the ray through a. The volume thus needs no chosen length.
    pushCasterPosition(volume, pa - l, 0.0f);
    pushCasterPosition(volume, pb - l, 0.0f);
    pushCasterPosition(silhouette, pa, 1.0f);
    pushCasterPosition(silhouette, pb, 1.0f);
  }
  fillCasterPrimitive(*information.volumeGeometry->editPrimitive(0), volume);
  fillCasterPrimitive(*information.outlineGeometry->editPrimitive(0), silhouette);
}

// Closes the volume: lit triangles stay in place as the near cap, and the others are thrown to
// infinity away from the light as the far cap. The lit test must match the one in buildOutline, or
// the caps would not meet the sides.
void OvShadowCasterDecorator::buildCaps(const OvShadowLightNode& light, unsigned)
{
  OvShadowInformation& information = editShadowInformation(const_cast<OvShadowLightNode&>(light));
  const CasterVec l = getLocalLightPosition(light);
  std::vector<float> caps;
  // Every triangle adds 3 vertices of 4 floats, lit or not: 12 triangles take 144 floats.
  caps.reserve(12 * mTriangles.size());
  for (const OvTriangle& triangle : mTriangles) {
    const bool lit = triangle.normal.dot(l) + triangle.offset > 0.0;
    for (uint32_t k = 0; k < 3; ++k) {
      const CasterVec p = getPosition(triangle.vertices[k]);
      if (lit)
        pushCasterPosition(caps, p, 1.0f);
      else
        pushCasterPosition(caps, p - l, 0.0f);
    }
  }
  fillCasterPrimitive(*information.volumeGeometry->editPrimitive(1), caps);
}

// Brings one light's volume up to date and hands back its geometry and the shared transform, both
// still owned by this caster. The order matters: connection, triangle list, planes, outline, then
// the volume and caps made from them.
void OvShadowCasterDecorator::updateShadowInformation(OvShadowLightNode& light, OvGraphics::OvGeometry*& volume,
                                                      OvGraphics::OvTransform*& transform, bool caps)
{
  OvShadowInformation& information = editShadowInformation(light);
  // A new geometry, or a new position array in it, is a new topology.
  connectGeometry();
  const OvGraphics::OvPrimitive* primitive = getCasterPrimitive();
  if (mTriangleListBuilt && mPositions != (primitive != nullptr ? primitive->getPositionArray() : nullptr))
    mTriangleListBuilt = false;
  // A build computes the planes as well, so a refresh is needed only when the list itself is still
  // good.
  if (!mTriangleListBuilt)
    buildTriangleList();
  else if (!mPlanesCurrent)
    updateTrianglesPlanes();
  std::vector<int> outline;
  unsigned litCount = 0;
  buildOutline(light, outline, litCount);
  buildShadowVolume(light, outline);
  if (caps)
    buildCaps(light, litCount);
  // Without caps the old cap data stays in the primitive, so it must be hidden here.
  information.volumeGeometry->setPrimitiveVisible(1u, caps);
  // The vertices were written in the caster's frame; its world matrix puts them in the scene.
  mTransform->setMatrix(getWorldFrame());
  volume = information.volumeGeometry.editPointer();
  transform = mTransform.editPointer();
}

// ---- Rendering.

void OvShadowCasterDecorator::render(OvNodeRendererContext& context)
{
  // Without a pipe there is nowhere to put the commands, but the base class still renders.
  if (OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe()) {
    for (const auto& entry : mShadowInformations) {
      if (mVolumeVisible)
        pipe->push(entry.second->volumeCommand);
      if (mOutlineVisible)
        pipe->push(entry.second->outlineCommand);
    }
  }
  OvNodeDecorator::render(context);
}

// ---- Stream record.

OvFoundation::OvStream& OvShadowCasterDecorator::write(OvFoundation::OvStream& stream) const
{
  // Version first, then the base class; read must take them in the same order. The two visibility
  // flags are not written here.
  stream.writeTypeVersion(*msType);
  return OvNodeDecorator::write(stream);
}

OvFoundation::OvStream& OvShadowCasterDecorator::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvNodeDecorator::read(stream);
  // The base class may have read a new reference, so the signal is connected to the geometry it
  // leads to now.
  connectGeometry();
  return stream;
}

// ---- Registration.

void OvShadowCasterDecorator::registerDecorator()
{
  // Both types must be set up before they can be registered as a pair.
  OvNodeDecorator::initializeClass();
  OvShapeNode::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvShapeNode::getType());
}

void OvShadowCasterDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvShadowCasterDecorator, "OvShadowCasterDecorator", OvNodeDecorator, 0)
{
  OvNodeDecorator::initializeClass();
  block.setFactory();
  typedef OvShadowCasterDecorator C;
  const auto* setOutline = block.method("setOutlineVisible", &C::setOutlineVisible);
  const auto* isOutline = block.method("isOutlineVisible", &C::isOutlineVisible);
  const auto* setVolume = block.method("setVolumeVisible", &C::setVolumeVisible);
  const auto* isVolume = block.method("isVolumeVisible", &C::isVolumeVisible);
  // Getter first, then setter; both are the method records made above, so the attribute goes
  // through the same calls as a script or tool would.
  block.attribute("OutlineVisible", isOutline, setOutline);
  block.attribute("VolumeVisible", isVolume, setVolume);
}

void OvShadowCasterDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  // The type comes first, as registerDecorator uses it.
  initializeType();
  registerDecorator();
}

void OvShadowCasterDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Taken down in reverse: the registration goes while the type still exists, then the shared
  // shaders, and the type last.
  unregisterDecorator();
  finalizeGraphicsObjects();
  finalizeType();
}

} // namespace OvScene
