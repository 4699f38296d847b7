/*
 * Implements the basic scene graph node: its place under a parent and in a scene, its flags, its
 * extensions and its storage. setParent and finalize lead to setScene, which tells the extensions
 * and moves the node from the former scene to the new one. Name, URL and extensions sit in a
 * details block made on demand, so code that reads them must cope with its absence. Calls towards
 * the parent or scene often go through mTopDecorator, because a parent's list holds the outermost
 * decorator rather than the node it wraps. initializeClass must register the type before the
 * visitor methods keyed on it.
 */
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvSceneNode.h"

#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeExtension.h"

#include "GraphicsPackage/OvLabelActivation.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>

using namespace OvScene;
using OvFoundation::OvStream;

namespace {
// These names are part of the stored format: read looks fields up by them, so a renamed one would
// no longer be found in existing files.
const char* const cNodeEnabledField = "enabled";
const char* const cNodeIgnoredField = "ignored";
const char* const cNodePickableField = "pickable";
const char* const cNodeUpdatableField = "updatable";
const char* const cNodeInfluenceMaskField = "influenceMask";
const char* const cNodeExtensionsField = "nodeExtensions";
const char* const cNodeLabelActivationField = "labelActivationField";

// The bound of every node that has no bound volume of its own: a culler or a pick reading
// it finds a null box, which nothing intersects and every merge skips.
const OvFoundation::OvBox<double>& sharedNullBound()
{
  static const OvFoundation::OvBox<double> cNullBound;
  return cNullBound;
}

bool isSceneNode(const OvScene::OvNodeInterface* scene)
{
  // The scene node class registers "OvSceneNode"; until it does, no node is a scene.
  if (scene == nullptr)
    return false;
  // The type is looked up by name at each call, since it may be registered later than the first
  // call.
  const OvFoundation::OvType* sceneType = OvFoundation::OvType::getType("OvSceneNode");
  return sceneType != nullptr && scene->isA(*sceneType);
}

void noGraphicsObjects(OvGraphicsObjectFinderVisitor&, const OvNodeInterface*) {}
} // namespace

// An undecorated node is its own top decorator, so mTopDecorator can be called without a null
// check and the decorator walks end at once.
OvNode::OvNode()
  : mTopDecorator(this)
{
}

OvNode::~OvNode()
{
  delete mBound;
  mLabelActivation = nullptr;
  if (mDetails == nullptr)
    return;
  // The list is emptied before any extension is ended: one that calls removeExtension on this node
  // while it is destroyed finds nothing to erase, and the loop runs over a vector that nobody else
  // changes.
  std::vector<OvNodeExtension*> extensions;
  extensions.swap(mDetails->extensions);
  for (OvNodeExtension* extension : extensions)
    if (extension != nullptr)
      extension->destroy();
}

// Allocates the details at first need. Call it to write; a reader should test mDetails instead, so
// that a plain node stays without the block.
OvNode::OvNodeDetails& OvNode::editDetails()
{
  if (mDetails == nullptr)
    mDetails.reset(new OvNodeDetails);
  return *mDetails;
}

const OvFoundation::OvURL& OvNode::getURL() const
{
  // Returned by reference, so the fallback has to outlive the call; a static serves all nodes
  // without details.
  static const OvFoundation::OvURL cNoURL;
  return mDetails != nullptr ? mDetails->url : cNoURL;
}

const std::string& OvNode::getName() const
{
  static const std::string cNoName;
  return mDetails != nullptr ? mDetails->name : cNoName;
}

OvNode* OvNode::create()
{
  OvNode* node = new OvNode;
  node->initialize();
  return node;
}

// Matches the exact class: an extension of a class derived from the given type is passed over.
// With several of the same class, the one at the lowest index is returned.
OvNodeExtension* OvNode::findExtensionByType(const OvFoundation::OvType& type)
{
  if (mDetails == nullptr)
    return nullptr;
  for (OvNodeExtension* extension : mDetails->extensions)
    if (extension != nullptr && &extension->getObjectType() == &type)
      return extension;
  return nullptr;
}

