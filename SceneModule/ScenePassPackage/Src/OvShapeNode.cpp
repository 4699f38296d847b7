/*
 * Draws one geometry with one shader as a node of the scene graph, and also bounds, picks, copies
 * and stores it. The draw command, its transform and the modifier chain live together in mDrawing
 * and are made on first need by makeCommand, even from const getters; releaseCommand takes them
 * down again. Until a command exists, setters write to mGeometryForCommand and mShaderForCommand,
 * afterwards to the command. render refreshes the command and pushes whatever the modifier chain
 * makes of it. Picking evaluates the same chain when it has a view or pass to do so, and otherwise
 * uses the plain world frame.
 */
#include "ScenePassPackage/OvShapeNode.h"
#include "ObjectPackage/OvRCPointer.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceManagerPool.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeContext.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "SystemPackage/OvMemoryBuffer.h"

#include <cfloat>
#include <utility>
#include <vector>

namespace OvScene {

namespace {
// Connecting and disconnecting must build this slot from the same node, method and place field.
typedef OvFoundation::OvKeptSlot0<OvShapeNode> OvShapeNodeSlot;
// These names are part of the stored format: writeShape and read share them and visit the fields
// in the same order.
const char* const cShapeGeometryField = "geometry";
const char* const cShapeShaderField = "shader";
const char* const cShapeModifierField = "modifier";
const char* const cShapeSortUnitField = "sortUnitId";

// The distance from the camera position to the bound, less its radius.
double shapeDistanceToCamera(const OvFoundation::OvVolume<double>& bound, const OvFoundation::OvMat4<double>& frame)
{
  // A center 10 away with radius 3 gives 7. With the camera inside the bound the result is
  // negative: 2 away with radius 3 gives -1.
  const OvFoundation::OvVec3<double> d = bound.getCenter() - frame.getTranslation();
  return d.getLength() - bound.getRadius();
}
} // namespace

// The type's factory comes through here as well, so nodes made by name are also initialized.
OvShapeNode* OvShapeNode::create()
{
  OvShapeNode* node = new OvShapeNode;
  node->initialize();
  return node;
}

OvShapeNode::OvShapeNode()
{
  // getBound compares mBound with the address of this member to tell the node's own box from a
  // bound set by a derived class.
  mShapeBound.setNull();
  mBound = &mShapeBound;
}

// finalize has released everything the node holds but what a getter made after it.
OvShapeNode::~OvShapeNode()
{
  // getCommandSortPath, for one, makes a command from a const call, so one may exist again after
  // finalize. Without one this returns at once.
  releaseCommand();
  // The connection is not linked to the node (see setGeometry): it goes here at the latest.
  if (mGeometry != nullptr)
    mGeometry->editBoundInvalidSignal().disconnectKept(
        OvShapeNodeSlot(this, &OvShapeNode::geometryModified, &mGeometrySlotPlace));
  // Before the node's own references, whose end may end the objects.
  mGeometryForCommand = nullptr;
  mShaderForCommand = nullptr;
  // The box is a member: the node's destructor must not free it.
  mBound = nullptr;
}

// Does nothing when the command exists, so any method that needs mDrawing, its command or its
// modifier can call it first. It returns the node so that a getter can go on in one expression.
const OvShapeNode& OvShapeNode::makeCommand() const
{
  if (madeCommand() != nullptr)
    return *this;
  // The block may already exist without a command, when setLocalEnvironment made it.
  OvDrawing& drawing = editDrawing();
  if (drawing.transform == nullptr)
    drawing.transform.reset(OvGraphics::OvTransform::create());
  drawing.command = new OvGraphics::OvShapeCommand;
  drawing.command->setTransform(drawing.transform.editPointer());
  drawing.command->setGeometry(mGeometry.getPointer());
  drawing.command->setShader(mShader.getPointer());
  // The command holds its own references now.
  mGeometryForCommand = nullptr;
  mShaderForCommand = nullptr;
  // The modifier wants a node it can change, while this method is const for the sake of the
  // getters that call it.
  drawing.modifier.reset(new OvShapeModifier(const_cast<OvShapeNode*>(this)));
  drawing.modifier->setReference(drawing.command);
  return *this;
}

// The block is made on demand, so a node that was never drawn and has no local environment carries
// only an empty pointer.
OvShapeNode::OvDrawing& OvShapeNode::editDrawing() const
{
  if (mDrawing == nullptr)
    mDrawing.reset(new OvDrawing);
  return *mDrawing;
}

// Takes the command out of use in a fixed order: out of the pipes, away from the modifiers, then
// deleted. Deleting it earlier would leave a pipe or a modifier pointing at freed memory.
void OvShapeNode::releaseCommand()
{
  if (mDrawing == nullptr)
    return;
  OvDrawing& drawing = *mDrawing;
  // The commands that end here, the node's and the one its modifiers gave the last render,
  // leave the pipes that may still hold them.
  OvGraphics::leaveEveryGraphicsPipe(drawing.command);
  // When the modifiers changed nothing, the pushed command is the node's own and has already left
  // the pipes.
  if (drawing.pushed != drawing.command)
    OvGraphics::leaveEveryGraphicsPipe(drawing.pushed);
  drawing.pushed = nullptr;
  drawing.pushedGeometry.reset();
  if (drawing.modifier != nullptr) {
    drawing.modifier->setReference(nullptr);
    drawing.modifier.reset();
  }
  // The two fields take over the geometry and shader before the delete, so there is no moment at
  // which only the dying command holds them in that role.
  if (drawing.command != nullptr) {
    mGeometryForCommand = mGeometry.getPointer();
    mShaderForCommand = mShader.getPointer();
    delete drawing.command;
    drawing.command = nullptr;
  }
  drawing.transform.reset();
  // A local environment is a setting of the node, not of the command, so the block stays as long
  // as it holds one.
  if (drawing.localEnvironment == nullptr)
    mDrawing.reset();
}

// releaseCommand must come first: it fills mGeometryForCommand and mShaderForCommand again, and
// the steps after it clear them. The last reset also drops a local environment, which
// releaseCommand leaves in place.
void OvShapeNode::finalize(bool recursive)
{
  releaseCommand();
  releaseGeometry();
  mShaderForCommand = nullptr;
  mShader.reset();
  mDrawing.reset();
  OvNode::finalize(recursive);
}

// Disconnects while the geometry is still held, since the reset may end it and its signal. A
// second call finds null and does nothing, which setGeometry relies on.
void OvShapeNode::releaseGeometry()
{
  if (mGeometry == nullptr)
    return;
  mGeometry->editBoundInvalidSignal().disconnectKept(
      OvShapeNodeSlot(this, &OvShapeNode::geometryModified, &mGeometrySlotPlace));
  mGeometryForCommand = nullptr;
  mGeometry.reset();
}

// Only marks the bound. The next getBound computes it, so many changes in a row cost one
// computation.
void OvShapeNode::geometryModified()
{
  invalidateBound();
}

// Null is allowed and leaves the node without a geometry: its bound becomes null, and render and
// picking skip it. Setting the same geometry again returns before the signal is touched.
void OvShapeNode::setGeometry(const OvGraphics::OvGeometry* geometry)
{
  if (geometry == mGeometry)
    return;
  // The command pushed last may still refer to the former geometry, so that one is kept until the
  // next render. Only the first change counts: after a render with A, setting B and then C keeps
  // A, because the second call finds the field filled.
  if (mDrawing != nullptr && mDrawing->pushed != nullptr && mDrawing->pushedGeometry == nullptr)
    mDrawing->pushedGeometry = mGeometry;
  // Takes a reference before the former geometry is released, so the new one survives even if only
  // the former one kept it alive.
  OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvGeometry> held(geometry);
  if (geometry != nullptr) {
    // The node removes this connection itself (releaseGeometry, at the latest in its
    // destructor) and never makes it twice: the signal need not link the node, which would
    // cost each of the many shapes of a shared geometry a sender entry, nor count it. The
    // former geometry's connection goes first: the place field serves one connection.
    releaseGeometry();
    geometry->editBoundInvalidSignal().connectKept(
        OvShapeNodeSlot(this, &OvShapeNode::geometryModified, &mGeometrySlotPlace));
  }
  // This is the release for a null argument. For any other, the call above has already emptied
  // mGeometry and this one does nothing.
  releaseGeometry();
  mGeometry = std::move(held);
  // The modifier chain is handed the command again after the change, although the pointer is the
  // same; setShader does likewise.
  if (OvGraphics::OvShapeCommand* command = madeCommand()) {
    command->setGeometry(geometry);
    mDrawing->modifier->setReference(command);
  } else {
    mGeometryForCommand = geometry;
  }
  geometryModified();
}

// Unlike setGeometry this leaves the bound alone, since the shader has no part in it.
void OvShapeNode::setShader(const OvGraphics::OvShader* shader)
{
  if (shader == mShader)
    return;
  OvGraphics::OvShapeCommand* command = madeCommand();
  // Set before mShader lets go of the former shader, so the new one is already held at that point.
  if (command == nullptr)
    mShaderForCommand = shader;
  mShader.reset(shader);
  if (command != nullptr) {
    command->setShader(shader);
    mDrawing->modifier->setReference(command);
  }
}

// Null removes the local environment, and render then falls back to the one of its context. No
// command is made for this setting alone.
void OvShapeNode::setLocalEnvironment(const OvGraphics::OvEnvironment* environment)
{
  if (environment == getLocalEnvironment())
    return;
  OvDrawing& drawing = editDrawing();
  drawing.localEnvironment.reset(environment);
  // The command keeps the environment it drew with before as well; the one dropped here goes
  // with it, and the next draw sets the environment again.
  if (drawing.command != nullptr)
    drawing.command->setEnvironment(nullptr);
}

const std::string& OvShapeNode::getSortingUnitName() const
{
  // The method returns a reference, so the empty name for a shape without a sort path has to
  // outlive the call.
  static const std::string none;
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& path = getCommandSortPath();
  return path ? path->getName() : none;
}

void OvShapeNode::setSortingUnitName(const std::string& name)
{
  setCommandSortPath(OvGraphics::OvSortPath::getSortPath(name));
}

// The path is kept in the command, so even asking for it makes the command.
const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& OvShapeNode::getCommandSortPath() const
{
  return makeCommand().mDrawing->command->getSortPath();
}

void OvShapeNode::setCommandSortPath(const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& path)
{
  makeCommand();
  mDrawing->command->setSortPath(path);
}

// The shape draws in its parent's world frame, or in the identity when it has no parent. render
// and getPickFrame use mDrawing right after this call and rely on the command it makes.
void OvShapeNode::updateTransform()
{
  makeCommand();
  if (getParent() != nullptr)
    mDrawing->transform->setMatrix(getParent()->getWorldFrame());
  else
    mDrawing->transform->setMatrix(OvFoundation::OvMat4<double>::cIdentity);
}

// Computes the world bound only when it was invalidated, by carrying the geometry's local bound
// through the world frame. Without a geometry the bound is null.
const OvFoundation::OvVolume<double>& OvShapeNode::getBound() const
{
  if (!isBoundValid()) {
    // The bound is the node's own box (a derived node that keeps another goes through it).
    if (mBound == &mShapeBound) {
      // The address test proves the type, so the cast holds, and the qualified calls below go
      // straight to the box without virtual dispatch.
      OvFoundation::OvBox<double>& box = *static_cast<OvFoundation::OvBox<double>*>(mBound);
      if (mGeometry != nullptr)
        box.OvFoundation::OvBox<double>::localToWorld(mGeometry->getBound(), getWorldFrame());
      else
        box.OvFoundation::OvBox<double>::setNull();
    } else if (mGeometry != nullptr)
      mBound->localToWorld(mGeometry->getBound(), getWorldFrame());
    else
      mBound->setNull();
    // Comes after the computation, so later calls return the stored bound until something
    // invalidates it.
    validateBound();
  }
  return *mBound;
}

// Draws nothing: a plain traversal only reports the shader's images to the image pool.
void OvShapeNode::traverse(OvNodeRendererContext& context)
{
  used(context);
}

void OvShapeNode::traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state)
{
  // An ignored shape, or one whose label is not active for the culler's program, is left out
  // altogether: no images are reported and the base traversal is not entered.
  if (isIgnored() || !isLabelActivation(culler.getProgramLabelId()))
    return;
  // Runs before the base traversal, so the images are reported whatever that traversal decides
  // about the shape.
  if (culler.editNodeRendererContext() != nullptr)
    used(*culler.editNodeRendererContext());
  OvNodeInterface::traverseAndCull(culler, state);
}

