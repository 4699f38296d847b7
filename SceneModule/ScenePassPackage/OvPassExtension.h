#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvListedPass.h"
#include "SceneGraphPackage/OvNodeExtension.h"

#include "ObjectPackage/OvDestroyingPointer.h"

namespace OvGraphics {
class OvBaseGraphicsPass;
}

namespace OvFoundation {
class OvDynamicObject;
}

namespace OvScene {

class OvSceneNode;

// An extension that owns a graphics pass and keeps it in the pass list of the scene node of
// the node it extends, so that the scene renders it. The pass is listed exactly while the
// extension has a node that belongs to a scene node and is not a camera (a camera's camera
// pass draws the passes of its extensions itself).
//
// Holds one reference on its pass. Rendering thread only.
class OV_SCENE_API OvPassExtension : public OvNodeExtension
{
public:
  OvPassExtension() = default;

  // The same pass again does nothing; null takes the former pass out of the scene.
  void setPass(OvGraphics::OvBaseGraphicsPass* pass);
  const OvGraphics::OvBaseGraphicsPass* getPass() const { return mPass.get(); }
  OvGraphics::OvBaseGraphicsPass* editPass() { return mPass.edit(); }

  void setExtendedNode(OvNodeInterface* node) override;
  void setScene(OvNodeInterface* scene) override;

  static OvPassExtension* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvPassExtension*>(object); }
  OV_CLASS_REGISTRATION(OvPassExtension)

protected:
  ~OvPassExtension() override;

  // The type version, the object's record, then "passField" with the pass (null without).
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // Whether the pass belongs in its node's scene node: a node that is not a camera.
  bool isListed() const;

  OvListedPass mPass;
};

// An extension that carries a free set of named properties in a dynamic object named
// "Properties", owned by the extension.
class OV_SCENE_API OvPropertyExtension : public OvNodeExtension
{
public:
  OvPropertyExtension();

  const OvFoundation::OvDynamicObject* getProperties() const { return mProperties.get(); }
  OvFoundation::OvDynamicObject* editProperties() { return mProperties.get(); }

  // A new property extension with a copy of every property, outside any node.
  OvNodeExtension* clone() const override;

  static OvPropertyExtension* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvPropertyExtension*>(object);
  }
  OV_CLASS_REGISTRATION(OvPropertyExtension)

protected:
  ~OvPropertyExtension() override;

  // The type version, the object's record, then the dynamic object outside any field. A
  // record holding an object of another class leaves the extension without properties.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvFoundation::OvDestroyingPointer<OvFoundation::OvDynamicObject> mProperties;
};

} // namespace OvScene
