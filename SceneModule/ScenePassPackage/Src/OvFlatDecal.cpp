#include "ScenePassPackage/OvFlatDecal.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/Src/OvDecalAxisLengths.h"

#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ObjectPackage/OvError.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvShapeCommand.h"

#include "MathPackage/OvAffineDecomposition.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace OvScene {

using OvFoundation::OvVec3;
typedef OvFoundation::OvVec3<double> VecD;

namespace {

// Quads of ended flat decals, each with its buffers, unreferenced, known to no device, waiting
// to be rebuilt by the next flat decal: a manager that recycles its decals then makes and ends
// no primitive per decal. Rendering thread only; emptied when the class is finalised.
const size_t cMaxRecycledQuads = 256;
std::vector<OvGraphics::OvPrimitive*> gRecycledQuads;
bool gRecyclingQuads = false;

OvGraphics::OvPrimitive* takeRecycledQuad()
{
  if (gRecycledQuads.empty())
    return nullptr;
  OvGraphics::OvPrimitive* quad = gRecycledQuads.back();
  gRecycledQuads.pop_back();
  return quad;
}

bool isOnlyHeldByItsPrimitive(const OvGraphics::OvGraphicsObject* buffer)
{
  return buffer != nullptr && buffer->getNbReferences() == 1 && buffer->getName().empty() && buffer->getURL().isEmpty();
}

uint32_t versionOf(const OvGraphics::OvGraphicsObject* object)
{
  return object != nullptr ? object->getVersion() : OvGraphics::OvGraphicsObject::cInvalidVersion;
}

void readQuadVersions(const OvGraphics::OvPrimitive& quad, uint32_t versions[4])
{
  versions[0] = quad.getVersion();
  versions[1] = versionOf(quad.getNbVertexBuffers() == 1 ? quad.getVertexBuffer(0) : nullptr);
  versions[2] = versionOf(quad.getIndexBuffer());
  versions[3] = versionOf(quad.getPolygonBuffer());
}

} // namespace

OvFlatDecal::OvFlatDecal(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader)
  : OvDecal(parameters, shader)
{
}

OvFlatDecal* OvFlatDecal::create()
{
  return create(&OvDecalParameters::getDefault(), nullptr);
}

OvFlatDecal* OvFlatDecal::create(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader)
{
  OvFlatDecal* decal = new OvFlatDecal(parameters != nullptr ? parameters : &OvDecalParameters::getDefault(), shader);
  decal->initialize();
  return decal;
}

void OvFlatDecal::buildGeometry()
{
  OvGraphics::OvGeometry* geometry = editGeometry();
  if (geometry == nullptr)
    return;
  geometry->removeAllPrimitives(true);
  mQuad = nullptr;
  OvGraphics::OvPrimitive* primitive = takeRecycledQuad();
  if (primitive == nullptr)
    primitive = OvGraphics::OvPrimitiveBuilder::create("P3fNfT02f");
  if (primitive == nullptr)
    return;
  const OvDecalParameters& p = *getParameters();
  const VecD position = p.getPosition();
  const VecD n = p.getNormal();
  const VecD d = p.getDirection();
  const VecD s = d.cross(n);
  const VecD size = p.getSize();
  const double hx = size.x / 2.0, hz = size.z / 2.0;
  VecD a(0, 0, 0), b(0, 0, 0), c(0, 0, 0), e(0, 0, 0);
  switch (p.getPositioning()) {
  case OvDecalParameters::eCenter:
    a = position - s * hx - d * hz;
    b = position + s * hx - d * hz;
    c = position + s * hx + d * hz;
    e = position - s * hx + d * hz;
    break;
  case OvDecalParameters::eBottomLeft:
    a = position;
    b = position + s * size.x;
    c = position + s * size.x + d * size.z;
    e = position + d * size.z;
    break;
  case OvDecalParameters::eBottomRight:
    a = position - s * size.x;
    b = position;
    c = position + d * size.z;
    e = position - s * size.x + d * size.z;
    break;
  case OvDecalParameters::eTopLeft:
    a = position - d * size.z;
    b = position + s * size.x - d * size.z;
    c = position + s * size.x;
    e = position;
    break;
  case OvDecalParameters::eTopRight:
    a = position - s * size.x - d * size.z;
    b = position - d * size.z;
    c = position;
    e = position - s * size.x;
    break;
  default:
    break;
  }
  const double s0 = p.getSLimit().x, s1 = p.getSLimit().y * size.x * p.getScale().x;
  const double t0 = p.getTLimit().x, t1 = p.getTLimit().y * size.z * p.getScale().y;
  OvGraphics::OvPrimitiveBuilder builder;
  // A recycled quad is rewritten from empty buffers, as a new one is filled.
  builder.begin(primitive, OvGraphics::OvPrimitiveBuilder::cVertices | OvGraphics::OvPrimitiveBuilder::cIndices |
                               OvGraphics::OvPrimitiveBuilder::cPolygons | OvGraphics::OvPrimitiveBuilder::cReset);
  builder.setCurrentNormal(n);
  builder.setCurrentTexCoord(float(s0), float(t0), 0.0f);
  builder.addVertex(a);
  builder.setCurrentTexCoord(float(s1), float(t0), 0.0f);
  builder.addVertex(b);
  builder.setCurrentTexCoord(float(s1), float(t1), 0.0f);
  builder.addVertex(c);
  builder.setCurrentTexCoord(float(s0), float(t1), 0.0f);
  builder.addVertex(e);
  builder.addTriangle(0, 1, 2);
  builder.addTriangle(2, 3, 0);
  builder.end();
  // Four vertices that live as long as the decal: drawn from application memory, with no
  // device buffer made, filled and deleted for each decal.
  if (OvGraphics::OvVertexBuffer* vertices = primitive->editVertexBuffer(0))
    vertices->setCreationPolicy(OvGraphics::eNever);
  if (OvGraphics::OvIndexBuffer* indices = primitive->editIndexBuffer())
    indices->setCreationPolicy(OvGraphics::eNever);
  geometry->insertPrimitive(primitive, ~0u);
  mQuad = primitive;
  readQuadVersions(*primitive, mQuadVersions);
}

