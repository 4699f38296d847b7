/*
 * Recolours drawn shapes by a number worked out for the parent node they share. While scene nodes
 * pass, one stage adds up or hashes that number in a table. When the shapes' commands pass later,
 * a second stage looks the number up by command address and swaps in a shared shader for the
 * length of the push. The table's frame number goes up when an OvSceneNode is pushed, and entries
 * stamped with an older frame count as unseen. So the scene stage has to handle a frame's shapes
 * before their commands reach the graphics stage. The manager owns the table and puts both stages
 * into, and takes them out of, the pipelines of one scene pass.
 */
#include "SceneToolsPackage/OvVisualStatsManager.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "SceneGraphPackage/OvModifier.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"

#include "ObjectPackage/OvSlot.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace OvScene {

namespace {
// The per-group colour hash of mode 0.
const uint32_t cGroupHashFactor = 10091u;
// Entries unseen for a frame are kept up to twice the seen commands and this many more.
const std::size_t cKeptUnseenEntries = 256;
// The command slots of a first look-up, a power of two.
const std::size_t cFirstCommandSlots = 64;
// 2^64 over the golden ratio, odd.
const uint64_t cHashMultiplier = 0x9E3779B97F4A7C15ull;

// The stage is searched for rather than expected at a fixed place, since other stages may have
// been added or removed after it. A null pipeline, or one that does not hold the stage, is left as
// it is.
template <class T> void takeOut(OvFoundation::OvCompositePipeline<T>* composite, OvFoundation::OvPipeline<T>& stage)
{
  if (composite == nullptr)
    return;
  const int index = composite->getPipelineIndex(stage);
  if (index >= 0)
    composite->removePipeline(unsigned(index));
}
} // namespace

OvVisualStatsTable::OvVisualStatsTable()
  : shader(OvGraphics::OvShader::create())
{
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  // Ambient and diffuse are black so that the emissive colour, written for each command, decides
  // what is seen whatever the lights are.
  material->setAmbientRGB(OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 1.0f));
  material->setDiffuseRGB(OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 1.0f));
  shader->setMaterial(material);
}

OvVisualStatsTable::~OvVisualStatsTable() = default;

uint32_t OvVisualStatsTable::GeometryCount::trianglesOf(const OvGraphics::OvGeometry& geometry)
{
  if (getSenderList().isEmpty()) {
    // First asked, or the geometry it counted ended: watch this one.
    geometry.editBoundInvalidSignal().connect(OvFoundation::OvSlot0<GeometryCount>(this, &GeometryCount::invalidate));
    // The number kept may belong to a geometry that has ended and whose address a new one now
    // uses, so a new connection always starts with a fresh count.
    valid = false;
  }
  if (!valid) {
    triangles = geometry.getNbTriangles();
    valid = true;
  }
  return triangles;
}

void OvVisualStatsTable::startFrame()
{
  const uint64_t ended = frame;
  ++frame;
  const std::size_t seen = seenCommands;
  seenCommands = 0;
  // With 100 commands seen in the frame just ended, each container may hold up to 456 entries
  // before a sweep. Small changes in what is visible therefore cost no clean-up.
  const std::size_t bound = 2 * seen + cKeptUnseenEntries;
  if (mNbCommands > bound || groups.size() > bound || geometries.size() > bound)
    dropUnseen(ended);
}

// Linear probing, which returns either the command's slot or the free slot where it belongs. The
// slot count must be a power of two for the mask to work, and at least one slot must be free or
// the loop would not end.
std::size_t OvVisualStatsTable::slotOf(const OvGraphics::OvGraphicsCommand* command) const
{
  // Fibonacci hashing of the address without its alignment bits.
  const std::size_t mask = mCommandSlots.size() - 1;
  // The product is formed before the shift, so the slot comes from the upper half of the 64 bits,
  // where the multiplication has mixed the address best.
  std::size_t slot = std::size_t((uint64_t(reinterpret_cast<uintptr_t>(command)) >> 4) * cHashMultiplier >> 32) & mask;
  while (mCommandSlots[slot].key != nullptr && mCommandSlots[slot].key != command)
    slot = (slot + 1) & mask;
  return slot;
}

void OvVisualStatsTable::rehash(std::size_t slots)
{
  // The new slots are swapped in before entries are placed, because slotOf() reads mCommandSlots.
  // Entries move, so references from commandOf() do not outlive a rehash.
  std::vector<Command> old(slots);
  old.swap(mCommandSlots);
  for (const Command& entry : old)
    if (entry.key != nullptr)
      mCommandSlots[slotOf(entry.key)] = entry;
}

