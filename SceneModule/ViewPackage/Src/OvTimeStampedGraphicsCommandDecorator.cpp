/*
 * Wraps another graphics command, passes rendering and sort path through to it, and carries a time
 * stamp taken from a timer shared by the class. The wrapped command may be owned, when reading a
 * stream created it, or followed through its modified signal, so that its destruction empties the
 * decorator. Changes of command go through setGraphicsCommmand, which ends the old link first,
 * except where the command is destroyed or read. Stamps count from initializeClass; a decorator
 * built without the timer gets 0.
 */
#include "ViewPackage/OvTimeStampedGraphicsCommandDecorator.h"

#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTimer.h"

namespace OvGraphics {

OvFoundation::OvTimer* OvTimeStampedGraphicsCommandDecorator::msTimer = nullptr;

namespace {

// Starts with no command; read fills it in afterwards.
OvFoundation::OvObject* createDecorator()
{
  return new OvTimeStampedGraphicsCommandDecorator(nullptr);
}

} // namespace

// The stamp is the timer's elapsed value divided by 1000, so 2500 gives 2.5.
OvTimeStampedGraphicsCommandDecorator::OvTimeStampedGraphicsCommandDecorator(OvGraphicsCommand* reference)
  : mReference(reference)
  , mTimeStamp(msTimer != nullptr ? msTimer->getElapsedTime() / 1000.0 : 0.0)
{
}

OvTimeStampedGraphicsCommandDecorator::OvTimeStampedGraphicsCommandDecorator(
    const OvTimeStampedGraphicsCommandDecorator& other)
  : OvGraphicsCommand(other)
  , mReference(other.mReference)
  , mTimeStamp(other.mTimeStamp)
{
  // The flag alone would claim a connection the copy does not have, so the copy connects a slot of
  // its own.
  followReference(other.mFollowsReference);
}

OvTimeStampedGraphicsCommandDecorator&
OvTimeStampedGraphicsCommandDecorator::operator=(const OvTimeStampedGraphicsCommandDecorator& other)
{
  if (this == &other)
    return *this;
  OvGraphicsCommand::operator=(other);
  // Returns at once if both decorators already hold the same command. An owned command then stays
  // owned, and the test below leaves it unfollowed.
  setGraphicsCommmand(other.mReference);
  if (!mOwnsReference)
    followReference(other.mFollowsReference);
  mTimeStamp = other.mTimeStamp;
  return *this;
}

OvTimeStampedGraphicsCommandDecorator::~OvTimeStampedGraphicsCommandDecorator()
{
  // Disconnects the slot, which would otherwise point to a dead decorator, and destroys the
  // command if it is owned.
  setGraphicsCommmand(nullptr);
}

void OvTimeStampedGraphicsCommandDecorator::setGraphicsCommmand(OvGraphicsCommand* command)
{
  // Setting the same command again must not go on: an owned one would be destroyed while
  // mReference still pointed to it.
  if (command == mReference)
    return;
  // Must come before mReference changes, as it disconnects from the command held at that moment.
  followReference(false);
  // The old command is destroyed last, when the members already describe the new state.
  OvGraphicsCommand* previous = mOwnsReference ? mReference : nullptr;
  mReference = command;
  mOwnsReference = false;
  if (previous != nullptr)
    previous->destroy();
}

namespace {

typedef OvFoundation::OvSlot4<OvTimeStampedGraphicsCommandDecorator, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvReferenceSlot;

} // namespace

void OvTimeStampedGraphicsCommandDecorator::followReference(bool follow)
{
  // With no command there is no signal to connect to, so the flag ends up false even when
  // following was asked for.
  if (follow == mFollowsReference || mReference == nullptr) {
    mFollowsReference = follow && mReference != nullptr;
    return;
  }
  mFollowsReference = follow;
  if (follow)
    mReference->editModifiedSignal().connect(
        OvReferenceSlot(this, &OvTimeStampedGraphicsCommandDecorator::referenceModified));
  else
    mReference->editModifiedSignal().disconnect(
        OvReferenceSlot(this, &OvTimeStampedGraphicsCommandDecorator::referenceModified));
}

void OvTimeStampedGraphicsCommandDecorator::referenceModified(const OvFoundation::OvObject* object,
                                                              OvFoundation::OvObjectModificationType type,
                                                              const std::string& /*name*/, unsigned /*index*/)
{
  // The signal reports other modifications too; only the destruction of the wrapped command
  // matters here.
  if (type != OvFoundation::eObjectDestroyed || object != mReference)
    return;
  // Clearing the flag and the pointer keeps a later followReference or setGraphicsCommmand from
  // touching the destroyed command.
  mFollowsReference = false;
  mReference = nullptr;
  mOwnsReference = false;
}

void OvTimeStampedGraphicsCommandDecorator::render(OvGraphicsDevice& device) const
{
  if (mReference != nullptr)
    mReference->render(device);
}

const OvFoundation::OvRCPointer<OvSortPath>& OvTimeStampedGraphicsCommandDecorator::getSortPath() const
{
  return mReference != nullptr ? mReference->getSortPath() : OvGraphicsCommand::getSortPath();
}

void OvTimeStampedGraphicsCommandDecorator::setSortPath(const OvFoundation::OvRCPointer<OvSortPath>& sortPath)
{
  // A path set while a command is wrapped goes to that command; the decorator's own path stays as
  // it was.
  if (mReference != nullptr)
    mReference->setSortPath(sortPath);
  else
    OvGraphicsCommand::setSortPath(sortPath);
}

OvFoundation::OvStream& OvTimeStampedGraphicsCommandDecorator::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("graphicsCommandField");
  // Ownership is not written; read settles it again from whether the object was newly made.
  stream.writeObject(mReference);
  stream.endField();
  stream.beginField("timeStampField");
  stream << mTimeStamp;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvTimeStampedGraphicsCommandDecorator::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (stream.readField("graphicsCommandField")) {
    const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
    // Releases the former command before the members are overwritten directly below.
    setGraphicsCommmand(nullptr);
    mReference = dynamic_cast<OvGraphicsCommand*>(read.object);
    // Another kind of object made for this field is dropped.
    if (mReference == nullptr)
      Detail::disposeReadObject(stream, read);
    mOwnsReference = mReference != nullptr && read.isNew;
    // A chain of decorators that comes back to this one would never end rendering: the
    // decorator then decorates nothing, and drops the command it was to own.
    const OvGraphicsCommand* link = mReference;
    // Example: this decorator reads B, and B wraps this one. The walk visits B, then reaches this
    // and cuts the link.
    while (const auto* decorator = dynamic_cast<const OvTimeStampedGraphicsCommandDecorator*>(link)) {
      if (decorator == this) {
        // Assigned directly, because setGraphicsCommmand would destroy an owned command that
        // disposeReadObject handles next.
        mReference = nullptr;
        mOwnsReference = false;
        Detail::disposeReadObject(stream, read);
        break;
      }
      link = decorator->mReference;
    }
    // A command found by its identifier belongs to another holder.
    if (mReference != nullptr && !mOwnsReference)
      followReference(true);
    stream.endField();
  }
  // If the field is absent, the stamp from construction stays.
  if (stream.readField("timeStampField")) {
    OvFoundation::OvTime time(mTimeStamp);
    stream >> time;
    mTimeStamp = time;
    stream.endField();
  }
  return stream;
}

void OvTimeStampedGraphicsCommandDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeStaticMembers();
}

void OvTimeStampedGraphicsCommandDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Undoes initializeClass in reverse order.
  finalizeStaticMembers();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvTimeStampedGraphicsCommandDecorator, "OvTimeStampedGraphicsCommandDecorator",
                         OvGraphicsCommand, 0)
{
  // Object files hold decorators: readers make them by name. Scripts find no constructor:
  // a decorator is made for the command it wraps.
  block.setFactory(&createDecorator);
}

// The timer the decorators share for their stamps; it lives as long as the class.
void OvTimeStampedGraphicsCommandDecorator::initializeStaticMembers()
{
  // A running timer is kept, so existing stamps and new ones share one origin.
  if (msTimer != nullptr)
    return;
  msTimer = new OvFoundation::OvTimer;
  msTimer->start();
}

void OvTimeStampedGraphicsCommandDecorator::finalizeStaticMembers()
{
  delete msTimer;
  // Constructors test this pointer, and a later initialization makes a new timer only when it is
  // null.
  msTimer = nullptr;
}

} // namespace OvGraphics
