/*
 * Draws a decorated shape node with clip planes switched on around it. At render time the shape's
 * evaluated command is placed between a command that sets the planes and one that disables them,
 * and the three go to the pipe as one composite. The composite only borrows its entries: two are
 * members of the decorator and the third belongs to the shape or its modifiers. The stream methods
 * save and restore the activation flag and the planes, and the registration methods tie the
 * decorator type to the node interface.
 */
#include "ScenePassPackage/OvClipDecorator.h"

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvMat4.h"
#include "StreamPackage/OvStream.h"

namespace OvScene {

namespace {
const char* const cActivatedField = "isActivated";
const char* const cClipCommandField = "clipCommand";
const char* const cActivationField = "activation";
const char* const cFrameField = "frame";
const char* const cPlanesField = "planes";
const char* const cPlaneField = "plane";
const char* const cPlaneEnabledField = "enabled";
// No device has more clip planes than this; a record that lists more is cut there.
const unsigned cMaxStoredPlanes = 255;
} // namespace

OvClipDecorator::OvClipDecorator()
{
  // The composite must not own its entries: deleting them would free members of this object and a
  // command that belongs to the shape.
  mCompositeCommand.setIsOwner(false);
  mDisablingClipCommand.setClipPlanesActivation(OvFoundation::eDisabled);
}

// The composite is not copied, since its entries point into the other decorator and its shape. The
// new one starts with its own and is filled by its first render.
OvClipDecorator::OvClipDecorator(const OvClipDecorator& other)
  : OvNodeDecorator(other)
  , mClipCommand(other.mClipCommand)
  , mDisablingClipCommand(other.mDisablingClipCommand)
  , mActivated(other.mActivated)
{
  mCompositeCommand.setIsOwner(false);
}

OvClipDecorator& OvClipDecorator::operator=(const OvClipDecorator& other)
{
  if (this == &other)
    return *this;
  // The composite keeps its own content here as well; render rebuilds it from this object's
  // members.
  OvNodeDecorator::operator=(other);
  mClipCommand = other.mClipCommand;
  mDisablingClipCommand = other.mDisablingClipCommand;
  mActivated = other.mActivated;
  return *this;
}

OvClipDecorator::~OvClipDecorator()
{
  // Empties the borrowed list without deleting the entries, before the members it points to are
  // destroyed.
  mCompositeCommand.removeAllCommand(false);
}

OvNodeInterface* OvClipDecorator::clone(bool recursive) const
{
  OvNodeInterface* made = OvNodeDecorator::clone(recursive);
  // The base class makes the copy, so its real type is checked before the clip state is written
  // into it. A copy of another type is destroyed and null is returned, so the caller never gets a
  // decorator without its planes.
  OvClipDecorator* copy = cast(made);
  if (copy == nullptr) {
    if (made != nullptr)
      made->destroy();
    return nullptr;
  }
  copy->mActivated = mActivated;
  copy->mClipCommand = mClipCommand;
  copy->mDisablingClipCommand = mDisablingClipCommand;
  return copy;
}

void OvClipDecorator::render(OvNodeRendererContext& context)
{
  // Only a shape node has a command to clip; anything else renders as it would undecorated.
  OvShapeNode* shape = mActivated ? OvShapeNode::cast(editReference()) : nullptr;
  if (shape == nullptr) {
    OvNodeDecorator::render(context);
    return;
  }
  // The chain starts from where the shape stands in the world, as the shape's own drawing
  // does, so that a modifier that turns, moves or scales the shape (billboard, fixed size)
  // works on that place and its result is drawn as it comes.
  const OvNodeInterface* parent = shape->getParent();
  // The world transform is brought up to date before the modifiers are evaluated, as they work
  // from it. A shape without a parent skips this and is not drawn further down.
  if (parent != nullptr)
    shape->updateTransform();
  const OvGraphics::OvShapeCommand* evaluated = shape->editShapeModifier().evaluateModified(&context);
  mCompositeCommand.setSortPath(shape->getCommandSortPath());
  // The modifiers have already been evaluated by now, even for a shape that is disabled, has no
  // geometry or has no parent; such a shape just sends nothing to the pipe.
  if (!shape->isEnabled() || shape->getGeometry() == nullptr || parent == nullptr || evaluated == nullptr)
    return;
  // The command is the shape's (or its modifiers'), lent to this render.
  OvGraphics::OvShapeCommand* command = const_cast<OvGraphics::OvShapeCommand*>(evaluated);
  if (shape->getLocalEnvironment() != nullptr)
    command->setEnvironment(shape->getLocalEnvironment());
  // Entries from the previous render are dropped first, without deleting them, or the composite
  // would grow by three commands each time.
  mCompositeCommand.removeAllCommand(false);
  // The order carries the effect: planes on, shape, planes off. Without the last command the
  // planes would go on cutting whatever is drawn next.
  mCompositeCommand.insertCommand(&mClipCommand, ~0u);
  mCompositeCommand.insertCommand(command, ~0u);
  mCompositeCommand.insertCommand(&mDisablingClipCommand, ~0u);
  if (OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe())
    pipe->push(&mCompositeCommand);
}

// Opens and closes the clipCommand field itself, whereas readClipCommand expects its caller to
// have opened it. The nested fields must keep the names and order used there.
void OvClipDecorator::writeClipCommand(OvFoundation::OvStream& stream) const
{
  stream.beginField(cClipCommandField);
  stream.beginField(cActivationField);
  stream << int(mClipCommand.getClipPlanesActivation());
  stream.endField();
  stream.beginField(cFrameField);
  stream << mClipCommand.getFrame();
  stream.endField();
  stream.beginField(cPlanesField);
  stream.beginArray();
  // The index is an unsigned char, so the loop can end for at most 255 planes, which is the cap
  // the reader applies.
  for (unsigned char i = 0; i < mClipCommand.getNbClipPlanes(); ++i) {
    const OvFoundation::OvPlane<double>& plane = mClipCommand.getClipPlane(i);
    const double terms[4] = {plane.getNormal().x, plane.getNormal().y, plane.getNormal().z, plane.getOffset()};
    stream.beginField(cPlaneField);
    OvFoundation::writeFieldStreamVector(stream, terms, 4);
    stream.endField();
    stream.beginField(cPlaneEnabledField);
    stream << mClipCommand.isClipPlaneEnabled(i);
    stream.endField();
    // A separator follows each plane, the last one too: two planes give two separators. The reader
    // copes with the trailing one because it stops at an element without a plane.
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.endField();
}

// Reads into a local command and assigns it only if the stream is still good at the end, so a
// damaged record leaves the present planes as they were. Fields missing from a good record take
// the defaults of a new command, not the current values.
void OvClipDecorator::readClipCommand(OvFoundation::OvStream& stream)
{
  OvGraphics::OvClipCommand command;
  if (stream.readField(cActivationField)) {
    int activation = OvFoundation::eEnabled;
    stream >> activation;
    stream.endField();
    // An unknown activation keeps the default.
    if (activation >= OvFoundation::eEnabled && activation <= OvFoundation::eDefaultActivation)
      command.setClipPlanesActivation(OvFoundation::OvActivationState(activation));
  }
  if (stream.readField(cFrameField)) {
    OvFoundation::OvMat4<double> frame;
    stream >> frame;
    stream.endField();
    command.setFrame(frame);
  }
  if (stream.readField(cPlanesField)) {
    if (stream.readArray()) {
      // An element without a plane ends the array, so that a damaged one cannot keep the
      // loop turning.
      do {
        if (!stream.readField(cPlaneField))
          break;
        // These are the starting terms, a normal along z with offset 0, in the order
        // writeClipCommand stores them: x, y, z, offset.
        double terms[4] = {0.0, 0.0, 1.0, 0.0};
        OvFoundation::readFieldStreamVector(stream, terms, 4);
        stream.endField();
        // A plane recorded without its enabled field counts as enabled.
        bool enabled = true;
        if (stream.readField(cPlaneEnabledField)) {
          stream >> enabled;
          stream.endField();
        }
        // Checked before the push, so a plane whose reading failed is not added and a 256th one
        // ends the loop.
        if (!stream.isGood() || command.getNbClipPlanes() >= cMaxStoredPlanes)
          break;
        command.pushClipPlane(OvFoundation::OvPlane<double>(terms[0], terms[1], terms[2], terms[3]), enabled);
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
  }
  if (stream.isGood())
    mClipCommand = command;
}

OvFoundation::OvStream& OvClipDecorator::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvNodeDecorator::write(stream);
  stream.beginField(cActivatedField);
  stream << mActivated;
  stream.endField();
  writeClipCommand(stream);
  return stream;
}

OvFoundation::OvStream& OvClipDecorator::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // The order mirrors write: version, base record, activation flag, clip command. A missing field
  // leaves its member unchanged.
  OvNodeDecorator::read(stream);
  if (stream.readField(cActivatedField)) {
    stream >> mActivated;
    stream.endField();
  }
  if (stream.readField(cClipCommandField)) {
    readClipCommand(stream);
    stream.endField();
  }
  return stream;
}

void OvClipDecorator::registerDecorator()
{
  // Both types have to exist before they are used: the decorator base holds the registration and
  // the node interface's type is passed to it.
  OvNodeDecorator::initializeClass();
  OvNodeInterface::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvClipDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvClipDecorator, "OvClipDecorator", OvNodeDecorator, 0)
{
  OvNodeDecorator::initializeClass();
  typedef OvClipDecorator C;
  block.setFactory();
  const auto* setActivated = block.method("setActivated", &C::setActivated);
  const auto* isActivated = block.method("isActivated", &C::isActivated);
  // The explicitly typed member pointers pin down the editable and the const signature that are
  // registered.
  OvGraphics::OvClipCommand& (C::*editClipCommand)() = &C::editClipCommand;
  const OvGraphics::OvClipCommand& (C::*getClipCommand)() const = &C::getClipCommand;
  block.method("editClipCommand", editClipCommand);
  block.method("getClipCommand", getClipCommand);
  block.attribute("Activated", isActivated, setActivated);
}

void OvClipDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  // Comes after initializeType because it uses *msType; finalizeClass unregisters before the type
  // is finalized for the same reason.
  registerDecorator();
}

void OvClipDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterDecorator();
  finalizeType();
}

} // namespace OvScene
