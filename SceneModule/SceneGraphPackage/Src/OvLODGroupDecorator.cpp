/*
 * Keeps the thresholds, the mode and the per-view state by which one child of a decorated group is
 * chosen as its level of detail. The choice itself is left to a switcher, the group's own or the
 * shared default, which reads the thresholds, measures the group and walks the chosen child.
 * Walking a level may destroy the group, so the walks hold the switcher by a counted pointer and
 * watch the group before they read it again. Streams of three layouts can be read; the newest one
 * is written.
 */
#include "SceneGraphPackage/OvLODGroupDecorator.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvLODSwitcherInterface.h"
#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/Src/OvHoldingPipelines.h"

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvTexture.h"

#include "ObjectPackage/OvContextValue.hpp"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cmath>

using namespace OvScene;

// Instantiates the per-view state container here, so that its member functions are compiled in
// this place.
template class OvFoundation::OvContextValue<OvLODGroupDecorator::OvLODViewState>;

// One value for the whole process; OvLODDecorator multiplies its measure by it too.
float OvLODGroupDecorator::msGlobalFactor = 1.0f;
// The place of a name is the number of its mode: write passes the number with this table, and
// readVersion2 casts the index it gets back to a mode. Reordering one without the other would
// change what a stream means.
const char* const OvLODGroupDecorator::msLODModeName[eNbLODModes] = {"DistanceToCamera", "DistanceToNearPlane",
                                                                     "PixelSize", "ScreenSizeRatio"};

namespace {
// Shared by write and readVersion2, so that both use the same spelling.
const char* const cSwitcherField = "Switcher";
const char* const cHysteresisField = "Hysteresis";
const char* const cLODModeField = "LODMode";
const char* const cLevelsField = "Levels";
} // namespace

OvLODGroupDecorator::OvLODGroupDecorator() = default;

OvLODGroupDecorator::OvLODGroupDecorator(const OvLODGroupDecorator& other)
  : OvNodeDecorator(other)
  , mMode(other.mMode)
  , mLevels(other.mLevels)
  , mHysteresis(other.mHysteresis)
  , mViewStates(other.mViewStates)
{
  // The switcher is shared with the other group, not duplicated, so a later change to its settings
  // shows in both.
  setSwitcher(other.mSwitcher.editPointer());
}

OvLODGroupDecorator& OvLODGroupDecorator::operator=(const OvLODGroupDecorator& other)
{
  if (this == &other)
    return *this;
  OvNodeDecorator::operator=(other);
  mMode = other.mMode;
  mLevels = other.mLevels;
  mHysteresis = other.mHysteresis;
  setSwitcher(other.mSwitcher.editPointer());
  mViewStates = other.mViewStates;
  return *this;
}

// Prepares the thresholds for comparison with a squared distance, so that the plain traversal can
// mostly do without a square root. Each threshold gets two squared bounds: under the lower or over
// the upper one the answer is sure, and between them the caller takes the root. The levels, their
// count and the radius are recorded with the bounds, as these hold only for those values.
void OvLODGroupDecorator::makeSqrBounds(double radius) const
{
  const OvSqrDistance measured{0.0, radius, false};
  const float* levels = mLevels.inlineEntries();
  const double infinity = std::numeric_limits<double>::infinity();
  for (unsigned i = 0; i < OvLevelList::cNbInline; ++i) {
    const double edge = double(levels[i]);
    if (OvSqrDistance::hasBounds(edge)) {
      mSqrBounds.below[i] = measured.sqrBelow(edge);
      mSqrBounds.above[i] = measured.sqrAbove(edge);
    } else {
      // A threshold that has no squared bounds gets infinite ones. No square lies under minus
      // infinity. A negative threshold also gets minus infinity as its upper bound, since a
      // distance clamped at 0 is past it anyway; the others get plus infinity, so no finite square
      // is taken to be past them.
      mSqrBounds.below[i] = -infinity;
      mSqrBounds.above[i] = edge < 0.0 ? -infinity : infinity;
    }
  }
  std::memcpy(mSqrBounds.levels, levels, sizeof(mSqrBounds.levels));
  mSqrBounds.count = mLevels.size();
  mSqrBounds.radius = radius;
}