OvVisualStatsTable::Command& OvVisualStatsTable::commandOf(const OvGraphics::OvGraphicsCommand* command)
{
  // At most half the slots are filled, which keeps probes short and a free slot present. With 32
  // entries in 64 slots, 2 * 33 exceeds 64 and the table grows to 128. An empty table starts at
  // 64.
  if (2 * (mNbCommands + 1) > mCommandSlots.size())
    rehash(std::max<std::size_t>(cFirstCommandSlots, 2 * mCommandSlots.size()));
  Command& entry = mCommandSlots[slotOf(command)];
  if (entry.key == nullptr) {
    entry.key = command;
    ++mNbCommands;
  }
  return entry;
}

const OvVisualStatsTable::Command* OvVisualStatsTable::findCommand(const OvGraphics::OvGraphicsCommand* command) const
{
  // Both cases must be turned away first: an empty table has no slot to probe, and a null command
  // would match the null key of a free slot.
  if (mCommandSlots.empty() || command == nullptr)
    return nullptr;
  const Command& entry = mCommandSlots[slotOf(command)];
  return entry.key != nullptr ? &entry : nullptr;
}

void OvVisualStatsTable::dropUnseen(uint64_t ended)
{
  // Commands first: a command seen in the ended frame reached its group then, so no command
  // kept points to a dropped group. Its geometry count may not have been reached (another
  // mode): the command lets go of it.
  std::size_t kept = 0;
  for (Command& entry : mCommandSlots) {
    if (entry.key == nullptr)
      continue;
    if (entry.frame != ended) {
      // Clearing in place can break a probe run that passed through this slot. No look-up may
      // happen before the rehash below has placed the remaining entries anew.
      entry = Command();
      continue;
    }
    ++kept;
    if (entry.count != nullptr && entry.count->frame != ended) {
      entry.count = nullptr;
      entry.geometry = nullptr;
    }
  }
  mNbCommands = kept;
  // The table can shrink as well as grow. For 100 kept entries the loop goes from 64 over 128 to
  // 256 slots, the first size that is at least twice the count.
  std::size_t slots = cFirstCommandSlots;
  while (2 * kept > slots)
    slots *= 2;
  rehash(slots);
  // Commands hold plain pointers to groups and geometry counts, so these are erased only after the
  // stale pointers above are gone.
  for (auto it = groups.begin(); it != groups.end();)
    it = it->second.frame != ended ? groups.erase(it) : std::next(it);
  for (auto it = geometries.begin(); it != geometries.end();)
    it = it->second->frame != ended ? geometries.erase(it) : std::next(it);
}

OvVisualStatsTable::Group& OvVisualStatsTable::groupOf(const OvNodeInterface* parent)
{
  Group& group = groups[parent];
  // The first touch in a frame clears the sum of an earlier frame, so no separate pass over all
  // groups is needed.
  if (group.frame != frame) {
    group.value = 0;
    group.frame = frame;
  }
  return group;
}

OvVisualStatsTable::GeometryCount& OvVisualStatsTable::countOf(const OvGraphics::OvGeometry* geometry)
{
  // The count lives on the heap, so the pointers that commands keep to it, and its signal
  // connection, stay good while the map changes.
  std::unique_ptr<GeometryCount>& count = geometries[geometry];
  if (count == nullptr)
    count = std::make_unique<GeometryCount>();
  count->frame = frame;
  return *count;
}

uint32_t OvVisualStatsTable::valueOf(const OvGraphics::OvGraphicsCommand* command) const
{
  const Command* found = findCommand(command);
  // Command and group must both carry the current frame. 0 stands for not seen as well as for a
  // sum of nothing, and the graphics stage treats the two alike.
  if (found == nullptr || found->frame != frame || found->group->frame != frame)
    return 0;
  return found->group->value;
}

uint32_t OvVisualStatsTable::valueOfGroup(const OvNodeInterface* parent) const
{
  // A find, not operator[], so that asking for an unknown parent adds no entry.
  const auto found = groups.find(parent);
  return found != groups.end() && found->second.frame == frame ? found->second.value : 0;
}

OvSceneVisualStatsPipeline::OvSceneVisualStatsPipeline(OvVisualStatsTable* table)
  : mTable(table)
{
}

OvSceneVisualStatsPipeline::~OvSceneVisualStatsPipeline() = default;

