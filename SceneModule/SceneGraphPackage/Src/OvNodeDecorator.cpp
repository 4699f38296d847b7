/*
 * Lets decorators be stacked on a node so that the whole chain stands in the node's place in the
 * tree. Each decorator holds the next inner one, and most calls are handed down that link until
 * they reach the reference, the innermost node, where parent, children and top of chain are kept.
 * Attaching and detaching go through setDecoratedNode, which rewires the parent's slot, the
 * children's parent and the chain's top together. A decorator without a node gives neutral
 * answers. A static registry pairs decorator types with the node types they fit; it and the
 * visitor callbacks exist between initializeClass and finalizeClass.
 */
#include "SceneGraphPackage/OvNodeDecorator.h"

#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/Src/OvBoundedWalk.h"
#include "SceneGraphPackage/Src/OvLeaveRefusedNode.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"

using namespace OvScene;
using OvFoundation::OvStream;

// Null outside the span from initializeStaticMembers to finalizeStaticMembers, so each registry
// method tests it before use.
OvNodeDecorator::OvDecoratorTypeMap* OvNodeDecorator::msDecoratorAssociatedNodeTypeMap = nullptr;

namespace {
// Shared by write and read: both must use the same name, since read leaves the decorator as it is
// when the field is not found.
const char* const cDecoratedField = "decorated";

// What a decorator that decorates nothing answers.
const OvFoundation::OvBox<double>& bareDecoratorBound()
{
  // getBound returns a reference, so the answer must outlive the call; a static local is also
  // built at its first use, whatever the order of static construction.
  static const OvFoundation::OvBox<double> cNullBound;
  return cNullBound;
}
const std::string& bareDecoratorName()
{
  static const std::string cNoName;
  return cNoName;
}
} // namespace

// The copy takes the link without installing it: the node's parent, children and top still name
// the original's chain. standsOnDecoratedNode tells such a copy from an installed decorator.
OvNodeDecorator::OvNodeDecorator(const OvNodeDecorator& other)
  : OvNodeInterface(other)
  , mDecoratedNode(other.mDecoratedNode)
{
  // OvNodeCuller reads the layer from the flags before it asks drawsBeyondBound, so the bit must
  // be set on a copy too.
  mFlags |= cDecoratorBit;
}

// Like the copy constructor, this ends with a link that is held but not installed in the other's
// chain.
OvNodeDecorator& OvNodeDecorator::operator=(const OvNodeDecorator& other)
{
  if (this == &other)
    return *this;
  // The present node must be released through setDecoratedNode while the link still names it;
  // overwriting the pointer first would leave its parent and children pointing at this object.
  if (mDecoratedNode != nullptr)
    setDecoratedNode(nullptr);
  OvFoundation::OvObject::operator=(other);
  // The two masked bits describe the state of the other object's subtree and are not carried over;
  // the decorator bit is forced on whatever the other holds.
  mFlags = uint8_t((other.mFlags & ~(cSubtreeInvalidBit | cChildDrawsBeyondBit)) | cDecoratorBit);
  mDecoratedNode = other.mDecoratedNode;
  return *this;
}

// ---- Chains

OvNodeDecorator* OvNodeDecorator::create(const OvFoundation::OvType& decoratorType, OvNodeInterface* node)
{
  // All refusals come before the object is made, so they leave nothing to clean up. A bare
  // decorator has no reference and is refused here as well.
  if (node == nullptr)
    return nullptr;
  OvNodeInterface* reference = node->editReference();
  // The type is tested on the innermost node, not on a decorator already above it. A decorator
  // type without a registry entry is matched against OvNodeInterface.
  if (reference == nullptr || !reference->isA(getAssociatedNodeType(decoratorType)))
    return nullptr;
  OvFoundation::OvObject* object = OvObject::create(decoratorType);
  OvNodeDecorator* decorator = cast(object);
  if (decorator == nullptr) {
    // The type may have produced an object that is no decorator; nobody else holds it, so it ends
    // here.
    if (object != nullptr)
      object->destroy();
    return nullptr;
  }
  // The new decorator goes on top of the existing chain, whichever member was passed in: with B on
  // N, passing N or B puts it on B. The node is linked before initialize, which can therefore
  // reach it.
  decorator->setDecoratedNode(node->editTopDecorator());
  decorator->initialize();
  return decorator;
}

