/*
 * Projects a textured box onto the triangles of a list of receiver shapes and draws the result cut
 * to the box by six clip planes. The decal's parameters give the frame of the box; from it come
 * the clip planes, the optional wireframe outline and the matrix that takes receiver vertices into
 * decal space. A build copies every receiver triangle that may touch the box into one primitive,
 * keeping its positions, so receivers must share the coordinates of the decal's parent, whose
 * world frame is used to draw. Launching therefore picks a shape with a ray, gathers its
 * neighbours and makes one decal for each parent that has receivers. Receivers are held by pointer
 * and watched, so that one being destroyed drops out of the list before the next build.
 */
#include "ScenePassPackage/OvVolumeDecal.h"

#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/Src/OvDecalAxisLengths.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ScenePassPackage/Src/OvReadObjectArray.h"

#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"

#include "MathPackage/OvAffineDecomposition.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace OvScene {

using OvFoundation::OvVec3;
// Frames, planes and matrices are worked out in double; vertex data and the tests on triangles use
// float.
typedef OvFoundation::OvVec3<double> VecD;
typedef OvFoundation::OvVec3<float> VecF;

namespace {
const char* const cVolumeDecalReceiversField = "receiversField";
const char* const cVolumeDecalShowBoundField = "showBoundField";
// The constructor pushes this many planes and updateClipPlanes sets the same indices, so both of
// its arrays must keep this length.
const unsigned cVolumeDecalNbClipPlanes = 6;

// unwatch builds a second slot of this type from the same object and method to name the connection
// that watch made, so both must use the same pair.
typedef OvFoundation::OvSlot4<OvVolumeDecal, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvVolumeDecalReceiverSlot;

// Tests a point in decal space, where the box is centred on the origin. Faces count as inside:
// with h.x = 2, both x = 2 and x = -2 pass. A NaN component fails its comparison and gives false.
bool withinHalfSize(const VecF& q, const VecF& h)
{
  return -h.x <= q.x && q.x <= h.x && -h.y <= q.y && q.y <= h.y && -h.z <= q.z && q.z <= h.z;
}

// Where a vertex holds a float attribute of the type, and how many of its floats are read (at
// most 3); false when the layout has no such attribute in floats.
struct OvFloatAttribute
{
  // A negative offset is the sign of a missing attribute: readFloats then gives zeros, and
  // buildPrimitive gives up when it is the position.
  int offset = -1;
  unsigned count = 0;
};

OvFloatAttribute findFloatAttribute(const OvGraphics::OvVertexBuffer& buffer,
                                    OvGraphics::OvAttributeFormat::OvAttributeType type)
{
  OvFloatAttribute found;
  const OvGraphics::OvVertexFormat* format = buffer.getVertexFormat();
  if (format == nullptr)
    return found;
  const int id = format->getAttributeId(type);
  if (id < 0 || static_cast<unsigned>(id) >= format->getNbAttributes())
    return found;
  const OvGraphics::OvAttributeFormat& attribute = format->getAttribute(static_cast<unsigned>(id));
  const int offset = format->getAttributeOffset(type);
  const unsigned count = std::min<unsigned>(attribute.getNbValues(), 3u);
  // The floats read must end within the vertex. Three floats at offset 12 end at byte 24, so they
  // fit a vertex of 24 bytes and are refused in one of 20.
  if (attribute.getBaseType() != OvFoundation::Float || count == 0 || offset < 0 ||
      static_cast<uint32_t>(offset) + count * sizeof(float) > buffer.getVertexSize())
    return found;
  found.offset = offset;
  found.count = count;
  return found;
}

// Whether a direction and a normal span the decal's box: neither null nor along the other, so
// that their cross product, the side axis, has a length.
bool spansDecalFrame(const VecD& direction, const VecD& normal)
{
  // Both vectors are normalized first, so the squared length is the squared sine of their angle
  // and does not depend on their lengths. The limit 1e-12 stands for a sine of 1e-6. A NaN result
  // fails the comparison and counts as no frame.
  const double side = direction.normalized().cross(normal.normalized()).getSqrLength();
  return side >= 1e-12;
}

// Whether every component of a place or an extent is a finite number: a box with another
// component has no faces to clip at and no texture coordinate to give.
bool isFiniteVector(const VecD& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The attribute's floats of one vertex; components the layout lacks are 0.
VecF readFloats(const unsigned char* vertex, const OvFloatAttribute& attribute)
{
  // The copy goes through memcpy because an attribute's bytes need not be aligned for float. The
  // array starts at zero, so an attribute of two floats leaves the third component 0.
  float v[3] = {0.0f, 0.0f, 0.0f};
  if (attribute.offset >= 0)
    std::memcpy(v, vertex + attribute.offset, attribute.count * sizeof(float));
  return VecF(v[0], v[1], v[2]);
}
} // namespace

// One answer serves all volume decals: once it is no longer unknown, it is not worked out again.
OvVolumeDecal::OvHardwareCapability OvVolumeDecal::msIsHardwareCapable = OvVolumeDecal::eHardwareUnknown;

OvVolumeDecal::OvVolumeDecal(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader)
  : OvDecal(parameters, shader)
{
  // The clip commands put in the group are members of this object and the shape command belongs to
  // its shape, so the group must not delete what it holds.
  mCommandGroup.setIsOwner(false);
  for (unsigned i = 0; i < cVolumeDecalNbClipPlanes; ++i)
    mClipOnCommand.pushClipPlane(OvFoundation::OvPlane<double>(), true);
  // The planes pushed above are placeholders; updateClipPlanes gives them their place. The second
  // command switches clipping off again after the decal is drawn.
  mClipOnCommand.setClipPlanesActivation(OvFoundation::eEnabled);
  mClipOffCommand.setClipPlanesActivation(OvFoundation::eDisabled);
}

OvVolumeDecal::~OvVolumeDecal()
{
  // The group is emptied without deleting its entries, as two of them are members that end along
  // with this object.
  mCommandGroup.removeAllCommand(false);
}

OvVolumeDecal* OvVolumeDecal::create()
{
  OvVolumeDecal* decal = new OvVolumeDecal(&OvDecalParameters::getDefault(), nullptr);
  decal->initialize();
  if (checkHardwareCapabilities() != eHardwareCapable)
    decal->editShader()->setProgramActivation(OvFoundation::eDisabled);
  return decal;
}

OvVolumeDecal* OvVolumeDecal::create(const OvDecalParameters* parameters, const OvGraphics::OvShader* shader)
{
  // Null parameters fall back to the shared defaults, while a null shader is passed on as it is.
  // The shader is edited after initialize without a test for null, so initialize has to come
  // first.
  OvVolumeDecal* decal =
      new OvVolumeDecal(parameters != nullptr ? parameters : &OvDecalParameters::getDefault(), shader);
  decal->initialize();
  decal->editShader()->setProgramActivation(OvFoundation::eDisabled);
  return decal;
}

OvVolumeDecal::OvHardwareCapability OvVolumeDecal::checkHardwareCapabilities()
{
  if (msIsHardwareCapable != eHardwareUnknown)
    return msIsHardwareCapable;
  const OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  const OvGraphics::OvGraphicsDevice* device = manager != nullptr ? manager->getCurrent() : nullptr;
  // Without a current device or board the answer stays unknown and is not stored, so a later call,
  // made once a device exists, looks again.
  if (device == nullptr || device->getBoard() == nullptr)
    return eHardwareUnknown;
  const OvGraphics::OvGraphicsDeviceCapabilities& capabilities = device->getBoard()->getCapabilities();
  // All three limits must be reached. A board with 64 varying floats and 2048 fragment components
  // but 1024 vertex components is stored as not capable.
  msIsHardwareCapable = capabilities.getMaximumVaryingFloats() >= 64 &&
                                capabilities.getMaximumVertexUniformComponents() >= 2048 &&
                                capabilities.getMaximumFragmentUniformComponents() >= 2048
                            ? eHardwareCapable
                            : eHardwareNotCapable;
  return msIsHardwareCapable;
}

void OvVolumeDecal::finalize(bool recursive)
{
  // The stamped command that render pushed, and the group of commands it draws (which the
  // decal unit files by itself), end with the decal: they leave the pipes before.
  OvGraphics::leaveEveryGraphicsPipe(&editTimeStampedCommand());
  OvGraphics::leaveEveryGraphicsPipe(&mCommandGroup);
  mCommandGroup.removeAllCommand(false);
  destroyBound();
  for (const OvShapeNode* receiver : mReceivers)
    unwatch(receiver);
  mReceivers.clear();
  // What this decal's record made and no group took ends with the decal. It goes on the next
  // pass of the main task loop: the reader that made it may still name it.
  const std::vector<OvShapeNode*> read = mReceiversRead;
  // The list is copied and then cleared before the loop, because unwatch leaves the connection of
  // a shape that is still listed. The copy also keeps the loop apart from any change to the
  // member.
  mReceiversRead.clear();
  for (OvShapeNode* receiver : read) {
    unwatch(receiver);
    const OvNodeInterface* top = receiver->editTopDecorator();
    // The parent is asked of the outermost decorator, since a decorated shape hangs in the graph
    // through it. A shape that has a parent belongs to the graph and is left there.
    if (top == nullptr || top->getParent() == nullptr)
      receiver->destroyLater();
  }
  OvDecal::finalize(recursive);
}

// ---- Copies.

OvNodeInterface* OvVolumeDecal::clone(bool recursive) const
{
  // The base class makes the copy. If that is not a volume decal, it is returned as it came;
  // otherwise it gets a geometry of its own and the assignment brings over the state this class
  // adds.
  OvNodeInterface* made = OvDecal::clone(recursive);
  OvVolumeDecal* copy = cast(made);
  if (copy == nullptr)
    return made;
  // The shape's copy shares the model's geometry, which a rebuild of the copy would empty.
  copy->setGeometry(OvGraphics::OvGeometry::create());
  *copy = *this;
  return copy;
}

// Copies the settings and the receiver list, then derives the planes and the outline anew from the
// copied parameters instead of copying them. mReceiversRead stays as it is: the duty to end shapes
// that no group took remains with the decal that read them.
OvVolumeDecal& OvVolumeDecal::operator=(const OvVolumeDecal& other)
{
  if (&other == this)
    return *this;
  setParameters(other.getParameters());
  // The shader is cloned, so switching its program on or off for one decal leaves the other's as
  // it is.
  if (other.getShader() != nullptr)
    setShader(other.getShader()->clone());
  // The former receivers are put aside and the member cleared before unwatch runs, because unwatch
  // does nothing for a shape it still finds in a list.
  const std::vector<const OvShapeNode*> former = mReceivers;
  mReceivers.clear();
  for (const OvShapeNode* receiver : former)
    unwatch(receiver);
  for (const OvShapeNode* receiver : other.mReceivers)
    addReceiver(receiver, false);
  mCommandGroup.setSortPath(other.mCommandGroup.getSortPath());
  mClipOnCommand.setClipPlanesActivation(other.mClipOnCommand.getClipPlanesActivation());
  VecD side, h, centre;
  // This must follow setParameters, as the frame is worked out from the parameters now in place.
  computeFrame(side, h, centre);
  updateClipPlanes(side, h, centre);
  mShowBound = other.mShowBound;
  if (mShowBound)
    buildBound(side, h, centre);
  else
    destroyBound();
  invalidate();
  return *this;
}

// ---- Receivers.

void OvVolumeDecal::watch(const OvShapeNode* receiver)
{
  // The decal itself is not watched, and unwatch has the same test to match. Receivers are held as
  // const, but connecting to their signal needs edit access, hence the cast.
  if (receiver != nullptr && receiver != this)
    const_cast<OvShapeNode*>(receiver)->editModifiedSignal().connect(
        OvVolumeDecalReceiverSlot(this, &OvVolumeDecal::receiverModified));
}

void OvVolumeDecal::unwatch(const OvShapeNode* receiver)
{
  if (receiver == nullptr || receiver == this)
    return;
  // The connection is kept while either list still names the shape. A receiver listed twice stays
  // watched after one entry goes, and one made by read stays watched after it leaves mReceivers,
  // so that no dangling pointer remains in either list.
  if (std::find(mReceivers.begin(), mReceivers.end(), receiver) != mReceivers.end() ||
      std::find(mReceiversRead.begin(), mReceiversRead.end(), receiver) != mReceiversRead.end())
    return;
  const_cast<OvShapeNode*>(receiver)->editModifiedSignal().disconnect(
      OvVolumeDecalReceiverSlot(this, &OvVolumeDecal::receiverModified));
}

void OvVolumeDecal::receiverModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                     const std::string&, unsigned)
{
  // Other changes to a receiver, such as edits to its geometry, are ignored here and do not
  // rebuild the decal.
  if (type != OvFoundation::eObjectDestroyRequested && type != OvFoundation::eObjectDestroyed)
    return;
  // A receiver that ends leaves the list, so that no rebuild reads it afterwards.
  const auto size = mReceivers.size();
  // The object is compared by address alone, and every entry equal to it goes, including
  // duplicates. The size taken before tells whether the decal lost a receiver; a change to
  // mReceiversRead alone calls for no rebuild.
  mReceivers.erase(std::remove(mReceivers.begin(), mReceivers.end(), object), mReceivers.end());
  mReceiversRead.erase(std::remove(mReceiversRead.begin(), mReceiversRead.end(), object), mReceiversRead.end());
  if (mReceivers.size() != size)
    invalidate();
}

