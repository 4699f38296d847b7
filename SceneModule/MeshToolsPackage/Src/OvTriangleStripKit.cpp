#include "MeshToolsPackage/OvTriangleStripKit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace OvGraphics {
namespace OvTriangleStripKit {

namespace {

unsigned int gStripKitCacheSize = 16;
bool gStripKitStitch = true;
unsigned int gStripKitMinStripSize = 0;
bool gStripKitListsOnly = false;

// A link across a triangle edge: the neighbour's internal number in the low 31 bits
// (cStripKitNoLink without one), cStripKitShared set when more than one corner holds the
// reversed edge (the first free one must then be looked for among them).
constexpr uint32_t cStripKitNoLink = 0x7FFFFFFFu;
constexpr uint32_t cStripKitShared = 0x80000000u;

// One corner of a triangle seen from its vertex a: the triangle is a -> mNext -> mPrevious.
// mSlot is 3 * triangle + the corner's position in it.
struct StripKitCorner
{
  uint32_t mNext;
  uint32_t mPrevious;
  uint32_t mSlot;
};

// A triangle's corners and, across its edge k (corner k -> corner k + 1), the link to the
// first triangle in input order holding the reversed edge (none when that is the triangle
// itself).
struct StripKitTriangle
{
  uint32_t mCorners[3];
  uint32_t mLinks[3];
};

// An array of the calling thread's scratch memory, kept from one call to the next so that a
// call on a mesh no larger than an earlier one takes no fresh pages. Its values are left from
// the last use: every caller fills what it reads.
template <typename T> class StripKitScratch
{
public:
  T* take(size_t n)
  {
    if (n > mCapacity) {
      mData.reset();
      mData.reset(new T[n]);
      mCapacity = n;
    }
    return mData.get();
  }
  void release()
  {
    mData.reset();
    mCapacity = 0;
  }
  size_t bytes() const { return mCapacity * sizeof(T); }

private:
  std::unique_ptr<T[]> mData;
  size_t mCapacity = 0;
};

struct StripKitWorkspace
{
  StripKitScratch<uint32_t> mOffsets;
  StripKitScratch<uint32_t> mFill;
  StripKitScratch<StripKitCorner> mCorners;
  StripKitScratch<StripKitTriangle> mTriangles;
  StripKitScratch<uint32_t> mInternal;
  StripKitScratch<uint32_t> mOriginal;
  StripKitScratch<uint8_t> mState;
  std::array<StripKitScratch<uint32_t>, 4> mBuckets;
  std::vector<uint32_t> mStrips;
  std::vector<size_t> mEnds;

  size_t bytes() const
  {
    size_t total = mOffsets.bytes() + mFill.bytes() + mCorners.bytes() + mTriangles.bytes() + mInternal.bytes() +
                   mOriginal.bytes() + mState.bytes() + mStrips.capacity() * sizeof(uint32_t) +
                   mEnds.capacity() * sizeof(size_t);
    for (const StripKitScratch<uint32_t>& bucket : mBuckets)
      total += bucket.bytes();
    return total;
  }

  void release()
  {
    for (StripKitScratch<uint32_t>* s : {&mOffsets, &mFill, &mInternal, &mOriginal})
      s->release();
    mCorners.release();
    mTriangles.release();
    mState.release();
    for (StripKitScratch<uint32_t>& bucket : mBuckets)
      bucket.release();
    std::vector<uint32_t>().swap(mStrips);
    std::vector<size_t>().swap(mEnds);
  }
};

// Working memory beyond this (a mesh of about 700,000 triangles) is freed at the end of the
// call that needed it.
constexpr size_t cStripKitKeptBytes = size_t(64) << 20;

// The calling thread's workspace for the length of one call.
class StripKitWorkspaceUse
{
public:
  StripKitWorkspaceUse()
    : mWorkspace(workspace())
  {
  }
  ~StripKitWorkspaceUse()
  {
    if (mWorkspace.bytes() > cStripKitKeptBytes)
      mWorkspace.release();
  }
  StripKitWorkspaceUse(const StripKitWorkspaceUse&) = delete;
  StripKitWorkspaceUse& operator=(const StripKitWorkspaceUse&) = delete;