void OvSceneVisualStatsPipeline::push(OvNodeInterface* node)
{
  if (node != nullptr && mTable != nullptr) {
    // The scene node must come before its shapes: their sums are kept under the frame number that
    // it starts.
    if (dynamic_cast<OvSceneNode*>(node) != nullptr)
      mTable->startFrame();
    OvShapeNode* shape = dynamic_cast<OvShapeNode*>(node);
    const OvNodeInterface* parent = shape != nullptr ? shape->getParent() : nullptr;
    if (parent != nullptr) {
      // One look-up for a shape seen before with the same parent: its command's entry keeps
      // the group and the geometry count.
      const OvGraphics::OvShapeCommand* command = shape->editShapeModifier().evaluateModified(&mContext);
      OvVisualStatsTable::Command* record = nullptr;
      OvVisualStatsTable::Group* group = nullptr;
      if (command != nullptr) {
        record = &mTable->commandOf(command);
        // A command pushed twice in one frame counts once, which keeps the bound in startFrame()
        // tied to distinct commands.
        if (record->frame != mTable->frame) {
          record->frame = mTable->frame;
          ++mTable->seenCommands;
        }
        // A shape moved under another parent keeps its command, so the remembered group is
        // replaced as soon as the parents differ.
        if (record->parent != parent || record->group == nullptr) {
          record->parent = parent;
          record->group = &mTable->groups[parent];
        }
        group = record->group;
        if (group->frame != mTable->frame) {
          group->value = 0;
          group->frame = mTable->frame;
        }
      } else {
        group = &mTable->groupOf(parent);
      }
      switch (mMode) {
      case eVisualStatsGroupColor: {
        const uint32_t width = mTable->maximum - mTable->minimum;
        const uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(parent));
        // The hash is assigned, not added, so all shapes of a parent agree. The product wraps at
        // 32 bits. With the range 0 to 2000000, address 4096 gives 41332736, and the remainder is
        // 1332736. An empty range would divide by zero and yields the minimum instead.
        group->value = width == 0 ? mTable->minimum : mTable->minimum + (address * cGroupHashFactor) % width;
        break;
      }
      case eVisualStatsTextureMemory: {
        if (const OvGraphics::OvShader* shader = shape->getShader())
          for (unsigned i = 0; i < shader->getNbTextureUnitStates(); ++i) {
            const OvGraphics::OvTextureUnitState* state = shader->getTextureUnitState(i);
            const OvGraphics::OvTexture* texture = state != nullptr ? state->getTexture() : nullptr;
            if (texture != nullptr)
              group->value += texture->getImageSet(OvGraphics::OvTexture::OvTextureFace(0)).getSize();
          }
        break;
      }
      case eVisualStatsTriangles: {
        if (const OvGraphics::OvGeometry* geometry = shape->getGeometry()) {
          OvVisualStatsTable::GeometryCount* count = nullptr;
          // The remembered count is used only for the same geometry. It must be stamped here
          // because countOf(), which otherwise does so, is skipped, and an unstamped count would
          // be dropped by the next sweep.
          if (record != nullptr && record->geometry == geometry && record->count != nullptr) {
            count = record->count;
            count->frame = mTable->frame;
          } else {
            count = &mTable->countOf(geometry);
            if (record != nullptr) {
              record->geometry = geometry;
              record->count = count;
            }
          }
          group->value += count->trianglesOf(*geometry);
        }
        break;
      }
      default:
        break;
      }
    }
  }
  OvFoundation::OvPipeline<OvNodeInterface>::push(node);
}

OvGraphicsVisualStatsPipeline::OvGraphicsVisualStatsPipeline(OvVisualStatsTable* table)
  : mTable(table)
{
}

OvFoundation::OvColor OvGraphicsVisualStatsPipeline::colorOf(const OvVisualStatsTable& table, uint32_t value)
{
  // Without the ramp the three low bytes become red, green and blue. 1332736 is 0x145600, so red
  // is 0, green 86/256 and blue 20/256.
  if (!table.colorRamp)
    return OvFoundation::OvColor(float(value & 0xFFu) / 256.0f, float((value >> 8) & 0xFFu) / 256.0f,
                                 float((value >> 16) & 0xFFu) / 256.0f, 1.0f);
  // Doubles keep the difference from wrapping when the minimum is above the maximum; the ramp then
  // runs the other way. With equal bounds nothing is divided, and values from the maximum on get
  // the top colour.
  const double width = double(table.maximum) - double(table.minimum);
  double t = width != 0.0 ? (double(value) - double(table.minimum)) / width : (value >= table.maximum ? 1.0 : 0.0);
  t = std::min(1.0, std::max(0.0, t));
  // The ramp runs from green over blue to red. In the range 0 to 50000, 0 is green, 12500 half
  // green and half blue, 25000 blue and 50000 red.
  const double red = 2.0 * std::max(0.0, t - 0.5);
  const double rising = std::min(2.0 * t, 1.0);
  const double green = 1.0 - rising;
  const double blue = std::min(rising, 1.0 - red);
  return OvFoundation::OvColor(float(red), float(green), float(blue), 1.0f);
}

