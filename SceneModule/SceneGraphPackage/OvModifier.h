#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObject.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace OvGraphics {
class OvShapeCommand;
}

namespace OvScene {

class OvNodeInterface;
class OvNodeRendererContext;

// A render-time modifier of a command T, evaluated in a context C, and the root of the chain
// of such modifiers below a node. A pass-through modifier forwards to the modifier connected
// at its slot 0, or answers its reference when none is.
//
// Not reference counted: a modifier is owned by whoever holds it; a modifier owns the
// modifiers connected in its slots and destroys them with itself. The reference command and
// the reference node are not owned. Rendering thread only.
template <class T, class C> class OV_SCENE_API OvModifier : public OvFoundation::OvObject
{
public:
  // The command a connected modifier receives, and the modifier connected there (owned).
  typedef std::pair<const T*, OvModifier*> OvModifiedSlot;
  typedef std::vector<OvModifiedSlot> OvModifiedSlots;

  OvModifier();
  explicit OvModifier(OvNodeInterface* referenceNode);

  const T* getReference() const { return mReference; }
  const OvModifier* getParent() const { return mParent; }
  // Null once a reference node read from a stream (which the modifier does not own) has been
  // destroyed.
  OvNodeInterface* getReferenceNode() const;
  void setReferenceNode(OvNodeInterface* node)
  {
    mReferenceNode = node;
    mReadReferenceNode.reset();
  }
  const OvModifiedSlots& getModifiedSlots() const { return mModifiedSlots; }
  // The index must be below getNbModifiedSlots().
  const OvModifier* getModifier(unsigned index) const { return mModifiedSlots[index].second; }
  OvModifier* editModifier(unsigned index) { return mModifiedSlots[index].second; }

  // Sets the reference and the command of slot 0, and hands it to the slot-0 modifier.
  virtual void setReference(const T* command);
  // The command the chain below this modifier makes of the reference; null without reference.
  virtual const T* evaluateModified(C* context);
  virtual unsigned getNbModifiedSlots() const { return 1; }
  // The first slot holding `modifier`; -1 for null or a modifier not connected here.
  virtual int getModifiedSlotIndex(OvModifier* modifier) const;
  // Puts `modifier` at `slot`; the modifier there before moves below the new one. A modifier
  // connected elsewhere is removed there first. False for null, a slot out of range, and for
  // this modifier or one of its ancestors (the chain would never end).
  virtual bool connectModifier(OvModifier* modifier, unsigned slot);
  // Empties the slot of `modifier`, which then belongs to the caller with the modifiers still
  // connected below it. False when it is not connected here.
  virtual bool removeModifier(OvModifier* modifier);

  static OvModifier* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvModifier*>(object); }
  OV_CLASS_REGISTRATION(OvModifier)

protected:
  ~OvModifier() override;

  void setParent(const OvModifier* parent) { mParent = parent; }

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  // Takes the other modifier's reference node, guarded as it is there (copies of a modifier).
  void copyReferenceNode(const OvModifier& other);

  static OvModifier* createDefault() { return new OvModifier; }
  static OvModifier* createWithNode(OvNodeInterface* node) { return new OvModifier(node); }

  const T* mReference = nullptr;
  const OvModifier* mParent = nullptr;
  OvModifiedSlots mModifiedSlots;
  OvNodeInterface* mReferenceNode = nullptr;
  // The guard of a reference node read from a stream: the caller of the load owns that node
  // and may end it before the modifier, which then reached a destroyed node.
  std::unique_ptr<OvFoundation::OvGuardedObject> mReadReferenceNode;
  // Whether the parent took this modifier from a load as the first to read it (it is then
  // its only holder); cleared when the parent lets it go.
  bool mTakenFromLoadByParent = false;
};

typedef OvModifier<OvGraphics::OvShapeCommand, const OvNodeRendererContext> OvShapeModifier;

OV_SCENE_EXTERN_TEMPLATE OvModifier<OvGraphics::OvShapeCommand, const OvNodeRendererContext>;

} // namespace OvScene