// A null receiver is ignored, but duplicates are not looked for: a shape added twice is listed
// twice, and a build copies its triangles twice. Pass false when adding several in a row or when a
// build follows anyway.
void OvVolumeDecal::addReceiver(const OvShapeNode* receiver, bool invalidateDecal)
{
  if (receiver == nullptr)
    return;
  watch(receiver);
  mReceivers.push_back(receiver);
  if (invalidateDecal)
    invalidate();
}

// Takes out the first entry that matches, so a receiver listed twice keeps its second entry. An
// unknown shape changes nothing and does not invalidate.
void OvVolumeDecal::removeReceiver(const OvShapeNode* receiver, bool invalidateDecal)
{
  const auto found = std::find(mReceivers.begin(), mReceivers.end(), receiver);
  if (found == mReceivers.end())
    return;
  removeReceiverFromIndex(static_cast<unsigned int>(found - mReceivers.begin()), invalidateDecal);
}

void OvVolumeDecal::removeReceiverFromIndex(unsigned int index, bool invalidateDecal)
{
  if (index >= mReceivers.size())
    return;
  // The pointer is read before the erase, which would leave the index naming another entry, and
  // unwatch comes after it so that the removed entry no longer counts.
  const OvShapeNode* receiver = mReceivers[index];
  mReceivers.erase(mReceivers.begin() + index);
  unwatch(receiver);
  if (invalidateDecal)
    invalidate();
}

