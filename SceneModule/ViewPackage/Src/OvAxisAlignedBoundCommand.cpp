/*
 * Draws the outline of a volume's axis-aligned bound by scaling and moving one unit cube. The cube
 * geometry is shared by the commands and built on first demand between class start and class stop,
 * while each command makes its own transform, environment and shader. Evaluating a volume changes
 * just the command's transform, so the shared geometry stays untouched. A mutex and an atomic flag
 * guard the making and release of the cube.
 */
#include "ViewPackage/OvAxisAlignedBoundCommand.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "StreamPackage/OvStream.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace OvGraphics {

// A plain pointer for quick access; the reference that keeps the geometry alive is the holder's,
// so the two must be set and cleared together.
OvGeometry* OvAxisAlignedBoundCommand::msBoxBoundGeometry = nullptr;

namespace {
// The box geometry's reference, from its making to staticFinalize.
OvGraphicsObjectPointer<OvGeometry> gBoxBoundGeometryHolder;
} // namespace

namespace {

// The shared cube is made by the first command (or getBoxBoundGeometry) while the class is
// started, under gBoxMutex; gBoxMade is set once it is in place. The class stop lets it go.
std::mutex gBoxMutex;
std::atomic<bool> gBoxMade{false};
// Not atomic: read and written only with gBoxMutex held.
bool gBoxClassStarted = false;

OvFoundation::OvObject* createAxisAlignedBoundCommand()
{
  return new OvAxisAlignedBoundCommand;
}

// The 24 vertices of the unit cube, four per face with the face's outward normal: faces
// y = 0, y = 1, z = 0, z = 1, x = 0, x = 1.
std::vector<float> cubeVertices()
{
  // Eight corners would not do, since each corner belongs to three faces with different normals.
  // Six floats per vertex make 24 * 6 = 144 values, in the layout the vertex format of
  // makeBoxBoundGeometry must match.
  std::vector<float> vertices;
  auto add = [&vertices](float x, float y, float z, float nx, float ny, float nz) {
    vertices.insert(vertices.end(), {x, y, z, nx, ny, nz});
  };
  // The corners of a face follow its perimeter, so four consecutive vertices form a quad whose
  // drawn lines are the cube's edges; another order would draw diagonals.
  for (float y : {0.0f, 1.0f}) {
    const float n = y == 0.0f ? -1.0f : 1.0f;
    add(0, y, 0, 0, n, 0);
    add(1, y, 0, 0, n, 0);
    add(1, y, 1, 0, n, 0);
    add(0, y, 1, 0, n, 0);
  }
  for (float z : {0.0f, 1.0f}) {
    const float n = z == 0.0f ? -1.0f : 1.0f;
    add(0, 0, z, 0, 0, n);
    add(1, 0, z, 0, 0, n);
    add(1, 1, z, 0, 0, n);
    add(0, 1, z, 0, 0, n);
  }
  for (float x : {0.0f, 1.0f}) {
    const float n = x == 0.0f ? -1.0f : 1.0f;
    add(x, 0, 0, n, 0, 0);
    add(x, 1, 0, n, 0, 0);
    add(x, 1, 1, n, 0, 0);
    add(x, 0, 1, n, 0, 0);
  }
  return vertices;
}

} // namespace

OvAxisAlignedBoundCommand::OvAxisAlignedBoundCommand()
{
  // Null while the class is not started, which leaves the command without a shape to draw.
  setGeometry(sharedBoxBoundGeometry());
  setTransform(OvTransform::create());
  setEnvironment(OvEnvironment::create());
  OvMaterial* material = OvMaterial::create();
  // Emissive colour does not depend on lights, so the outline shows white even where no light
  // reaches it.
  material->setEmissiveRGB(OvFoundation::OvColor::white);
  material->setOpacity(1.0f);
  OvShader* shader = OvShader::create();
  shader->setMaterial(material);
  shader->setMaterialActivation(OvFoundation::eEnabled);
  // The offset is for polygons drawn as lines, which matches the eLine mode of the cube's
  // primitive.
  shader->setOffsetFunction(OvOffsetFunction(OvOffsetFunction::ePolygonLine, 0.0f, -1.0f));
  shader->setOffsetFunctionActivation(OvFoundation::eEnabled);
  setShader(shader);
}

OvAxisAlignedBoundCommand::~OvAxisAlignedBoundCommand() = default;

