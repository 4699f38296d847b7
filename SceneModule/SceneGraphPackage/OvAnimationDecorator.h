#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

#include "ObjectPackage/OvObjectModificationType.h"

#include <string>
#include <vector>

namespace OvFoundation {
class OvSequence;
class OvTimeSource;
} // namespace OvFoundation

namespace OvScene {

// A decorator that carries the animation sequences of the node it decorates. Each sequence
// is registered with the animation manager from its insertion to its removal, under the
// time source of the scene updater of the node's scene (none while the node is in no
// scene); the time source follows the node from scene to scene.
//
// The decorator owns its sequences and destroys them with itself; a sequence destroyed from
// outside leaves the decorator and the animation manager. A sequence that several decorators
// hold runs once, while any of them holds it; the first of them that ends it ends it, and the
// others let it go. Copies are made with clone(),
// which clones the sequences. Rendering thread only.
class OV_SCENE_API OvAnimationDecorator : public OvNodeDecorator
{
public:
  OvAnimationDecorator() = default;
  OvAnimationDecorator(const OvAnimationDecorator&) = delete;
  OvAnimationDecorator& operator=(const OvAnimationDecorator&) = delete;

  unsigned getNbSequences() const { return unsigned(mSequences.size()); }
  // Null for an index at or past the count.
  const OvFoundation::OvSequence* getSequence(unsigned index) const;
  OvFoundation::OvSequence* editSequence(unsigned index);
  // Takes the sequence over: before `index`, or appended for an index at or past the count
  // (~0u appends), and registers it with the animation manager. Null is ignored.
  void insertSequence(OvFoundation::OvSequence* sequence, unsigned index);
  // Puts the sequence in place of the one at the index: the new one is registered with the
  // animation manager, the old one leaves it and is handed back to the caller, who owns it
  // now. Null, with nothing changed, for an index at or past the count. A null sequence
  // empties the place without removing it.
  OvFoundation::OvSequence* setSequence(OvFoundation::OvSequence* sequence, unsigned index);
  // Takes the sequence out of the decorator and the animation manager, then destroys it
  // (and answers null) when asked, else hands it to the caller. Null for an index at or past
  // the count.
  OvFoundation::OvSequence* removeSequence(unsigned index, bool destroy);
  // Destroys every sequence, the last first.
  void removeAllSequences();

  void start();
  void stop();
  // Updates every controller of every sequence at the fraction `position` of its sequence's
  // duration (0 the start, 1 the end); the sequences' running state stays.
  void goTo(float position);

  // A copy wrapping a copy of the decorated node, with clones of the sequences whose
  // controllers aimed at this decorator's reference node aim at the copy's.
  OvNodeInterface* clone(bool recursive) const override;
  // Passes the scene on, then gives every sequence the new scene's time source.
  void setScene(OvNodeInterface* scene) override;

  static OvAnimationDecorator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvAnimationDecorator*>(object);
  }
  OV_CLASS_REGISTRATION(OvAnimationDecorator)

protected:
  ~OvAnimationDecorator() override;

  // The type version, the decorator's record, then the field "sequences".
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  // Replaces the sequences by those of the record.
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // The scene updater's time source of the node's scene; null outside a scene.
  const OvFoundation::OvTimeSource* findTimeSource();
  void connectSequence(OvFoundation::OvSequence* sequence);
  void disconnectSequence(OvFoundation::OvSequence* sequence);
  // Whether the sequence stands in any place of the list.
  bool holds(const OvFoundation::OvSequence* sequence) const;
  // A sequence that is being destroyed leaves the decorator and the animation manager.
  void removeSequenceObject(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                            const std::string& name, unsigned index);

  static void registerDecorator();
  static void unregisterDecorator();

  std::vector<OvFoundation::OvSequence*> mSequences;
};

} // namespace OvScene
