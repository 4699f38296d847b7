#include "SceneGraphPackage/OvAnimationDecorator.h"

#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/Src/OvHoldingPipelines.h"

#include "AnimationPackage/OvAnimationManager.h"
#include "AnimationPackage/OvController.h"
#include "AnimationPackage/OvSequence.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvMethodInvoker.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace OvScene {

namespace {

const char* const cSequencesField = "sequences";

typedef OvFoundation::OvSlot4<OvAnimationDecorator, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvSequenceSlot;

OvFoundation::OvAnimationManager* animationManager()
{
  return OvFoundation::OvAnimationManager::msInstance;
}

// How many animation decorators hold each sequence. A sequence that several decorators hold
// runs once in the animation manager, from the first that takes it to the last that lets it
// go; the first that ends it ends it for all, the others letting go when it announces its end.
std::unordered_map<const OvFoundation::OvSequence*, unsigned>& holderCounts()
{
  static std::unordered_map<const OvFoundation::OvSequence*, unsigned> counts;
  return counts;
}

} // namespace

OvAnimationDecorator::~OvAnimationDecorator()
{
  removeAllSequences();
}

const OvFoundation::OvSequence* OvAnimationDecorator::getSequence(unsigned index) const
{
  return index < mSequences.size() ? mSequences[index] : nullptr;
}

OvFoundation::OvSequence* OvAnimationDecorator::editSequence(unsigned index)
{
  return index < mSequences.size() ? mSequences[index] : nullptr;
}

void OvAnimationDecorator::connectSequence(OvFoundation::OvSequence* sequence)
{
  sequence->editModifiedSignal().connect(OvSequenceSlot(this, &OvAnimationDecorator::removeSequenceObject));
  // The first holder hands it to the animation manager.
  if (++holderCounts()[sequence] == 1)
    if (OvFoundation::OvAnimationManager* manager = animationManager())
      if (!manager->contain(sequence))
        manager->insertSequence(sequence, findTimeSource(), ~0u);
}

bool OvAnimationDecorator::holds(const OvFoundation::OvSequence* sequence) const
{
  return std::find(mSequences.begin(), mSequences.end(), sequence) != mSequences.end();
}

void OvAnimationDecorator::disconnectSequence(OvFoundation::OvSequence* sequence)
{
  sequence->editModifiedSignal().disconnect(OvSequenceSlot(this, &OvAnimationDecorator::removeSequenceObject));
  // The last holder takes it out of the animation manager.
  auto& counts = holderCounts();
  const auto found = counts.find(sequence);
  if (found != counts.end() && --found->second > 0)
    return;
  if (found != counts.end())
    counts.erase(found);
  if (OvFoundation::OvAnimationManager* manager = animationManager())
    manager->removeAnimation(sequence);
}

void OvAnimationDecorator::insertSequence(OvFoundation::OvSequence* sequence, unsigned index)
{
  // A sequence holds one place: the decorator ends it once.
  if (sequence == nullptr || holds(sequence))
    return;
  if (index >= mSequences.size())
    mSequences.push_back(sequence);
  else
    mSequences.insert(mSequences.begin() + index, sequence);
  connectSequence(sequence);
}

OvFoundation::OvSequence* OvAnimationDecorator::setSequence(OvFoundation::OvSequence* sequence, unsigned index)
{
  if (index >= mSequences.size())
    return nullptr;
  OvFoundation::OvSequence* old = mSequences[index];
  if (old == sequence)
    return nullptr;
  // A sequence may stand in several places; it is watched and runs once, while it holds any.
  const bool newHeld = sequence != nullptr && holds(sequence);
  mSequences[index] = sequence;
  // The new sequence runs from now on, and the one handed back no longer runs from here.
  if (sequence != nullptr && !newHeld)
    connectSequence(sequence);
  if (old != nullptr && !holds(old))
    disconnectSequence(old);
  return old;
}