OvNodeDecorator* OvNodeDecorator::create(const OvNodeDecorator* model, OvNodeInterface* node)
{
  if (model == nullptr || node == nullptr || node->editReference() == nullptr)
    return nullptr;
  // clone copies the decorated node even when not recursive, so the copy arrives standing on a
  // node of its own.
  OvNodeInterface* copy = model->clone(false);
  OvNodeDecorator* decorator = cast(copy);
  if (decorator == nullptr) {
    if (copy != nullptr)
      copy->destroy();
    return nullptr;
  }
  // The copy of the model's own decorated node is replaced by the installation below and
  // would be left unattached: it goes once the decorator stands on the node.
  OvNodeInterface* copiedNode = decorator->mDecoratedNode;
  decorator->setDecoratedNode(node->editTopDecorator());
  // Moving the decorator has detached it from the copied node, so destroying that node no longer
  // touches the decorator.
  if (copiedNode != nullptr)
    copiedNode->destroy(true);
  decorator->initialize();
  return decorator;
}

void OvNodeDecorator::destroy(OvNodeDecorator* decorator)
{
  if (decorator != nullptr)
    decorator->removeAndDestroy();
}

// Takes one decorator out of any place in its chain. Uninstalling makes the decorated node the top
// of the chain, so a decorator can be taken off cleanly just from the top; those above are lifted
// off first and put back afterwards.
void OvNodeDecorator::removeAndDestroy()
{
  // True for the top of a chain and also for a decorator without a node, which answers itself as
  // its top.
  if (editTopDecorator() == this) {
    destroyVirtual(true);
    return;
  }
  OvNodeVector chain;
  editDecorators(chain);
  std::vector<OvNodeDecorator*> detached;
  // The chain runs from the top inwards, so each member detached is the top at that moment. With A
  // on B on this on N, A goes first, then B, and this becomes the top.
  for (OvNodeInterface* member : chain) {
    if (member == this)
      break;
    OvNodeDecorator* above = static_cast<OvNodeDecorator*>(member);
    detached.push_back(above);
    above->setDecoratedNode(nullptr);
  }
  // Read before destroyVirtual, which deletes this object; from there on the loop may use local
  // variables alone.
  OvNodeInterface* current = mDecoratedNode;
  destroyVirtual(true);
  // Put back innermost first, since setDecoratedNode accepts just the top of a chain. In the
  // example detached holds A, B: B goes on N, then A goes on B.
  for (auto above = detached.rbegin(); above != detached.rend(); ++above) {
    (*above)->setDecoratedNode(current);
    current = *above;
  }
}

// Puts this decorator in the decorated node's place in the tree. Needs mDecoratedNode to be set.
void OvNodeDecorator::installDecoratedNodeConnection()
{
  OvNodeInterface* decorated = mDecoratedNode;
  if (OvNodeInterface* parent = decorated->editParent()) {
    // The parent's slot holds the old top of the chain, so that top must be looked up before
    // setTopDecorator below replaces it; afterwards the search would be for this decorator, which
    // is not in the slot yet.
    const OvNodeInterface* top = decorated->getTopDecorator();
    const int index = top != nullptr ? parent->getChildIndex(*top) : -1;
    if (index >= 0)
      parent->replaceChild(this, unsigned(index));
  }
  // Children name the top of the chain as their parent, not the node that stores them.
  for (unsigned k = 0; k < decorated->getNbChildren(); ++k)
    if (OvNodeInterface* child = decorated->editChild(k))
      child->setParent(this);
  decorated->setTopDecorator(this);
}