OvLODGroupDecorator::~OvLODGroupDecorator()
{
  setSwitcher(nullptr);
}

void OvLODGroupDecorator::setSwitcher(OvLODSwitcherInterface* switcher)
{
  if (switcher == mSwitcher.getPointer())
    return;
  mSwitcher = switcher;
}

OvLODSwitcherInterface* OvLODGroupDecorator::editActiveSwitcher() const
{
  // May still be null when no default is set, so callers check the result.
  return mSwitcher != nullptr ? mSwitcher.editPointer() : OvLODSwitcherInterface::getDefault();
}

// Stores the whole list either in the object, up to cNbInline values, or in the heap vector, never
// split between the two. The choice is made anew at each call, so a list that shrinks moves back
// into the object.
void OvLODGroupDecorator::OvLevelList::assign(const float* values, unsigned count)
{
  if (count > cNbInline) {
    mHeap.assign(values, values + count);
  } else {
    // The values may be the heap's own: copied before it is emptied.
    std::copy(values, values + count, mInline);
    mHeap.clear();
  }
  mSize = count;
}

void OvLODGroupDecorator::OvLevelList::insert(unsigned index, float value)
{
  std::vector<float> values(begin(), end());
  // An index at or past the end appends: with 10 and 20 held, inserting 30 at 7 gives 10, 20, 30,
  // while inserting 15 at 1 gives 10, 15, 20. Nothing is sorted, so the order of the thresholds is
  // up to the caller.
  values.insert(index < mSize ? values.begin() + index : values.end(), value);
  assign(values.data(), unsigned(values.size()));
}

// The index has to be below the size, which is not checked here; removeLevel checks it before
// calling.
void OvLODGroupDecorator::OvLevelList::erase(unsigned index)
{
  std::vector<float> values(begin(), end());
  values.erase(values.begin() + index);
  assign(values.data(), unsigned(values.size()));
}

void OvLODGroupDecorator::insertLevel(float value, unsigned index)
{
  mLevels.insert(index, value);
}

void OvLODGroupDecorator::setLevel(float value, unsigned index)
{
  if (index < mLevels.size())
    mLevels[index] = value;
}

void OvLODGroupDecorator::removeLevel(unsigned index)
{
  if (index < mLevels.size())
    mLevels.erase(index);
}

// The children are ordered by growing measure. A distance grows as detail matters less, so the
// finest child is the first; a size grows as detail matters more, so it is the last. With three
// children that is 0 for the distance modes and 2 for the size modes. A group without children
// gives -1.
int OvLODGroupDecorator::getBestResolutionLevel() const
{
  const int n = int(getNbChildren());
  if (n == 0)
    return -1;
  switch (mMode) {
  case ePixelSize:
  case eScreenSizeRatio:
    return n - 1;
  case eDistanceToCamera:
  case eDistanceToNearPlane:
    return 0;
  default:
    return -1;
  }
}

// Picks the level a ray should test, so that a pick can hit what the view shows. The best level is
// the answer unless the policy asks for another and that one names an existing child; -1 comes
// back for a group without children.
int OvLODGroupDecorator::getPickLevel(const OvNodeRendererContext* context,
                                      OvGraphics::OvIntersectionContext::OvLODPolicy policy) const
{
  const int best = getBestResolutionLevel();
  int level = best;
  if (policy == OvGraphics::OvIntersectionContext::eLODCurrentLevel) {
    const OvFoundation::OvObject* key = nullptr;
    if (context != nullptr) {
      // The same order of preference as the switcher's view key: view, reference pass, pass. The
      // states are stored under that key, so another order here would look up a different view's
      // level.
      if (context->getSceneView() != nullptr)
        key = context->getSceneViewObject();
      else if (context->getReferenceScenePass() != nullptr)
        key = context->getReferenceScenePass();
      else
        key = context->getScenePass();
    }
    if (key != nullptr)
      level = getCurrentLevel(key);
  } else if (policy == OvGraphics::OvIntersectionContext::eLODLowerResolutionLevel) {
    level = getLowerResolutionLevel();
  }
  // A view's level left over from before children were removed names no child.
  if (level < 0 || level >= int(getNbChildren()))
    level = best;
  return level;
}