// Brings the node's command up to date, lets the modifiers turn it into the command to draw, and
// pushes that one. A disabled shape or one without geometry makes no command here.
void OvShapeNode::render(OvNodeRendererContext& context)
{
  if (!isEnabled() || mGeometry == nullptr)
    return;
  // Must precede the next line: it is what guarantees that mDrawing exists.
  updateTransform();
  OvDrawing& drawing = *mDrawing;
  // Ends the hold that setGeometry placed on the geometry of the previous push.
  drawing.pushedGeometry.reset();
  // The local environment wins over the context's. It is set on each render, because the context
  // may differ and setLocalEnvironment clears the command's.
  drawing.command->setEnvironment(drawing.localEnvironment != nullptr ? drawing.localEnvironment.getPointer()
                                                                      : context.getEnvironment());
  const OvScene::OvScenePipelinePropagateParam& param = context.editPropagateParam();
  // The cast carries the number over unchanged, so the transition modes and the command's fade
  // modes must keep matching values.
  drawing.command->setLODFadeMode(static_cast<OvGraphics::OvShapeCommand::OvLODFadeMode>(param.mTransitionMode));
  drawing.command->setLODFadeValue(param.mTransitionValue);
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  if (pipe == nullptr)
    return;
  // The chain may return the node's command, another one, or null; with null nothing is pushed for
  // this render.
  const OvGraphics::OvShapeCommand* command = drawing.modifier->evaluateModified(&context);
  if (command != nullptr) {
    // Remembered so that releaseCommand can take this command out of the pipes too when it is not
    // the node's own.
    drawing.pushed = command;
    pipe->push(command);
  }
}

