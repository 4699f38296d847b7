#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvListedPass.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

namespace OvGraphics {
class OvBaseGraphicsPass;
}

namespace OvScene {

class OvSceneNode;

// A decorator that keeps a graphics pass in the pass list of the scene node of the node it
// decorates, cameras included. The pass is not written to streams: it must be set again
// after reading.
//
// Holds one reference on its pass. Rendering thread only.
class OV_SCENE_API OvPassDecorator : public OvNodeDecorator
{
public:
  OvPassDecorator() = default;

  // The same pass again does nothing; null takes the former pass out of the scene.
  void setPass(OvGraphics::OvBaseGraphicsPass* pass);
  const OvGraphics::OvBaseGraphicsPass* getPass() const { return mPass.get(); }
  OvGraphics::OvBaseGraphicsPass* editPass() { return mPass.edit(); }

  void setScene(OvNodeInterface* scene) override;

  static OvPassDecorator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvPassDecorator*>(object); }
  OV_CLASS_REGISTRATION(OvPassDecorator)

protected:
  ~OvPassDecorator() override;

  void setDecoratedNode(OvNodeInterface* node) override;

  // The type version, then the decorator's record.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static void registerDecorator();
  static void unregisterDecorator();

  OvListedPass mPass;
};

// A decorator that attaches a plain link to another object to a node: neither owned nor
// counted, not written to streams.
class OV_SCENE_API OvNodeLinkDecorator : public OvNodeDecorator
{
public:
  OvNodeLinkDecorator() = default;
  // Copies the node-interface flags, the decorated-node link and the linked object.
  OvNodeLinkDecorator(const OvNodeLinkDecorator& other);

  void setLinkedNode(OvFoundation::OvObject* linked) { mLinkedNode = linked; }
  const OvFoundation::OvObject* getLinkedNode() const { return mLinkedNode; }
  OvFoundation::OvObject* editLinkedNode() { return mLinkedNode; }

  static void staticInitialize();
  static void finalizeStaticMembers();

  static OvNodeLinkDecorator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvNodeLinkDecorator*>(object);
  }
  OV_CLASS_REGISTRATION(OvNodeLinkDecorator)

protected:
  ~OvNodeLinkDecorator() override = default;

private:
  OvFoundation::OvObject* mLinkedNode = nullptr;
};

} // namespace OvScene
