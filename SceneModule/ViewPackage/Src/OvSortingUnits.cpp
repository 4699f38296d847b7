#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ViewPackage/OvMetaProgramSortingUnit.h"
#include "ViewPackage/OvShaderSortingUnit.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvStateSortingUnit.h"

#include <algorithm>
#include <typeinfo>

namespace OvGraphics {

namespace {

// Asked of every command of a flush, most of them plain shapes: their exact class answers
// without a search of the class tree.
const OvShapeCommand* shapeOf(const OvGraphicsCommand* command)
{
  if (command != nullptr && typeid(*command) == typeid(OvShapeCommand))
    return static_cast<const OvShapeCommand*>(command);
  return dynamic_cast<const OvShapeCommand*>(command);
}

// A pointer widened with its sign bit, as the keys compare them.
uint64_t pointerKey(const void* pointer)
{
  return uint64_t(int64_t(intptr_t(pointer)));
}

} // namespace

// ---- Meta-program unit

OvSortingUnit* OvMetaProgramSortingUnit::create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                                float priority)
{
  return new OvMetaProgramSortingUnit(sorter, sortPath, priority);
}

namespace {

// A command of the draw list with its key and, for a shape, the shape.
struct OvKeyedCommand
{
  uintptr_t key;
  const OvGraphicsCommand* command;
  const OvShapeCommand* shape;
};

// What drawing a shape reads lies in objects of its own, spread over the heap: a draw that
// waits for each of them in turn waits longer than it draws. The objects of the shapes a few
// draws ahead are asked for, each link of the chain (the lists that hold the links included)
// a draw or two before the objects it points to, so that its addresses are read from memory
// already fetched. Prefetching changes no value.
void prefetch(const void* address, std::size_t bytes = 1)
{
  if (address == nullptr)
    return;
  // The first lines of an object hold the fields a draw reads.
  const std::size_t cLine = 64, cMaxBytes = 4 * cLine;
  const char* first = static_cast<const char*>(address);
  for (std::size_t offset = 0; offset < std::min(bytes, cMaxBytes); offset += cLine)
    __builtin_prefetch(first + offset);
}

template <class T> void prefetchObject(const T* object)
{
  prefetch(object, sizeof(T));
}

const OvPrimitive* firstPrimitive(const OvKeyedCommand& entry)
{
  const OvGeometry* geometry = entry.shape != nullptr ? entry.shape->getGeometry() : nullptr;
  return geometry != nullptr && geometry->getNbPrimitives() > 0 ? geometry->getPrimitive(0) : nullptr;
}

const OvVertexBuffer* firstVertexBuffer(const OvPrimitive* primitive)
{
  return primitive != nullptr && primitive->getNbVertexBuffers() > 0 ? primitive->getVertexBuffer(0) : nullptr;
}

// Stable, as the drawing order of commands of one key is the order they came in. A sorted list
// (commonly all of one key) is left as it is, and a short one is sorted in place, both without
// the temporary buffer std::stable_sort takes.
void sortByKey(std::vector<OvKeyedCommand>& keyed)
{
  auto less = [](const OvKeyedCommand& a, const OvKeyedCommand& b) { return a.key < b.key; };
  if (std::is_sorted(keyed.begin(), keyed.end(), less))
    return;
  if (keyed.size() > 32) {
    std::stable_sort(keyed.begin(), keyed.end(), less);
    return;
  }
  for (std::size_t i = 1; i < keyed.size(); ++i) {
    const OvKeyedCommand entry = keyed[i];
    std::size_t j = i;
    for (; j > 0 && less(entry, keyed[j - 1]); --j)
      keyed[j] = keyed[j - 1];
    keyed[j] = entry;
  }
}

// Only loads and prefetches: a compiler that sees every accessor it calls may take it for a
// function without effects and leave its calls out (GCC 12 does once OvPrimitive's accessors
// are inline). It stays out of the analysis across functions, so that its calls remain.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((noipa))
#elif defined(__clang__)
__attribute__((noinline))
#endif
void prefetchAhead(const std::vector<OvKeyedCommand>& keyed, std::size_t drawn)
{
  const std::size_t size = keyed.size();
  if (drawn + 10 < size) {
    const OvKeyedCommand& entry = keyed[drawn + 10];
    if (entry.shape != nullptr)
      prefetchObject(entry.shape);
    else
      prefetch(entry.command);
  }
  if (drawn + 8 < size)
    if (const OvShapeCommand* shape = keyed[drawn + 8].shape) {
      prefetchObject(shape->getGeometry());
      prefetchObject(shape->getTransform());
    }
  if (drawn + 7 < size)
    if (const OvShapeCommand* shape = keyed[drawn + 7].shape)
      if (const OvGeometry* geometry = shape->getGeometry())
        prefetch(geometry->getPrimitiveEntries());
  if (drawn + 6 < size)
    prefetchObject(firstPrimitive(keyed[drawn + 6]));
  if (drawn + 5 < size)
    if (const OvPrimitive* primitive = firstPrimitive(keyed[drawn + 5]))
      prefetch(primitive->getVertexBufferEntries());
  if (drawn + 4 < size)
    if (const OvPrimitive* primitive = firstPrimitive(keyed[drawn + 4])) {
      prefetchObject(firstVertexBuffer(primitive));
      prefetchObject(primitive->getIndexBuffer());
      prefetchObject(primitive->getPolygonBuffer());
    }
  if (drawn + 2 < size)
    if (const OvPrimitive* primitive = firstPrimitive(keyed[drawn + 2])) {
      if (const OvVertexBuffer* vertices = firstVertexBuffer(primitive)) {
        prefetchObject(vertices->getVertexFormat());
        prefetch(vertices->getAttributeArrays().data());
        prefetchObject(vertices->getDataBuffer().getPointer());
      }
      if (const OvIndexBuffer* indices = primitive->getIndexBuffer())
        prefetchObject(indices->getDataBuffer().getPointer());
      if (const OvPolygonBuffer* polygons = primitive->getPolygonBuffer())
        prefetch(polygons->getPolygonIndexRanges().data());
    }
}

} // namespace