namespace {

// The textured shape's images handed to the image pool's sorter. Out of line: most shapes
// have no texture, and their test in used() should not pay for the frame of this part.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void pushShaderImages(const OvGraphics::OvShader& shader, const OvFoundation::OvVolume<double>& bound,
                      OvNodeRendererContext& context)
{
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  // A negative index means there is no pool to ask, and is tested before the conversion to
  // unsigned.
  const int index = OvGraphics::OvImage::getImagePoolIndex();
  if (manager == nullptr || index < 0 || unsigned(index) >= manager->getNbPools())
    return;
  OvGraphics::OvResourceManagerPool* pool = manager->editPool(unsigned(index));
  if (pool == nullptr || !pool->editSorter().isEnabled())
    return;
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  // The distance needs a camera, which comes from the pipe's reference view; without a pipe or
  // such a view no image is handed over.
  const OvGraphics::OvView* view = pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
  if (view == nullptr)
    return;
  shader.pushImageInCacheSorter(&pool->editSorter(), shapeDistanceToCamera(bound, view->getViewpoint().getMatrix()));
}

} // namespace

// The cheap tests come first, so the bound is computed here only for enabled shapes whose shader
// has texture units.
void OvShapeNode::used(OvNodeRendererContext& context)
{
  if (!isEnabled() || mShader == nullptr || mShader->getNbTextureUnitStates() == 0)
    return;
  pushShaderImages(*mShader.get(), getBound(), context);
}