OvNodeInterface* OvNode::clone(bool) const
{
  // Created by the registered type name, so the copy has the class of the object cloned, not
  // OvNode. This needs that class to have a factory; without a usable node the result is null, and
  // an object of another kind is ended first.
  OvFoundation::OvObject* object = OvObject::create(getObjectType().getName().c_str());
  OvNodeInterface* copy = OvNodeInterface::cast(object);
  if (copy == nullptr) {
    if (object != nullptr)
      object->destroy();
    return nullptr;
  }
  // Only the name and three flags are carried over here; extensions, children, label activation
  // and the updatable flag are not.
  if (mDetails != nullptr)
    copy->setName(mDetails->name);
  copy->setEnabled(mEnabled);
  copy->setIgnored(mIgnored);
  copy->setPickable(mPickable);
  return copy;
}

unsigned OvNode::editDecorators(OvNodeVector& decorators)
{
  unsigned count = 0;
  // Runs from the outermost decorator inwards and stops at this node, which is not listed. With A
  // around this node and B around A, it appends B then A and returns 2. Entries already in the
  // vector stay and are not counted.
  for (OvNodeInterface* d = mTopDecorator; d != nullptr && d != this; d = d->editDecoratedNode()) {
    decorators.push_back(d);
    ++count;
  }
  return count;
}

unsigned OvNode::getDecorators(OvConstNodeVector& decorators) const
{
  unsigned count = 0;
  for (const OvNodeInterface* d = mTopDecorator; d != nullptr && d != this; d = d->getDecoratedNode()) {
    decorators.push_back(d);
    ++count;
  }
  return count;
}

OvNodeExtension* OvNode::removeExtension(unsigned index, bool destroy)
{
  if (index >= getNbExtensions())
    return nullptr;
  std::vector<OvNodeExtension*>& extensions = mDetails->extensions;
  OvNodeExtension* extension = extensions[index];
  // Taken out of the list before it is ended or detached, so the list holds no pointer to an
  // extension that is going away.
  extensions.erase(extensions.begin() + index);
  // An entry emptied by setExtension goes with nothing to end or hand back.
  if (extension == nullptr)
    return nullptr;
  if (destroy) {
    extension->destroy();
    return nullptr;
  }
  // From here the extension belongs to the caller and no longer points back to this node.
  extension->setExtendedNode(nullptr);
  return extension;
}

void OvNode::removeExtension(OvNodeExtension* extension, bool destroy)
{
  if (mDetails == nullptr || extension == nullptr)
    return;
  std::vector<OvNodeExtension*>& extensions = mDetails->extensions;
  const auto found = std::find(extensions.begin(), extensions.end(), extension);
  if (found == extensions.end())
    return;
  extensions.erase(found);
  if (destroy)
    extension->destroy();
  else
    extension->setExtendedNode(nullptr);
}

// A plain node has no transform of its own: it answers its parent's frame, or the identity at the
// root.
const OvFoundation::OvMat4<double>& OvNode::getWorldFrame() const
{
  validateWorldFrameBelow(mParent);
  return mParent != nullptr ? mParent->getWorldFrame() : OvFoundation::OvMat4<double>::cIdentity;
}

const OvFoundation::OvVolume<double>& OvNode::getBound() const
{
  if (mBound != nullptr)
    return *mBound;
  return sharedNullBound();
}

// The caller must have made mBound beforehand, as it is used unchecked. A local volume is brought
// to world space with the node's current frame; a null one means nothing to bound and gives a null
// volume.
void OvNode::validateBoundFrom(const OvFoundation::OvVolume<double>* local) const
{
  if (local != nullptr)
    mBound->localToWorld(*local, getWorldFrame());
  else
    mBound->setNull();
  validateBound();
}

OvNodeRendererContext* OvNode::getCullingContext(OvNodeCuller& culler) const
{
  // A null context tells the culler to leave this node out, either because it is ignored or
  // because its label activation refuses the program's label.
  if (isIgnored() || !isLabelActivation(culler.getProgramLabelId()))
    return nullptr;
  return culler.editNodeRendererContext();
}

int OvNode::getIndex() const
{
  // A group numbers its children lazily after a removal: the place is read once it is right.
  // The group is told by its flag (the parent of a decorated group's children is the group's
  // outermost decorator, which answers the group as its reference), without a cast.
  if (mParent != nullptr) {
    const OvNodeInterface* holder = mParent->isDecoratorLayer() ? mParent->getReference() : mParent;
    if (holder != nullptr && holder->isGroupLayer())
      static_cast<const OvGroupNode*>(holder)->updateChildIndices();
  }
  return mIndex;
}