  StripKitWorkspace& get() { return mWorkspace; }
  static StripKitWorkspace& workspace()
  {
    static thread_local StripKitWorkspace workspace;
    return workspace;
  }

private:
  StripKitWorkspace& mWorkspace;
};

// Edge adjacency of a triangle list. The triangles are numbered internally in order of their
// lowest vertex, so that the triangles met one after another while growing a strip over a mesh
// whose vertices are numbered with some locality lie close together in memory, whatever order
// the triangles came in. Each vertex lists its corners in internal order; every choice of "the
// first triangle" among several is made by input number. The arrays are the workspace's.
struct StripKitAdjacency
{
  // mCorners[mOffsets[v] .. mOffsets[v + 1]) are the corners of vertex v.
  uint32_t mNbVertices = 0;
  const uint32_t* mOffsets = nullptr;
  const StripKitCorner* mCorners = nullptr;
  const StripKitTriangle* mTriangles = nullptr; // by internal number
  const uint32_t* mInternal = nullptr;          // input number -> internal number
  const uint32_t* mOriginal = nullptr;          // internal number -> input number

  // Linear in the triangles, but quadratic in the corners of a single vertex.
  StripKitAdjacency(const uint32_t* indices, uint32_t nbTriangles, StripKitWorkspace& workspace)
  {
    const size_t nbCorners = size_t(nbTriangles) * 3;
    uint32_t nbVertices = 0;
    for (size_t i = 0; i < nbCorners; ++i)
      nbVertices = std::max(nbVertices, indices[i] + 1);
    mNbVertices = nbVertices;
    uint32_t* offsets = workspace.mOffsets.take(size_t(nbVertices) + 1);
    uint32_t* lowest = workspace.mFill.take(size_t(nbVertices) + 1);
    std::fill(offsets, offsets + nbVertices + 1, 0u);
    std::fill(lowest, lowest + nbVertices + 1, 0u);
    for (size_t i = 0; i < nbCorners; i += 3) {
      const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
      ++offsets[size_t(a) + 1];
      ++offsets[size_t(b) + 1];
      ++offsets[size_t(c) + 1];
      ++lowest[size_t(std::min(a, std::min(b, c))) + 1];
    }
    for (size_t v = 0; v < nbVertices; ++v) {
      offsets[v + 1] += offsets[v];
      lowest[v + 1] += lowest[v];
    }
    uint32_t* internal = workspace.mInternal.take(nbTriangles);
    uint32_t* original = workspace.mOriginal.take(nbTriangles);
    for (uint32_t t = 0; t < nbTriangles; ++t) {
      const uint32_t* c = indices + size_t(t) * 3;
      const uint32_t i = lowest[std::min(c[0], std::min(c[1], c[2]))]++;
      internal[t] = i;
      original[i] = t;
    }
    // The records and corners are written in internal order, close to each other; the fill
    // positions reuse lowest, no longer needed.
    uint32_t* fill = lowest;
    std::copy(offsets, offsets + nbVertices, fill);
    StripKitTriangle* triangles = workspace.mTriangles.take(nbTriangles);
    StripKitCorner* corners = workspace.mCorners.take(nbCorners);
    for (uint32_t i = 0; i < nbTriangles; ++i) {
      const uint32_t* c = indices + size_t(original[i]) * 3;
      const uint32_t a = c[0], b = c[1], d = c[2];
      triangles[i].mCorners[0] = a;
      triangles[i].mCorners[1] = b;
      triangles[i].mCorners[2] = d;
      corners[fill[a]++] = {b, d, 3 * i};
      corners[fill[b]++] = {d, a, 3 * i + 1};
      corners[fill[d]++] = {a, b, 3 * i + 2};
    }
    // The corner of triangle t at vertex v closes t's edge previous -> v; the triangles across
    // it hold v -> previous, so they are found among the corners of v alone.
    for (size_t v = 0; v < nbVertices; ++v) {
      const StripKitCorner* begin = corners + offsets[v];
      const StripKitCorner* end = corners + offsets[v + 1];
      for (const StripKitCorner* c = begin; c != end; ++c) {
        const uint32_t t = c->mSlot / 3;
        const uint32_t position = c->mSlot - 3 * t;
        const uint32_t third = c->mPrevious;
        uint32_t first = cStripKitNoLink;
        bool shared = false;
        for (const StripKitCorner* d = begin; d != end; ++d)
          if (d->mNext == third) {
            const uint32_t n = d->mSlot / 3;
            if (first == cStripKitNoLink) {
              first = n;
            } else {
              shared = true;
              if (original[n] < original[first])
                first = n;
            }
          }
        const uint32_t link = first == t ? cStripKitNoLink : first;
        triangles[t].mLinks[position == 0 ? 2 : position - 1] = shared ? link | cStripKitShared : link;
      }
    }
    mOffsets = offsets;
    mCorners = corners;
    mTriangles = triangles;
    mInternal = internal;
    mOriginal = original;
  }
};

class StripKitBuilder
{
public:
  StripKitBuilder(const uint32_t* indices, uint32_t nbTriangles, StripKitWorkspace& workspace)
    : mAdjacency(indices, nbTriangles, workspace)
    , mNbTriangles(nbTriangles)
    , mState(workspace.mState.take(nbTriangles))
  {
    for (size_t t = 0; t < nbTriangles; ++t) {
      const uint32_t* links = mAdjacency.mTriangles[t].mLinks;
      mState[t] = uint8_t(int((links[0] & cNoLink) != cNoLink) + int((links[1] & cNoLink) != cNoLink) +
                          int((links[2] & cNoLink) != cNoLink));
    }
    // A triangle enters each bucket at most once (its count only goes down), so a bucket never
    // holds more than all the triangles.
    for (size_t b = 0; b < mBuckets.size(); ++b) {
      mBuckets[b] = workspace.mBuckets[b].take(nbTriangles);
      mBucketSizes[b] = 0;
    }
    for (uint32_t t = nbTriangles; t-- > 0;) {
      const uint32_t i = mAdjacency.mInternal[t];
      push(mState[i], i);
    }
  }