OvFoundation::OvSequence* OvAnimationDecorator::removeSequence(unsigned index, bool destroy)
{
  if (index >= mSequences.size())
    return nullptr;
  OvFoundation::OvSequence* sequence = mSequences[index];
  mSequences.erase(mSequences.begin() + index);
  // A sequence that holds another place stays, watched and running: only this place goes.
  if (sequence != nullptr && holds(sequence))
    return destroy ? nullptr : sequence;
  if (sequence != nullptr)
    disconnectSequence(sequence);
  if (destroy && sequence != nullptr) {
    sequence->destroy();
    // No pointer to the ended sequence leaves the decorator, not even through a script.
    return nullptr;
  }
  return sequence;
}

void OvAnimationDecorator::removeAllSequences()
{
  while (!mSequences.empty())
    removeSequence(unsigned(mSequences.size() - 1), true);
}

void OvAnimationDecorator::start()
{
  for (OvFoundation::OvSequence* sequence : mSequences)
    if (sequence != nullptr)
      sequence->start();
}

void OvAnimationDecorator::stop()
{
  for (OvFoundation::OvSequence* sequence : mSequences)
    if (sequence != nullptr)
      sequence->stop();
}

void OvAnimationDecorator::goTo(float position)
{
  // A controller's update may reach back here through its target's listeners: it may take
  // sequences out of this decorator (and end them) or end the decorator. The sequences are
  // taken from a copy of the list, each while the decorator still holds it, and the walk
  // stops where the decorator ends.
  const Detail::OvEndWatch watch(this);
  const std::vector<OvFoundation::OvSequence*> sequences = mSequences;
  for (OvFoundation::OvSequence* sequence : sequences) {
    if (watch.ended())
      return;
    if (sequence == nullptr || !holds(sequence))
      continue;
    const float time = sequence->getDuration() * position;
    for (unsigned i = 0; i < sequence->getNbControllers(); ++i) {
      if (OvFoundation::OvController* controller = sequence->editController(i))
        controller->update(time);
      if (watch.ended())
        return;
      if (!holds(sequence))
        break;
    }
  }
}

const OvFoundation::OvTimeSource* OvAnimationDecorator::findTimeSource()
{
  OvNodeInterface* scene = editScene();
  OvSceneEngine* engine = OvSceneEngine::get();
  if (scene == nullptr || engine == nullptr)
    return nullptr;
  OvSceneManager* manager = engine->editSceneManager(scene);
  return manager != nullptr ? &manager->editSceneUpdater() : nullptr;
}

void OvAnimationDecorator::setScene(OvNodeInterface* scene)
{
  OvNodeDecorator::setScene(scene);
  OvFoundation::OvAnimationManager* manager = animationManager();
  if (manager == nullptr)
    return;
  const OvFoundation::OvTimeSource* source = findTimeSource();
  for (OvFoundation::OvSequence* sequence : mSequences)
    if (sequence != nullptr)
      manager->setTimeSource(sequence, source);
}

void OvAnimationDecorator::removeSequenceObject(const OvFoundation::OvObject* object,
                                                OvFoundation::OvObjectModificationType type, const std::string&,
                                                unsigned)
{
  if (type != OvFoundation::eObjectDestroyRequested)
    return;
  const auto found = std::find(mSequences.begin(), mSequences.end(), object);
  if (found == mSequences.end())
    return;
  OvFoundation::OvSequence* sequence = *found;
  // Every place it holds goes with it.
  mSequences.erase(std::remove(mSequences.begin(), mSequences.end(), sequence), mSequences.end());
  disconnectSequence(sequence);
}

OvNodeInterface* OvAnimationDecorator::clone(bool recursive) const
{
  OvNodeInterface* made = OvNodeDecorator::clone(recursive);
  OvAnimationDecorator* copy = cast(made);
  if (copy == nullptr) {
    if (made != nullptr)
      made->destroy();
    return nullptr;
  }
  const OvFoundation::OvObject* reference = getReference();
  for (const OvFoundation::OvSequence* sequence : mSequences) {
    if (sequence == nullptr)
      continue;
    OvFoundation::OvSequence* cloned = sequence->clone();
    if (cloned == nullptr)
      continue;
    for (unsigned i = 0; i < cloned->getNbControllers(); ++i) {
      OvFoundation::OvController* controller = cloned->editController(i);
      if (controller != nullptr && reference != nullptr && controller->getTarget() == reference)
        controller->setTarget(copy->editReference());
    }
    copy->insertSequence(cloned, ~0u);
  }
  return copy;
}

