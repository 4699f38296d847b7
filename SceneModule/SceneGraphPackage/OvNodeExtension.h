#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"
#include "OvSceneExport.h"

namespace OvScene {

class OvNodeInterface;

// An object attached to one node that gives it data or behaviour without a new node class.
// The node owns its extensions and sets the link; an extension has no name of its own and
// answers its node's name and scene.
class OV_SCENE_API OvNodeExtension : public OvFoundation::OvObject
{
public:
  // Appends a new extension of the type to the node; null for a null node or a type that is
  // not an extension.
  static OvNodeExtension* create(const OvFoundation::OvType& type, OvNodeInterface* node);

  const OvNodeInterface* getExtendedNode() const { return mExtendedNode; }
  OvNodeInterface* editExtendedNode() { return mExtendedNode; }

  const std::string& getName() const override;
  void setName(const std::string& name) override;

  // Stores the link only; the node's extension operations call it.
  virtual void setExtendedNode(OvNodeInterface* node) { mExtendedNode = node; }
  // A new plain extension without a node; the caller inserts it where it belongs.
  virtual OvNodeExtension* clone() const;
  // Told by the owning node before it changes scene; nothing here.
  virtual void setScene(OvNodeInterface* scene);
  virtual const OvNodeInterface* getScene() const;
  virtual OvNodeInterface* editScene();

  static OvNodeExtension* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvNodeExtension*>(object); }
  OV_CLASS_REGISTRATION(OvNodeExtension)

protected:
  OvNodeExtension() = default;
  ~OvNodeExtension() override = default;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvNodeInterface* mExtendedNode = nullptr;
};

} // namespace OvScene