  // The strips in the order they were built, back to back in one array.
  void build(std::vector<uint32_t>& indices, std::vector<size_t>& ends)
  {
    indices.reserve(size_t(mNbTriangles) + mNbTriangles / 8 + 16);
    for (uint32_t start = nextStart(); start != cNone; start = nextStart()) {
      grow(start, indices);
      ends.push_back(indices.size());
    }
  }

private:
  static constexpr uint32_t cNone = 0xFFFFFFFFu;
  static constexpr uint32_t cNoLink = cStripKitNoLink;
  // Set in the state of a triangle once it is in a strip.
  static constexpr uint8_t cUsed = 0x80;

  void push(uint32_t bucket, uint32_t t) { mBuckets[bucket][mBucketSizes[bucket]++] = t; }

  // The first free triangle (in input order) with the directed edge a -> b; its corner after b
  // is third.
  uint32_t findFree(uint32_t a, uint32_t b, uint32_t* third) const
  {
    if (a >= mAdjacency.mNbVertices)
      return cNone;
    const StripKitCorner* corners = mAdjacency.mCorners;
    const StripKitCorner* found = nullptr;
    for (const StripKitCorner *c = corners + mAdjacency.mOffsets[a], *end = corners + mAdjacency.mOffsets[a + 1];
         c != end; ++c)
      if (c->mNext == b && mState[c->mSlot / 3] < cUsed &&
          (found == nullptr || mAdjacency.mOriginal[c->mSlot / 3] < mAdjacency.mOriginal[found->mSlot / 3]))
        found = c;
    if (found == nullptr)
      return cNone;
    if (third != nullptr)
      *third = found->mPrevious;
    return found->mSlot / 3;
  }

  // findFree(a, b, third) for a -> b reversing an edge of the used triangle t: read from t's
  // link when a single corner holds a -> b.
  uint32_t findFreeAcross(uint32_t t, uint32_t a, uint32_t b, uint32_t* third) const
  {
    const StripKitTriangle& triangle = mAdjacency.mTriangles[t];
    const uint32_t* c = triangle.mCorners;
    const uint32_t k = c[0] == b && c[1] == a ? 0 : c[1] == b && c[2] == a ? 1 : c[2] == b && c[0] == a ? 2 : 3;
    if (k == 3 || (triangle.mLinks[k] & cStripKitShared) != 0)
      return findFree(a, b, third);
    const uint32_t n = triangle.mLinks[k];
    if (n == cNoLink || mState[n] >= cUsed)
      return cNone;
    const uint32_t* d = mAdjacency.mTriangles[n].mCorners;
    *third = d[0] == a && d[1] == b ? d[2] : d[1] == a && d[2] == b ? d[0] : d[1];
    return n;
  }