// Walks from the chain's top down to the decorated node, looking for this object. Needs
// mDecoratedNode to be set. A node may answer itself as its decorated node, which ends the walk
// instead of repeating it.
bool OvNodeDecorator::standsOnDecoratedNode() const
{
  const OvNodeInterface* member = mDecoratedNode->getTopDecorator();
  while (member != nullptr && member != mDecoratedNode) {
    if (member == this)
      return true;
    const OvNodeInterface* inner = member->getDecoratedNode();
    member = inner != member ? inner : nullptr;
  }
  return false;
}

void OvNodeDecorator::uninstallDecoratedNodeConnection()
{
  // A copy that only holds the link leaves the chain of the node to its own decorators.
  if (!standsOnDecoratedNode())
    return;
  OvNodeInterface* decorated = mDecoratedNode;
  if (OvNodeInterface* parent = decorated->editParent()) {
    // The slot is searched for this object, so it is found when this decorator is the top of the
    // chain; a negative index leaves the parent's list as it is.
    const int index = parent->getChildIndex(*this);
    if (index >= 0)
      parent->replaceChild(decorated, unsigned(index));
  }
  for (unsigned k = 0; k < decorated->getNbChildren(); ++k)
    if (OvNodeInterface* child = decorated->editChild(k))
      child->setParent(decorated);
  // Done last, because standsOnDecoratedNode finds this decorator through the chain's top.
  decorated->setTopDecorator(decorated);
}

// The one place where the link is changed together with the tree around it. Null detaches. A
// refusal is silent, so a caller that must know compares the decorated node afterwards, as read
// does.
void OvNodeDecorator::setDecoratedNode(OvNodeInterface* node)
{
  // A decorator inside the chain it would wrap (a file can name one so) would make every
  // passed-on operation endless, and one put below the top of a chain would leave the chain's
  // decorators above it out: both are refused and the decorator keeps what it has. So is a
  // decorator that decorates nothing: it holds no top of chain, and the chain above it would
  // answer that decorator as its top.
  if (node != nullptr && node != mDecoratedNode && (node->getTopDecorator() != node || node->getReference() == nullptr))
    return;
  // Follows the links down from the candidate; meeting this object means the new link would close
  // a ring.
  for (const OvNodeInterface* member = node; member != nullptr;) {
    if (member == this)
      return;
    const OvNodeInterface* inner = member->getDecoratedNode();
    member = inner != member ? inner : nullptr;
  }
  // The old node is released while mDecoratedNode still names it, as the uninstall works on that
  // field.
  if (mDecoratedNode != nullptr && mDecoratedNode != node)
    uninstallDecoratedNodeConnection();
  mDecoratedNode = node;
  if (mDecoratedNode != nullptr)
    installDecoratedNodeConnection();
}

void OvNodeDecorator::destroyVirtual(bool recursive)
{
  // finalize runs while the decorated node is still linked, so it can still reach it; the tree is
  // then restored before the object goes.
  finalize(recursive);
  setDecoratedNode(nullptr);
  // destroy(bool) has announced the destruction already: the object goes without a second
  // announcement.
  delete this;
}

OvNodeInterface* OvNodeDecorator::clone(bool recursive) const
{
  // Made by type name, so the copy has the class of this object and not this base. Just the link
  // is carried over here, none of a derived class's own fields.
  OvFoundation::OvObject* object = OvObject::create(getObjectType().getName().c_str());
  OvNodeDecorator* copy = cast(object);
  if (copy == nullptr) {
    if (object != nullptr)
      object->destroy();
    return nullptr;
  }
  // The inner node clones itself in turn, so a chain is copied down to its reference; each copied
  // link is then properly installed.
  if (mDecoratedNode != nullptr)
    if (OvNodeInterface* decorated = mDecoratedNode->clone(recursive))
      copy->setDecoratedNode(decorated);
  return copy;
}

// Appends the chain from the top inwards, without the reference, and returns how many were added.
// The vector is not cleared first. The result is the same from any member of the chain.
unsigned OvNodeDecorator::editDecorators(OvNodeVector& decorators)
{
  OvNodeInterface* reference = editReference();
  if (reference == nullptr)
    return 0;
  unsigned count = 0;
  for (OvNodeInterface* d = reference->editTopDecorator(); d != nullptr && d != reference; d = d->editDecoratedNode()) {
    decorators.push_back(d);
    ++count;
  }
  return count;
}

