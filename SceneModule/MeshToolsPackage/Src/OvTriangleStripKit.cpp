#include "MeshToolsPackage/OvTriangleStripKit.h"

#include <algorithm>
#include <array>
#include <vector>

namespace OvGraphics {
namespace OvTriangleStripKit {

namespace {

unsigned int gStripKitCacheSize = 16;
bool gStripKitStitch = true;
unsigned int gStripKitMinStripSize = 0;
bool gStripKitListsOnly = false;

// One corner of a triangle seen from its vertex a: the triangle holds the directed edge
// a -> mNext, and mThird follows mNext.
struct StripKitCorner
{
  uint32_t mNext;
  uint32_t mThird;
  uint32_t mTriangle;
};

class StripKitBuilder
{
public:
  // Linear in the triangles: each vertex lists its corners (packed, in input order), so that
  // an edge is found among the few corners of its first vertex without reading the indices.
  explicit StripKitBuilder(const uint32_t* indices, uint32_t nbTriangles)
    : mIndices(indices)
    , mUsed(nbTriangles, 0)
    , mFree(nbTriangles, 0)
  {
    uint32_t nbVertices = 0;
    for (size_t i = 0; i < size_t(nbTriangles) * 3; ++i)
      nbVertices = std::max(nbVertices, indices[i] + 1);
    mOffsets.assign(size_t(nbVertices) + 1, 0);
    for (size_t i = 0; i < size_t(nbTriangles) * 3; ++i)
      ++mOffsets[size_t(indices[i]) + 1];
    for (size_t v = 0; v < nbVertices; ++v)
      mOffsets[v + 1] += mOffsets[v];
    mCorners.resize(size_t(nbTriangles) * 3);
    std::vector<uint32_t> fill(mOffsets.begin(), mOffsets.end() - 1);
    for (uint32_t t = 0; t < nbTriangles; ++t) {
      const uint32_t* c = indices + size_t(t) * 3;
      mCorners[fill[c[0]]++] = {c[1], c[2], t};
      mCorners[fill[c[1]]++] = {c[2], c[0], t};
      mCorners[fill[c[2]]++] = {c[0], c[1], t};
    }
    mNeighbours.assign(size_t(nbTriangles) * 3, cNone);
    for (uint32_t t = 0; t < nbTriangles; ++t)
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t n = findFree(corner(t, k == 2 ? 0 : k + 1), corner(t, k), nullptr);
        mNeighbours[size_t(t) * 3 + k] = n == t ? cNone : n;
        if (mNeighbours[size_t(t) * 3 + k] != cNone)
          ++mFree[t];
      }
    for (uint32_t t = nbTriangles; t-- > 0;)
      mBuckets[mFree[t]].push_back(t);
  }

  // The strips in the order they were built.
  std::vector<std::vector<uint32_t>> build()
  {
    std::vector<std::vector<uint32_t>> strips;
    for (uint32_t start = nextStart(); start != cNone; start = nextStart())
      strips.push_back(grow(start));
    return strips;
  }

private:
  static constexpr uint32_t cNone = 0xFFFFFFFFu;

  uint32_t corner(uint32_t t, uint32_t k) const { return mIndices[size_t(t) * 3 + k]; }

  // The first free triangle (in input order) with the directed edge a -> b; its corner after b
  // is third.
  uint32_t findFree(uint32_t a, uint32_t b, uint32_t* third) const
  {
    if (size_t(a) + 1 >= mOffsets.size())
      return cNone;
    for (const StripKitCorner *c = mCorners.data() + mOffsets[a], *end = mCorners.data() + mOffsets[a + 1]; c != end;
         ++c)
      if (c->mNext == b && !mUsed[c->mTriangle]) {
        if (third != nullptr)
          *third = c->mThird;
        return c->mTriangle;
      }
    return cNone;
  }

  void use(uint32_t t)
  {
    mUsed[t] = 1;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t n = mNeighbours[size_t(t) * 3 + k];
      if (n != cNone && !mUsed[n] && mFree[n] > 0) {
        --mFree[n];
        mBuckets[mFree[n]].push_back(n);
      }
    }
  }

  // A free triangle with the fewest free neighbours, the latest touched first.
  uint32_t nextStart()
  {
    for (auto& bucket : mBuckets)
      while (!bucket.empty()) {
        const uint32_t t = bucket.back();
        bucket.pop_back();
        if (!mUsed[t] && mFree[t] == uint32_t(&bucket - mBuckets.data()))
          return t;
      }
    return cNone;
  }