  void use(uint32_t t)
  {
    mState[t] |= cUsed;
    const uint32_t* links = mAdjacency.mTriangles[t].mLinks;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t n = links[k] & cNoLink;
      if (n == cNoLink)
        continue;
      const uint8_t state = mState[n];
      if (state < cUsed) {
#if defined(__GNUC__)
        // The strip goes on to one of these: fetch its record while this step ends.
        __builtin_prefetch(&mAdjacency.mTriangles[n]);
#endif
        if (state > 0) {
          mState[n] = state - 1;
          push(state - 1u, n);
        }
      }
    }
  }

  // A free triangle with the fewest free neighbours, the latest touched first.
  uint32_t nextStart()
  {
    for (size_t b = 0; b < mBuckets.size(); ++b)
      while (mBucketSizes[b] != 0) {
        const uint32_t t = mBuckets[b][--mBucketSizes[b]];
        if (mState[t] == b)
          return t;
      }
    return cNone;
  }

  // Free neighbours of the free triangle t, cNone without t.
  uint32_t freeCount(uint32_t t) const
  {
    return t == cNone ? cNone : mState[t];
  }

  // Appends the strip grown from the free triangle start.
  void grow(uint32_t start, std::vector<uint32_t>& strip)
  {
    const uint32_t* corners = mAdjacency.mTriangles[start].mCorners;
    // The rotation whose second triangle is free and has the fewest free neighbours.
    uint32_t best = 0;
    uint32_t bestCount = cNone;
    for (uint32_t r = 0; r < 3; ++r) {
      // Strip a b c: the second triangle (c, b, d) holds the edge c -> b.
      const uint32_t n = findFree(corners[(r + 2) % 3], corners[(r + 1) % 3], nullptr);
      const uint32_t count = n == start ? cNone : freeCount(n);
      if (count != cNone && (bestCount == cNone || count < bestCount)) {
        best = r;
        bestCount = count;
      }
    }
    const size_t first = strip.size();
    strip.insert(strip.end(), {corners[best], corners[(best + 1) % 3], corners[(best + 2) % 3]});
    use(start);
    uint32_t p = strip[first + 1];
    uint32_t q = strip[first + 2];
    // Triangle j of the strip: (q, p, r) when odd, (p, q, r) when even; triangle j - 1 (last)
    // holds the reversed edge.
    uint32_t last = start;
    for (size_t j = 1;; ++j) {
      uint32_t r = 0;
      const uint32_t next = j % 2 == 1 ? findFreeAcross(last, q, p, &r) : findFreeAcross(last, p, q, &r);
      if (next == cNone)
        break;
      strip.push_back(r);
      use(next);
      last = next;
      p = q;
      q = r;
    }
  }

