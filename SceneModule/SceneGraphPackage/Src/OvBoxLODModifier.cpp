/*
 * Swaps a shape for a plain box once the reference view's camera is farther from it than
 * cBoxDistance. setReference prepares a box command beside the incoming shape command, and
 * evaluateModified picks one of the two at each call. Every instance draws the same unit cube,
 * built on first need and kept in a class-wide holder until finalizeClass. What differs per
 * instance is the transform, which stretches that cube over the bound of the shape's geometry.
 */
#include "SceneGraphPackage/OvBoxLODModifier.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/Src/OvModifierReferenceView.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include <cmath>

namespace OvScene {

namespace {
const char* const cBoxGeometryName = "OvTestModifier::BoxGeometry";
// Six faces of four corners: a corner is repeated for each face that meets there, because each
// face needs its own normal.
const unsigned cNbBoxVertices = 24;

// Per face: the outward normal and the four corners, in drawing order.
struct OvBoxFace
{
  float normal[3];
  float corners[4][3];
};
// Coordinates run from 0 to 1 rather than around the origin, so that scaling by a bound's extent
// and moving by its minimum lands exactly on the bound.
const OvBoxFace cBoxFaces[6] = {
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
    {{0, 1, 0}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}},
    {{0, 0, -1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
    {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
    {{-1, 0, 0}, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}},
    {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
};

} // namespace

OvGraphics::OvGeometry* OvBoxLODModifier::msBoxGeometry = nullptr;

namespace {
// The cube's class-wide reference, from getBoxGeometry to finalizeClass.
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> gBoxGeometryHolder;
} // namespace

OvBoxLODModifier::OvBoxLODModifier()
  : mBoxTransform(OvGraphics::OvTransform::create())
{
}

// The copy gets a transform of its own: evaluateModified writes into it, so a shared one would let
// one modifier move the other's box.
OvBoxLODModifier::OvBoxLODModifier(const OvBoxLODModifier& other)
  : OvShapeModifier()
  , mBoxTransform(OvGraphics::OvTransform::create())
{
  copyReferenceNode(other);
  // The box command is the copy's own, built from the same reference.
  setReference(other.mReference);
}

OvBoxLODModifier& OvBoxLODModifier::operator=(const OvBoxLODModifier& other)
{
  if (this == &other)
    return *this;
  copyReferenceNode(other);
  setReference(other.mReference);
  return *this;
}

OvBoxLODModifier::~OvBoxLODModifier()
{
  destroyBoxCommand();
}

// The command is owned here through a plain pointer, and the slot holds that same pointer, so both
// are cleared together.
void OvBoxLODModifier::destroyBoxCommand()
{
  delete mBoxCommand;
  mBoxCommand = nullptr;
  mModifiedSlots[0].first = nullptr;
}

// Needs both the reference and the box command to be non-null; its callers establish that first.
void OvBoxLODModifier::followReference()
{
  mBoxCommand->setEnvironment(mReference->getEnvironment());
  mBoxCommand->setShader(mReference->getShader());
  mBoxCommand->setSortPath(mReference->getSortPath());
}

// The box command is created at the first non-null reference and reused for later ones; a null
// reference destroys it. The modifier below is told in either case.
void OvBoxLODModifier::setReference(const OvGraphics::OvShapeCommand* command)
{
  mReference = command;
  if (command == nullptr) {
    destroyBoxCommand();
  } else {
    if (mBoxCommand == nullptr) {
      mBoxCommand = new OvGraphics::OvShapeCommand;
      mBoxCommand->setGeometry(getBoxGeometry());
      mBoxCommand->setTransform(mBoxTransform.editPointer());
      mModifiedSlots[0].first = mBoxCommand;
    }
    followReference();
  }
  if (mModifiedSlots[0].second != nullptr)
    mModifiedSlots[0].second->setReference(command);
}

const OvGraphics::OvShapeCommand* OvBoxLODModifier::evaluateModified(const OvNodeRendererContext* context)
{
  const OvGraphics::OvView* view = modifierReferenceView(context);
  if (view == nullptr || mReference == nullptr || mReference->getTransform() == nullptr || mBoxCommand == nullptr)
    return mReference;
  const OvFoundation::OvMat4<double>& frame = mReference->getTransform()->getMatrix();
  const OvFoundation::OvVec3<double> t = frame.getTranslation();
  const OvFoundation::OvVec3<double> e = view->getViewpoint().getMatrix().getTranslation();
  // Measured from the origin of the shape's frame, not from the centre of its bound.
  const float dx = float(t.x) - float(e.x);
  const float dy = float(t.y) - float(e.y);
  const float dz = float(t.z) - float(e.z);
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Written as a negation so that a NaN distance, like one exactly at the limit, keeps the full
  // shape.
  if (!(distance > cBoxDistance))
    return mReference;

  // The unit cube scaled and moved onto the geometry's bound, then placed as the shape.
  OvFoundation::OvVec3<double> min, max;
  if (mReference->getGeometry() != nullptr) {
    const OvFoundation::OvVolume<double>& bound = mReference->getGeometry()->getBound();
    bound.getMinimum(min);
    bound.getMaximum(max);
  }
  OvFoundation::OvMat4<double> box;
  // With a bound from (2,0,0) to (5,1,1) the scale is (3,1,1), and the cube corner (1,0,0) lands
  // on (5,0,0).
  box.setTranslationRotationScale(min, OvFoundation::OvQuat<double>(), max - min);
  box.preMultiply(frame);
  // The box command already holds this transform from setReference, so changing its matrix is
  // enough to place the box.
  mBoxTransform->setMatrix(box);
  // The shape node sets its command's environment at every frame: the box follows it.
  followReference();
  return mBoxCommand;
}

const OvGraphics::OvGeometry* OvBoxLODModifier::getBoxGeometry() const
{
  if (msBoxGeometry == nullptr) {
    msBoxGeometry = buildBoxGeometry();
    // The static pointer is a plain one; the holder is what keeps the cube alive between users.
    gBoxGeometryHolder.reset(msBoxGeometry);
  }
  return msBoxGeometry;
}

OvGraphics::OvGeometry* OvBoxLODModifier::buildBoxGeometry()
{
  // Each vertex takes six floats, position then normal, 144 in all; this order has to agree with
  // the vertex format below.
  float vertices[cNbBoxVertices * 6];
  float* at = vertices;
  for (const OvBoxFace& face : cBoxFaces) {
    for (const float* corner : face.corners) {
      for (unsigned i = 0; i < 3; ++i)
        *at++ = corner[i];
      for (unsigned i = 0; i < 3; ++i)
        *at++ = face.normal[i];
    }
  }
  OvGraphics::OvVertexBuffer* buffer =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fNf"), 0, true);
  buffer->addVertices(vertices, cNbBoxVertices);
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt8, 0, true);
  // No vertex is reused, so the indices simply count from 0 to 23, which fits the 8-bit index
  // type.
  for (uint32_t i = 0; i < cNbBoxVertices; ++i)
    indices->addIndex(i);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  // Read four at a time, the 24 indices give the six faces.
  ranges->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eQuads, 0, cNbBoxVertices), 0xFFFFFFFFu);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  primitive->setPolygonMode(OvGraphics::OvPrimitive::eFill);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, 0);
  geometry->setName(cBoxGeometryName);
  return geometry;
}

OV_CLASS_TYPE_DEFINITION(OvBoxLODModifier, "OvBoxLODModifier", OvShapeModifier, 0)
{
  block.setFactory();
  block.constructor<>();
}

void OvBoxLODModifier::initializeClass()
{
  initializeType();
}

void OvBoxLODModifier::finalizeClass()
{
  // Box commands still alive keep their own reference on the cube.
  if (msBoxGeometry != nullptr) {
    gBoxGeometryHolder.reset();
    // Once cleared, a later getBoxGeometry builds a new cube instead of returning a released one.
    msBoxGeometry = nullptr;
  }
  finalizeType();
}

} // namespace OvScene