// Splits the candidates: those under the decal's own parent become receivers, the others stay in
// the vector for the caller. The decal must already be in the graph, or getParent has no group to
// compare with. Entries are dereferenced without a test, so none may be null.
void OvVolumeDecal::addOnlySameParentReceivers(std::vector<const OvShapeNode*>& candidates)
{
  const OvNodeInterface* parent = getParent();
  // The vector is compacted in place while it is read; the write position cannot overtake the read
  // position. With {A, B, C} and B alone under the decal's parent, B becomes a receiver and {A, C}
  // remain in order.
  auto kept = candidates.begin();
  for (const OvShapeNode* candidate : candidates) {
    if (candidate->getParent() == parent)
      addReceiver(candidate, false);
    else
      *kept++ = candidate;
  }
  candidates.erase(kept, candidates.end());
}

// ---- Display options.

void OvVolumeDecal::setShowBound(bool show)
{
  if (show == mShowBound)
    return;
  // The outline is made or ended at once, without invalidating the decal, since the projected
  // triangles do not depend on it.
  mShowBound = show;
  if (show) {
    VecD side, h, centre;
    computeFrame(side, h, centre);
    buildBound(side, h, centre);
  } else {
    destroyBound();
  }
}

void OvVolumeDecal::setClipActivationState(OvFoundation::OvActivationState state)
{
  // This changes the command that comes before the decal in the group. The one after it keeps
  // clipping disabled, so whatever state is set here does not carry over to what is drawn next.
  mClipOnCommand.setClipPlanesActivation(state);
}

void OvVolumeDecal::destroyBound()
{
  if (mBoundShape == nullptr)
    return;
  OvShapeNode* shape = mBoundShape;
  // The member is null before the shape is destroyed, so a call that comes back here finds nothing
  // to end twice.
  mBoundShape = nullptr;
  shape->destroy();
}

