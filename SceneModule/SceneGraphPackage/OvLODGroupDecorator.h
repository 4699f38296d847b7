#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ObjectPackage/OvAssert.h"

#include "ObjectPackage/OvContextValue.h"
#include "ObjectPackage/OvRCPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace OvScene {

class OvLODSwitcherInterface;

// Turns the group it decorates into a level-of-detail group: child i is level i, and in every
// view only the level that the switcher chooses for that view is traversed. The decorator
// keeps the choice's data (mode, ascending thresholds, hysteresis, one process-wide factor)
// and, per view, the current level, the level a transition heads for and the time it
// started; measuring, waiting for resources and cross-fading are the switcher's: its own
// when set, else the process-wide default (OvLODSwitcherInterface::getDefault()).
//
// Per-view entries are keyed by the view object and dropped when that object is destroyed.
// Holds one reference on its switcher. Rendering thread only; the global factor is not
// locked.
class OV_SCENE_API OvLODGroupDecorator : public OvNodeDecorator
{
public:
  enum OvLODMode : int32_t
  {
    eDistanceToCamera = 0,
    eDistanceToNearPlane = 1,
    ePixelSize = 2,
    eScreenSizeRatio = 3,
    eNbLODModes = 4
  };

  // What a view keeps of the group: its current level, the level a transition heads for and
  // the scene time that transition started.
  struct OvLODViewState
  {
    int current = -1;
    int target = -1;
    double start = -1.0;
  };

  OvLODGroupDecorator();
  OvLODGroupDecorator(const OvLODGroupDecorator& other);
  OvLODGroupDecorator& operator=(const OvLODGroupDecorator& other);

  void setMode(OvLODMode mode) { mMode = mode; }
  OvLODMode getMode() const { return mMode; }
  void setHysteresis(float hysteresis) { mHysteresis = hysteresis; }
  float getHysteresis() const { return mHysteresis; }

  // Null allowed; the group then uses the default switcher.
  void setSwitcher(OvLODSwitcherInterface* switcher);
  const OvLODSwitcherInterface* getSwitcher() const { return mSwitcher.getPointer(); }
  OvLODSwitcherInterface* editSwitcher() { return mSwitcher.editPointer(); }
  // The own switcher, else the default one; null when neither is set.
  OvLODSwitcherInterface* editActiveSwitcher() const;

  // Multiplies every measured quantity of every LOD group and LOD decorator; 1 at start.
  static void setGlobalFactor(float factor) { msGlobalFactor = factor; }
  static float getGlobalFactor() { return msGlobalFactor; }

  // Thresholds. An index at or past the count appends (insert) or does nothing (set, remove).
  void insertLevel(float value, unsigned index);
  void setLevel(float value, unsigned index);
  void removeLevel(unsigned index);
  void removeAllLevels() { mLevels.clear(); }
  unsigned getNbLevels() const { return unsigned(mLevels.size()); }
  // The index must be below the count (asserted).
  float getLevel(unsigned index) const
  {
    OV_ASSERT(index < mLevels.size(), "OvLODGroupDecorator::getLevel: the index must be below the count");
    return mLevels[index];
  }
  float& editLevel(unsigned index)
  {
    OV_ASSERT(index < mLevels.size(), "OvLODGroupDecorator::editLevel: the index must be below the count");
    return mLevels[index];
  }

  // Per-view state; a first read makes the entry with its default (-1, -1, -1.0).
  int getCurrentLevel(const OvFoundation::OvObject* view) const { return mViewStates.edit(view).current; }
  void setCurrentLevel(const OvFoundation::OvObject* view, int level) { mViewStates.edit(view).current = level; }
  int getCurrentTransitionTargetLevel(const OvFoundation::OvObject* view) const
  {
    return mViewStates.edit(view).target;
  }
  void setCurrentTransitionTargetLevel(const OvFoundation::OvObject* view, int level)
  {
    mViewStates.edit(view).target = level;
  }
  double getTransitionStartTime(const OvFoundation::OvObject* view) const { return mViewStates.edit(view).start; }
  void setTransitionStartTime(const OvFoundation::OvObject* view, double time) { mViewStates.edit(view).start = time; }
  // The three values at once; the reference holds until another view's entry is made or
  // dropped.
  OvLODViewState& editViewState(const OvFoundation::OvObject* view) { return mViewStates.edit(view); }
  // The number of views with an entry.
  unsigned getNbViewEntries() const { return mViewStates.getNbValues(); }

