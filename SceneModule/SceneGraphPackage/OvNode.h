#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeInterface.h"

#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvURL.h"

#include <memory>
#include <string>
#include <vector>

namespace OvScene {

// The concrete base of every node that is not a decorator: name, URL, links, flags,
// extensions and label activation, and the contract of a leaf (no children, no transform,
// no bound of its own: a node without a bound volume answers a shared null box).
//
// Made by create() (or the object factory), ended by destroy(). The node owns its bound
// volume and its extensions and holds one reference on its label activation.
class OV_SCENE_API OvNode : public OvNodeInterface
{
public:
  static OvNode* create();

  // An empty URL and name until one is set.
  const OvFoundation::OvURL& getURL() const override;
  void setURL(const OvFoundation::OvURL& url) override { editDetails().url = url; }
  bool hasNameAttribute() const override { return true; }
  bool hasURLAttribute() const override { return true; }
  const std::string& getName() const override;
  void setName(const std::string& name) override { editDetails().name = name; }

  // The first extension of exactly this type (no inheritance test), or null.
  OvNodeExtension* findExtensionByType(const OvFoundation::OvType& type) override;
  // A new node of the same type by name with the name and the enabled, ignored and pickable
  // flags; null when the factory gives no node.
  OvNodeInterface* clone(bool recursive) const override;
  OvNodeInterface* editReference() override { return this; }
  const OvNodeInterface* getDecoratedNode() const override { return this; }
  OvNodeInterface* editDecoratedNode() override { return this; }
  const OvNodeInterface* getTopDecorator() const override { return mTopDecorator; }
  OvNodeInterface* editTopDecorator() override { return mTopDecorator; }
  unsigned editDecorators(OvNodeVector& decorators) override;
  unsigned getDecorators(OvConstNodeVector& decorators) const override;
  OvNodeExtension* removeExtension(unsigned index, bool destroy) override;
  void removeExtension(OvNodeExtension* extension, bool destroy) override;

  // The parent's world frame, or the identity without a parent.
  const OvFoundation::OvMat4<double>& getWorldFrame() const override;
  // The bound volume, or a shared null box when the node has none.
  const OvFoundation::OvVolume<double>& getBound() const override;

  void setParent(OvNodeInterface* parent) override;
  const OvNodeInterface* getParent() const override { return mParent; }
  OvNodeInterface* editParent() override { return mParent; }
  void setIndex(unsigned index) override { mIndex = int(index); }
  int getIndex() const override;
  // Keeps the scene only when it is a scene node; anything else counts as null.
  void setScene(OvNodeInterface* scene) override;
  const OvNodeInterface* getScene() const override { return mScene; }
  OvNodeInterface* editScene() override { return mScene; }
  int getChildIndex(const OvNodeInterface&) const override { return -1; }

  void setUpdatable(bool updatable) override;
  bool isUpdatable() const override { return (mFlags & cUpdatableBit) != 0; }
  void update(double) override {}
  uint64_t getNodeSize() const override { return 560; }

  bool isLabelActivation(int labelId) const override;
  void setLabelActivation(OvGraphics::OvLabelActivation* activation) override;
  OvGraphics::OvLabelActivation* editLabelActivation() override { return mLabelActivation.editPointer(); }
  const OvGraphics::OvLabelActivation* getLabelActivation() const override { return mLabelActivation.getPointer(); }

  void initialize() override {}
  // Leaves the parent (without being destroyed) and the scene.
  void finalize(bool recursive) override;

  const OvNodeExtension* getExtension(unsigned index) const override;
  OvNodeExtension* editExtension(unsigned index) override;
  void setExtension(OvNodeExtension* extension, unsigned index) override;
  unsigned getNbExtensions() const override { return mDetails != nullptr ? unsigned(mDetails->extensions.size()) : 0; }
  // Takes the extension from its former node first; a null extension is ignored. An index at
  // or past the end appends.
  void insertExtension(OvNodeExtension* extension, unsigned index) override;
  void insertExtensions(const std::vector<OvNodeExtension*>& extensions, unsigned index) override;

  // Both pass the flag down to every child; setIgnored does not.
  void setPickable(bool pickable) override;
  bool isPickable() const override { return mPickable; }
  void setEnabled(bool enabled) override;
  bool isEnabled() const override { return mEnabled; }
  // Also tells the parent group, which keeps a copy of its children's flags.
  void setIgnored(bool ignored) override;
  bool isIgnored() const override { return mIgnored; }

  // Passes the flag to the children only when recursive.
  void setPickable(bool pickable, bool recursive);

  static OvNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvNode*>(object); }
  OV_CLASS_REGISTRATION(OvNode)

protected:
  OvNode();
  ~OvNode() override;

  void setTopDecorator(OvNodeInterface* decorator) override { mTopDecorator = decorator; }
  OvNodeInterface* replaceChild(OvNodeInterface*, unsigned) override { return nullptr; }

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  // For a leaf drawn at its world frame: sets mBound (which the leaf made) to `local` carried
  // by the world frame, or to a null volume when `local` is null, and marks the bound valid.
  void validateBoundFrom(const OvFoundation::OvVolume<double>* local) const;
  // The culler's renderer context when the node takes part in the culler's walk (not ignored,
  // its label activation accepting the culler's label); null otherwise or without context.
  OvNodeRendererContext* getCullingContext(OvNodeCuller& culler) const;

private:
  // The flags and the place first: they fill the bytes the interface leaves after its own
  // flags (where the updatable flag is kept, as a bit).
  bool mEnabled = true;
  bool mIgnored = false;
  bool mPickable = true;
  int mIndex = -1;

protected:
  // Owned; subclasses with a bound create it in their constructor.
  OvFoundation::OvVolume<double>* mBound = nullptr;

private:
  // What many nodes never set, kept apart from the fields that every frame's walk reads.
  struct OvNodeDetails
  {
    std::string name;
    OvFoundation::OvURL url;
    std::vector<OvNodeExtension*> extensions;
  };

  // Made on first need.
  OvNodeDetails& editDetails();
  void destroyVirtual(bool recursive) override;
  void readExtensions(OvFoundation::OvStream& stream);

  static void registerCallbacks();
  static void unregisterCallbacks();

  // What every frame's walk reads sits together, beside the flags and the bound pointer, in
  // one cache line; the name, URL and extensions lie apart, so that the fields of the derived
  // classes (a group's box and children, a shape's command) follow at once.
  OvFoundation::OvRCPointer<OvGraphics::OvLabelActivation> mLabelActivation;
  OvNodeInterface* mTopDecorator;
  OvNodeInterface* mParent = nullptr;
  OvNodeInterface* mScene = nullptr;
  std::unique_ptr<OvNodeDetails> mDetails;
};

} // namespace OvScene