void OvVolumeDecal::buildBound(const VecD& side, const VecD& halfSize, const VecD& centre)
{
  // The old outline goes first, so if no primitive can be made the member stays null and render
  // draws no outline.
  destroyBound();
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitiveBuilder::create("P3f");
  if (primitive == nullptr)
    return;
  const OvDecalParameters& p = *getParameters();
  const VecD s = side * halfSize.x;
  const VecD n = p.getNormal() * halfSize.y;
  const VecD d = p.getDirection() * halfSize.z;
  // Each row holds the signs applied to the half axes s, n and d. With half sizes (2, 1, 3), the
  // row {1, -1, 1} gives centre + 2 side - 1 normal + 3 direction.
  const int corners[8][3] = {{-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
                             {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
  // Two triangles for each of the six faces, as indices into the corners above. Changing the order
  // of the corners means changing these too.
  const unsigned triangles[12][3] = {{0, 1, 2}, {2, 3, 0}, {4, 7, 6}, {6, 5, 4}, {0, 4, 5}, {5, 1, 0},
                                     {5, 6, 2}, {2, 1, 5}, {6, 7, 3}, {3, 2, 6}, {7, 4, 0}, {0, 3, 7}};
  OvGraphics::OvPrimitiveBuilder builder;
  builder.begin(primitive, 7);
  for (const auto& c : corners)
    builder.addVertex(centre + s * double(c[0]) + n * double(c[1]) + d * double(c[2]));
  for (const auto& t : triangles)
    builder.addTriangle(t[0], t[1], t[2]);
  builder.end();
  // Triangles are drawn as lines, so each face shows its diagonal as well as its edges.
  primitive->setPolygonMode(OvGraphics::OvPrimitive::eLine);
  primitive->setPointSize(2.0f);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setProgramActivation(OvFoundation::eDisabled);
  shader->setMaterial(OvGraphics::OvMaterial::create());
  // The outline shape is given no parent. It is drawn because render pushes its command with the
  // decal's world frame and environment.
  mBoundShape = OvShapeNode::create();
  mBoundShape->setGeometry(geometry);
  mBoundShape->setShader(shader);
}

// ---- Rendering.

void OvVolumeDecal::render(OvNodeRendererContext& context)
{
  // The sort path is refreshed before the early returns, so the group has it even when the decal
  // is not drawn.
  mCommandGroup.setSortPath(getCommandSortPath());
  if (!isEnabled() || getGeometry() == nullptr || getParent() == nullptr)
    return;
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  if (pipe == nullptr)
    return;
  const OvFoundation::OvMat4<double>& world = getParent()->getWorldFrame();
  const OvGraphics::OvEnvironment* environment =
      getLocalEnvironment() != nullptr ? getLocalEnvironment() : context.getEnvironment();
  updateTransform();
  editCommand().setEnvironment(environment);
  const OvGraphics::OvShapeCommand* evaluated = editShapeModifier().evaluateModified(&context);
  if (evaluated == nullptr)
    return;
  // A shape modifier may answer with a command other than the decal's own, and that one needs the
  // parent's world frame set on its own transform. The answer may also be null, in which case
  // nothing is pushed.
  if (evaluated != &getCommand() && evaluated->editTransform() != nullptr)
    evaluated->editTransform()->setMatrix(world);
  // The planes are stored in the coordinates of the decal's parent, like its vertices, so they
  // need the same frame as the shape to cut it in the right place.
  mClipOnCommand.setFrame(world);
  // The group is filled anew for each render, since the evaluated command can differ between
  // calls. Order matters: planes on, the decal, planes off. Held in one group, the three reach the
  // pipe as a unit.
  mCommandGroup.removeAllCommand(false);
  mCommandGroup.insertCommand(&mClipOnCommand, ~0u);
  mCommandGroup.insertCommand(const_cast<OvGraphics::OvShapeCommand*>(evaluated), ~0u);
  mCommandGroup.insertCommand(&mClipOffCommand, ~0u);
  // The outline is pushed by itself, outside the group, so the decal's clip planes do not cut the
  // lines that lie on them.
  if (mShowBound && mBoundShape != nullptr) {
    const OvGraphics::OvShapeCommand* outline = mBoundShape->editShapeModifier().evaluateModified(&context);
    if (outline != nullptr) {
      if (outline->editTransform() != nullptr)
        outline->editTransform()->setMatrix(world);
      const_cast<OvGraphics::OvShapeCommand*>(outline)->setEnvironment(environment);
      pipe->push(outline);
    }
  }
  OvGraphics::OvTimeStampedGraphicsCommandDecorator& stamped = editTimeStampedCommand();
  stamped.setGraphicsCommmand(&mCommandGroup);
  // The stamped decorator is what gets pushed, so it takes the group's sort path to be filed where
  // the group would be.
  stamped.setSortPath(mCommandGroup.getSortPath());
  pipe->push(&stamped);
}

// ---- Geometry.

void OvVolumeDecal::computeFrame(VecD& side, VecD& halfSize, VecD& centre) const
{
  const OvDecalParameters& p = *getParameters();
  // The size runs along the side axis in x, the normal in y and the direction in z. The cross
  // product is not normalized, so the side has unit length when direction and normal are unit
  // vectors at right angles.
  side = p.getDirection().cross(p.getNormal());
  halfSize = p.getSize() * 0.5;
  centre = getCenter(side, halfSize);
}

VecD OvVolumeDecal::getCenter(const VecD& side, const VecD& halfSize) const
{
  const OvDecalParameters& p = *getParameters();
  // A corner anchor lies half the box's extent along each of the side and the direction
  // away from the centre, as the corners of a flat decal of the same parameters.
  const VecD s = side * halfSize.x;
  const VecD u = p.getDirection() * halfSize.z;
  const VecD& position = p.getPosition();
  switch (p.getPositioning()) {
  case OvDecalParameters::eCenter:
    return position;
  case OvDecalParameters::eBottomLeft:
    return position + s + u;
  case OvDecalParameters::eBottomRight:
    return position - s + u;
  case OvDecalParameters::eTopLeft:
    return position + s - u;
  case OvDecalParameters::eTopRight:
    return position - s - u;
  default:
    return VecD(0, 0, 0);
  }
}

OvFoundation::OvMat4<double> OvVolumeDecal::localToVolumeDecalSpace(const VecD& side, const VecD& halfSize) const
{
  const OvDecalParameters& p = *getParameters();
  const VecD centre = getCenter(side, halfSize);
  // The rows are the decal's axes, x being minus the side, and the last column moves the centre to
  // the origin. With direction (0, 0, 1) and normal (0, 1, 0) the side is (-1, 0, 0), the rows are
  // the identity, and a point p becomes p - centre.
  const VecD rows[3] = {side * -1.0, p.getNormal(), p.getDirection()};
  OvFoundation::OvMat4<double> m;
  for (unsigned r = 0; r < 3; ++r) {
    m(r, 0) = rows[r].x;
    m(r, 1) = rows[r].y;
    m(r, 2) = rows[r].z;
    m(r, 3) = -rows[r].dot(centre);
  }
  return m;
}

void OvVolumeDecal::updateClipPlanes(const VecD& side, const VecD& halfSize, const VecD& centre)
{
  const OvDecalParameters& p = *getParameters();
  const VecD s = side * halfSize.x;
  const VecD n = p.getNormal() * halfSize.y;
  const VecD d = p.getDirection() * halfSize.z;
  // Points and normals are paired by index, and each normal points into the box, so the inside is
  // the half space in front of all six planes. With centre 0, side (-1, 0, 0) and half size 2,
  // plane 0 passes through (-2, 0, 0) facing (1, 0, 0).
  const VecD points[cVolumeDecalNbClipPlanes] = {centre + s, centre - s, centre - n,
                                                 centre + n, centre - d, centre + d};
  const VecD normals[cVolumeDecalNbClipPlanes] = {
      side * -1.0, side, p.getNormal(), p.getNormal() * -1.0, p.getDirection(), p.getDirection() * -1.0};
  for (unsigned i = 0; i < cVolumeDecalNbClipPlanes; ++i)
    mClipOnCommand.setClipPlane(OvFoundation::OvPlane<double>(normals[i], points[i]), static_cast<unsigned char>(i));
}

// True when all three corners lie in the box or on its faces; stops at the first that does not.
// The triangle must already be in decal space.
bool OvVolumeDecal::boxContainsTriangle(const VecF* triangle, const VecF& halfSize) const
{
  for (unsigned k = 0; k < 3; ++k)
    if (!withinHalfSize(triangle[k], halfSize))
      return false;
  return true;
}

bool OvVolumeDecal::triangleBoxIntersect(const VecF* triangle, const VecF& halfSize) const
{
  // One corner inside is enough. Past this loop all corners lie outside, yet the triangle may
  // still cross the box, as a large floor triangle does under a small decal.
  for (unsigned k = 0; k < 3; ++k)
    if (withinHalfSize(triangle[k], halfSize))
      return true;
  const VecF centre = (triangle[0] + triangle[1] + triangle[2]) * (1.0f / 3.0f);
  // The box around the triangle is centred on the centroid, so it can be larger than the tightest
  // one. Corners at x = 0, 0 and 3 have centroid 1 and extent 2, which covers -1 to 3. The test
  // may thus accept a triangle that misses the decal; the clip planes cut what lies outside.
  VecF extent(0.0f, 0.0f, 0.0f);
  for (unsigned k = 0; k < 3; ++k) {
    const VecF offset = triangle[k] - centre;
    extent.x = std::max(extent.x, std::fabs(offset.x));
    extent.y = std::max(extent.y, std::fabs(offset.y));
    extent.z = std::max(extent.z, std::fabs(offset.z));
  }
  const OvFoundation::OvBox<float> triangleBox(centre, extent * 2.0f);
  const OvFoundation::OvBox<float> decalBox(VecF(0.0f, 0.0f, 0.0f), halfSize * 2.0f);
  return triangleBox.intersectsCaseFinite(decalBox) != OvFoundation::eOutside;
}

void OvVolumeDecal::addTriangle(const VecF* decalSpace, const VecF* positions, const VecF* normals,
                                OvGraphics::OvPrimitiveBuilder& builder)
{
  const OvDecalParameters& p = *getParameters();
  // Each triangle adds three vertices of its own and shares none. With 6 vertices already in the
  // builder, the next triangle is 6, 7, 8.
  const unsigned int base = builder.getNbVertices();
  const VecD& size = p.getSize();
  const double s0 = p.getSLimit().x, s1 = p.getSLimit().y;
  const double t0 = p.getTLimit().x, t1 = p.getTLimit().y;
  // The texture lies as on a flat decal of the same parameters: s grows along the side axis
  // (decal-space x runs along minus it) and t along the direction (decal-space z), each from
  // the box's low face, so that a receiver facing the normal shows the picture unmirrored.
  for (unsigned k = 0; k < 3; ++k) {
    // With size.x = 4, scale 0.25 and limits 0 to 1, x = 2 gives s = 0, x = 1 gives 0.25 and x =
    // -2 gives 1. A corner outside the box gets a value beyond the limits, which keeps the mapping
    // right across the part that remains after clipping.
    const double s = s0 + (s1 - s0) * ((size.x * 0.5 - double(decalSpace[k].x)) * p.getScale().x);
    const double t = t0 + (t1 - t0) * ((double(decalSpace[k].z) + size.z * 0.5) * p.getScale().y);
    // The texture coordinate and normal are set before addVertex, which takes the builder's
    // current values. The position stored is the receiver's own, not the one in decal space.
    builder.setCurrentTexCoord(float(s), float(t), 0.0f);
    builder.setCurrentNormal(normals[k]);
    builder.addVertex(positions[k]);
  }
  builder.addTriangle(base, base + 1, base + 2);
}

void OvVolumeDecal::buildPrimitive(OvGraphics::OvPrimitive* target, const OvGraphics::OvPrimitive* source,
                                   const OvFoundation::OvMat4<double>& toDecalSpace, const VecF& halfSize)
{
  // A receiver's entry that a null replacement emptied has no triangle to give.
  if (source == nullptr)
    return;
  const OvGraphics::OvVertexBuffer* buffer = source->getVertexBuffer(0);
  if (buffer == nullptr)
    return;
  // Positions and normals are found through the layout; a layout without a normal gives
  // (0, 0, 0), one without a float position contributes nothing.
  const OvFloatAttribute position = findFloatAttribute(*buffer, OvGraphics::OvAttributeFormat::ePosition);
  const OvFloatAttribute normal = findFloatAttribute(*buffer, OvGraphics::OvAttributeFormat::eNormal);
  if (position.offset < 0)
    return;
  const uint32_t nbVertices = buffer->getNbVertices();
  OvGraphics::OvPrimitiveBuilder builder(OvGraphics::OvPrimitiveBuilder::OvTriangulatorAlgorithm(0));
  // The same target is handed in for each source primitive of each receiver, so that the decal
  // ends up as one primitive.
  if (!builder.begin(target, 7))
    return;
  for (OvGraphics::OvPrimitive::OvTriangleIterator it(*source); it.isValid(); it.next()) {
    uint32_t indices[3] = {0, 0, 0};
    it.getCurrent(indices[0], indices[1], indices[2]);
    VecF positions[3], normals[3], q[3];
    bool readable = true;
    for (unsigned k = 0; k < 3 && readable; ++k) {
      // An index past the end of the buffer is caught before getVertex is asked for it.
      const unsigned char* vertex = indices[k] < nbVertices ? buffer->getVertex(indices[k]) : nullptr;
      if (vertex == nullptr) {
        readable = false;
        break;
      }
      positions[k] = readFloats(vertex, position);
      if (!std::isfinite(positions[k].x) || !std::isfinite(positions[k].y) || !std::isfinite(positions[k].z)) {
        readable = false;
        break;
      }
      normals[k] = readFloats(vertex, normal);
      VecD inDecal;
      // The transform is done in double and then narrowed, so subtracting a distant centre loses
      // less precision than it would in float. The result serves the tests and the texture
      // coordinates.
      toDecalSpace.transformPoint(VecD(positions[k].x, positions[k].y, positions[k].z), inDecal);
      q[k] = VecF(float(inDecal.x), float(inDecal.y), float(inDecal.z));
    }
    // A triangle naming a vertex the buffer does not hold, or with a corner that is not a
    // finite number, is passed over.
    if (!readable)
      continue;
    if (boxContainsTriangle(q, halfSize) || triangleBoxIntersect(q, halfSize))
      addTriangle(q, positions, normals, builder);
  }
  builder.end();
}

void OvVolumeDecal::buildGeometry()
{
  VecD side, h, centre;
  computeFrame(side, h, centre);
  OvGraphics::OvGeometry* geometry = editGeometry();
  if (geometry == nullptr)
    return;
  // The old triangles go before any of the returns below, so a decal without receivers or with an
  // unusable frame ends up empty instead of showing a former build.
  geometry->removeAllPrimitives(true);
  if (mShowBound)
    buildBound(side, h, centre);
  if (mReceivers.empty())
    return;
  // A box without a side axis has a texture coordinate of one value and clip planes that cut
  // nothing: it would paint the whole of every receiver with one texel.
  if (!spansDecalFrame(getParameters()->getDirection(), getParameters()->getNormal())) {
    OvFoundation::OvException::create(
        "OvVolumeDecal::buildGeometry() : the direction and the normal of the decal make no frame.");
    return;
  }
  if (!isFiniteVector(getParameters()->getPosition()) || !isFiniteVector(getParameters()->getSize())) {
    OvFoundation::OvException::create(
        "OvVolumeDecal::buildGeometry() : the position or the size of the decal is not a finite number.");
    return;
  }
  // The box's diagonal serves as edge length in all three directions, so the selection holds the
  // decal however it is turned. A size of (3, 4, 12) gives 13, whose half, 6.5, is the distance
  // from the centre to a corner.
  const double edge = getParameters()->getSize().getLength();
  const OvFoundation::OvBox<double> selection(centre, VecD(edge, edge, edge));
  const OvFoundation::OvMat4<double> toDecalSpace = localToVolumeDecalSpace(side, h);
  const VecF halfSize(float(h.x), float(h.y), float(h.z));
  updateClipPlanes(side, h, centre);
  OvGraphics::OvPrimitive* primitive = nullptr;
  for (const OvShapeNode* receiver : mReceivers) {
    const OvGraphics::OvGeometry* source = receiver->getGeometry();
    // A receiver that shares this decal's geometry is skipped, since that geometry is the one
    // being rebuilt. The bound is compared without a transform because receiver and decal use the
    // same coordinates.
    if (source == nullptr || source == geometry ||
        selection.intersectsCaseFinite(source->getBound()) == OvFoundation::eOutside)
      continue;
    // The primitive is made at the first receiver within reach, so a decal that reaches none
    // allocates nothing.
    if (primitive == nullptr)
      primitive = OvGraphics::OvPrimitiveBuilder::create("P3fNfT02f");
    if (primitive == nullptr)
      return;
    for (unsigned i = 0; i < source->getNbPrimitives(); ++i)
      buildPrimitive(primitive, source->getPrimitive(i), toDecalSpace, halfSize);
  }
  if (primitive == nullptr)
    return;
  const OvGraphics::OvIndexBuffer* indices = primitive->getIndexBuffer();
  // A primitive without a full triangle is destroyed instead of inserted. keepIfBuilt counts on
  // this: no primitives means that nothing was hit.
  if (indices != nullptr && indices->getNbIndices() >= 3)
    geometry->insertPrimitive(primitive, ~0u);
  else
    primitive->destroy();
}

// ---- Placement.

OvVolumeDecal* OvVolumeDecal::createOn(OvShapeNode* target, const VecD& position, const VecD& direction,
                                       const VecD& normal, const VecD& size, const OvDecalParameters* parameters,
                                       const OvGraphics::OvShader* shader)
{
  // All checks come before create, so a refused placement leaves no decal behind. Position,
  // direction, normal and size are given in world coordinates.
  if (target == nullptr || target->getParent() == nullptr)
    return nullptr;
  if (!spansDecalFrame(direction, normal)) {
    OvFoundation::OvException::create(
        "OvVolumeDecal::createOn() : the direction and the normal of the decal make no frame.");
    return nullptr;
  }
  if (!isFiniteVector(position) || !isFiniteVector(size)) {
    OvFoundation::OvException::create(
        "OvVolumeDecal::createOn() : the position or the size of the decal is not a finite number.");
    return nullptr;
  }
  OvNodeInterface* parent = const_cast<OvNodeInterface*>(target->getParent());
  // A frame that flattens its children (a zero scale) has no inverse: no place for a decal.
  const OvFoundation::OvMat4<double>& frame = target->getWorldFrame();
  const double determinant = frame.getDeterminant();
  // The limit applies to the volume scale, not to each axis: a uniform scale of 1e-6 has a
  // determinant of 1e-18 and is refused.
  if (!std::isfinite(determinant) || std::fabs(determinant) <= DBL_EPSILON)
    return nullptr;
  OvFoundation::OvMat4<double> inverse;
  frame.getInverse(inverse);
  bool unitScale = false;
  VecD translation, scale;
  OvFoundation::OvQuat<double> rotation, scaleOrientation;
  // The inverse is split so that its rotation can turn the axes without stretching them; its scale
  // goes into the lengths used for the size below.
  OvFoundation::decomposeMatrix(inverse.getValue(), inverse.isIdentity(), unitScale, translation, rotation, scale,
                                scaleOrientation);
  OvVolumeDecal* decal = create(parameters, shader);
  OvDecalParameters* own = decal->editParameters();
  VecD localPosition;
  inverse.transformPoint(position, localPosition);
  own->setPosition(localPosition);
  const VecD lengths = Detail::decalAxisLengths(inverse, direction, normal, scale);
  own->setSize(VecD(size.x * lengths.x, size.y * lengths.y, size.z * lengths.z));
  own->setNormal(rotation.rotate(normal));
  own->setDirection(rotation.rotate(direction));
  own->setPositioning(OvDecalParameters::eCenter);
  const OvFoundation::OvVec2<double> textureScale = own->getScale();
  // The texture scale is divided by what the size was multiplied by, so their product, and the
  // picture's extent, stay the same. With size.x = 2, scale 0.5 and length 0.5, the local size is
  // 1 and the scale 1. The y scale uses lengths.z because t runs along the direction.
  own->setScale(OvFoundation::OvVec2<double>(textureScale.x / lengths.x, textureScale.y / lengths.z));
  decal->addReceiver(target, false);
  // The decal becomes a sibling of its target, which gives both the same frame. No triangles are
  // built here; launch does that through keepIfBuilt once the other receivers are added.
  parent->insertChild(decal, ~0u);
  return decal;
}

// Builds at once and tells whether any triangle was found. After false the decal has been
// destroyed, so the caller must not use it again.
bool OvVolumeDecal::keepIfBuilt()
{
  buildGeometry();
  if (getGeometry() == nullptr || getGeometry()->getNbPrimitives() == 0) {
    destroy(true);
    return false;
  }
  validate();
  editParameters()->validate();
  return true;
}

void OvVolumeDecal::launch(const VecD& origin, const VecD& direction, const VecD& normal, OvSceneNode& scene,
                           const VecD& size, const OvDecalParameters* parameters, const OvGraphics::OvShader* shader)
{
  const OvShapeNode* hitShape = nullptr;
  VecD point;
  {
    // The visitor owns the records it collects: they end with this block.
    OvRayIntersectVisitor visitor;
    visitor.setRay(OvFoundation::OvRay<double>(origin, direction));
    visitor.setIntersectionContext(OvGraphics::OvIntersectionContext(
        true, true, nullptr, false, false, DBL_MAX, OvGraphics::OvIntersectionContext::eCacheLoadNone,
        OvGraphics::OvIntersectionContext::eLODCurrentLevel));
    OvRayIntersectAction action;
    action.OvNodeAction::apply(visitor, &scene);
    for (const OvGraphics::OvIntersected* record : visitor.getIntersectedObjects()) {
      const OvIntersectedNode* onNode = OvIntersectedNode::cast(record);
      if (onNode == nullptr || OvShapeNode::cast(onNode->getNode()) == nullptr)
        continue;
      // The node and the point are copied out of the record, which ends with the visitor at the
      // close of the block. The search stops at the first record on a shape node.
      hitShape = OvShapeNode::cast(onNode->getNode());
      point = onNode->getIntersectionPoint().position;
      break;
    }
  }
  if (hitShape == nullptr || hitShape->getParent() == nullptr)
    return;
  OvShapeNode* hit = const_cast<OvShapeNode*>(hitShape);
  OvVolumeDecal* first = createOn(hit, point, direction, normal, size, parameters, shader);
  if (first == nullptr)
    return;

  // The box every decal may cover, in world coordinates.
  VecD side, h, centre;
  // The reach is taken from the first decal before keepIfBuilt, which may destroy it.
  first->computeFrame(side, h, centre);
  const double edge = first->getParameters()->getSize().getLength();
  const OvFoundation::OvBox<double> local(centre, VecD(edge, edge, edge));
  OvFoundation::OvBox<double> world;
  // The first decal's box is in the hit shape's coordinates, so that shape's world frame takes it
  // to world space, where the whole scene is searched.
  world.localToWorld(local, hit->getWorldFrame());
  std::vector<const OvShapeNode*> candidates;
  {
    OvVolumeIntersectVisitor visitor;
    visitor.setVolume(world);
    OvVolumeIntersectAction action;
    action.OvNodeAction::apply(visitor, &scene);
    candidates = visitor.getIntersectedShapeNodes();
  }
  // The shape that was hit is already a receiver of the first decal through createOn; left in the
  // list, it would be added a second time.
  const auto self = std::find(candidates.begin(), candidates.end(), hitShape);
  if (self != candidates.end())
    candidates.erase(self);
  candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                  [](const OvShapeNode* candidate) {
                                    // Decals are dropped so that they are not projected onto one
                                    // another. Shapes without a parent go too, as createOn could
                                    // not place a decal beside them.
                                    return candidate->isA(OvDecal::getType()) || candidate->getParent() == nullptr;
                                  }),
                   candidates.end());

  first->addOnlySameParentReceivers(candidates);
  first->keepIfBuilt();
  // Each pass takes out at least one candidate, so the loop ends. If the hit shape is under P and
  // the candidates are A under P, B and C under Q and D under R, the first decal takes A, the next
  // is made on D, and the last on C, which takes B as well.
  while (!candidates.empty()) {
    OvShapeNode* target = const_cast<OvShapeNode*>(candidates.back());
    candidates.pop_back();
    OvVolumeDecal* decal = createOn(target, point, direction, normal, size, parameters, shader);
    // A target that cannot carry a decal is passed over alone; the remaining candidates still get
    // theirs.
    if (decal == nullptr)
      continue;
    decal->addOnlySameParentReceivers(candidates);
    decal->keepIfBuilt();
  }
}

// ---- Stream record.

OvFoundation::OvStream& OvVolumeDecal::write(OvFoundation::OvStream& stream) const
{
  // The order here is the format: type version, base class, receivers, outline flag, clip state.
  // read must follow it step by step.
  stream.writeTypeVersion(*msType);
  OvDecal::write(stream);
  stream.beginField(cVolumeDecalReceiversField);
  stream.beginArray();
  for (const OvShapeNode* receiver : mReceivers) {
    stream.writeObject(receiver);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField(cVolumeDecalShowBoundField);
  stream << mShowBound;
  stream.endField();
  // This field has the same name as the one before it, so order alone tells the two apart: first
  // the outline flag, then the clip state.
  stream.beginField(cVolumeDecalShowBoundField);
  stream.writeEnum(static_cast<uint32_t>(mClipOnCommand.getClipPlanesActivation()),
                   OvFoundation::gActivationStateNames);
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvVolumeDecal::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvDecal::read(stream);
  if (stream.readField(cVolumeDecalReceiversField)) {
    // Entries that are not shapes, or that are the decal itself, are refused with false. The
    // others are appended without invalidating.
    Detail::readObjectArray(stream, [this](OvFoundation::OvObject* object, bool isNew) {
      OvShapeNode* receiver = OvShapeNode::cast(object);
      if (receiver == nullptr || receiver == this)
        return false;
      addReceiver(receiver, false);
      // A shape that this record itself created is remembered once, even if listed several times,
      // so that finalize can end it if no group ever takes it.
      if (isNew && std::find(mReceiversRead.begin(), mReceiversRead.end(), receiver) == mReceiversRead.end())
        mReceiversRead.push_back(receiver);
      return true;
    });
    stream.endField();
  }
  if (stream.readField(cVolumeDecalShowBoundField)) {
    // The flag starts from its present value and is stored only if the stream is still good, so a
    // failed read leaves the setting as it was.
    bool show = mShowBound;
    stream >> show;
    if (stream.isGood())
      mShowBound = show;
    stream.endField();
  }
  if (stream.readField(cVolumeDecalShowBoundField)) {
    uint32_t value = 0;
    // The value is checked against the number of states before the cast; otherwise the activation
    // state stays unchanged.
    if (stream.readEnum(OvFoundation::gActivationStateNames, OvFoundation::eNbActivationStates, value) &&
        value < OvFoundation::eNbActivationStates)
      mClipOnCommand.setClipPlanesActivation(static_cast<OvFoundation::OvActivationState>(value));
    stream.endField();
  }
  // The outline and the planes are not in the stream. They are derived here from the parameters
  // that the base class has just read, so this must come last.
  VecD side, h, centre;
  computeFrame(side, h, centre);
  if (mShowBound)
    buildBound(side, h, centre);
  else
    destroyBound();
  updateClipPlanes(side, h, centre);
  return stream;
}

// ---- Registration.

namespace {
void launchVolumeDecal(const VecD& origin, const VecD& direction, const VecD& normal, OvSceneNode& scene,
                       const VecD& size, const OvDecalParameters* parameters, const OvGraphics::OvShader* shader)
{
  OvVolumeDecal::launch(origin, direction, normal, scene, size, parameters, shader);
}
} // namespace

OV_CLASS_DEFINITION(OvVolumeDecal, "OvVolumeDecal", OvDecal, 0)
{
  typedef OvVolumeDecal C;
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  // The casts choose between the two overloads of create, whose address would otherwise be
  // ambiguous.
  block.constructor("create", static_cast<C* (*)()>(&C::create));
  block.constructor("create", static_cast<C* (*)(const OvDecalParameters*, const OvGraphics::OvShader*)>(&C::create));
  block.method("getReceiver", &C::getReceiver);
  block.method("addReceiver", &C::addReceiver);
  block.method("removeReceiverFromIndex", &C::removeReceiverFromIndex);
  block.method("removeReceiver", &C::removeReceiver);
  block.method("getNbReceivers", &C::getNbReceivers);
  // The results of these four registrations are kept because the attributes below are made from
  // them, each pairing a getter with its setter.
  const auto* showBound = block.method("showBound", &C::showBound);
  const auto* setShowBound = block.method("setShowBound", &C::setShowBound);
  const auto* getClip = block.method("getClipActivationState", &C::getClipActivationState);
  const auto* setClip = block.method("setClipActivationState", &C::setClipActivationState);
  block.staticMethod("launch", &launchVolumeDecal);
  block.staticMethod("createOn", &C::createOn);
  block.attribute("ShowBound", showBound, setShowBound);
  block.attribute("ClippingState", getClip, setClip);
}

} // namespace OvScene