  // The level of the value (times the global factor) with the hysteresis band around the
  // current level. A current level without both neighbouring thresholds (one left over after
  // thresholds were removed) gets no band. Inline: every traversal of every group in every
  // view asks for it.
  int computeLevel(float value, int currentLevel, float hysteresis) const
  {
    const OvMeasuredValue measured{msGlobalFactor * value};
    return computeLevelOf(measured, currentLevel, hysteresis);
  }
  // computeLevel of a distance less a radius, max(0, float(sqrt(sqrDistance) - radius)),
  // decided from the squared distance alone, without the root, when the global factor is 1
  // and no threshold or band edge lies within about a two-millionth of the value; -1 else (and
  // for a negative or non-finite distance or radius), and the caller then takes the root.
  // Where it decides, the level is computeLevel's.
  __attribute__((always_inline)) int computeLevelFromSqrDistance(double sqrDistance, double radius, int currentLevel,
                                                                 float hysteresis) const
  {
    // Both not negative (the smaller one) and finite (a sum not finite, or not a number, is
    // refused).
    if (!(msGlobalFactor == 1.0f) || !(std::min(sqrDistance, radius) >= 0.0) || !(sqrDistance + radius <= cMaxFinite))
      return -1;
    if (mLevels.size() <= OvLevelList::cNbInline) {
      // The thresholds' bounds for this radius are kept: the usual frame compares only.
      const OvSqrBounds& bounds = keptSqrBounds(radius);
      OvKeptSqrDistance measured{{sqrDistance, radius, false}, &bounds};
      const int level = computeLevelOf(measured, currentLevel, hysteresis);
      return measured.undecided ? -1 : level;
    }
    OvSqrDistance measured{sqrDistance, radius, false};
    const int level = computeLevelOf(measured, currentLevel, hysteresis);
    return measured.undecided ? -1 : level;
  }
  // Half the diagonal of a box whose squared diagonal is given, sqrt(sqrDiagonal) * 0.5: the
  // last one is kept, so that a group whose bound keeps its size takes no root for it.
  double getHalfDiagonal(double sqrDiagonal) const
  {
    if (!(sqrDiagonal == mSqrDiagonal)) {
      mSqrDiagonal = sqrDiagonal;
      mHalfDiagonal = std::sqrt(sqrDiagonal) * 0.5;
    }
    return mHalfDiagonal;
  }
  // -1 without children or for an unknown mode.
  int getBestResolutionLevel() const;
  int getLowerResolutionLevel() const;
  // The one level a pick walks. Policy 0: the current level of the context's scene view, else
  // its reference scene pass, else its scene pass; policy 1: the lower-resolution level; any
  // other: the best-resolution level. Without context or key, or when the choice is -1 or
  // names no child, the best-resolution level; -1 without children.
  int getPickLevel(const OvNodeRendererContext* context, OvGraphics::OvIntersectionContext::OvLODPolicy policy) const;

  // Whether every resource below the node has finished loading (loaded or failed), following
  // the lowest-resolution level of nested groups and at most the given depths of nested
  // groups and cache groups; with markUsed every resource met is requested as well.
  static bool usedAll(OvNodeRendererContext& context, OvNodeInterface* node, bool markUsed, unsigned maxCacheGroupDepth,
                      unsigned maxLODDepth);