// The copy shares the geometry and shader with this node but gets modifiers of its own, copied by
// writing them to a memory buffer and reading them back.
OvNodeInterface* OvShapeNode::clone(bool recursive) const
{
  OvNodeInterface* made = OvNode::clone(recursive);
  OvShapeNode* copy = cast(made);
  if (copy == nullptr)
    return made;
  copy->setGeometry(mGeometry.getPointer());
  copy->setShader(mShader.getPointer());
  copy->setCommandSortPath(getCommandSortPath());
  // Both modifier roots must exist, since the stream writes from one and reads into the other.
  makeCommand();
  copy->makeCommand();
  // The writing stream ends with its block, before the buffer is set back to its start for
  // reading.
  OvFoundation::OvMemoryBuffer buffer;
  {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.writeObjectOperator(*mDrawing->modifier);
  }
  buffer.pubseekpos(0, std::ios_base::in);
  {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.readObjectOperator(*copy->mDrawing->modifier);
  }
  // Done after the read, so that the copied chain works on the copy and not on this node.
  copy->mDrawing->modifier->setReferenceNode(copy);
  return copy;
}

// The node takes over the command and later deletes it. It must be neither null nor the present
// command, which is deleted here. The modifiers start anew with a single root, so a chain attached
// before is gone afterwards.
void OvShapeNode::replaceCommand(OvGraphics::OvShapeCommand* command)
{
  OvDrawing& drawing = editDrawing();
  // The old root lets go of the old command before that one is deleted.
  if (drawing.modifier != nullptr) {
    drawing.modifier->setReference(nullptr);
    drawing.modifier.reset();
  }
  const bool wasMade = drawing.command != nullptr;
  delete drawing.command;
  if (drawing.transform == nullptr)
    drawing.transform.reset(OvGraphics::OvTransform::create());
  drawing.command = command;
  drawing.command->setTransform(drawing.transform.editPointer());
  drawing.command->setGeometry(mGeometry.getPointer());
  drawing.command->setShader(mShader.getPointer());
  // Only a node that had no command still holds these two fields; makeCommand cleared them
  // otherwise.
  if (!wasMade) {
    mGeometryForCommand = nullptr;
    mShaderForCommand = nullptr;
  }
  drawing.modifier.reset(new OvShapeModifier(this));
  drawing.modifier->setReference(drawing.command);
}

OvFoundation::OvStream& OvShapeNode::write(OvFoundation::OvStream& stream) const
{
  return writeShape(stream, mGeometry.getPointer());
}