  StripKitAdjacency mAdjacency;
  uint32_t mNbTriangles;
  // Per triangle: its free neighbours, cUsed added once it is used.
  uint8_t* mState;
  std::array<uint32_t*, 4> mBuckets{};
  std::array<size_t, 4> mBucketSizes{};
};

// The per-vertex tables are sized by the largest vertex number. Numbers far above the number
// of corners (triangles naming vertices a buffer does not hold, up to 0xFFFFFFFF) are first
// renumbered by rank among the numbers used: a renumbering in the same order keeps every
// comparison between them, so the strips are the same, numbered back afterwards.
class StripKitDenseIndices
{
public:
  StripKitDenseIndices(const uint32_t* indices, size_t count)
    : mInput(indices)
  {
    uint64_t highest = 0;
    for (size_t i = 0; i < count; ++i)
      highest = std::max<uint64_t>(highest, indices[i]);
    if (count == 0 || highest < 4 * uint64_t(count) + 1024)
      return;
    mVertices.assign(indices, indices + count);
    std::sort(mVertices.begin(), mVertices.end());
    mVertices.erase(std::unique(mVertices.begin(), mVertices.end()), mVertices.end());
    mIndices.resize(count);
    for (size_t i = 0; i < count; ++i)
      mIndices[i] = uint32_t(std::lower_bound(mVertices.begin(), mVertices.end(), indices[i]) - mVertices.begin());
    mInput = mIndices.data();
  }
  const uint32_t* get() const { return mInput; }
  // The input's number of a vertex of the indices that get gives.
  void numberBack(std::vector<uint32_t>& vertices) const
  {
    if (!mVertices.empty())
      for (uint32_t& v : vertices)
        v = mVertices[v];
  }

private:
  const uint32_t* mInput;
  std::vector<uint32_t> mVertices;
  std::vector<uint32_t> mIndices;
};

// Appends the triangles of the strip of count indices, winding kept.
void stripKitTriangles(const uint32_t* strip, size_t count, std::vector<uint32_t>& list)
{
  for (size_t j = 0; j + 2 < count; ++j) {
    if (j % 2 == 0)
      list.insert(list.end(), {strip[j], strip[j + 1], strip[j + 2]});
    else
      list.insert(list.end(), {strip[j + 1], strip[j], strip[j + 2]});
  }
}

OvPrimitiveGroup stripKitGroup(OvGroupType type, size_t count)
{
  OvPrimitiveGroup group;
  group.mType = type;
  group.mNbIndices = uint32_t(count);
  group.mIndices = new uint32_t[count + 1];
  return group;
}

OvPrimitiveGroup stripKitGroup(OvGroupType type, const uint32_t* indices, size_t count)
{
  OvPrimitiveGroup group = stripKitGroup(type, count);
  std::copy(indices, indices + count, group.mIndices);
  return group;
}

// The triangles of a group, rotated so that their smallest index comes first (winding kept),
// degenerate ones left out.
void stripKitCanonical(const uint32_t* indices, uint32_t count, OvGroupType type,
                       std::vector<std::array<uint32_t, 3>>& out)
{
  auto add = [&out](uint32_t a, uint32_t b, uint32_t c) {
    if (a == b || b == c || a == c)
      return;
    while (a > b || a > c) {
      const uint32_t t = a;
      a = b;
      b = c;
      c = t;
    }
    out.push_back({a, b, c});
  };
  if (type == eList)
    for (uint32_t i = 0; i + 2 < count; i += 3)
      add(indices[i], indices[i + 1], indices[i + 2]);
  else if (type == eStrip)
    for (uint32_t j = 0; j + 2 < count; ++j)
      j % 2 == 0 ? add(indices[j], indices[j + 1], indices[j + 2]) : add(indices[j + 1], indices[j], indices[j + 2]);
  else
    for (uint32_t j = 1; j + 1 < count; ++j)
      add(indices[0], indices[j], indices[j + 1]);
}

} // namespace

void setCacheSize(unsigned int size)
{
  gStripKitCacheSize = size;
}

void setStitchStrips(bool stitch)
{
  gStripKitStitch = stitch;
}

void setMinStripSize(unsigned int size)
{
  gStripKitMinStripSize = size;
}

void setListsOnly(bool listsOnly)
{
  gStripKitListsOnly = listsOnly;
}

unsigned int getCacheSize()
{
  return gStripKitCacheSize;
}

bool getStitchStrips()
{
  return gStripKitStitch;
}

unsigned int getMinStripSize()
{
  return gStripKitMinStripSize;
}

bool getListsOnly()
{
  return gStripKitListsOnly;
}

bool generateStrips(const uint32_t* indices, uint32_t count, OvPrimitiveGroup** groups, uint32_t* nbGroups,
                    bool validate)
{
  *groups = nullptr;
  *nbGroups = 0;
  const uint32_t nbTriangles = count / 3;
  StripKitWorkspaceUse use;
  StripKitWorkspace& workspace = use.get();
  std::vector<uint32_t>& strips = workspace.mStrips;
  std::vector<size_t>& ends = workspace.mEnds;
  strips.clear();
  ends.clear();
  const StripKitDenseIndices dense(indices, size_t(nbTriangles) * 3);
  StripKitBuilder(dense.get(), nbTriangles, workspace).build(strips, ends);
  dense.numberBack(strips);

  // The strips kept as strips, as [begin, end) in strips; the others go to the list.
  std::vector<uint32_t> list;
  std::vector<std::pair<size_t, size_t>> kept;
  size_t begin = 0;
  for (const size_t end : ends) {
    if (gStripKitListsOnly || end - begin - 2 < gStripKitMinStripSize)
      stripKitTriangles(strips.data() + begin, end - begin, list);
    else
      kept.emplace_back(begin, end);
    begin = end;
  }

  std::vector<OvPrimitiveGroup> out;
  if (gStripKitStitch && kept.size() > 1) {
    // Joined by degenerate triangles; each strip keeps its parity, so its winding.
    size_t total = kept.front().second - kept.front().first;
    for (size_t s = 1; s < kept.size(); ++s)
      total += (total + 1) % 2 == 0 ? kept[s].second - kept[s].first + 3 : kept[s].second - kept[s].first + 2;
    OvPrimitiveGroup joined = stripKitGroup(eStrip, total);
    uint32_t* to =
        std::copy(strips.begin() + kept.front().first, strips.begin() + kept.front().second, joined.mIndices);
    for (size_t s = 1; s < kept.size(); ++s) {
      const uint32_t last = to[-1];
      *to++ = last;
      if ((to - joined.mIndices) % 2 == 0)
        *to++ = last;
      *to++ = strips[kept[s].first];
      to = std::copy(strips.begin() + kept[s].first, strips.begin() + kept[s].second, to);
    }
    out.push_back(joined);
  } else {
    for (const std::pair<size_t, size_t>& strip : kept)
      out.push_back(stripKitGroup(eStrip, strips.data() + strip.first, strip.second - strip.first));
  }
  if (!list.empty())
    out.push_back(stripKitGroup(eList, list.data(), list.size()));

  if (validate) {
    std::vector<std::array<uint32_t, 3>> expected;
    std::vector<std::array<uint32_t, 3>> actual;
    stripKitCanonical(indices, nbTriangles * 3, eList, expected);
    for (const OvPrimitiveGroup& group : out)
      stripKitCanonical(group.mIndices, group.mNbIndices, group.mType, actual);
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    if (expected != actual) {
      for (OvPrimitiveGroup& group : out)
        delete[] group.mIndices;
      return false;
    }
  }
  if (out.empty())
    return true;
  *groups = new OvPrimitiveGroup[out.size()];
  std::copy(out.begin(), out.end(), *groups);
  *nbGroups = uint32_t(out.size());
  return true;
}