  void traverse(OvNodeRendererContext& context) override;
  void traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state) override;
  void traverseAndCullLOD(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state);
  void render(OvNodeRendererContext& context) override;
  // Thresholds, hysteresis and mode; no switcher and no per-view state.
  OvNodeInterface* clone(bool recursive) const override;

  static const char* const msLODModeName[eNbLODModes];

  static void registerDecorator();
  static void unregisterDecorator();
  static void registerCallbacks();
  static void unregisterCallbacks();

  static OvLODGroupDecorator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvLODGroupDecorator*>(object);
  }
  static const OvLODGroupDecorator* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvLODGroupDecorator*>(object);
  }
  OV_CLASS_REGISTRATION(OvLODGroupDecorator)

protected:
  ~OvLODGroupDecorator() override;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  static void recurseUsedAll(OvNodeRendererContext& context, OvNodeInterface* node, bool& allUsed, bool markUsed,
                             unsigned maxCacheGroupDepth, unsigned maxLODDepth, unsigned cacheGroupDepth,
                             unsigned lodDepth);

private:
  void readVersion0(OvFoundation::OvStream& stream);
  void readVersion2(OvFoundation::OvStream& stream);

  // The thresholds: up to four in the decorator itself, on the lines a walk reads with it,
  // and all of them on the heap beyond.
  class OvLevelList
  {
  public:
    OvLevelList() = default;
    OvLevelList(const OvLevelList& other) { assign(other.data(), other.size()); }
    OvLevelList& operator=(const OvLevelList& other)
    {
      if (this != &other)
        assign(other.data(), other.size());
      return *this;
    }
    unsigned size() const { return mSize; }
    const float* data() const { return mSize > cNbInline ? mHeap.data() : mInline; }
    float* data() { return mSize > cNbInline ? mHeap.data() : mInline; }
    const float* begin() const { return data(); }
    const float* end() const { return data() + mSize; }
    float* begin() { return data(); }
    float* end() { return data() + mSize; }
    float operator[](unsigned index) const { return data()[index]; }
    float& operator[](unsigned index) { return data()[index]; }
    // An index at or past the count appends.
    void insert(unsigned index, float value);
    void erase(unsigned index);
    void clear() { assign(nullptr, 0); }
    void assign(const float* values, unsigned count);

    static const unsigned cNbInline = 4;
    // The in-place entries, all of them whatever the count (the unused ones are zero or left
    // over).
    const float* inlineEntries() const { return mInline; }

  private:
    float mInline[cNbInline] = {};
    unsigned mSize = 0;
    std::vector<float> mHeap;
  };

  static constexpr double cMaxFinite = 1.7976931348623157e308;

  // The measured value as computeLevel compares it with thresholds and band edges.
  struct OvMeasuredValue
  {
    float value;
    bool isAbove(double edge) const { return double(value) > edge; }
    bool isBelow(double edge) const { return double(value) < edge; }
    bool isAboveLevel(const float* levels, unsigned index) const { return isAbove(double(levels[index])); }
  };
  // The same comparisons of max(0, float(sqrt(sqrDistance) - radius)), answered from the
  // squares with margins wider than every rounding on the way (the root, the difference, the
  // rounding to float, the bounds' own arithmetic). An edge within the margins, or one too
  // small or too large for them (at most 1e-29, or past the largest float), sets undecided.
  // Both bounds are squares of sums of non-negative terms, so the comparisons keep their
  // sense.
  struct OvSqrDistance
  {
    double sqrDistance;
    double radius;
    bool undecided;

    static bool hasBounds(double edge) { return edge > 1e-29 && edge <= 3.4028234663852886e38; }
    // Beyond this squared distance the value is above the edge.
    double sqrAbove(double edge) const
    {
      const double d = radius + edge * (1.0 + 0x1p-21);
      return d * d * (1.0 + 0x1p-47);
    }
    // Within this squared distance the value is below the edge.
    double sqrBelow(double edge) const
    {
      const double d = radius + edge * (1.0 - 0x1p-21);
      return d * d * (1.0 - 0x1p-47);
    }
    bool isAbove(double edge)
    {
      if (hasBounds(edge)) {
        // Below first: walking down from the last threshold, most answers are no.
        if (sqrDistance < sqrBelow(edge))
          return false;
        if (sqrDistance > sqrAbove(edge))
          return true;
      } else if (edge < 0.0) {
        // The value is never negative.
        return true;
      }
      undecided = true;
      return false;
    }
    bool isBelow(double edge)
    {
      if (edge < 0.0)
        return false;
      if (!hasBounds(edge)) {
        undecided = true;
        return false;
      }
      if (sqrDistance < sqrBelow(edge))
        return true;
      if (!(sqrDistance > sqrAbove(edge)))
        undecided = true;
      return false;
    }
    bool isAboveLevel(const float* levels, unsigned index) { return isAbove(double(levels[index])); }
  };
  // What OvSqrDistance::isAbove compares each threshold with, for one radius and the in-place
  // thresholds as they were: below[i] and above[i] are sqrBelow and sqrAbove of threshold i
  // with bounds, -infinity and -infinity for a negative one (always above), -infinity and
  // +infinity for one without bounds (undecided). The thresholds are kept bit for bit, so that
  // any change, a write through editLevel included, is seen on the next decision.
  struct OvSqrBounds
  {
    double radius = -1.0;
    unsigned count = ~0u;
    float levels[OvLevelList::cNbInline] = {};
    double below[OvLevelList::cNbInline] = {};
    double above[OvLevelList::cNbInline] = {};
  };
  // OvSqrDistance with the thresholds' bounds read from the kept ones; band edges, which
  // depend on the current level and the hysteresis, are still worked out when asked (only a
  // level about to change asks).
  struct OvKeptSqrDistance : OvSqrDistance
  {
    const OvSqrBounds* bounds;

    bool isAboveLevel(const float*, unsigned index)
    {
      if (sqrDistance < bounds->below[index])
        return false;
      if (sqrDistance > bounds->above[index])
        return true;
      undecided = true;
      return false;
    }
  };
  // The kept bounds, made again when the radius, the count or a threshold has changed.
  const OvSqrBounds& keptSqrBounds(double radius) const
  {
    if (!(radius == mSqrBounds.radius) || mSqrBounds.count != mLevels.size() ||
        std::memcmp(mSqrBounds.levels, mLevels.inlineEntries(), sizeof(mSqrBounds.levels)) != 0)
      makeSqrBounds(radius);
    return mSqrBounds;
  }
  void makeSqrBounds(double radius) const;
  template <class Measured>
  __attribute__((always_inline)) int computeLevelOf(Measured& measured, int currentLevel, float hysteresis) const
  {
    const unsigned n = unsigned(mLevels.size());
    if (n == 0)
      return 0;
    const float* levels = mLevels.data();
    unsigned i = n;
    while (i > 0 && !measured.isAboveLevel(levels, i - 1))
      --i;
    const int level = int(i < n - 1 ? i : n - 1);
    // The band needs the threshold below the current level and the one at its index: a level
    // past the thresholds has no band.
    if (!(hysteresis > 0.0f) || currentLevel < 0 || unsigned(currentLevel) >= n)
      return level;
    const double h = double(hysteresis);
    if (level < currentLevel)
      return measured.isAbove(double(levels[unsigned(currentLevel) - 1]) * (1.0 - h)) ? currentLevel : level;
    if (level > currentLevel)
      return measured.isBelow((1.0 + h) * double(levels[unsigned(currentLevel)])) ? currentLevel : level;
    return level;
  }

  static float msGlobalFactor;

  OvLODMode mMode = ePixelSize;
  OvLevelList mLevels;
  float mHysteresis = 0.05f;
  // The last squared diagonal of the bound and half its root (getHalfDiagonal).
  mutable double mSqrDiagonal = -1.0;
  mutable double mHalfDiagonal = 0.0;
  // The thresholds' bounds for the last radius (computeLevelFromSqrDistance).
  mutable OvSqrBounds mSqrBounds;
  OvFoundation::OvRCPointer<OvLODSwitcherInterface> mSwitcher;
  // The three per-view values side by side, so that a traversal reads one entry. Read through
  // const accessors, which make the entry as the writers do.
  mutable OvFoundation::OvContextValue<OvLODViewState> mViewStates;
};

} // namespace OvScene