void OvGraphicsVisualStatsPipeline::push(const OvGraphics::OvGraphicsCommand* command)
{
  const uint32_t value = command != nullptr && mTable != nullptr ? mTable->valueOf(command) : 0;
  if (value == 0) {
    OvGraphics::OvGraphicsCommandPipeline::push(command);
    return;
  }
  // One material serves all replaced commands, so its colour is written again before each push.
  if (OvGraphics::OvMaterial* material = mTable->shader->editMaterial())
    material->setEmissiveRGB(colorOf(*mTable, value));
  const OvGraphics::OvShapeCommand* shapeCommand = dynamic_cast<const OvGraphics::OvShapeCommand*>(command);
  if (shapeCommand == nullptr) {
    OvGraphics::OvGraphicsCommandPipeline::push(command);
    return;
  }
  // The command is drawn as pushed: its shader is swapped for the push only.
  OvGraphics::OvShapeCommand* drawn = const_cast<OvGraphics::OvShapeCommand*>(shapeCommand);
  const OvGraphics::OvShader* own = drawn->getShader();
  drawn->setShader(mTable->shader.get());
  OvGraphics::OvGraphicsCommandPipeline::push(command);
  // The command outlives this push, so its own shader goes back at once. Otherwise later uses of
  // it would draw with the statistics shader.
  drawn->setShader(own);
}

OvVisualStatsManager* OvVisualStatsManager::create()
{
  return new OvVisualStatsManager;
}

OvVisualStatsManager::OvVisualStatsManager()
  : mTable(new OvVisualStatsTable)
  , mSceneStage(mTable)
  , mGraphicsStage(mTable)
{
  setDebugMode(eVisualStatsGroupColor);
}

OvVisualStatsManager::~OvVisualStatsManager()
{
  // Both stages hold the table's address, so they leave the pipelines before it is deleted.
  detach();
  delete mTable;
  mTable = nullptr;
}

void OvVisualStatsManager::detach()
{
  takeOut<const OvGraphics::OvGraphicsCommand>(mGraphicsPipe, mGraphicsStage);
  takeOut<OvNodeInterface>(mScenePipeline, mSceneStage);
  mGraphicsPipe = nullptr;
  mScenePipeline = nullptr;
}

void OvVisualStatsManager::setScenePass(OvScenePass* pass)
{
  // The stages belong to one pass at a time. Leaving the old pipelines first avoids a second
  // entry, and a null pass simply detaches.
  detach();
  if (pass == nullptr)
    return;
  mGraphicsPipe = pass->editGraphicsPipe();
  mScenePipeline = pass->getScenePipeline().editPointer();
  if (mGraphicsPipe != nullptr)
    mGraphicsPipe->insertPipeline(&mGraphicsStage, ~0u);
  if (mScenePipeline != nullptr)
    mScenePipeline->insertPipeline(&mSceneStage, ~0u);
}

void OvVisualStatsManager::setDebugMode(OvVisualStatsDebugModes mode)
{
  mSceneStage.setDebugMode(mode);
  // Choosing a mode resets the range, so setNumberRange() has effect only when called after
  // setDebugMode(). An unknown mode sets the minimum to 0 and keeps the maximum and the ramp.
  mTable->minimum = 0;
  switch (mode) {
  case eVisualStatsGroupColor:
    mTable->maximum = 2000000;
    mTable->colorRamp = false;
    break;
  case eVisualStatsTextureMemory:
    mTable->maximum = 16777216;
    mTable->colorRamp = true;
    break;
  case eVisualStatsTriangles:
    mTable->maximum = 50000;
    mTable->colorRamp = true;
    break;
  default:
    break;
  }
}

void OvVisualStatsManager::setNumberRange(unsigned minimum, unsigned maximum)
{
  mTable->minimum = minimum;
  mTable->maximum = maximum;
}

OV_CLASS_DEFINITION(OvVisualStatsManager, "OvVisualStatsManager", OvFoundation::OvObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvVisualStatsManager::create);
  block.method("setScenePass", &OvVisualStatsManager::setScenePass);
  block.method("setDebugMode", &OvVisualStatsManager::setDebugMode);
  block.method("setNumberRange", &OvVisualStatsManager::setNumberRange);
}

} // namespace OvScene
