#include "SceneGraphPackage/OvPassDecorator.h"

#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvBaseGraphicsPass.h"

#include "StreamPackage/OvStream.h"

namespace OvScene {

OvFoundation::OvType* OvPassDecorator::msType = nullptr;
bool OvPassDecorator::msIsClassInitialized = false;
OvFoundation::OvType* OvNodeLinkDecorator::msType = nullptr;
bool OvNodeLinkDecorator::msIsClassInitialized = false;

// ---- Pass decorator.

OvPassDecorator::~OvPassDecorator() = default;

void OvPassDecorator::addPass(OvSceneNode* scene)
{
  if (scene != nullptr)
    scene->addPass(mPass.editPointer());
}

void OvPassDecorator::removePass(OvSceneNode* scene)
{
  if (scene != nullptr)
    scene->removePass(mPass.editPointer(), true);
}

void OvPassDecorator::setPass(OvGraphics::OvBaseGraphicsPass* pass)
{
  if (pass == mPass)
    return;
  OvSceneNode* scene = dynamic_cast<OvSceneNode*>(editScene());
  if (mPass != nullptr)
    removePass(scene);
  mPass.reset(pass);
  addPass(scene);
}

void OvPassDecorator::setDecoratedNode(OvNodeInterface* node)
{
  if (node == editDecoratedNode())
    return;
  if (editDecoratedNode() != nullptr)
    removePass(dynamic_cast<OvSceneNode*>(editScene()));
  OvNodeDecorator::setDecoratedNode(node);
  if (editDecoratedNode() != nullptr)
    addPass(dynamic_cast<OvSceneNode*>(editScene()));
}

void OvPassDecorator::setScene(OvNodeInterface* scene)
{
  if (scene == editScene())
    return;
  if (editDecoratedNode() != nullptr)
    removePass(dynamic_cast<OvSceneNode*>(editScene()));
  OvNodeDecorator::setScene(scene);
  if (editDecoratedNode() != nullptr)
    addPass(dynamic_cast<OvSceneNode*>(editScene()));
}

OvFoundation::OvStream& OvPassDecorator::write(OvFoundation::OvStream& stream) const
{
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
  OvNodeDecorator::initializeClass();
  OvNodeInterface::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvPassDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

void OvPassDecorator::initializeType()
{
  if (msType != nullptr)
    return;
  OvNodeDecorator::initializeClass();
  OvGraphics::OvClassRegistration<OvPassDecorator> block(msType, "OvPassDecorator", OvNodeDecorator::msType, 0);
  block.setFactory();
  const auto* getPassMethod = block.method("getPass", &OvPassDecorator::getPass);
  const auto* setPassMethod = block.method("setPass", &OvPassDecorator::setPass);
  block.method("editPass", &OvPassDecorator::editPass);
  block.attribute("Pass", getPassMethod, setPassMethod);
}

void OvPassDecorator::finalizeType()
{
  OvGraphics::OvClassRegistration<OvPassDecorator>::release(msType);
}

void OvPassDecorator::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeType();
  registerDecorator();
}

void OvPassDecorator::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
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
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvNodeLinkDecorator::finalizeStaticMembers()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

void OvNodeLinkDecorator::initializeType()
{
  if (msType != nullptr)
    return;
  OvNodeDecorator::initializeClass();
  OvGraphics::OvClassRegistration<OvNodeLinkDecorator> block(msType, "OvNodeLinkDecorator", OvNodeDecorator::msType, 0);
  block.setFactory();
}

void OvNodeLinkDecorator::finalizeType()
{
  OvGraphics::OvClassRegistration<OvNodeLinkDecorator>::release(msType);
}

void OvNodeLinkDecorator::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeType();
  staticInitialize();
}

void OvNodeLinkDecorator::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeStaticMembers();
  finalizeType();
}

} // namespace OvScene