void OvMetaProgramSortingUnit::flush()
{
  if (!mCommands.empty() && mConsumer != nullptr) {
    const OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
    const OvGraphicsDevice* device = manager != nullptr ? manager->getCurrent() : nullptr;
    const int label = device != nullptr ? device->getProgramLabelId() : 0;
    // Shapes of one shader mostly come in runs: the key of the last shader is kept (nothing
    // changes a set while the list is keyed).
    const OvShader* keyedShader = nullptr;
    uintptr_t shaderKey = 0u;
    auto keyOf = [label, &keyedShader, &shaderKey](const OvShapeCommand* shape) -> uintptr_t {
      const OvShader* shader = shape != nullptr ? shape->getShader() : nullptr;
      if (shader == nullptr)
        return 0u;
      if (shader != keyedShader) {
        const OvAutoParameterSet* set = shader->getAutoParameterSetByLabelId(label);
        shaderKey = set != nullptr ? uintptr_t(set->getMetaProgramUseForGeneration()) : 0u;
        keyedShader = shader;
      }
      return shaderKey;
    };
    // The list takes the room of the last one; a flush reached from a command's drawing
    // finds no spare and builds its own, and leaves this one whole.
    static std::vector<OvKeyedCommand> spare;
    std::vector<OvKeyedCommand> keyed;
    keyed.swap(spare);
    keyed.clear();
    // Keying reads every command: those a few places ahead are asked for meanwhile.
    const std::size_t count = mCommands.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + 8 < count)
        prefetch(mCommands[i + 8]);
      const OvGraphicsCommand* command = mCommands[i];
      const OvShapeCommand* shape = shapeOf(command);
      keyed.push_back({keyOf(shape), command, shape});
    }
    sortByKey(keyed);
    // Emptied before the drawing: what a drawing pushes meanwhile waits for the next flush.
    mCommands.clear();
    {
      const OvHandingOn handingOn(*this);
      for (std::size_t i = 0; i < keyed.size(); ++i) {
        prefetchAhead(keyed, i);
        if (!isDropped(keyed[i].command))
          mConsumer->push(keyed[i].command);
      }
    }
    if (keyed.capacity() > spare.capacity())
      spare.swap(keyed);
  } else {
    mCommands.clear();
  }
  if (mConsumer != nullptr)
    mConsumer->flush();
}

void OvMetaProgramSortingUnit::remove(const OvGraphicsCommand* command)
{
  mCommands.erase(std::remove(mCommands.begin(), mCommands.end(), command), mCommands.end());
  OvSortingUnit::remove(command);
}

void OvMetaProgramSortingUnit::clear()
{
  mCommands.clear();
  OvSortingUnit::clear();
}

// ---- State unit

OvSortingUnit* OvStateSortingUnit::create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                          float priority)
{
  return new OvStateSortingUnit(sorter, sortPath, priority);
}

bool OvStateSortingUnit::getKey(unsigned index, OvStateOrderKey& key) const
{
  if (index >= mKeys.size())
    return false;
  key = mKeys[index];
  return true;
}