void remapIndices(const OvPrimitiveGroup* groups, uint32_t nbGroups, uint32_t nbVertices, OvPrimitiveGroup** remapped,
                  uint32_t* oldOfNew)
{
  *remapped = nullptr;
  std::vector<uint32_t> newOfOld(nbVertices, 0xFFFFFFFFu);
  uint32_t next = 0;
  if (nbGroups > 0)
    *remapped = new OvPrimitiveGroup[nbGroups];
  for (uint32_t g = 0; g < nbGroups; ++g) {
    OvPrimitiveGroup& target = (*remapped)[g];
    target.mType = groups[g].mType;
    target.mNbIndices = groups[g].mNbIndices;
    target.mIndices = new uint32_t[size_t(target.mNbIndices) + 1];
    for (uint32_t i = 0; i < target.mNbIndices; ++i) {
      const uint32_t old = groups[g].mIndices[i];
      if (old >= nbVertices) {
        target.mIndices[i] = old;
        continue;
      }
      if (newOfOld[old] == 0xFFFFFFFFu) {
        if (oldOfNew != nullptr)
          oldOfNew[next] = old;
        newOfOld[old] = next++;
      }
      target.mIndices[i] = newOfOld[old];
    }
  }
  if (oldOfNew != nullptr)
    for (uint32_t old = 0; old < nbVertices; ++old)
      if (newOfOld[old] == 0xFFFFFFFFu)
        oldOfNew[next++] = old;
}

void edgeNeighbours(const uint32_t* indices, uint32_t count, uint32_t* neighbours, uint8_t* shared)
{
  const uint32_t nbTriangles = count / 3;
  StripKitWorkspaceUse use;
  const StripKitDenseIndices dense(indices, size_t(nbTriangles) * 3);
  const StripKitAdjacency adjacency(dense.get(), nbTriangles, use.get());
  const uint32_t* original = adjacency.mOriginal;
  for (uint32_t t = 0; t < nbTriangles; ++t) {
    const StripKitTriangle& triangle = adjacency.mTriangles[adjacency.mInternal[t]];
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t link = triangle.mLinks[k];
      const uint32_t n = link & cStripKitNoLink;
      neighbours[size_t(t) * 3 + k] = n == cStripKitNoLink ? 0xFFFFFFFFu : original[n];
      if (shared != nullptr)
        shared[size_t(t) * 3 + k] = (link & cStripKitShared) != 0 ? 1 : 0;
    }
  }
}

void releaseWorkspace()
{
  StripKitWorkspaceUse::workspace().release();
}

void freeGroups(OvPrimitiveGroup* groups, uint32_t nbGroups)
{
  if (groups == nullptr)
    return;
  for (uint32_t g = 0; g < nbGroups; ++g)
    delete[] groups[g].mIndices;
  delete[] groups;
}

} // namespace OvTriangleStripKit
} // namespace OvGraphics