void OvNode::setParent(OvNodeInterface* parent)
{
  mParent = parent;
  if (parent != nullptr) {
    // The scene goes to the outermost decorator, not straight to this node, so that the decorators
    // around it can follow. Moving between two parents of the same scene skips the call, and with
    // it a needless removal and registration.
    if (parent->editScene() != mScene)
      mTopDecorator->setScene(parent->editScene());
  } else if (mScene != nullptr) {
    mTopDecorator->setScene(nullptr);
    mIndex = -1;
  }
}

void OvNode::setScene(OvNodeInterface* scene)
{
  // The former scene must let go of the node while mScene still names it; after the assignment
  // below it could not be reached from here.
  if (OvSceneNode* former = dynamic_cast<OvSceneNode*>(mScene))
    former->removeNode(*this);
  // A node that is not a scene counts as no scene, so a subtree whose root is a plain group ends
  // up with a null mScene.
  if (!isSceneNode(scene))
    scene = nullptr;
  if (mDetails != nullptr)
    for (OvNodeExtension* extension : mDetails->extensions)
      if (extension != nullptr)
        extension->setScene(scene);
  mScene = scene;
  // Joins last, so that addNode meets a node whose mScene and extensions already refer to the new
  // scene.
  if (OvSceneNode* joined = dynamic_cast<OvSceneNode*>(mScene))
    joined->addNode(*this);
}

void OvNode::setIgnored(bool ignored)
{
  mIgnored = ignored;
  if (mParent == nullptr)
    return;
  // The holder is the parent's reference, the node beneath any decorators, and it is given the top
  // decorator because that is the child it lists.
  if (OvNodeInterface* holder = mParent->editReference())
    holder->childIgnoredChanged(*mTopDecorator);
}

void OvNode::setUpdatable(bool updatable)
{
  if (updatable == isUpdatable())
    return;
  // The scene is told before the flag changes, so isUpdatable still gives the former state and
  // selects the right call. The early return above keeps a node from being registered twice.
  // Without a scene only the flag changes.
  if (OvSceneNode* scene = dynamic_cast<OvSceneNode*>(mScene)) {
    if (isUpdatable())
      scene->unregisterUpdatableNode(*this);
    else
      scene->registerUpdatableNode(*this);
  }
  if (updatable)
    mFlags |= cUpdatableBit;
  else
    clearFlag(cUpdatableBit);
}

bool OvNode::isLabelActivation(int labelId) const
{
  // Without an activation object the node is active for every label.
  return mLabelActivation == nullptr || mLabelActivation->isLabelActivation(labelId);
}

void OvNode::setLabelActivation(OvGraphics::OvLabelActivation* activation)
{
  if (activation == mLabelActivation.getPointer())
    return;
  mLabelActivation = activation;
}

void OvNode::finalize(bool)
{
  // The index is trusted only while the parent's list holds this node there: a node given a
  // parent by hand keeps an index of its former place.
  if (mParent != nullptr) {
    // A valid index lets the parent remove the child without a search. The list holds the top
    // decorator, hence the comparison with it and not with this.
    if (mIndex >= 0 && mParent->getChild(unsigned(mIndex)) == mTopDecorator)
      mParent->removeChild(unsigned(mIndex), false);
    else
      mParent->removeChild(*this, false);
  }
  // Also covers a node that has a scene but no parent, such as a root, so that the scene keeps no
  // pointer to it.
  setScene(nullptr);
}

void OvNode::destroyVirtual(bool recursive)
{
  // Parent and scene are left before the memory goes, since both hold pointers to the node. The
  // node must come from new, and nothing may touch it after this call.
  finalize(recursive);
  delete this;
}

const OvNodeExtension* OvNode::getExtension(unsigned index) const
{
  return index < getNbExtensions() ? mDetails->extensions[index] : nullptr;
}

OvNodeExtension* OvNode::editExtension(unsigned index)
{
  return index < getNbExtensions() ? mDetails->extensions[index] : nullptr;
}

void OvNode::setExtension(OvNodeExtension* extension, unsigned index)
{
  if (index < getNbExtensions())
    mDetails->extensions[index] = extension;
}