uint64_t OvStateSortingUnit::computeKeyValue(OvStateOrderKey key, const OvGraphicsCommand* command)
{
  const OvShapeCommand* shape = shapeOf(command);
  const OvShader* shader = shape != nullptr ? shape->getShader() : nullptr;
  const OvEnvironment* environment = shape != nullptr ? shape->getEnvironment() : nullptr;
  if (key >= eTextureUnitState0 && key <= eTextureUnitState7) {
    const unsigned index = unsigned(key - eTextureUnitState0);
    return shader != nullptr && index < shader->getNbTextureUnitStates()
               ? pointerKey(shader->getTextureUnitState(index))
               : 0u;
  }
  if (key >= eLight0 && key <= eLight7) {
    const unsigned index = unsigned(key - eLight0);
    return environment != nullptr && index < environment->getNbLights() ? pointerKey(environment->getLight(index)) : 0u;
  }
  switch (key) {
  case eNbTextureUnitStates:
    return shader != nullptr ? shader->getNbTextureUnitStates() : 0u;
  case eFogFunction:
    return environment != nullptr && environment->getFogFunctionActivation() != OvFoundation::eDisabled
               ? pointerKey(&environment->getFogFunction())
               : 0u;
  case eNbLights:
    return environment != nullptr ? environment->getNbLights() : 0u;
  case eMaterial:
    return shader != nullptr && shader->getMaterialActivation() != OvFoundation::eDisabled
               ? pointerKey(shader->getMaterial())
               : 0u;
  default:
    return 0u;
  }
}

void OvStateSortingUnit::push(const OvGraphicsCommand* command)
{
  OvEntry entry;
  entry.mKeyValues.reserve(mKeys.size());
  for (OvStateOrderKey key : mKeys)
    entry.mKeyValues.push_back(computeKeyValue(key, command));
  entry.mCommand = command;
  entry.mUnit = this;
  mEntries.push_back(std::move(entry));
}

void OvStateSortingUnit::flush()
{
  if (!mEntries.empty()) {
    // Taken out first: what a drawing pushes meanwhile goes into the emptied list.
    std::list<OvEntry> entries;
    entries.swap(mEntries);
    // std::list::sort is stable; descending lexicographic order of the key vectors.
    entries.sort([](const OvEntry& a, const OvEntry& b) { return a.mKeyValues > b.mKeyValues; });
    if (mConsumer != nullptr) {
      const OvHandingOn handingOn(*this);
      for (const OvEntry& entry : entries)
        if (!isDropped(entry.mCommand))
          mConsumer->push(entry.mCommand);
    }
  }
  if (mConsumer != nullptr)
    mConsumer->flush();
}

void OvStateSortingUnit::remove(const OvGraphicsCommand* command)
{
  mEntries.remove_if([command](const OvEntry& entry) { return entry.mCommand == command; });
  OvSortingUnit::remove(command);
}

void OvStateSortingUnit::clear()
{
  mEntries.clear();
  mKeys.clear();
  OvSortingUnit::clear();
}

// ---- Shader unit

OvSortingUnit* OvShaderSortingUnit::create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                           float priority)
{
  return new OvShaderSortingUnit(sorter, sortPath, priority);
}

const OvShader* OvShaderSortingUnit::shaderOf(const OvGraphicsCommand* command)
{
  const OvShapeCommand* shape = shapeOf(command);
  return shape != nullptr ? shape->getShader() : nullptr;
}

void OvShaderSortingUnit::push(const OvGraphicsCommand* command)
{
  mCommandsByShader[shaderOf(command)].push_back(command);
}

void OvShaderSortingUnit::flush()
{
  if (!mCommandsByShader.empty()) {
    // Taken out first: what a drawing pushes meanwhile goes into the emptied map.
    std::map<const OvShader*, std::vector<const OvGraphicsCommand*>> groups;
    groups.swap(mCommandsByShader);
    if (mConsumer != nullptr) {
      const OvHandingOn handingOn(*this);
      for (const auto& group : groups)
        for (const OvGraphicsCommand* command : group.second)
          if (!isDropped(command))
            mConsumer->push(command);
    }
  }
  if (mConsumer != nullptr)
    mConsumer->flush();
}

void OvShaderSortingUnit::remove(const OvGraphicsCommand* command)
{
  // Every occurrence, in every group: the command may have changed shader since its push,
  // and its owner is about to delete it.
  for (auto it = mCommandsByShader.begin(); it != mCommandsByShader.end();) {
    std::vector<const OvGraphicsCommand*>& commands = it->second;
    commands.erase(std::remove(commands.begin(), commands.end(), command), commands.end());
    it = commands.empty() ? mCommandsByShader.erase(it) : std::next(it);
  }
  OvSortingUnit::remove(command);
}

void OvShaderSortingUnit::clear()
{
  mCommandsByShader.clear();
  OvSortingUnit::clear();
}

} // namespace OvGraphics