unsigned OvNodeDecorator::getDecorators(OvConstNodeVector& decorators) const
{
  const OvNodeInterface* reference = getReference();
  if (reference == nullptr)
    return 0;
  unsigned count = 0;
  for (const OvNodeInterface* d = reference->getTopDecorator(); d != nullptr && d != reference;
       d = d->getDecoratedNode()) {
    decorators.push_back(d);
    ++count;
  }
  return count;
}

void OvNodeDecorator::invalidateWorldFrame()
{
  // The decorator's own flag is cleared here, then the walk starts at the reference directly
  // rather than passing through each inner decorator.
  clearFlag(cWorldFrameValidBit);
  if (OvNodeInterface* reference = editReference())
    Detail::worldFrameWalk().run(reference, [](OvNodeInterface* node) { node->invalidateWorldFrame(); });
}

void OvNodeDecorator::invalidateBound()
{
  clearFlag(cBoundValidBit);
  if (OvNodeInterface* reference = editReference())
    Detail::boundWalk().run(reference, [](OvNodeInterface* node) { node->invalidateBound(); });
}

// ---- Passed on to the decorated node; neutral without one

const std::string& OvNodeDecorator::getName() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getName() : bareDecoratorName();
}

// Without a node the name is dropped, as are the values given to the other setters below; nothing
// is kept for a node attached later.
void OvNodeDecorator::setName(const std::string& name)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setName(name);
}

OvNodeInterface* OvNodeDecorator::editReference()
{
  return mDecoratedNode != nullptr ? mDecoratedNode->editReference() : nullptr;
}

const OvNodeInterface* OvNodeDecorator::getReference() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getReference() : nullptr;
}

// A bare decorator is its own top though it has no reference, which is why setDecoratedNode asks
// for both.
const OvNodeInterface* OvNodeDecorator::getTopDecorator() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getTopDecorator() : this;
}

OvNodeInterface* OvNodeDecorator::editTopDecorator()
{
  return mDecoratedNode != nullptr ? mDecoratedNode->editTopDecorator() : this;
}

const OvFoundation::OvMat4<double>& OvNodeDecorator::getWorldFrame() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getWorldFrame() : OvFoundation::OvMat4<double>::cIdentity;
}

const OvFoundation::OvVolume<double>& OvNodeDecorator::getBound() const
{
  if (mDecoratedNode != nullptr)
    return mDecoratedNode->getBound();
  return bareDecoratorBound();
}

bool OvNodeDecorator::drawsBeyondBound() const
{
  return mDecoratedNode != nullptr && mDecoratedNode->drawsBeyondBound();
}

void OvNodeDecorator::setParent(OvNodeInterface* parent)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setParent(parent);
}

const OvNodeInterface* OvNodeDecorator::getParent() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getParent() : nullptr;
}

OvNodeInterface* OvNodeDecorator::editParent()
{
  return mDecoratedNode != nullptr ? mDecoratedNode->editParent() : nullptr;
}

void OvNodeDecorator::setIndex(unsigned index)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setIndex(index);
}

// -1 is also what getChildIndex answers without a node, so callers can test for a negative index.
int OvNodeDecorator::getIndex() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getIndex() : -1;
}

void OvNodeDecorator::setScene(OvNodeInterface* scene)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setScene(scene);
}

const OvNodeInterface* OvNodeDecorator::getScene() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getScene() : nullptr;
}

OvNodeInterface* OvNodeDecorator::editScene()
{
  return mDecoratedNode != nullptr ? mDecoratedNode->editScene() : nullptr;
}

int OvNodeDecorator::getChildIndex(const OvNodeInterface& child) const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getChildIndex(child) : -1;
}

void OvNodeDecorator::traverse(OvNodeRendererContext& context)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->traverse(context);
}