// The geometry is a parameter so that a caller can store another one than the node holds. Fields
// must be written in the order in which read asks for them.
OvFoundation::OvStream& OvShapeNode::writeShape(OvFoundation::OvStream& stream,
                                                const OvGraphics::OvGeometry* geometry) const
{
  stream.writeTypeVersion(*msType);
  OvNode::write(stream);
  stream.beginField(cShapeGeometryField);
  stream.writeObject(geometry);
  stream.endField();
  stream.beginField(cShapeShaderField);
  stream.writeObject(mShader.getPointer());
  stream.endField();
  stream.beginField(cShapeModifierField);
  // Guarantees a root, so a shape that was never drawn stores its modifier field like any other.
  makeCommand();
  stream.writeObject(mDrawing->modifier.get());
  stream.endField();
  stream.beginField(cShapeSortUnitField);
  stream.writeText(getSortingUnitName());
  stream.endField();
  return stream;
}

// A field missing from the stream leaves the node's present value as it is.
OvFoundation::OvStream& OvShapeNode::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  OvNode::read(stream);
  // Version 0 reads straight into the existing root, and the last steps use it too, so it must
  // exist before any field is read.
  makeCommand();
  // An object the stream made for a field and nobody took is ended (a K4 load ends it with the
  // load); one found by its identifier stays its holder's.
  if (stream.readField(cShapeGeometryField)) {
    const OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
    const OvGraphics::OvGeometry* geometry = dynamic_cast<const OvGraphics::OvGeometry*>(read.object);
    // A stored null clears the geometry, while an object of another class is disposed of and the
    // present geometry stays. The shader field follows the same rule.
    if (geometry != nullptr || read.object == nullptr)
      setGeometry(geometry);
    else
      OvGraphics::Detail::disposeReadObject(stream, read);
    stream.endField();
  }
  if (stream.readField(cShapeShaderField)) {
    const OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
    const OvGraphics::OvShader* shader = dynamic_cast<const OvGraphics::OvShader*>(read.object);
    if (shader != nullptr || read.object == nullptr)
      setShader(shader);
    else
      OvGraphics::Detail::disposeReadObject(stream, read);
    stream.endField();
  }
  if (stream.readField(cShapeModifierField)) {
    // Version 0 holds the root's content in place; later versions hold an object of its own, which
    // can replace the root.
    if (version == 0) {
      stream.readObjectOperator(*mDrawing->modifier);
    } else {
      const OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
      OvShapeModifier* modifier = OvShapeModifier::cast(read.object);
      // The node always needs a root: null or another class keeps the existing one, and so
      // does a record naming an object read before (another shape's root), which stays its
      // first holder's.
      OvDrawing& drawing = *mDrawing;
      // A root is adopted only if this read did not find it among known objects, it is not already
      // the node's, and it has no parent. Otherwise two holders would claim the same modifier.
      if (modifier != nullptr && !read.isFound && modifier != drawing.modifier.get() &&
          modifier->getParent() == nullptr) {
        // The old root is cut off from the command and ended before the new one moves in and
        // receives the same command.
        drawing.modifier->setReference(nullptr);
        drawing.modifier.reset();
        drawing.modifier.reset(modifier);
        drawing.modifier->setReference(drawing.command);
      } else if (modifier == nullptr || !read.isNew) {
        OvGraphics::Detail::disposeReadObject(stream, read);
      }
    }
    stream.endField();
  }
  // Stands outside the field test, so the root refers to this node whether it was kept, filled in
  // place or replaced.
  mDrawing->modifier->setReferenceNode(this);
  if (stream.readField(cShapeSortUnitField)) {
    std::string name;
    stream >> name;
    setSortingUnitName(name);
    stream.endField();
  }
  return stream;
}

// Gives the geometry's own bound without any frame applied, whereas getBound gives it in world
// coordinates.
void OvShapeNode::localBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface* node)
{
  const OvShapeNode* shape = cast(node);
  if (shape != nullptr && shape->mGeometry != nullptr)
    visitor.setLocalBound(shape->mGeometry->getBound());
  else
    visitor.editLocalBound().setNull();
}

// Reports what the node itself holds; geometry or shaders that modifiers would put in their place
// are not looked for.
void OvShapeNode::graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node)
{
  const OvShapeNode* shape = cast(node);
  if (shape == nullptr)
    return;
  if (shape->mGeometry != nullptr)
    visitor.insertGraphicsObjects(shape->mGeometry.getPointer());
  if (shape->mShader != nullptr)
    visitor.insertGraphicsObjects(shape->mShader.getPointer());
}

