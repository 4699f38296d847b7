/*
 * Attaches a graphics pass or a set of named properties to a scene node. The pass extension keeps
 * its pass in the list of the scene its node belongs to, so a change of pass, node or scene first
 * takes the pass out of the old list and then enters it in the new one. A pass on a camera node is
 * held but not listed. The property extension owns one dynamic object, which it copies on cloning
 * and replaces on reading.
 */
#include "ScenePassPackage/OvPassExtension.h"

#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ViewPackage/OvBaseGraphicsPass.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"

namespace OvScene {

namespace {
const char* const cPassExtensionPassField = "passField";

// Null for a null node, for a node outside a scene and for a scene root of another class, so
// callers can pass the result on without telling these cases apart.
OvSceneNode* sceneNodeOf(OvNodeInterface* node)
{
  return node != nullptr ? dynamic_cast<OvSceneNode*>(node->editScene()) : nullptr;
}

bool isCameraNode(const OvNodeInterface* node)
{
  return dynamic_cast<const OvCameraNode*>(node) != nullptr;
}

// Reads one object; an object of another class than T that the record made is ended (a K4
// load ends it with the load), so nothing leaks. Null for a null record or another class.
// `found` tells whether the record named an object read before instead of making one.
template <class T> T* readExtensionObject(OvFoundation::OvStream& stream, bool* found = nullptr)
{
  // The result says both which object was read and whether it was found or made; disposing needs
  // the whole of it, not just the pointer.
  const OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
  if (found != nullptr)
    *found = read.isFound;
  T* typed = dynamic_cast<T*>(read.object);
  if (typed == nullptr)
    OvGraphics::Detail::disposeReadObject(stream, read);
  return typed;
}
} // namespace

// ---- Pass extension.

OvPassExtension::~OvPassExtension() = default;

// False without a node, so a pass set on a free extension is held until setExtendedNode() brings a
// node.
bool OvPassExtension::isListed() const
{
  return getExtendedNode() != nullptr && !isCameraNode(getExtendedNode());
}

// Hands the scene and the listing rule over along with the pass, so that the holder can change the
// scene's list together with the pointer.
void OvPassExtension::setPass(OvGraphics::OvBaseGraphicsPass* pass)
{
  mPass.set(pass, sceneNodeOf(editExtendedNode()), isListed());
}

// Removal looks up the scene through the former node and so comes before the base call; isListed()
// asks about the new node and so comes after it.
void OvPassExtension::setExtendedNode(OvNodeInterface* node)
{
  if (node == editExtendedNode())
    return;
  if (editExtendedNode() != nullptr)
    mPass.removeFrom(sceneNodeOf(editExtendedNode()));
  OvNodeExtension::setExtendedNode(node);
  if (node != nullptr && isListed())
    mPass.addTo(sceneNodeOf(node));
}

// Called while the scene changes: the former scene is still found through the node, the new one
// only through the argument.
void OvPassExtension::setScene(OvNodeInterface* scene)
{
  if (editExtendedNode() == nullptr)
    return;
  // The owning node still holds its former scene.
  mPass.removeFrom(sceneNodeOf(editExtendedNode()));
  // Uses the argument, because sceneNodeOf() would give the former scene here. A null argument,
  // for a node taken out of its scene, casts to null.
  if (isListed())
    mPass.addTo(dynamic_cast<OvSceneNode*>(scene));
}

OvFoundation::OvStream& OvPassExtension::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  stream.beginField(cPassExtensionPassField);
  stream.writeObject(mPass.get());
  stream.endField();
  return stream;
}

// A missing field keeps the present pass, while a field with a null record or an object of another
// class sets the pass to null.
OvFoundation::OvStream& OvPassExtension::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  if (stream.readField(cPassExtensionPassField)) {
    OvGraphics::OvBaseGraphicsPass* pass = readExtensionObject<OvGraphics::OvBaseGraphicsPass>(stream);
    stream.endField();
    // Goes through setPass() and not straight to the member, so that a node already in a scene
    // gets the pass listed there.
    setPass(pass);
  }
  return stream;
}

OV_CLASS_DEFINITION(OvPassExtension, "OvPassExtension", OvNodeExtension, 0)
{
  block.setFactory();
  const auto* getPassMethod = block.method("getPass", &OvPassExtension::getPass);
  const auto* setPassMethod = block.method("setPass", &OvPassExtension::setPass);
  block.method("editPass", &OvPassExtension::editPass);
  block.attribute("Pass", getPassMethod, setPassMethod);
}

// ---- Property extension.

OvPropertyExtension::OvPropertyExtension()
  : mProperties(OvFoundation::OvDynamicObject::create())
{
  mProperties->setName("Properties");
}

OvPropertyExtension::~OvPropertyExtension() = default;

// The new extension starts with an empty property object of its own, and the attributes are copied
// into it. If this one has none, which reading a null record can cause, the copy keeps the empty
// object.
OvNodeExtension* OvPropertyExtension::clone() const
{
  OvPropertyExtension* copy = new OvPropertyExtension;
  if (mProperties != nullptr)
    copy->mProperties->copyAllAttributes(*mProperties, true);
  return copy;
}

OvFoundation::OvStream& OvPropertyExtension::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  // Written without a named field, unlike the pass, so read() has to find it at exactly this place
  // in the record.
  stream.writeObject(mProperties.get());
  return stream;
}

OvFoundation::OvStream& OvPropertyExtension::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  bool found = false;
  OvFoundation::OvDynamicObject* properties = readExtensionObject<OvFoundation::OvDynamicObject>(stream, &found);
  // An object read before (another extension's properties) stays its first holder's.
  if (!found)
    mProperties.reset(properties);
  return stream;
}

OV_CLASS_DEFINITION(OvPropertyExtension, "OvPropertyExtension", OvNodeExtension, 0)
{
  block.setFactory();
  const auto* getProperties = block.method("getProperties", &OvPropertyExtension::getProperties);
  const auto* editProperties = block.method("editProperties", &OvPropertyExtension::editProperties);
  // There is no setter: the object itself cannot be exchanged by name, but its content can be
  // changed through editProperties().
  block.attribute("Properties", getProperties, nullptr, editProperties);
}

} // namespace OvScene