void OvNodeDecorator::render(OvNodeRendererContext& context)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->render(context);
}

void OvNodeDecorator::setUpdatable(bool updatable)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setUpdatable(updatable);
}

bool OvNodeDecorator::isUpdatable() const
{
  return mDecoratedNode != nullptr && mDecoratedNode->isUpdatable();
}

void OvNodeDecorator::update(double time)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->update(time);
}

uint64_t OvNodeDecorator::getNodeSize() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getNodeSize() : 0u;
}

OvNodeInterface* OvNodeDecorator::removeChild(unsigned index, bool destroy)
{
  return mDecoratedNode != nullptr ? mDecoratedNode->removeChild(index, destroy) : nullptr;
}

OvNodeInterface* OvNodeDecorator::removeChild(OvNodeInterface& child, bool destroy)
{
  return mDecoratedNode != nullptr ? mDecoratedNode->removeChild(child, destroy) : nullptr;
}

// A bare decorator passes for each label, so the label test in OvNodeFrustumCuller does not reject
// it.
bool OvNodeDecorator::isLabelActivation(int labelId) const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->isLabelActivation(labelId) : true;
}

void OvNodeDecorator::setLabelActivation(OvGraphics::OvLabelActivation* activation)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setLabelActivation(activation);
}

OvGraphics::OvLabelActivation* OvNodeDecorator::editLabelActivation()
{
  return mDecoratedNode != nullptr ? mDecoratedNode->editLabelActivation() : nullptr;
}

const OvGraphics::OvLabelActivation* OvNodeDecorator::getLabelActivation() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getLabelActivation() : nullptr;
}

void OvNodeDecorator::setTopDecorator(OvNodeInterface* decorator)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setTopDecorator(decorator);
}

OvNodeInterface* OvNodeDecorator::replaceChild(OvNodeInterface* child, unsigned index)
{
  return mDecoratedNode != nullptr ? mDecoratedNode->replaceChild(child, index) : nullptr;
}

unsigned OvNodeDecorator::getNbChildren() const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getNbChildren() : 0u;
}

bool OvNodeDecorator::insertChild(OvNodeInterface* child, unsigned index)
{
  return mDecoratedNode != nullptr && mDecoratedNode->insertChild(child, index);
}

OvNodeInterface::OvNodeVector OvNodeDecorator::removeAllChildren(bool destroy)
{
  return mDecoratedNode != nullptr ? mDecoratedNode->removeAllChildren(destroy) : OvNodeVector();
}

OvNodeInterface* OvNodeDecorator::setChild(OvNodeInterface* child, unsigned index)
{
  return mDecoratedNode != nullptr ? mDecoratedNode->setChild(child, index) : nullptr;
}

const OvNodeInterface* OvNodeDecorator::getChild(unsigned index) const
{
  return mDecoratedNode != nullptr ? mDecoratedNode->getChild(index) : nullptr;
}

OvNodeInterface* OvNodeDecorator::editChild(unsigned index)
{
  return mDecoratedNode != nullptr ? mDecoratedNode->editChild(index) : nullptr;
}

void OvNodeDecorator::setPickable(bool pickable)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setPickable(pickable);
}

bool OvNodeDecorator::isPickable() const
{
  return mDecoratedNode != nullptr && mDecoratedNode->isPickable();
}

void OvNodeDecorator::setEnabled(bool enabled)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setEnabled(enabled);
}

bool OvNodeDecorator::isEnabled() const
{
  return mDecoratedNode != nullptr && mDecoratedNode->isEnabled();
}

void OvNodeDecorator::setIgnored(bool ignored)
{
  if (mDecoratedNode != nullptr)
    mDecoratedNode->setIgnored(ignored);
}

// Without a node the decorator counts as ignored, while isEnabled and isPickable answer false.
bool OvNodeDecorator::isIgnored() const
{
  return mDecoratedNode == nullptr || mDecoratedNode->isIgnored();
}