OvFoundation::OvStream& OvAnimationDecorator::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvNodeDecorator::write(stream);
  stream.beginField(cSequencesField);
  stream.beginArray();
  for (const OvFoundation::OvSequence* sequence : mSequences) {
    if (sequence == nullptr)
      continue;
    stream.writeObject(sequence);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvAnimationDecorator::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  removeAllSequences();
  OvNodeDecorator::read(stream);
  if (!stream.readField(cSequencesField))
    return stream;
  if (stream.readArray()) {
    // An element that yields nothing (a sequence of a class this program does not know) is
    // passed over and the sequences after it are read; a stream that fails ends the loop, so
    // that a damaged array cannot keep it turning. An object of another class stays with the
    // stream, which ends it when nobody takes it.
    do {
      OvFoundation::OvObject* object = stream.createObject(&OvFoundation::OvSequence::getType());
      if (OvFoundation::OvSequence* sequence = OvFoundation::OvSequence::cast(object)) {
        if (stream.getCurrentObjectTypeVersion() < 1)
          sequence->toRealControllers();
        insertSequence(sequence, ~0u);
      }
    } while (stream.isGood() && stream.readElementSeparator());
    stream.endArray();
  }
  stream.endField();
  return stream;
}

void OvAnimationDecorator::registerDecorator()
{
  OvNodeDecorator::initializeClass();
  OvNodeInterface::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvAnimationDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

namespace {

bool isSequenceIndex(const OvAnimationDecorator& decorator, unsigned index)
{
  return index < decorator.getNbSequences();
}

bool isSequenceIndexToRemove(const OvAnimationDecorator& decorator, unsigned index, bool)
{
  return index < decorator.getNbSequences();
}

} // namespace

OV_CLASS_TYPE_DEFINITION(OvAnimationDecorator, "OvAnimationDecorator", OvNodeDecorator, 0)
{
  OvNodeDecorator::initializeClass();
  typedef OvAnimationDecorator C;
  block.setFactory();
  const auto* count = block.method("getNbSequences", &C::getNbSequences);
  // An index past the sequences fails the call (the members themselves answer null there).
  const auto* get = block.guardedAdaptedMethod(
      "getSequence", +[](const C& decorator, unsigned index) { return decorator.getSequence(index); },
      &isSequenceIndex);
  const auto* edit = block.method("editSequence", &C::editSequence);
  // Through reflection the caller owns nothing (the "Sequences" container drops what its
  // setter answers): the sequence replaced is ended, unless it still holds another place, and
  // no pointer to an ended sequence leaves the decorator.
  const auto* set = block.adaptedMethod(
      "setSequence",
      +[](C& decorator, OvFoundation::OvSequence* sequence, unsigned index) -> OvFoundation::OvSequence* {
        OvFoundation::OvSequence* replaced = decorator.setSequence(sequence, index);
        if (replaced == nullptr)
          return nullptr;
        for (unsigned held = 0; held < decorator.getNbSequences(); ++held)
          if (decorator.getSequence(held) == replaced)
            return replaced;
        replaced->destroy();
        return nullptr;
      });
  const auto* insert = block.method("insertSequence", &C::insertSequence);
  const auto* remove = block.guardedAdaptedMethod(
      "removeSequence",
      +[](C& decorator, unsigned index, bool release) { return decorator.removeSequence(index, release); },
      &isSequenceIndexToRemove);
  block.method("start", &C::start);
  block.method("goTo", &C::goTo);
  block.method("stop", &C::stop);
  block.container("Sequences", get, set, edit, count, insert, remove);
}

void OvAnimationDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerDecorator();
}

void OvAnimationDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterDecorator();
  finalizeType();
}

} // namespace OvScene