  // Free neighbours of the free triangle t, cNone without t.
  uint32_t freeCount(uint32_t t) const { return t == cNone ? cNone : mFree[t]; }

  std::vector<uint32_t> grow(uint32_t start)
  {
    // The rotation whose second triangle is free and has the fewest free neighbours.
    uint32_t best = 0;
    uint32_t bestCount = cNone;
    for (uint32_t r = 0; r < 3; ++r) {
      // Strip a b c: the second triangle (c, b, d) holds the edge c -> b.
      const uint32_t n = findFree(corner(start, (r + 2) % 3), corner(start, (r + 1) % 3), nullptr);
      const uint32_t count = n == start ? cNone : freeCount(n);
      if (count != cNone && (bestCount == cNone || count < bestCount)) {
        best = r;
        bestCount = count;
      }
    }
    std::vector<uint32_t> strip = {corner(start, best), corner(start, (best + 1) % 3), corner(start, (best + 2) % 3)};
    use(start);
    for (;;) {
      const size_t n = strip.size();
      const uint32_t p = strip[n - 2];
      const uint32_t q = strip[n - 1];
      // Triangle j = n - 2 of the strip: (q, p, r) when odd, (p, q, r) when even.
      uint32_t r = 0;
      const uint32_t next = (n - 2) % 2 == 1 ? findFree(q, p, &r) : findFree(p, q, &r);
      if (next == cNone)
        break;
      strip.push_back(r);
      use(next);
    }
    return strip;
  }

  const uint32_t* mIndices;
  // The corners of vertex v: mCorners[mOffsets[v] .. mOffsets[v + 1]).
  std::vector<uint32_t> mOffsets;
  std::vector<StripKitCorner> mCorners;
  std::vector<uint32_t> mNeighbours;
  std::vector<unsigned char> mUsed;
  std::vector<uint32_t> mFree;
  std::array<std::vector<uint32_t>, 4> mBuckets;
};

// Appends the triangles of the strip, winding kept.
void stripKitTriangles(const std::vector<uint32_t>& strip, std::vector<uint32_t>& list)
{
  for (size_t j = 0; j + 2 < strip.size(); ++j) {
    if (j % 2 == 0)
      list.insert(list.end(), {strip[j], strip[j + 1], strip[j + 2]});
    else
      list.insert(list.end(), {strip[j + 1], strip[j], strip[j + 2]});
  }
}

OvPrimitiveGroup stripKitGroup(OvGroupType type, const std::vector<uint32_t>& indices)
{
  OvPrimitiveGroup group;
  group.mType = type;
  group.mNbIndices = uint32_t(indices.size());
  group.mIndices = new uint32_t[indices.size() + 1];
  std::copy(indices.begin(), indices.end(), group.mIndices);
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
  std::vector<std::vector<uint32_t>> strips = StripKitBuilder(indices, nbTriangles).build();

  std::vector<uint32_t> list;
  std::vector<std::vector<uint32_t>> kept;
  for (std::vector<uint32_t>& strip : strips) {
    if (gStripKitListsOnly || strip.size() - 2 < gStripKitMinStripSize)
      stripKitTriangles(strip, list);
    else
      kept.push_back(std::move(strip));
  }
  if (gStripKitStitch && kept.size() > 1) {
    // Joined by degenerate triangles; each strip keeps its parity, so its winding.
    size_t total = 0;
    for (const std::vector<uint32_t>& strip : kept)
      total += strip.size() + 4;
    std::vector<uint32_t> joined = std::move(kept.front());
    joined.reserve(total);
    for (size_t s = 1; s < kept.size(); ++s) {
      const uint32_t last = joined.back();
      joined.push_back(last);
      if (joined.size() % 2 == 0)
        joined.push_back(last);
      joined.push_back(kept[s].front());
      joined.insert(joined.end(), kept[s].begin(), kept[s].end());
    }
    kept.clear();
    kept.push_back(std::move(joined));
  }

  std::vector<OvPrimitiveGroup> out;
  for (const std::vector<uint32_t>& strip : kept)
    out.push_back(stripKitGroup(eStrip, strip));
  if (!list.empty())
    out.push_back(stripKitGroup(eList, list));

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