void OvNode::insertExtension(OvNodeExtension* extension, unsigned index)
{
  if (extension == nullptr)
    return;
  if (OvNodeInterface* former = extension->editExtendedNode()) {
    // An extension belongs to one node at a time, so it first leaves its former one. Going
    // backwards keeps the indices still to be visited right after a removal. When the former node
    // is this one, the index applies to the shortened list: moving A to 2 in A, B, C leaves B, C
    // and then appends A.
    for (unsigned i = former->getNbExtensions(); i-- > 0;)
      if (former->editExtension(i) == extension)
        former->removeExtension(i, false);
  }
  std::vector<OvNodeExtension*>& extensions = editDetails().extensions;
  if (index < extensions.size())
    extensions.insert(extensions.begin() + index, extension);
  else
    extensions.push_back(extension);
  extension->setExtendedNode(this);
}

void OvNode::insertExtensions(const std::vector<OvNodeExtension*>& extensions, unsigned index)
{
  // ~0u means append and must stay as it is: ~0u + 1 wraps to 0 and would put the second extension
  // at the front.
  for (std::size_t i = 0; i < extensions.size(); ++i)
    insertExtension(extensions[i], index == ~0u ? ~0u : index + unsigned(i));
}

// Passes the value down the whole subtree and overwrites what the children had; use the
// two-argument form with false to change this node alone.
void OvNode::setPickable(bool pickable)
{
  mPickable = pickable;
  for (unsigned i = 0; i < getNbChildren(); ++i)
    if (OvNodeInterface* child = editChild(i))
      child->setPickable(pickable);
}

void OvNode::setPickable(bool pickable, bool recursive)
{
  if (recursive) {
    setPickable(pickable);
    return;
  }
  mPickable = pickable;
}

// Like setPickable, this overwrites the children's own values: enabling a parent again also
// enables a child that had been disabled separately.
void OvNode::setEnabled(bool enabled)
{
  mEnabled = enabled;
  for (unsigned i = 0; i < getNbChildren(); ++i)
    if (OvNodeInterface* child = editChild(i))
      child->setEnabled(enabled);
}