void OvFlatDecal::finalize(bool recursive)
{
  recycleQuad();
  OvDecal::finalize(recursive);
}

void OvFlatDecal::recycleQuad()
{
  const OvGraphics::OvPrimitive* quad = mQuad;
  mQuad = nullptr;
  OvGraphics::OvGeometry* geometry = editGeometry();
  if (!gRecyclingQuads || quad == nullptr || geometry == nullptr || gRecycledQuads.size() >= cMaxRecycledQuads)
    return;
  // The geometry is ours alone (this node and its own command hold it), holds only the quad,
  // and the quad is as it was made.
  const int32_t holders = getCommand().getGeometry() == geometry ? 2 : 1;
  if (geometry->getNbReferences() != holders || geometry->getNbPrimitives() != 1 || geometry->getPrimitive(0) != quad ||
      quad->getNbReferences() != 1 || !quad->getName().empty() || !quad->getURL().isEmpty() ||
      quad->getNbVertexBuffers() != 1 || quad->getRayIntersectAccelerator() != nullptr ||
      !isOnlyHeldByItsPrimitive(quad->getVertexBuffer(0)) || !isOnlyHeldByItsPrimitive(quad->getIndexBuffer()) ||
      !isOnlyHeldByItsPrimitive(quad->getPolygonBuffer()))
    return;
  uint32_t versions[4];
  readQuadVersions(*quad, versions);
  if (!std::equal(versions, versions + 4, mQuadVersions))
    return;
  OvGraphics::OvPrimitive* taken = geometry->removePrimitive(0u, false);
  // Anyone else listening to the quad would miss its end: such a quad ends as usual.
  if (taken != quad || taken->getNbReferences() != 0 || taken->getModifiedSignal().hasAnySlot() ||
      taken->editBoundInvalidSignal().hasAnySlot()) {
    if (taken != nullptr)
      taken->destroy(true);
    return;
  }
  // Devices forget the quad and its buffers, as they would at its end.
  taken->removeFromGraphicsDevices();
  taken->getVertexBuffer(0)->removeFromGraphicsDevices();
  taken->getIndexBuffer()->removeFromGraphicsDevices();
  taken->getPolygonBuffer()->removeFromGraphicsDevices();
  gRecycledQuads.push_back(taken);
}