namespace {

// The sign of the frame's 3x3 part: negative for a mirroring frame.
double rotationDeterminant(const OvFoundation::OvMat4<double>& m)
{
  // The identity gives 1 and a scale of (-1, 1, 1) gives -1. A scale of (-1, -1, 1) gives 1 again,
  // since two mirrorings make a half turn.
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Swaps counterclockwise and clockwise on every primitive of the geometry (each change
// advances the primitive's version); twice gives the modes back.
void reverseFaceModes(const OvGraphics::OvGeometry& geometry)
{
  // The geometry itself is changed, not a copy, so each call made for a test must be paired with a
  // second one right after it.
  for (unsigned i = 0; i < geometry.getNbPrimitives(); ++i) {
    OvGraphics::OvPrimitive* primitive = const_cast<OvGraphics::OvPrimitive*>(geometry.getPrimitive(i));
    if (primitive == nullptr)
      continue;
    primitive->setFaceMode(primitive->getFaceMode() == OvGraphics::OvPrimitive::eCounterclockwise
                               ? OvGraphics::OvPrimitive::eClockwise
                               : OvGraphics::OvPrimitive::eCounterclockwise);
  }
}

// A factory in the context decides the record's class. Its result may be null, which callers must
// check.
OvGraphics::OvIntersected* createPickRecord(const OvGraphics::OvIntersectionContext& context)
{
  return context.createIntersected != nullptr ? context.createIntersected() : OvIntersectedNode::create();
}

} // namespace

// Finds what to test and in which frame; false means there is nothing to pick. A null geometry
// stands for the node's own. With a view or pass in the context the modifiers are evaluated as for
// drawing, so a shape is picked where they place it.
bool OvShapeNode::getPickFrame(const OvNodeRendererContext* context, const OvGraphics::OvGeometry* geometry,
                               OvFoundation::OvMat4<double>& frame, const OvGraphics::OvGeometry*& picked) const
{
  if (!isPickable() || mGeometry == nullptr)
    return false;
  if (geometry == nullptr)
    geometry = mGeometry.getPointer();
  if (context != nullptr && (context->getSceneView() != nullptr || context->getScenePass() != nullptr)) {
    // Bringing the transform up to date writes to the command, which the const pick methods cannot
    // do directly.
    OvShapeNode* self = const_cast<OvShapeNode*>(this);
    self->updateTransform();
    const OvGraphics::OvShapeCommand* command = self->mDrawing->modifier->evaluateModified(context);
    // A shape for which the chain gives no command is not drawn, so it cannot be picked either.
    if (command == nullptr || command->getTransform() == nullptr)
      return false;
    frame = command->getTransform()->getMatrix();
    // A chain that keeps the node's geometry draws the one asked for.
    picked = command->getGeometry() == mGeometry.getPointer() ? geometry : command->getGeometry();
  } else {
    frame = getWorldFrame();
    picked = geometry;
  }
  return picked != nullptr;
}

void OvShapeNode::rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node)
{
  const OvShapeNode* shape = cast(node);
  if (shape != nullptr)
    shape->rayIntersectGeometry(visitor, nullptr);
}

// Takes the ray into the geometry's local frame instead of moving each vertex to the world, then
// carries the hits back.
void OvShapeNode::rayIntersectGeometry(OvRayIntersectVisitor& visitor, const OvGraphics::OvGeometry* geometry) const
{
  OvFoundation::OvMat4<double> frame;
  const OvGraphics::OvGeometry* picked = nullptr;
  if (!getPickFrame(visitor.getNodeRendererContext(), geometry, frame, picked))
    return;
  // Taking the ray to local coordinates needs the frame's inverse, so the frame is prepared before
  // its first use; the hits return through this same frame.
  frame = OvRayIntersectVisitor::getInvertibleFrame(frame);
  OvFoundation::OvRay<double> ray;
  ray.worldToLocal(visitor.getRay(), frame);

  // A mirroring frame turns a counterclockwise triangle clockwise in the world, so culling in
  // local space would drop the wrong side. The modes are swapped during the test to make up for
  // it; without culling this is not needed.
  const bool mirrored = visitor.isBackFaceCulled() && rotationDeterminant(frame) < 0.0;
  if (mirrored)
    reverseFaceModes(*picked);
  // This is a copy, so the factory and distance set below do not reach the visitor.
  OvGraphics::OvIntersectionContext context = visitor.getIntersectionContext();
  if (context.createIntersected == nullptr)
    context.createIntersected = &OvIntersectedNode::create;
  // The visitor's limit is a world distance, but this test measures in local space: under a scale
  // of 2, a local distance of 3 is 6 in the world. The limit is therefore lifted here and applied
  // to the transformed hits below.
  context.maxDistance = DBL_MAX;
  std::vector<OvGraphics::OvIntersected*> hits;
  picked->rayIntersect(ray, hits, context);
  if (mirrored)
    reverseFaceModes(*picked);

  OvGraphics::OvIntersectionContext& kept = visitor.editIntersectionContext();
  // With eTestWhenMet the hits are all added, even if the context asks for the nearest only.
  const bool nearestOnly = kept.isNearestOnly() && visitor.getAlgorithm() != OvRayIntersectVisitor::eTestWhenMet;
  std::vector<OvGraphics::OvIntersected*>& records = visitor.editIntersectedObjects();
  for (OvGraphics::OvIntersected* hit : hits) {
    // Each hit ends either in the visitor's list or destroyed. A custom factory may yield records
    // of another class, which cannot carry the node and are dropped.
    OvIntersectedNode* record = OvIntersectedNode::cast(hit);
    if (record == nullptr) {
      hit->destroy();
      continue;
    }
    record->setNode(this);
    // Must come before the comparison, which needs the distance in world units.
    record->transformIntersectionToFrame(frame);
    if (nearestOnly) {
      // With a limit of 10 and hits at 7, 9 and 4, the 7 is kept, the 9 destroyed, and the 4
      // replaces the 7. At equal distance the earlier record stays, and a NaN is dropped too.
      if (!(record->getDistance() < kept.maxDistance)) {
        record->destroy();
        continue;
      }
      kept.maxDistance = record->getDistance();
      visitor.clearIntersectedObjects();
    }
    records.push_back(record);
  }
}

void OvShapeNode::frustumIntersect(OvFrustumIntersectVisitor& visitor, const OvNodeInterface* node)
{
  const OvShapeNode* shape = cast(node);
  if (shape != nullptr)
    shape->frustumIntersectGeometry(visitor, nullptr);
}

// Walks the triangles of the geometry's first primitive and tests each in world coordinates
// against the visitor's frustum.
void OvShapeNode::frustumIntersectGeometry(OvFrustumIntersectVisitor& visitor,
                                           const OvGraphics::OvGeometry* geometry) const
{
  OvFoundation::OvMat4<double> frame;
  const OvGraphics::OvGeometry* picked = nullptr;
  if (!getPickFrame(visitor.getNodeRendererContext(), geometry, frame, picked) || picked->getNbPrimitives() == 0)
    return;
  const OvGraphics::OvPrimitive* primitive = picked->getPrimitive(0);
  if (primitive == nullptr || primitive->getVertexBuffer(0) == nullptr || primitive->getIndexBuffer() == nullptr ||
      primitive->getPolygonBuffer() == nullptr)
    return;
  // Three values per position are required, because x, y and z are read below.
  const OvGraphics::OvAttributeArray* positions = primitive->getPositionArray();
  if (positions == nullptr || positions->getAttributeFormat().getNbValues() < 3)
    return;

  const OvGraphics::OvIntersectionContext& context = visitor.getIntersectionContext();
  // Both sides count if either the primitive or the visitor does no culling.
  const bool bothFaces = primitive->getCullMode() == OvGraphics::OvPrimitive::eDisabled || !context.isBackFaceCulled();
  bool counterclockwise = primitive->getFaceMode() == OvGraphics::OvPrimitive::eCounterclockwise;
  // With front faces culled the back faces are the visible ones, so the winding to accept is
  // reversed.
  if (!bothFaces && primitive->getCullMode() == OvGraphics::OvPrimitive::eCullFront)
    counterclockwise = !counterclockwise;
  const bool nearestOnly = context.isNearestOnly();
  const uint32_t nbVertices = positions->getNbElements();
  const OvFoundation::OvFrustum<double>& frustum = visitor.getFrustum();

  OvGraphics::OvIntersected* nearest = nullptr;
  // Local to this call: in nearest-only mode each shape adds its own nearest record, without
  // comparing it with those of other shapes.
  float best = FLT_MAX;
  for (OvGraphics::OvPrimitive::OvTriangleIterator triangle(*primitive); triangle.isValid(); triangle.next()) {
    uint32_t index[3] = {0, 0, 0};
    triangle.getCurrent(index[0], index[1], index[2]);
    // Brings the triangle into one winding for the frustum test, so 4, 5, 6 becomes 4, 6, 5. The
    // record below receives the indices in this swapped order.
    if (!counterclockwise)
      std::swap(index[1], index[2]);
    // An index beyond the position array would read outside it, so the triangle is skipped.
    if (index[0] >= nbVertices || index[1] >= nbVertices || index[2] >= nbVertices)
      continue;
    OvFoundation::OvVec3<double> corner[3];
    for (unsigned k = 0; k < 3; ++k) {
      const OvGraphics::OvAttributeArray::OvIterator at = positions->getIterator(index[k]);
      const OvFoundation::OvVec3<double> local(at.getFloat(0), at.getFloat(1), at.getFloat(2));
      frame.transformPoint(local, corner[k]);
    }
    OvFoundation::OvVec3<double> point;
    const float distance = float(frustum.intersectWithTriangle(corner[0], corner[1], corner[2], bothFaces, point));
    // A negative distance means no hit; written this way, the test also skips a NaN.
    if (!(distance >= 0.0f))
      continue;
    OvGraphics::OvIntersected* record = nullptr;
    if (nearestOnly) {
      if (!(distance < best))
        continue;
      best = distance;
      // One record is made at the first hit and then overwritten: hits at 8 and then 5 leave a
      // single record with 5.
      if (nearest == nullptr) {
        nearest = createPickRecord(context);
        if (nearest == nullptr)
          return;
        visitor.editIntersectedObjects().push_back(nearest);
      }
      record = nearest;
    } else {
      record = createPickRecord(context);
      if (record == nullptr)
        return;
      visitor.editIntersectedObjects().push_back(record);
    }
    record->setDistance(distance);
    record->setPosition(point);
    // A custom factory may give a plainer record, so the primitive and node details are filled in
    // only where the class has room for them.
    if (OvGraphics::OvIntersectedPrimitive* onPrimitive = OvGraphics::OvIntersectedPrimitive::cast(record)) {
      onPrimitive->setPrimitive(primitive);
      onPrimitive->setTriangleInformation(index[0], index[1], index[2], 0.0f, 0.0f);
      onPrimitive->setPolygonRangeIndex(triangle.getCurrentRange());
    }
    if (OvIntersectedNode* onNode = OvIntersectedNode::cast(record))
      onNode->setNode(this);
  }
}

// Each visitor class is initialized before a method is inserted into it. The entries are keyed by
// this type, so msType must be set up beforehand.
void OvShapeNode::registerCallbacks()
{
  OvLocalBoundEvaluateVisitor::initializeClass();
  OvLocalBoundEvaluateVisitor::insertMethod(&OvShapeNode::localBoundEvaluate, *msType);
  OvGraphicsObjectFinderVisitor::initializeClass();
  OvGraphicsObjectFinderVisitor::insertMethod(&OvShapeNode::graphicsObjectFinder, *msType);
  OvRayIntersectVisitor::initializeClass();
  OvRayIntersectVisitor::insertMethod(&OvShapeNode::rayIntersect, *msType);
  OvFrustumIntersectVisitor::initializeClass();
  OvFrustumIntersectVisitor::insertMethod(&OvShapeNode::frustumIntersect, *msType);
}

void OvShapeNode::unregisterCallbacks()
{
  OvLocalBoundEvaluateVisitor::removeMethod(*msType);
  OvGraphicsObjectFinderVisitor::removeMethod(*msType);
  OvRayIntersectVisitor::removeMethod(*msType);
  OvFrustumIntersectVisitor::removeMethod(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvShapeNode, "OvShapeNode", OvNode, 1)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvShapeNode::create);
  // The returned method objects are kept because the attributes below are built from them.
  const OvFoundation::OvMethod* setShader = block.method("setShader", &OvShapeNode::setShader);
  const OvFoundation::OvMethod* getShader = block.method("getShader", &OvShapeNode::getShader);
  const OvFoundation::OvMethod* editShader = block.method("editShader", &OvShapeNode::editShader);
  const OvFoundation::OvMethod* setGeometry = block.method("setGeometry", &OvShapeNode::setGeometry);
  const OvFoundation::OvMethod* getGeometry = block.method("getGeometry", &OvShapeNode::getGeometry);
  const OvFoundation::OvMethod* editGeometry = block.method("editGeometry", &OvShapeNode::editGeometry);
  const OvFoundation::OvMethod* getSortingUnit = block.method("getSortingUnitName", &OvShapeNode::getSortingUnitName);
  const OvFoundation::OvMethod* setSortingUnit = block.method("setSortingUnitName", &OvShapeNode::setSortingUnitName);
  block.attribute("Geometry", getGeometry, setGeometry, editGeometry);
  block.attribute("Shader", getShader, setShader, editShader);
  block.attribute("SortingUnit", getSortingUnit, setSortingUnit);
}

void OvShapeNode::initializeClass()
{
  if (!enterClassState())
    return;
  // The modifier class comes first, as each command made for a shape needs a modifier.
  OvShapeModifier::initializeClass();
  initializeType();
  registerCallbacks();
}

// Undoes initializeClass in reverse: the callbacks are removed through msType, so the type may be
// ended only after them.
void OvShapeNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterCallbacks();
  finalizeType();
}

} // namespace OvScene
