/*
 * Attaches extra objects to a node. An extension keeps a link to its node and answers name and
 * scene through it, with an empty name or null while unlinked. create makes one by type and hands
 * it to the node's insertExtension; copies and stream records leave the link out.
 */
#include "SceneGraphPackage/OvNodeExtension.h"

#include "SceneGraphPackage/OvNodeInterface.h"

#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvScene;

// Returns null without a node, or when the type makes something that is no extension; such an
// object is destroyed, since nobody else holds it.
OvNodeExtension* OvNodeExtension::create(const OvFoundation::OvType& type, OvNodeInterface* node)
{
  if (node == nullptr)
    return nullptr;
  OvFoundation::OvObject* object = OvObject::create(type);
  OvNodeExtension* extension = cast(object);
  if (extension == nullptr) {
    if (object != nullptr)
      object->destroy();
    return nullptr;
  }
  node->insertExtension(extension, ~0u);
  return extension;
}

const std::string& OvNodeExtension::getName() const
{
  // The name is returned by reference, so the empty answer must outlive the call.
  static const std::string cNoName;
  return mExtendedNode != nullptr ? mExtendedNode->getName() : cNoName;
}

void OvNodeExtension::setName(const std::string& name)
{
  if (mExtendedNode != nullptr)
    mExtendedNode->setName(name);
}

OvNodeExtension* OvNodeExtension::clone() const
{
  // The copy is in no node's list: a link to this one's node would outlive that node.
  return new OvNodeExtension;
}

// Does nothing: the scene is read from the node at each call, so there is no copy to update.
void OvNodeExtension::setScene(OvNodeInterface*) {}

const OvNodeInterface* OvNodeExtension::getScene() const
{
  return mExtendedNode != nullptr ? mExtendedNode->getScene() : nullptr;
}

OvNodeInterface* OvNodeExtension::editScene()
{
  return mExtendedNode != nullptr ? mExtendedNode->editScene() : nullptr;
}

OvFoundation::OvStream& OvNodeExtension::write(OvFoundation::OvStream& stream) const
{
  // The link is rebuilt by the owning node when it reads its extensions.
  stream.writeTypeVersion(*msType);
  return OvObject::write(stream);
}

OvFoundation::OvStream& OvNodeExtension::read(OvFoundation::OvStream& stream)
{
  // Must mirror write: the version first, then the base record.
  stream.readTypeVersion(*msType);
  return OvObject::read(stream);
}

OV_CLASS_DEFINITION(OvNodeExtension, "OvNodeExtension", OvFoundation::OvObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvNodeExtension; });
}
