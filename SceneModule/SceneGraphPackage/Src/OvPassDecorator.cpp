/*
 * Defines two node decorators: one attaches a graphics pass to the scene while it decorates a
 * node, the other carries a pointer to a linked node. The pass decorator takes its pass out of the
 * scene before its decorated node or its scene changes, and adds it again afterwards. Both types
 * are registered as decorators of OvNodeInterface when their class is initialized, and
 * unregistered before their type is finalized.
 */
#include "SceneGraphPackage/OvPassDecorator.h"

#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvBaseGraphicsPass.h"

#include "StreamPackage/OvStream.h"

namespace OvScene {

// ---- Pass decorator.

OvPassDecorator::~OvPassDecorator() = default;

void OvPassDecorator::setPass(OvGraphics::OvBaseGraphicsPass* pass)
{
  mPass.set(pass, dynamic_cast<OvSceneNode*>(editScene()), true);
}

// The pass is in the scene only while a node is decorated: going from none to A adds it, from A to
// B removes and adds it, and from B to none removes it.
void OvPassDecorator::setDecoratedNode(OvNodeInterface* node)
{
  if (node == editDecoratedNode())
    return;
  if (editDecoratedNode() != nullptr)
    mPass.removeFrom(dynamic_cast<OvSceneNode*>(editScene()));
  OvNodeDecorator::setDecoratedNode(node);
  if (editDecoratedNode() != nullptr)
    mPass.addTo(dynamic_cast<OvSceneNode*>(editScene()));
}

void OvPassDecorator::setScene(OvNodeInterface* scene)
{
  if (scene == editScene())
    return;
  // Must come before the base call: editScene() still gives the former scene here, and the new one
  // afterwards.
  if (editDecoratedNode() != nullptr)
    mPass.removeFrom(dynamic_cast<OvSceneNode*>(editScene()));
  OvNodeDecorator::setScene(scene);
  if (editDecoratedNode() != nullptr)
    mPass.addTo(dynamic_cast<OvSceneNode*>(editScene()));
}

OvFoundation::OvStream& OvPassDecorator::write(OvFoundation::OvStream& stream) const
{
  // The pass itself is not written; the stream gets the type version, then the base's data, and
  // read follows the same order.
  stream.writeTypeVersion(*msType);
  return OvNodeDecorator::write(stream);
}

OvFoundation::OvStream& OvPassDecorator::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvNodeDecorator::read(stream);
}

void OvPassDecorator::registerDecorator()
{
  // Registration names both types, so their classes are initialized first.
  OvNodeDecorator::initializeClass();
  OvNodeInterface::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvPassDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvPassDecorator, "OvPassDecorator", OvNodeDecorator, 0)
{
  OvNodeDecorator::initializeClass();
  block.setFactory();
  // The two method descriptors are kept because the attribute below is bound to them as its getter
  // and setter.
  const auto* getPassMethod = block.method("getPass", &OvPassDecorator::getPass);
  const auto* setPassMethod = block.method("setPass", &OvPassDecorator::setPass);
  block.method("editPass", &OvPassDecorator::editPass);
  block.attribute("Pass", getPassMethod, setPassMethod);
}

void OvPassDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  // The type has to exist before it can be registered; finalizeClass undoes the two steps in
  // reverse.
  initializeType();
  registerDecorator();
}

void OvPassDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterDecorator();
  finalizeType();
}

// ---- Link decorator.

OvNodeLinkDecorator::OvNodeLinkDecorator(const OvNodeLinkDecorator& other)
  : OvNodeDecorator(other)
  , mLinkedNode(other.mLinkedNode)
{
}

void OvNodeLinkDecorator::staticInitialize()
{
  // Uses *msType, so it runs after initializeType.
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvNodeLinkDecorator::finalizeStaticMembers()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvNodeLinkDecorator, "OvNodeLinkDecorator", OvNodeDecorator, 0)
{
  OvNodeDecorator::initializeClass();
  block.setFactory();
}

void OvNodeLinkDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

void OvNodeLinkDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Unregistering still needs the type, which finalizeType takes down next.
  finalizeStaticMembers();
  finalizeType();
}

} // namespace OvScene
