#include "SceneGraphPackage/OvModifier.h"

#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvShapeCommand.h"

#include "ResourcePackage/Src/OvReadObject.h"

#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvStream.h"

namespace OvScene {

namespace {
const char* const cModifierSlotField = "slot";
const char* const cModifierReferenceNodeField = "referenceNode";
} // namespace

template <class T, class C>
OvModifier<T, C>::OvModifier()
  : mModifiedSlots(1, OvModifiedSlot(nullptr, nullptr))
{
}

template <class T, class C>
OvModifier<T, C>::OvModifier(OvNodeInterface* referenceNode)
  : mModifiedSlots(1, OvModifiedSlot(nullptr, nullptr))
  , mReferenceNode(referenceNode)
{
}

template <class T, class C> OvModifier<T, C>::~OvModifier()
{
  if (mParent != nullptr)
    const_cast<OvModifier*>(mParent)->removeModifier(this);
  // Each connected modifier detaches itself from this one while it is destroyed.
  const OvModifiedSlots slots = mModifiedSlots;
  for (const OvModifiedSlot& slot : slots) {
    if (slot.second != nullptr)
      slot.second->destroy();
  }
}

template <class T, class C> OvNodeInterface* OvModifier<T, C>::getReferenceNode() const
{
  if (mReadReferenceNode != nullptr && !*mReadReferenceNode)
    return nullptr;
  return mReferenceNode;
}

template <class T, class C> void OvModifier<T, C>::copyReferenceNode(const OvModifier& other)
{
  mReferenceNode = other.mReferenceNode;
  mReadReferenceNode = other.mReadReferenceNode != nullptr
                           ? std::make_unique<OvFoundation::OvGuardedObject>(*other.mReadReferenceNode)
                           : nullptr;
}

template <class T, class C> void OvModifier<T, C>::setReference(const T* command)
{
  mReference = command;
  mModifiedSlots[0].first = command;
  if (mModifiedSlots[0].second != nullptr)
    mModifiedSlots[0].second->setReference(command);
}

template <class T, class C> const T* OvModifier<T, C>::evaluateModified(C* context)
{
  if (mModifiedSlots[0].second != nullptr)
    return mModifiedSlots[0].second->evaluateModified(context);
  return mReference;
}

template <class T, class C> int OvModifier<T, C>::getModifiedSlotIndex(OvModifier* modifier) const
{
  if (modifier == nullptr || getNbModifiedSlots() == 0)
    return -1;
  for (std::size_t index = 0; index < mModifiedSlots.size(); ++index) {
    if (mModifiedSlots[index].second == modifier)
      return static_cast<int>(index);
  }
  return -1;
}

template <class T, class C> bool OvModifier<T, C>::connectModifier(OvModifier* modifier, unsigned slot)
{
  if (modifier == nullptr || slot >= mModifiedSlots.size())
    return false;
  // Below itself or below one of its own descendants, the chain would loop.
  for (const OvModifier* holder = this; holder != nullptr; holder = holder->mParent) {
    if (holder == modifier)
      return false;
  }
  if (mModifiedSlots[slot].second == modifier)
    return true;
  // A modifier sits in one slot of one parent only.
  if (modifier->mParent != nullptr)
    const_cast<OvModifier*>(modifier->mParent)->removeModifier(modifier);
  OvModifier* previous = mModifiedSlots[slot].second;
  mModifiedSlots[slot].second = modifier;
  modifier->setParent(this);
  modifier->setReference(mModifiedSlots[slot].first);
  if (previous != nullptr) {
    previous->setParent(nullptr);
    modifier->connectModifier(previous, 0);
  }
  if (OvNodeInterface* node = getReferenceNode()) {
    if (OvSceneNode* scene = dynamic_cast<OvSceneNode*>(node->editScene()))
      scene->modifierConnection(node);
  }
  return true;
}

template <class T, class C> bool OvModifier<T, C>::removeModifier(OvModifier* modifier)
{
  const int index = getModifiedSlotIndex(modifier);
  if (index < 0)
    return false;
  mModifiedSlots[static_cast<std::size_t>(index)].second = nullptr;
  modifier->setParent(nullptr);
  modifier->mTakenFromLoadByParent = false;
  modifier->setReference(nullptr);
  if (OvNodeInterface* node = getReferenceNode()) {
    if (OvSceneNode* scene = dynamic_cast<OvSceneNode*>(node->editScene()))
      scene->modifierDisconnection(node);
  }
  return true;
}

template <class T, class C> OvFoundation::OvStream& OvModifier<T, C>::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField(cModifierSlotField);
  stream.writeObject(mModifiedSlots[0].second);
  stream.endField();
  return stream;
}

template <class T, class C> OvFoundation::OvStream& OvModifier<T, C>::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  if (version == 1 && stream.readField(cModifierReferenceNodeField)) {
    // A modifier does not own its reference node: a K3 stream drops a record no other record
    // can name and hands one defined here that no later record takes (of any kind) to the
    // caller of the load; a K4 load ends a node that no other reader takes when it ends.
    OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream);
    OvGraphics::Detail::OvReadObject read;
    if (k3 != nullptr)
      read.object = k3->createReferencedObject();
    else
      read = OvGraphics::Detail::readFieldObject(stream, nullptr);
    // Guarded: whoever ends the node (the stream, or the caller it goes to) does not tell the
    // modifier.
    if (OvNodeInterface* node = OvNodeInterface::cast(read.object)) {
      mReferenceNode = node;
      mReadReferenceNode = std::make_unique<OvFoundation::OvGuardedObject>(read.object);
    }
    if (k3 == nullptr)
      OvGraphics::Detail::disposeReadObject(stream, read);
    stream.endField();
  }
  if (stream.readField(cModifierSlotField)) {
    const OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
    OvModifier* modifier = cast(read.object);
    if (modifier != nullptr && connectModifier(modifier, 0)) {
      modifier->mTakenFromLoadByParent = read.isNew;
    } else {
      // A new modifier refused here is one this modifier sits below (a slot that loops back):
      // this one leaves it, and it is dropped, not leaked, like another kind of object. When
      // that parent was the first to read this modifier, nobody holds this one any more: it
      // goes back to a K4 load, for a later field to take or to end with the load.
      if (modifier != nullptr && read.isNew && mParent != nullptr) {
        const bool orphaned = mTakenFromLoadByParent;
        const_cast<OvModifier*>(mParent)->removeModifier(this);
        if (orphaned)
          if (OvFoundation::OvK4Stream* k4 = dynamic_cast<OvFoundation::OvK4Stream*>(&stream))
            k4->returnLoadedObject(this);
      }
      OvGraphics::Detail::disposeReadObject(stream, read);
    }
    stream.endField();
  }
  return stream;
}

OV_CLASS_TEMPLATE_DEFINITION((class T, class C), (OvModifier<T, C>), "OvShapeModifier", OvFoundation::OvObject, 2)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvModifier; });
  block.constructor("OvModifier", &OvModifier::createDefault);
  block.constructor("OvModifier", &OvModifier::createWithNode);
}

template class OvModifier<OvGraphics::OvShapeCommand, const OvNodeRendererContext>;

} // namespace OvScene