// Finds a scale s and a translation t that carry the unit cube onto the box from t to t + s. A
// volume that is no point, sphere or box keeps the initial s of 1.
void OvAxisAlignedBoundCommand::evaluateAxisAlignedBound(const OvFoundation::OvVolume<double>& volume)
{
  OvFoundation::OvVec3<double> s(1.0, 1.0, 1.0);
  OvFoundation::OvVec3<double> t;
  // Tested before the type, so a point of whatever type collapses the cube onto its centre.
  if (volume.isPoint()) {
    t = volume.getCenter();
    s = OvFoundation::OvVec3<double>();
  } else if (volume.getType() == OvFoundation::eSphere) {
    // The magnitude keeps the scale positive, so a negative radius does not mirror the cube.
    // Centre (5, 0, 0) and radius 2 give t = (3, -2, -2) and, once doubled, s = (4, 4, 4): the
    // cube spans 3 to 7 in x.
    const double radius = std::fabs(volume.getRadius());
    s = OvFoundation::OvVec3<double>(radius, radius, radius);
    t = volume.getCenter() - s;
    s = s * 2.0;
  } else if (volume.getType() == OvFoundation::eBox) {
    if (const OvFoundation::OvBox<double>* box = dynamic_cast<const OvFoundation::OvBox<double>*>(&volume)) {
      s = box->getSize();
      t = box->getMinimum();
    }
  }
  OvTransform* transform = editTransform();
  if (transform == nullptr)
    return;
  OvFoundation::OvMat4<double> matrix;
  if (!(s.x == 1.0 && s.y == 1.0 && s.z == 1.0))
    matrix.scale(s);
  // Added to the translation directly, after the scaling, so t itself is not multiplied by s.
  matrix.setTranslation(matrix.getTranslation() + t);
  transform->setMatrix(matrix);
}

const OvGeometry* OvAxisAlignedBoundCommand::getBoxBoundGeometry()
{
  return sharedBoxBoundGeometry();
}

OvGeometry* OvAxisAlignedBoundCommand::sharedBoxBoundGeometry()
{
  // The acquire pairs with the release store below: a thread that sees the flag set also sees the
  // pointer and the finished geometry, without taking the lock.
  if (gBoxMade.load(std::memory_order_acquire))
    return msBoxBoundGeometry;
  std::lock_guard<std::mutex> lock(gBoxMutex);
  // Checked again because another thread may have made the cube while this one waited. Relaxed
  // order is enough here, as the mutex already orders the accesses.
  if (!gBoxMade.load(std::memory_order_relaxed) && gBoxClassStarted) {
    makeBoxBoundGeometry();
    gBoxMade.store(true, std::memory_order_release);
  }
  return msBoxBoundGeometry;
}

void OvAxisAlignedBoundCommand::staticInitialize()
{
  std::lock_guard<std::mutex> lock(gBoxMutex);
  gBoxClassStarted = true;
}

// Must be called with gBoxMutex held; it does no locking itself.
void OvAxisAlignedBoundCommand::makeBoxBoundGeometry()
{
  if (msBoxBoundGeometry != nullptr)
    return;
  OvVertexBuffer* vertices = OvVertexBuffer::create(OvVertexFormat::create("P3fNf"), 0, true);
  vertices->setName("OvAxisAlignedBoundCommand::sBoundVertexBuffer");
  const std::vector<float> data = cubeVertices();
  vertices->addVertices(data.data(), 24);
  // Eight-bit indices suffice, the highest being 23.
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt8, 0, true);
  indices->setName("OvAxisAlignedBoundCommand::sBoundIndexBuffer");
  for (uint32_t i = 0; i < 24; ++i)
    indices->addIndex(i);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->setName("OvAxisAlignedBoundCommand::sBoundPolygonBuffer");
  // The 24 indices read as quads give 24 / 4 = 6 faces.
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 0, 24), ~0u);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setName("OvAxisAlignedBoundCommand::sBoundPrimitive");
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(polygons);
  primitive->setPolygonMode(OvPrimitive::eLine);
  primitive->setPointSize(2.0f);
  msBoxBoundGeometry = OvGeometry::create();
  msBoxBoundGeometry->setName("OvAxisAlignedBoundCommand::sBoundGeometry");
  msBoxBoundGeometry->insertPrimitive(primitive, ~0u);
  // From here on the holder's reference keeps the geometry alive.
  gBoxBoundGeometryHolder.reset(msBoxBoundGeometry);
}

void OvAxisAlignedBoundCommand::staticFinalize()
{
  std::lock_guard<std::mutex> lock(gBoxMutex);
  gBoxClassStarted = false;
  // Lowered before the geometry is let go, so later callers go to the mutex, wait there and then
  // find the class stopped and the pointer null.
  gBoxMade.store(false, std::memory_order_release);
  if (msBoxBoundGeometry == nullptr)
    return;
  gBoxBoundGeometryHolder.reset();
  msBoxBoundGeometry = nullptr;
}

OvFoundation::OvStream& OvAxisAlignedBoundCommand::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvShapeCommand::write(stream);
}

// Must take the version and the base part in the order in which write puts them.
OvFoundation::OvStream& OvAxisAlignedBoundCommand::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvShapeCommand::read(stream);
}

void OvAxisAlignedBoundCommand::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

OV_CLASS_TYPE_DEFINITION(OvAxisAlignedBoundCommand, "OvAxisAlignedBoundCommand", OvShapeCommand, 0)
{
  block.setFactory(&createAxisAlignedBoundCommand);
  block.constructor<>();
}

void OvAxisAlignedBoundCommand::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Undoes initializeClass in reverse: the cube goes while the type is still registered.
  staticFinalize();
  finalizeType();
}

} // namespace OvGraphics