OvFlatDecal* OvFlatDecal::launch(const VecD& origin, const VecD& direction, const VecD& orientation, OvSceneNode& scene,
                                 const VecD& size, const OvDecalParameters* parameters,
                                 const OvGraphics::OvShader* shader)
{
  // A shot or a size that is not finite places no decal: without this the decal would keep
  // the values of its parameter set in their place.
  const auto finite = [](const VecD& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (!finite(origin) || !finite(direction) || !finite(orientation) || !finite(size)) {
    OvFoundation::OvError::create(
        "OvFlatDecal::launch => The origin, direction, orientation or size is not finite; no decal is placed",
        OvFoundation::OvError::eWarning);
    return nullptr;
  }
  // The visitor owns the records it collects: both end with this call.
  OvRayIntersectVisitor visitor;
  visitor.setRay(OvFoundation::OvRay<double>(origin, direction));
  visitor.setIntersectionContext(OvGraphics::OvIntersectionContext(
      true, true, nullptr, true, false, DBL_MAX, OvGraphics::OvIntersectionContext::eCacheLoadNone,
      OvGraphics::OvIntersectionContext::eLODCurrentLevel));
  OvRayIntersectAction action;
  action.OvNodeAction::apply(visitor, &scene);
  const OvIntersectedNode* hit = nullptr;
  const OvShapeNode* shape = nullptr;
  for (const OvGraphics::OvIntersected* record : visitor.getIntersectedObjects()) {
    const OvIntersectedNode* onNode = OvIntersectedNode::cast(record);
    if (onNode == nullptr || OvShapeNode::cast(onNode->getNode()) == nullptr)
      continue;
    hit = onNode;
    shape = OvShapeNode::cast(onNode->getNode());
    break;
  }
  if (hit == nullptr)
    return nullptr;
  OvNodeInterface* parent = const_cast<OvNodeInterface*>(shape->getParent());
  if (parent == nullptr)
    return nullptr;
  OvFoundation::OvMat4<double> inverse;
  shape->getWorldFrame().getInverse(inverse);
  bool unitScale = false;
  VecD translation, scale;
  OvFoundation::OvQuat<double> rotation, scaleOrientation;
  OvFoundation::decomposeMatrix(inverse.getValue(), inverse.isIdentity(), unitScale, translation, rotation, scale,
                                scaleOrientation);
  const OvFoundation::OvIntersectionPoint<double>& point = hit->getIntersectionPoint();
  VecD localPosition;
  inverse.transformPoint(point.position, localPosition);
  const VecD localNormal = rotation.rotate(point.normal);
  // The decal's up follows the shot along the surface. A shot straight at the surface has no
  // such part: the orientation gives the up then, or failing it any axis along the surface, so
  // that the decal keeps its rectangle instead of collapsing to a line.
  VecD up = direction;
  if (!Detail::isAcross(up, point.normal)) {
    up = orientation;
    if (!Detail::isAcross(up, point.normal))
      up = point.normal.cross(std::fabs(point.normal.x) < 0.9 ? VecD(1, 0, 0) : VecD(0, 1, 0));
  } else if (orientation.dot(point.normal) < 0.0) {
    up = up * -1.0;
  }
  const VecD localDirection = rotation.rotate(up);
  const VecD lengths = Detail::decalAxisLengths(inverse, up, point.normal, scale);
  const VecD localSize(size.x * lengths.x, size.y * lengths.y, size.z * lengths.z);
  OvFlatDecal* decal = create(parameters, shader);
  OvDecalParameters* own = decal->editParameters();
  own->setPosition(localPosition);
  own->setSize(localSize);
  own->setNormal(localNormal);
  own->setDirection(localDirection);
  own->setPositioning(OvDecalParameters::eCenter);
  parent->insertChild(decal, ~0u);
  return decal;
}

OvFoundation::OvStream& OvFlatDecal::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvDecal::write(stream);
}

OvFoundation::OvStream& OvFlatDecal::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvDecal::read(stream);
}

// ---- Registration.

namespace {
void launchFlatDecal(const VecD& origin, const VecD& direction, const VecD& orientation, OvSceneNode& scene,
                     const VecD& size, const OvDecalParameters* parameters, const OvGraphics::OvShader* shader)
{
  OvFlatDecal::launch(origin, direction, orientation, scene, size, parameters, shader);
}
} // namespace

OV_CLASS_TYPE_DEFINITION(OvFlatDecal, "OvFlatDecal", OvDecal, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", static_cast<OvFlatDecal* (*)()>(&OvFlatDecal::create));
  block.constructor("create", static_cast<OvFlatDecal* (*)(const OvDecalParameters*, const OvGraphics::OvShader*)>(
                                  &OvFlatDecal::create));
  block.staticMethod("launch", &launchFlatDecal);
}

void OvFlatDecal::initializeClass()
{
  initializeType();
  gRecyclingQuads = true;
}

void OvFlatDecal::finalizeClass()
{
  gRecyclingQuads = false;
  for (OvGraphics::OvPrimitive* quad : gRecycledQuads)
    quad->destroy(true);
  gRecycledQuads.clear();
  finalizeType();
}

} // namespace OvScene