void OvNodeDecorator::registerUpdatableNode(OvNodeInterface&, OvNodeInterface&)
{
  // The scene node's updatable list comes with the scene node class.
}

void OvNodeDecorator::unregisterUpdatableNode(OvNodeInterface&, OvNodeInterface&) {}

// ---- Stream record

OvStream& OvNodeDecorator::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField(cDecoratedField);
  stream.writeObject(mDecoratedNode);
  stream.endField();
  return stream;
}

// Reads in the order of write: version, then the field. A null object, or one that is no node,
// detaches the present node.
OvStream& OvNodeDecorator::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (stream.readField(cDecoratedField)) {
    // An object that is not a node stays with the stream, which ends it when nobody takes it. A
    // node the record made that this decorator refuses is nobody's: it is destroyed, and later
    // references to it find nothing; in a K4 file, whose load made it, the load ends it when it
    // ends, unless a later reader takes it.
    OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream);
    OvFoundation::OvK4Stream* k4 = dynamic_cast<OvFoundation::OvK4Stream*>(&stream);
    // Taken before createObject, so that the span up to the later mark covers the objects defined
    // while the node was read.
    const std::size_t definitions = k3 != nullptr ? k3->getDefinitionMark() : 0;
    OvNodeInterface* node = OvNodeInterface::cast(stream.createObject(&OvNodeInterface::getType()));
    // A node that existed before this record belongs to someone else and must survive a refusal,
    // so newness is asked right after the creation.
    const bool isNew =
        node != nullptr && ((k3 != nullptr && k3->isLastObjectNew()) || (k4 != nullptr && k4->isLastObjectNew()));
    stream.endField();
    setDecoratedNode(node);
    // Destroys or returns the node just when the refusal left it unowned: new, not taken, top of
    // its own chain and without a parent.
    if (isNew && mDecoratedNode != node && node->getTopDecorator() == node && node->getParent() == nullptr) {
      if (k4 != nullptr) {
        k4->returnLoadedObject(node);
      } else {
        // isNew needs one of the two streams, so k3 is set here. The stream forgets the node and
        // what was defined with it before the node is destroyed, or later references would resolve
        // to dead objects.
        Detail::leaveRefusedNode(*this, *node);
        k3->forgetObjectsDefinedBetween(definitions, k3->getDefinitionMark());
        k3->forgetObject(node);
        node->destroy();
      }
    }
  }
  return stream;
}

// ---- Registry and visitor methods

void OvNodeDecorator::registerDecorator(const OvFoundation::OvType& decoratorType, const OvFoundation::OvType& nodeType)
{
  // Keyed by the address of the type, so lookups must pass the same type object. Before the static
  // members are initialized the call does nothing.
  if (msDecoratorAssociatedNodeTypeMap != nullptr)
    msDecoratorAssociatedNodeTypeMap->emplace(&decoratorType, &nodeType);
}

void OvNodeDecorator::unregisterDecorator(const OvFoundation::OvType& decoratorType)
{
  if (msDecoratorAssociatedNodeTypeMap != nullptr)
    msDecoratorAssociatedNodeTypeMap->erase(&decoratorType);
}

const OvFoundation::OvType& OvNodeDecorator::getAssociatedNodeType(const OvFoundation::OvType& decoratorType)
{
  if (msDecoratorAssociatedNodeTypeMap != nullptr) {
    const auto found = msDecoratorAssociatedNodeTypeMap->find(&decoratorType);
    if (found != msDecoratorAssociatedNodeTypeMap->end())
      return *found->second;
  }
  // The fallback is the root node type, so an unregistered decorator fits any node.
  return OvNodeInterface::getType();
}

// A decorator registered for a base type is also offered for types derived from it, by the same
// isA test that create applies.
std::vector<const OvFoundation::OvType*>
OvNodeDecorator::getAvailableDecoratorTypes(const OvFoundation::OvType& nodeType)
{
  std::vector<const OvFoundation::OvType*> types;
  if (msDecoratorAssociatedNodeTypeMap != nullptr)
    for (const auto& entry : *msDecoratorAssociatedNodeTypeMap)
      if (nodeType.isA(*entry.second))
        types.push_back(entry.first);
  return types;
}