OvStream& OvNode::write(OvStream& stream) const
{
  // The version written here decides which fields read expects, so the fields and their order must
  // be kept in step with it.
  stream.writeTypeVersion(*msType);
  stream.beginField(cNodeEnabledField);
  stream << mEnabled;
  stream.endField();
  stream.beginField(cNodeIgnoredField);
  stream << mIgnored;
  stream.endField();
  stream.beginField(cNodePickableField);
  stream << mPickable;
  stream.endField();
  stream.beginField(cNodeUpdatableField);
  stream << isUpdatable();
  stream.endField();
  stream.beginField(cNodeExtensionsField);
  stream.beginArray();
  for (unsigned i = 0; i < getNbExtensions(); ++i) {
    stream.writeObject(getExtension(i));
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField(cNodeLabelActivationField);
  stream.writeObject(mLabelActivation.getPointer());
  stream.endField();
  return stream;
}

namespace {
// A missing field leaves value untouched and returns false, so the caller keeps the node's present
// setting.
bool readNodeFlag(OvStream& stream, const char* name, bool& value)
{
  if (!stream.readField(name))
    return false;
  stream >> value;
  stream.endField();
  return true;
}
} // namespace

OvStream& OvNode::read(OvStream& stream)
{
  // Version 0 has the flags and a mask, version 1 the flags alone, version 2 adds the extensions
  // and version 3 the label activation. The setters are used instead of the members, so parent,
  // scene and children hear of the loaded values as they would of any change.
  const uint8_t version = stream.readTypeVersion(*msType);
  bool flag = false;
  if (readNodeFlag(stream, cNodeEnabledField, flag))
    setEnabled(flag);
  if (readNodeFlag(stream, cNodeIgnoredField, flag))
    setIgnored(flag);
  if (readNodeFlag(stream, cNodePickableField, flag))
    setPickable(flag);
  if (readNodeFlag(stream, cNodeUpdatableField, flag))
    setUpdatable(flag);
  if (version == 0) {
    // The former influence mask is read and dropped; nothing else follows in such a record.
    if (stream.readField(cNodeInfluenceMaskField)) {
      // The mask has to be consumed even though it is unused, so that the stream stands past the
      // field when it is closed.
      std::string mask;
      stream >> mask;
      stream.endField();
    }
    return stream;
  }
  if (version >= 2)
    readExtensions(stream);
  if (version >= 3 && stream.readField(cNodeLabelActivationField)) {
    // An object of another class stays with the stream, which ends it when nobody takes it.
    OvFoundation::OvObject* object = stream.createObject(&OvGraphics::OvLabelActivation::getType());
    if (OvGraphics::OvLabelActivation* activation = OvGraphics::OvLabelActivation::cast(object))
      setLabelActivation(activation);
    stream.endField();
  }
  return stream;
}

void OvNode::readExtensions(OvStream& stream)
{
  if (!stream.readField(cNodeExtensionsField))
    return;
  if (stream.readArray()) {
    // An element that yields no extension (one of a class this program does not know, which
    // the stream reports and passes over) adds nothing, and the elements after it are read.
    // Reading stops at such an element only when it consumed nothing, or when it cannot be
    // told, so that a damaged array cannot keep the loop turning.
    do {
      std::streampos before;
      const bool hasPosition = stream.getPosition(before);
      OvNodeExtension* extension = OvNodeExtension::cast(stream.createObject(&OvNodeExtension::getType()));
      if (extension != nullptr) {
        insertExtension(extension, ~0u);
        // In a do-while loop, continue jumps to the condition, so the stream state and the
        // separator are still checked before the next element.
        continue;
      }
      std::streampos after;
      if (!hasPosition || !stream.getPosition(after) || after == before)
        break;
    } while (stream.isGood() && stream.readElementSeparator());
    stream.endArray();
  }
  stream.endField();
}

void OvNode::registerCallbacks()
{
  // Each visitor's class is initialized before a method is inserted into it. These entries are
  // what a plain node does: default bound, no graphics objects, default ray test.
  OvLocalBoundEvaluateVisitor::initializeClass();
  OvLocalBoundEvaluateVisitor::insertMethod(&OvLocalBoundEvaluateVisitor::defaultLocalBoundEvaluate, *msType);
  OvGraphicsObjectFinderVisitor::initializeClass();
  OvGraphicsObjectFinderVisitor::insertMethod(&noGraphicsObjects, *msType);
  OvRayIntersectVisitor::initializeClass();
  OvRayIntersectVisitor::insertMethod(&OvRayIntersectVisitor::defaultRayIntersect, *msType);
}

void OvNode::unregisterCallbacks()
{
  OvLocalBoundEvaluateVisitor::removeMethod(*msType);
  OvGraphicsObjectFinderVisitor::removeMethod(*msType);
  OvRayIntersectVisitor::removeMethod(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvNode, "OvNode", OvNodeInterface, 3)
{
  // Stored files hold plain nodes (leaves of groups and decorators), which the object
  // streams make through this factory.
  block.setFactory([]() -> OvFoundation::OvObject* { return OvNode::create(); });
  typedef OvNode C;
  block.method("clone", &C::clone);
  block.method("getDecoratedNode", &C::getDecoratedNode);
  block.method("getTopDecorator", &C::getTopDecorator);
  // The method handles are kept because the attributes below are built from them; a null setter
  // makes WorldFrame and Bound read-only.
  const auto* getWorld = block.method("getWorldFrame", &C::getWorldFrame);
  const auto* getBoundM = block.method("getBound", &C::getBound);
  block.method("getParent", &C::getParent);
  block.method("getScene", &C::getScene);
  block.method("getIndex", &C::getIndex);
  block.method("getChildIndex", &C::getChildIndex);
  const auto* setURLM = block.method("setURL", &C::setURL);
  const auto* getURLM = block.method("getURL", &C::getURL);
  block.attribute("WorldFrame", getWorld, nullptr);
  block.attribute("Bound", getBoundM, nullptr);
  block.attribute("URL", getURLM, setURLM);
}

void OvNode::initializeClass()
{
  if (!enterClassState())
    return;
  // The type comes first, because registerCallbacks dereferences msType. finalizeClass goes the
  // other way round for the same reason.
  initializeType();
  registerCallbacks();
}

void OvNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterCallbacks();
  finalizeType();
}