// The opposite end from getBestResolutionLevel: with three children, 2 for the distance modes and
// 0 for the size modes.
int OvLODGroupDecorator::getLowerResolutionLevel() const
{
  const int n = int(getNbChildren());
  if (n == 0)
    return -1;
  switch (mMode) {
  case ePixelSize:
  case eScreenSizeRatio:
    return 0;
  case eDistanceToCamera:
  case eDistanceToNearPlane:
    return n - 1;
  default:
    return -1;
  }
}

void OvLODGroupDecorator::traverse(OvNodeRendererContext& context)
{
  // The switcher reads the group's children list after measuring: it is asked for now (the
  // thresholds lie in the decorator itself, unless there are many).
  __builtin_prefetch(mLevels.data());
  if (const OvNodeInterface* decorated = OvNodeDecorator::getDecoratedNode())
    __builtin_prefetch(decorated);
  // The active switcher, read here without a call.
  OvLODSwitcherInterface* switcher =
      mSwitcher != nullptr ? mSwitcher.editPointer() : OvLODSwitcherInterface::getDefault();
  if (switcher == nullptr)
    return;
  // The scene pipeline only queues the level: nothing ends meanwhile.
  if (context.editOwnScenePipeline() != nullptr) {
    switcher->traverse(this, context);
    return;
  }
  // Another consumer may run the level at once, and the level may end this group: the
  // switcher, which the group may hold alone, is held through its walk, and asks whether
  // the group ended before it reads it again.
  const OvFoundation::OvRCPointer<OvLODSwitcherInterface> held(switcher);
  const Detail::OvEndWatch watch(this);
  switcher->traverse(this, context);
}

// Sets no watch of its own: it relies on the one made by traverseAndCull, without which the
// switcher's question whether the group has ended would be answered with no.
void OvLODGroupDecorator::traverseAndCullLOD(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state)
{
  // The levels' walks may end this group, which may hold the switcher alone: it is held
  // through its walk.
  if (OvLODSwitcherInterface* switcher = editActiveSwitcher()) {
    const OvFoundation::OvRCPointer<OvLODSwitcherInterface> held(switcher);
    switcher->traverseAndCull(this, culler, state);
  }
}

void OvLODGroupDecorator::traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state)
{
  OvNodeRendererContext* context = culler.editNodeRendererContext();
  if (isIgnored() || !isLabelActivation(culler.getProgramLabelId()) || context == nullptr)
    return;
  // The render and the levels' walks may end this group: nothing of it is read after.
  const Detail::OvEndWatch watch(this);
  // The caller has found the enclosing volume wholly inside, so the group is not tested again and
  // its levels are told the same.
  if (state == OvFoundation::eInside) {
    render(*context);
    if (!watch.ended())
      traverseAndCullLOD(culler, OvFoundation::eInside);
    return;
  }
  if (state != OvFoundation::eIntersecting)
    return;
  // The group's own test may find it wholly inside although its parent was only intersecting; the
  // levels then get that better answer and can skip their tests.
  const OvFoundation::OvVolumeIntersectionState s = culler.cull(*this);
  if (s == OvFoundation::eOutside)
    return;
  render(*context);
  if (watch.ended())
    return;
  // The whole bound is merged only when all of it is visible or there are no children to look
  // into; a group that is partly outside would otherwise enlarge the visible bound by what is not
  // seen.
  if (culler.isVisibleBoundEnabled() && (getNbChildren() == 0 || s == OvFoundation::eInside))
    culler.mergeVisibleBound(getBound());
  traverseAndCullLOD(culler, s);
}

void OvLODGroupDecorator::render(OvNodeRendererContext& context)
{
  OvNodeDecorator::render(context);
}

OvNodeInterface* OvLODGroupDecorator::clone(bool recursive) const
{
  OvLODGroupDecorator* copy = cast(OvNodeDecorator::clone(recursive));
  if (copy == nullptr)
    return nullptr;
  copy->mLevels = mLevels;
  copy->mHysteresis = mHysteresis;
  copy->mMode = mMode;
  return copy;
}