// The visitor moves one link down and dispatches again, so each decorator in a chain is visited
// before the reference. The three callbacks below work alike.
void OvNodeDecorator::localBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface* node)
{
  if (node != nullptr && node->getDecoratedNode() != nullptr)
    visitor.applyTo(node->getDecoratedNode());
}

void OvNodeDecorator::graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node)
{
  if (node != nullptr && node->getDecoratedNode() != nullptr)
    visitor.applyTo(node->getDecoratedNode());
}

void OvNodeDecorator::rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node)
{
  if (node != nullptr && node->getDecoratedNode() != nullptr)
    visitor.applyTo(node->getDecoratedNode());
}

void OvNodeDecorator::frustumIntersect(OvFrustumIntersectVisitor& visitor, const OvNodeInterface* node)
{
  if (node != nullptr && node->getDecoratedNode() != nullptr)
    visitor.applyTo(node->getDecoratedNode());
}

void OvNodeDecorator::registerCallbacks()
{
  // Each visitor class is initialized before a method is inserted in it. The methods are keyed by
  // msType, which initializeType must have set up.
  OvLocalBoundEvaluateVisitor::initializeClass();
  OvLocalBoundEvaluateVisitor::insertMethod(&OvNodeDecorator::localBoundEvaluate, *msType);
  OvGraphicsObjectFinderVisitor::initializeClass();
  OvGraphicsObjectFinderVisitor::insertMethod(&OvNodeDecorator::graphicsObjectFinder, *msType);
  OvRayIntersectVisitor::initializeClass();
  OvRayIntersectVisitor::insertMethod(&OvNodeDecorator::rayIntersect, *msType);
  OvFrustumIntersectVisitor::initializeClass();
  OvFrustumIntersectVisitor::insertMethod(&OvNodeDecorator::frustumIntersect, *msType);
}

void OvNodeDecorator::unregisterCallbacks()
{
  OvLocalBoundEvaluateVisitor::removeMethod(*msType);
  OvGraphicsObjectFinderVisitor::removeMethod(*msType);
  OvRayIntersectVisitor::removeMethod(*msType);
  OvFrustumIntersectVisitor::removeMethod(*msType);
}

void OvNodeDecorator::initializeStaticMembers()
{
  if (msDecoratorAssociatedNodeTypeMap == nullptr)
    msDecoratorAssociatedNodeTypeMap = new OvDecoratorTypeMap;
}

void OvNodeDecorator::finalizeStaticMembers()
{
  delete msDecoratorAssociatedNodeTypeMap;
  // Reset so that late registry calls find null and do nothing, and a new initialization makes a
  // fresh map.
  msDecoratorAssociatedNodeTypeMap = nullptr;
}

OV_CLASS_TYPE_DEFINITION(OvNodeDecorator, "OvNodeDecorator", OvNodeInterface, 0)
{
  // Abstract: decorators are made by their own classes.
  const OvNodeInterface* (OvNodeDecorator::*getReferenceMethod)() const = &OvNodeDecorator::getReference;
  OvNodeInterface* (OvNodeDecorator::*editReferenceMethod)() = &OvNodeDecorator::editReference;
  const OvFoundation::OvMethod* getReference = block.method("getReference", getReferenceMethod);
  const OvFoundation::OvMethod* editReference = block.method("editReference", editReferenceMethod);
  // Read and edited in place, never replaced: no setter.
  block.attribute("Reference", getReference, nullptr, editReference);
}

void OvNodeDecorator::initializeClass()
{
  // The guard lets the setup be skipped on a call that does not enter the class state;
  // finalizeClass mirrors it.
  if (!enterClassState())
    return;
  initializeType();
  initializeStaticMembers();
  registerCallbacks();
}

void OvNodeDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeStaticMembers();
  // Must come before finalizeType, as removing the methods still reads msType.
  unregisterCallbacks();
  finalizeType();
}