// The fields are written in the order in which readVersion2 asks for them; keep the two in step,
// and raise the type's version when the layout changes.
OvFoundation::OvStream& OvLODGroupDecorator::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvNodeDecorator::write(stream);
  stream.beginField(cSwitcherField);
  stream.writeObject(mSwitcher.getPointer());
  stream.endField();
  stream.beginField(cHysteresisField);
  stream << mHysteresis;
  stream.endField();
  stream.beginField(cLODModeField);
  stream.writeEnum(uint32_t(mMode), const_cast<const char**>(msLODModeName));
  stream.endField();
  stream.beginField(cLevelsField);
  stream.beginArray();
  for (float level : mLevels) {
    stream << level;
    // A separator follows the last level too. The reader copes with it: after 10 and 20 it tries a
    // third element, reads nothing and stops with two.
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

namespace {
// Reads one optional float field; true when it was there.
bool readFloatField(OvFoundation::OvStream& stream, const char* name, float& value)
{
  if (!stream.readField(name))
    return false;
  stream >> value;
  stream.endField();
  return true;
}

// Floats up to the end of the array: an element that does not read (the end, or bad bytes,
// which the stream reports) ends it without being taken.
void readFloatArray(OvFoundation::OvStream& stream, std::vector<float>& values)
{
  do {
    std::streampos before;
    const bool placed = stream.getPosition(before);
    float value = 0.0f;
    stream >> value;
    std::streampos after;
    // A value counts only if the stream is still good and has moved on. Comparing positions is
    // what tells a real 0 from an element that was not there, since value is 0 in both cases.
    if (!stream.isGood() || !placed || !stream.getPosition(after) || after == before)
      break;
    values.push_back(value);
  } while (stream.readElementSeparator());
}
} // namespace

void OvLODGroupDecorator::readVersion0(OvFoundation::OvStream& stream)
{
  if (stream.readField("levels")) {
    std::vector<float> ratios;
    if (stream.readArray()) {
      // Each element is a record of three optional ratios; only the largest is kept.
      do {
        float ratio = 0.0f;
        // All three reads go into the same variable, so the order matters: the maximum is read
        // last and overwrites the others. A record of 5, 4 and 6 yields 6, and one without a
        // maximum yields no level.
        const bool hasRatio = readFloatField(stream, "ratio", ratio);
        const bool hasMinimum = readFloatField(stream, "minimumBlendRatio", ratio);
        const bool hasMaximum = readFloatField(stream, "maximumBlendRatio", ratio);
        if (hasMaximum)
          ratios.push_back(ratio);
        // A record with none of the fields marks the end of the array, as after a trailing
        // separator; without this test it would be taken for one more record.
        if (!hasRatio && !hasMinimum && !hasMaximum)
          break;
      } while (stream.isGood() && stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
    // Ascending order fits the size modes, where the coarsest child comes first: ratios of 6, 2
    // and 4 become 2, 4, 6.
    std::sort(ratios.begin(), ratios.end());
    mLevels.assign(ratios.data(), unsigned(ratios.size()));
    mMode = eScreenSizeRatio;
  }
  // Read only to move past the field; the value is not kept.
  bool blending = false;
  if (stream.readField("isBlendingEnabled")) {
    stream >> blending;
    stream.endField();
  }
}

// Each field is optional, and a missing one leaves the member as it was. An object that is not a
// switcher, or a mode name not in the table, likewise leaves the present setting.
void OvLODGroupDecorator::readVersion2(OvFoundation::OvStream& stream)
{
  if (stream.readField(cSwitcherField)) {
    OvFoundation::OvObject* object = stream.createObject(&OvLODSwitcherInterface::getType());
    if (OvLODSwitcherInterface* switcher = OvLODSwitcherInterface::cast(object))
      setSwitcher(switcher);
    stream.endField();
  }
  if (stream.readField(cHysteresisField)) {
    stream >> mHysteresis;
    stream.endField();
  }
  if (stream.readField(cLODModeField)) {
    uint32_t mode = 0;
    if (stream.readEnum(const_cast<const char**>(msLODModeName), eNbLODModes, mode) && mode < eNbLODModes)
      mMode = OvLODMode(mode);
    stream.endField();
  }
  if (stream.readField(cLevelsField)) {
    if (stream.readArray()) {
      std::vector<float> values;
      readFloatArray(stream, values);
      mLevels.assign(values.data(), unsigned(values.size()));
      stream.endArray();
    }
    stream.endField();
  }
}

OvFoundation::OvStream& OvLODGroupDecorator::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  // Cleared before anything is read, so that thresholds from earlier content do not survive a
  // stream that holds none. The other members keep their values unless the stream gives new ones.
  mLevels.clear();
  OvNodeDecorator::read(stream);
  if (version == 0)
    readVersion0(stream);
  else if (version == 1)
    stream.readAttributes(*msType, this);
  else
    readVersion2(stream);
  return stream;
}

void OvLODGroupDecorator::registerDecorator()
{
  OvNodeDecorator::initializeClass();
  OvGroupNode::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvGroupNode::getType());
}

void OvLODGroupDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

void OvLODGroupDecorator::registerCallbacks()
{
  // The visitors have to be initialized before methods are inserted for this type.
  OvRayIntersectVisitor::initializeClass();
  OvGraphicsObjectFinderVisitor::initializeClass();
  // Searches see every level, not only the chosen one.
  OvRayIntersectVisitor::insertMethod(&OvNodeDecorator::rayIntersect, *msType);
  OvGraphicsObjectFinderVisitor::insertMethod(&OvNodeDecorator::graphicsObjectFinder, *msType);
}

void OvLODGroupDecorator::unregisterCallbacks()
{
  OvRayIntersectVisitor::removeMethod(*msType);
  OvGraphicsObjectFinderVisitor::removeMethod(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvLODGroupDecorator, "OvLODGroupDecorator", OvNodeDecorator, 2)
{
  OvNodeDecorator::initializeClass();
  OvLODSwitcherInterface::initializeClass();
  typedef OvLODGroupDecorator D;
  block.setFactory();
  block.staticMethod("setGlobalFactor", &D::setGlobalFactor);
  block.staticMethod("getGlobalFactor", &D::getGlobalFactor);
  const auto* getSwitcher = block.method("getSwitcher", &D::getSwitcher);
  const auto* editSwitcher = block.method("editSwitcher", &D::editSwitcher);
  const auto* setSwitcher = block.method("setSwitcher", &D::setSwitcher);
  const auto* setMode = block.method("setMode", &D::setMode);
  const auto* getMode = block.method("getMode", &D::getMode);
  const auto* setHysteresis = block.method("setHysteresis", &D::setHysteresis);
  const auto* getHysteresis = block.method("getHysteresis", &D::getHysteresis);
  const auto* insertLevel = block.method("insertLevel", &D::insertLevel);
  const auto* setLevel = block.method("setLevel", &D::setLevel);
  const auto* getNbLevels = block.method("getNbLevels", &D::getNbLevels);
  // Reached by index from scripts and editors: an index past the levels reads 0 (and edits a
  // scratch value) instead of reading outside the list.
  const auto* getLevel = block.adaptedMethod(
      "getLevel", +[](const D& group, unsigned index) -> float {
        return index < group.getNbLevels() ? group.getLevel(index) : 0.0f;
      });
  const auto* editLevel = block.adaptedMethod(
      "editLevel", +[](D& group, unsigned index) -> float& {
        static thread_local float outside = 0.0f;
        // Reset at each call, so that a value written through an earlier out-of-range reference is
        // not read back by the next one.
        outside = 0.0f;
        return index < group.getNbLevels() ? group.editLevel(index) : outside;
      });
  const auto* removeLevel = block.method("removeLevel", &D::removeLevel);
  block.method("getBestResolutionLevel", &D::getBestResolutionLevel);
  block.method("getLowerResolutionLevel", &D::getLowerResolutionLevel);
  block.attribute("LODMode", getMode, setMode);
  block.attribute("Hysteresis", getHysteresis, setHysteresis);
  block.attribute("Switcher", getSwitcher, setSwitcher, editSwitcher);
  block.container("Levels", getLevel, setLevel, editLevel, getNbLevels, insertLevel, removeLevel);
}

void OvLODGroupDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  // The type comes first, because both registrations below pass it on.
  initializeType();
  registerCallbacks();
  registerDecorator();
}

void OvLODGroupDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The callbacks and the decorator are taken back while the type they are registered under still
  // exists.
  unregisterCallbacks();
  unregisterDecorator();
  finalizeType();
}
