/*
 * Reorders the triangles of an indexed mesh so that a first-in first-out vertex cache misses less,
 * can then draw outward-facing clusters first to cut overdraw, and renumbers vertices by first
 * use. After the argument checks, cacheOrder picks an algorithm that returns face numbers in
 * drawing order, and may note the positions where that order lost contact with the cache.
 * overdrawOrder cuts the order at those positions and sorts the pieces, and writeOrder finally
 * turns face numbers into indices. The reordering and renumbering calls fail until init() has set
 * the shared flag; measureCacheMissRatio works without it.
 */
#include "MeshToolsPackage/OvVertexCacheKit.h"

#include "MeshToolsPackage/OvTriangleStripKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

namespace OvGraphics {
namespace OvVertexCacheKit {

namespace {

bool gCacheKitInitialized = false;

// The algorithms below index per-vertex arrays with these values and do no range checks of their
// own, so this has to pass before any of them runs. A null index pointer is accepted when there
// are no faces.
bool cacheKitIndicesValid(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices)
{
  if (nbFaces > 0 && indices == nullptr)
    return false;
  for (size_t i = 0; i < size_t(nbFaces) * 3; ++i)
    if (indices[i] >= nbVertices)
      return false;
  return true;
}

// Triangles of each vertex, packed.
struct CacheKitAdjacency
{
  // The triangles of vertex v occupy mCounts[v] entries of mTriangles from mOffsets[v] on. Offsets
  // stay fixed after construction, while remove() lowers the counts, so a list may end before the
  // next one starts.
  std::vector<uint32_t> mOffsets;
  std::vector<uint32_t> mCounts;
  std::vector<uint32_t> mTriangles;

  // Counting sort in three passes: count the corners per vertex, sum the counts into offsets, then
  // drop each triangle into its corners' lists. Counts 2, 0, 3 give offsets 0, 2, 2, 5. A triangle
  // that repeats a vertex is listed once per repeated corner, so the counts are of corners rather
  // than of distinct triangles.
  CacheKitAdjacency(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices)
    : mOffsets(size_t(nbVertices) + 1, 0)
    , mCounts(nbVertices, 0)
    , mTriangles(size_t(nbFaces) * 3)
  {
    for (size_t i = 0; i < size_t(nbFaces) * 3; ++i)
      ++mCounts[indices[i]];
    for (uint32_t v = 0; v < nbVertices; ++v)
      mOffsets[v + 1] = mOffsets[v] + mCounts[v];
    // A moving write position per vertex, kept apart so that mOffsets still marks the start of
    // each list afterwards.
    std::vector<uint32_t> fill(mOffsets.begin(), mOffsets.end() - 1);
    for (uint32_t t = 0; t < nbFaces; ++t)
      for (uint32_t k = 0; k < 3; ++k)
        mTriangles[fill[indices[3 * t + k]]++] = t;
  }

  // Takes out one entry of t, so a triangle that repeats a vertex needs one call per corner to
  // disappear. Does nothing when t is not in the list.
  void remove(uint32_t v, uint32_t t)
  {
    uint32_t* first = mTriangles.data() + mOffsets[v];
    for (uint32_t i = 0; i < mCounts[v]; ++i)
      if (first[i] == t) {
        // The last live entry fills the hole, which avoids shifting but changes the order of the
        // list.
        first[i] = first[--mCounts[v]];
        return;
      }
  }
};

// At a dead end of the scoring order: the best triangle of the latest vertex that still has
// some, else the next one left in input order; -1 when every triangle is out.
int64_t scoringDeadEndTriangle(const CacheKitAdjacency& adjacency, const std::vector<float>& triangleScore,
                               const std::vector<unsigned char>& emitted, std::vector<uint32_t>& recent,
                               uint32_t& cursor)
{
  int64_t best = -1;
  // The stack may hold a vertex several times, or one whose triangles have since gone out; such a
  // vertex has an empty list, leaves best at -1 and the loop moves on to the one below.
  while (best < 0 && !recent.empty()) {
    const uint32_t v = recent.back();
    recent.pop_back();
    const uint32_t* tri = adjacency.mTriangles.data() + adjacency.mOffsets[v];
    // Triangles still in a list have three corners with work left, each scoring above zero, so -1
    // is below any score met here.
    float bestScore = -1.0f;
    for (uint32_t i = 0; i < adjacency.mCounts[v]; ++i)
      if (triangleScore[tri[i]] > bestScore) {
        bestScore = triangleScore[tri[i]];
        best = tri[i];
      }
  }
  if (best >= 0)
    return best;
  const uint32_t nbFaces = uint32_t(emitted.size());
  // Emitted triangles never come back, so the cursor, kept by the caller, only moves forward and
  // all the scans together cost one pass over the faces.
  while (cursor < nbFaces && emitted[cursor])
    ++cursor;
  return cursor < nbFaces ? int64_t(cursor) : -1;
}

// The greedy scoring optimiser: over a simulated first-in first-out cache, a vertex scores 0.75
// while cached plus 4 / (triangles it has left), so that vertices about to be finished are
// finished; the best triangle touching the cache goes next.
// deadEnds, when not null, receives the output positions where no cached vertex had a
// triangle left.
std::vector<uint32_t> scoringOrder(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices, uint32_t cacheSize,
                                   std::vector<uint32_t>* deadEnds)
{
  // Sizes below 4 are simulated as 4.
  const uint32_t cache = std::max<uint32_t>(cacheSize, 4);
  std::vector<float> positionScore(cache + 3, 0.0f);
  // The bonus is the same at every cached position: a hit does not renew a vertex in a first-in
  // first-out cache.
  std::fill(positionScore.begin(), positionScore.begin() + cache, 0.75f);
  const uint32_t cValenceTable = 64;
  std::vector<float> valenceScore(cValenceTable);
  valenceScore[0] = 0.0f;
  for (uint32_t v = 1; v < cValenceTable; ++v)
    valenceScore[v] = 4.0f / float(v);

  CacheKitAdjacency adjacency(indices, nbFaces, nbVertices);
  std::vector<int32_t> cachePosition(nbVertices, -1);
  std::vector<float> vertexScore(nbVertices);
  // A cached vertex with 2 triangles left scores 0.75 + 2 = 2.75, an uncached one with 1 left
  // scores 4, so finishing a vertex outweighs being cached. The table only saves divisions; from
  // 64 triangles on the same formula is computed directly.
  auto scoreOf = [&](uint32_t v) {
    const uint32_t left = adjacency.mCounts[v];
    if (left == 0)
      return -1.0f;
    const int32_t p = cachePosition[v];
    return (p < 0 ? 0.0f : positionScore[p]) + (left < cValenceTable ? valenceScore[left] : 4.0f / float(left));
  };
  for (uint32_t v = 0; v < nbVertices; ++v)
    vertexScore[v] = scoreOf(v);
  std::vector<float> triangleScore(nbFaces);
  std::vector<unsigned char> emitted(nbFaces, 0);
  for (uint32_t t = 0; t < nbFaces; ++t)
    triangleScore[t] = vertexScore[indices[3 * t]] + vertexScore[indices[3 * t + 1]] + vertexScore[indices[3 * t + 2]];

  std::vector<uint32_t> order;
  order.reserve(nbFaces);
  std::vector<uint32_t> lru;
  lru.reserve(cache + 3);
  std::vector<uint32_t> next;
  next.reserve(cache + 3);
  uint32_t cursor = 0;
  // Corners of emitted triangles that still had triangles left at that moment, latest on top. It
  // is the way back into nearby geometry once the cache offers no candidate.
  std::vector<uint32_t> recent;
  // The start is the triangle with the highest initial score, the earliest one on a tie. As best
  // is already set, position 0 is not recorded as a dead end; overdrawOrder adds that start
  // itself.
  int64_t best = nbFaces > 0 ? 0 : -1;
  for (uint32_t t = 1; t < nbFaces; ++t)
    if (triangleScore[t] > triangleScore[size_t(best)])
      best = t;
  while (order.size() < nbFaces) {
    if (best < 0) {
      best = scoringDeadEndTriangle(adjacency, triangleScore, emitted, recent, cursor);
      if (best < 0)
        break;
      if (deadEnds != nullptr)
        deadEnds->push_back(uint32_t(order.size()));
    }
    const uint32_t t = uint32_t(best);
    emitted[t] = 1;
    order.push_back(t);
    const uint32_t* corners = indices + 3 * size_t(t);
    for (uint32_t k = 0; k < 3; ++k) {
      // The triangle leaves the lists of its corners before anything is rescored. Otherwise the
      // valence scores would still count it and it could be chosen again.
      adjacency.remove(corners[k], t);
      if (adjacency.mCounts[corners[k]] > 0)
        recent.push_back(corners[k]);
    }
    // First in, first out: the corners not cached enter at the front, the others stay put.
    next.clear();
    for (uint32_t k = 0; k < 3; ++k)
      if (cachePosition[corners[k]] < 0 && std::find(next.begin(), next.end(), corners[k]) == next.end())
        next.push_back(corners[k]);
    // New corners push the older entries back, so next can hold up to three more than the cache.
    // Those extra entries are kept until after rescoring, because the vertices just evicted must
    // lose their bonus too.
    next.insert(next.end(), lru.begin(), lru.end());
    for (uint32_t k = 0; k < 3; ++k)
      if (cachePosition[corners[k]] >= 0 && std::find(next.begin(), next.end(), corners[k]) == next.end())
        next.push_back(corners[k]);
    // Positions have to be settled before the rescoring loop, since scoreOf reads them. An entry
    // at or past the cache size is marked as evicted.
    for (uint32_t p = 0; p < next.size(); ++p)
      cachePosition[next[p]] = p < cache ? int32_t(p) : -1;
    // Rescore the vertices that moved and their triangles; the best of them goes next.
    best = -1;
    float bestScore = -1.0f;
    for (size_t p = 0; p < next.size(); ++p) {
      const uint32_t v = next[p];
      const float score = scoreOf(v);
      // Passing on only the difference keeps each triangle score the sum of its three corner
      // scores without adding them up again. A vertex with no triangle left has an empty list, so
      // its -1 reaches no triangle.
      const float delta = score - vertexScore[v];
      vertexScore[v] = score;
      const uint32_t* tri = adjacency.mTriangles.data() + adjacency.mOffsets[v];
      const uint32_t count = adjacency.mCounts[v];
      if (delta != 0.0f)
        for (uint32_t i = 0; i < count; ++i)
          triangleScore[tri[i]] += delta;
      // Candidates: the triangles of the vertices still cached.
      if (p < cache)
        for (uint32_t i = 0; i < count; ++i)
          if (triangleScore[tri[i]] > bestScore) {
            bestScore = triangleScore[tri[i]];
            best = tri[i];
          }
    }
    // The evicted tail is dropped only now that its triangles have been rescored.
    if (next.size() > cache)
      next.resize(cache);
    lru.swap(next);
  }
  return order;
}

// Tipsify: fans around the vertex whose triangles go next, the next vertex chosen among the
// neighbours still in the cache.
std::vector<uint32_t> tipsifyOrder(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices, uint32_t cacheSize,
                                   std::vector<uint32_t>* deadEnds)
{
  CacheKitAdjacency adjacency(indices, nbFaces, nbVertices);
  // The lists in adjacency stay whole here, unlike in scoringOrder; progress is tracked by live,
  // the corners not yet emitted per vertex, together with the emitted flags.
  std::vector<uint32_t> live(adjacency.mCounts);
  // Stamps hold the time of a vertex's last miss. These starting values lie far enough back that
  // the first use of every vertex is a miss.
  std::vector<int64_t> stamp(nbVertices, -int64_t(cacheSize) - 1);
  std::vector<unsigned char> emitted(nbFaces, 0);
  std::vector<uint32_t> order;
  order.reserve(nbFaces);
  std::vector<uint32_t> deadEndStack;
  int64_t time = cacheSize + 1;
  uint32_t cursor = 0;
  int64_t fanning = nbFaces > 0 ? int64_t(indices[0]) : -1;
  // Each vertex chosen as fanning has live above zero, so every turn emits at least one triangle
  // and the loop ends.
  while (fanning >= 0) {
    std::vector<uint32_t> candidates;
    const uint32_t v = uint32_t(fanning);
    const uint32_t* tri = adjacency.mTriangles.data() + adjacency.mOffsets[v];
    for (uint32_t i = 0; i < adjacency.mCounts[v]; ++i) {
      const uint32_t t = tri[i];
      if (emitted[t])
        continue;
      emitted[t] = 1;
      order.push_back(t);
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t u = indices[3 * size_t(t) + k];
        candidates.push_back(u);
        deadEndStack.push_back(u);
        --live[u];
        // Time advances on misses alone, which makes time - stamp the age of a vertex in a
        // first-in first-out cache. A hit leaves the stamp as it is.
        if (time - stamp[u] > int64_t(cacheSize))
          stamp[u] = time++;
      }
    }
    // The candidate still in the cache after its fan, with the most triangles... left first.
    fanning = -1;
    int64_t bestPriority = -1;
    for (uint32_t u : candidates) {
      if (live[u] == 0)
        continue;
      // Each triangle left may bring in two new vertices, so a candidate gets its age as priority
      // only if it would stay cached through its whole fan; the oldest such candidate wins. With
      // cacheSize 16 and age 10, 2 triangles left give 14 and priority 10, while 4 give 18 and
      // priority 0. Zero still beats the initial -1, so any candidate with triangles left is
      // preferred to the stack.
      int64_t priority = 0;
      if (time - stamp[u] + 2 * int64_t(live[u]) <= int64_t(cacheSize))
        priority = time - stamp[u];
      if (priority > bestPriority) {
        bestPriority = priority;
        fanning = u;
      }
    }
    if (fanning < 0) {
      while (!deadEndStack.empty() && fanning < 0) {
        const uint32_t u = deadEndStack.back();
        deadEndStack.pop_back();
        if (live[u] > 0)
          fanning = u;
      }
      // The stack is empty here, so no vertex touched so far has a triangle left and a separate
      // piece of the mesh begins. Only this restart is recorded as a dead end; going back through
      // the stack is not.
      if (fanning < 0) {
        while (cursor < nbFaces && emitted[cursor])
          ++cursor;
        if (cursor < nbFaces) {
          fanning = indices[3 * size_t(cursor)];
          if (deadEnds != nullptr)
            deadEnds->push_back(uint32_t(order.size()));
        }
      }
    }
  }
  return order;
}

// Strip order: the triangles as the strip kit lays them out in strips.
std::vector<uint32_t> stripOrder(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices, uint32_t cacheSize)
{
  (void)nbVertices;
  (void)cacheSize;
  // The settings belong to the strip kit and are put back after the call, so that other users of
  // the kit find them as they left them.
  const bool stitch = OvTriangleStripKit::getStitchStrips();
  const bool lists = OvTriangleStripKit::getListsOnly();
  const unsigned minimum = OvTriangleStripKit::getMinStripSize();
  OvTriangleStripKit::setListsOnly(true);
  OvTriangleStripKit::OvPrimitiveGroup* groups = nullptr;
  uint32_t nbGroups = 0;
  OvTriangleStripKit::generateStrips(indices, nbFaces * 3, &groups, &nbGroups, false);
  OvTriangleStripKit::setListsOnly(lists);
  OvTriangleStripKit::setStitchStrips(stitch);
  OvTriangleStripKit::setMinStripSize(minimum);
  // Back from triangles (winding kept, rotation may differ) to input faces.
  std::vector<std::pair<uint64_t, uint32_t>> keys;
  keys.reserve(nbFaces);
  // Rotates the smallest index to the front without changing the winding: (5, 2, 7) and (7, 5, 2)
  // both become (2, 7, 5), while the reversed triangle (2, 5, 7) keeps a different key. Indices
  // below 2^21 fill separate bit fields.
  auto keyOf = [](uint32_t a, uint32_t b, uint32_t c) {
    while (a > b || a > c) {
      const uint32_t t = a;
      a = b;
      b = c;
      c = t;
    }
    return (uint64_t(a) << 42) ^ (uint64_t(b) << 21) ^ uint64_t(c);
  };
  for (uint32_t t = 0; t < nbFaces; ++t)
    keys.emplace_back(keyOf(indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]), t);
  std::sort(keys.begin(), keys.end());
  std::vector<unsigned char> used(nbFaces, 0);
  std::vector<uint32_t> order;
  for (uint32_t g = 0; g < nbGroups; ++g)
    for (uint32_t i = 0; i + 2 < groups[g].mNbIndices; i += 3) {
      const uint64_t key = keyOf(groups[g].mIndices[i], groups[g].mIndices[i + 1], groups[g].mIndices[i + 2]);
      // Pairing the key with face 0 lands on the first entry of that key. Identical triangles are
      // then handed out in input order, one per match, thanks to the used flags.
      auto it = std::lower_bound(keys.begin(), keys.end(), std::make_pair(key, uint32_t(0)));
      for (; it != keys.end() && it->first == key; ++it)
        if (!used[it->second]) {
          used[it->second] = 1;
          order.push_back(it->second);
          break;
        }
    }
  OvTriangleStripKit::freeGroups(groups, nbGroups);
  // Faces that no strip triangle matched are appended in input order. With the used flags this
  // makes the result contain every face exactly once, and the plain input order when the kit
  // returns no groups.
  for (uint32_t t = 0; t < nbFaces; ++t)
    if (!used[t])
      order.push_back(t);
  return order;
}

// Methods 1 and 4 run Tipsify, 3 the strips and any other value the scoring; the callers let only
// 1 to 4 through. The strip order reports no dead ends, so overdrawOrder sees it as a single
// cluster and leaves it alone.
std::vector<uint32_t> cacheOrder(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices, uint32_t cacheSize,
                                 int32_t method, std::vector<uint32_t>* deadEnds)
{
  // Automatic is Tipsify: it follows the simulated cache exactly and misses least on regular
  // meshes as on shuffled ones.
  if (method == 4 || method == 1)
    return tipsifyOrder(indices, nbFaces, nbVertices, cacheSize, deadEnds);
  if (method == 3)
    return stripOrder(indices, nbFaces, nbVertices, cacheSize);
  return scoringOrder(indices, nbFaces, nbVertices, cacheSize, deadEnds);
}

// Clusters of the cache order (cut where the order met a dead end, each at least minimum faces)
// drawn in decreasing (centroid - mesh centroid) . normal: faces looking outward first.
std::vector<uint32_t> overdrawOrder(const float* positions, uint32_t strideFloats, const uint32_t* indices,
                                    const std::vector<uint32_t>& order, const std::vector<uint32_t>& deadEnds,
                                    uint32_t minimum, OvWinding winding, std::vector<uint32_t>* clusterStarts)
{
  const uint32_t n = uint32_t(order.size());
  // A cut is kept only if the pieces before and after it both reach the minimum. With 100 faces, a
  // minimum of 16 and dead ends at 10, 20, 30 and 90, only 20 is kept: 10 and 30 come too soon
  // after the previous start, and 90 leaves too few faces.
  std::vector<uint32_t> starts = {0};
  for (uint32_t cut : deadEnds)
    if (cut > starts.back() && cut - starts.back() >= minimum && n - cut >= minimum)
      starts.push_back(cut);
  const uint32_t nbClusters = uint32_t(starts.size());
  // The closing entry lets cluster c be read as starts[c] up to starts[c + 1].
  starts.push_back(n);
  if (nbClusters < 2) {
    if (clusterStarts != nullptr)
      *clusterStarts = starts;
    return order;
  }
  struct Cluster
  {
    double mCentroid[3] = {0, 0, 0};
    double mNormal[3] = {0, 0, 0};
    double mArea = 0;
    double mKey = 0;
    uint32_t mIndex = 0;
  };
  std::vector<Cluster> clusters(nbClusters);
  double mesh[3] = {0, 0, 0};
  double meshArea = 0;
  // The cross product points outward for counter-clockwise faces, so clockwise ones need it turned
  // round.
  const double sign = winding == eClockwise ? -1.0 : 1.0;
  for (uint32_t c = 0; c < nbClusters; ++c) {
    Cluster& cluster = clusters[c];
    cluster.mIndex = c;
    for (uint32_t i = starts[c]; i < starts[c + 1]; ++i) {
      const uint32_t* t = indices + 3 * size_t(order[i]);
      const float* p0 = positions + size_t(t[0]) * strideFloats;
      const float* p1 = positions + size_t(t[1]) * strideFloats;
      const float* p2 = positions + size_t(t[2]) * strideFloats;
      const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
      const double nx = e1[1] * e2[2] - e1[2] * e2[1];
      const double ny = e1[2] * e2[0] - e1[0] * e2[2];
      const double nz = e1[0] * e2[1] - e1[1] * e2[0];
      const double area = 0.5 * std::sqrt(nx * nx + ny * ny + nz * nz);
      // The cross product is left unnormalised: its length is twice the triangle's area, so large
      // faces weigh more in the cluster's direction.
      cluster.mNormal[0] += sign * nx;
      cluster.mNormal[1] += sign * ny;
      cluster.mNormal[2] += sign * nz;
      for (unsigned k = 0; k < 3; ++k)
        cluster.mCentroid[k] += area * (double(p0[k]) + p1[k] + p2[k]) / 3.0;
      cluster.mArea += area;
    }
    for (unsigned k = 0; k < 3; ++k)
      mesh[k] += cluster.mCentroid[k];
    meshArea += cluster.mArea;
  }
  // Up to here the centroids are sums weighted by area. A mesh of zero area keeps the origin,
  // which avoids a division by zero.
  if (meshArea > 0)
    for (unsigned k = 0; k < 3; ++k)
      mesh[k] /= meshArea;
  for (Cluster& cluster : clusters) {
    double key = 0;
    for (unsigned k = 0; k < 3; ++k) {
      const double centre = cluster.mArea > 0 ? cluster.mCentroid[k] / cluster.mArea : 0.0;
      key += (centre - mesh[k]) * cluster.mNormal[k];
    }
    const double length = std::sqrt(cluster.mNormal[0] * cluster.mNormal[0] + cluster.mNormal[1] * cluster.mNormal[1] +
                                    cluster.mNormal[2] * cluster.mNormal[2]);
    // Dividing by the normal's length makes the key a signed distance, comparable between clusters
    // of any size. A cluster centred 2 in front of the mesh centroid and facing away from it gets
    // 2, facing towards it -2. Without a net normal the key is 0.
    cluster.mKey = length > 0 ? key / length : 0.0;
  }
  // Stable, so clusters with equal keys stay in cache order.
  std::stable_sort(clusters.begin(), clusters.end(),
                   [](const Cluster& a, const Cluster& b) { return a.mKey > b.mKey; });
  std::vector<uint32_t> result;
  result.reserve(n);
  std::vector<uint32_t> newStarts;
  for (const Cluster& cluster : clusters) {
    newStarts.push_back(uint32_t(result.size()));
    // Faces keep their order inside a cluster, so the cache order is disturbed only where clusters
    // meet.
    result.insert(result.end(), order.begin() + starts[cluster.mIndex], order.begin() + starts[cluster.mIndex + 1]);
  }
  newStarts.push_back(n);
  if (clusterStarts != nullptr)
    *clusterStarts = newStarts;
  return result;
}

// order must hold face numbers below its own size, as a full permutation of the faces does,
// because just that many triangles are copied from the input.
void writeOrder(const uint32_t* indices, const std::vector<uint32_t>& order, uint32_t* outIndices)
{
  // The input may be the output: copy first.
  std::vector<uint32_t> copy(indices, indices + order.size() * 3);
  for (size_t i = 0; i < order.size(); ++i)
    std::memcpy(outIndices + 3 * i, copy.data() + 3 * size_t(order[i]), 12);
}

// The flag is tested before the arguments. A cache has to hold at least one triangle's three
// corners, and the stride, which must cover three floats, matters only when vertices are given.
OvKitResult cacheKitCheck(const void* vertices, const uint32_t* indices, uint32_t nbVertices, uint32_t nbFaces,
                          uint32_t stride, uint32_t cacheSize, const uint32_t* outIndices)
{
  if (!gCacheKitInitialized)
    return eNotInitialized;
  if (outIndices == nullptr || cacheSize < 3 || (vertices != nullptr && stride < 12) ||
      !cacheKitIndicesValid(indices, nbFaces, nbVertices))
    return eInvalidArgs;
  return eSuccess;
}

// Results are built in local vectors and written out last, so running out of memory leaves the
// caller's buffers untouched. clusters, when given, receives the start of every cluster followed
// by nbFaces: a single cluster writes two entries, 0 and nbFaces, even for a mesh without faces.
OvKitResult optimizeWith(const void* vertices, const uint32_t* indices, uint32_t nbVertices, uint32_t nbFaces,
                         uint32_t stride, uint32_t cacheSize, OvWinding winding, uint32_t* outIndices,
                         uint32_t* clusters, int32_t cacheMethod, uint32_t minimumCluster)
{
  // Positions are read as floats at stride / 4 steps, so the stride must be a multiple of 4.
  if (vertices == nullptr || stride % 4 != 0)
    return eInvalidArgs;
  const OvKitResult check = cacheKitCheck(vertices, indices, nbVertices, nbFaces, stride, cacheSize, outIndices);
  if (check != eSuccess)
    return check;
  try {
    std::vector<uint32_t> deadEnds;
    const std::vector<uint32_t> order = cacheOrder(indices, nbFaces, nbVertices, cacheSize, cacheMethod, &deadEnds);
    std::vector<uint32_t> starts;
    const std::vector<uint32_t> drawn = overdrawOrder(static_cast<const float*>(vertices), stride / 4, indices, order,
                                                      deadEnds, minimumCluster, winding, &starts);
    writeOrder(indices, drawn, outIndices);
    if (clusters != nullptr)
      std::copy(starts.begin(), starts.end(), clusters);
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  }
  return eSuccess;
}

} // namespace

OvKitResult init()
{
  gCacheKitInitialized = true;
  return eSuccess;
}

void cleanup()
{
  gCacheKitInitialized = false;
}

bool isInitialized()
{
  return gCacheKitInitialized;
}

OvKitResult fastOptimize(const void* vertices, const uint32_t* indices, uint32_t nbVertices, uint32_t nbFaces,
                         uint32_t stride, uint32_t cacheSize, OvWinding winding, uint32_t* outIndices,
                         uint32_t* clusters, float alpha)
{
  // Written as a negated range so that NaN is refused as well; excluding 1 keeps the division
  // below from being by zero.
  if (!(alpha >= 0.0f && alpha < 1.0f))
    return eInvalidArgs;
  // The larger alpha, the larger the smallest cluster: fewer cuts, fewer misses.
  const uint32_t minimum = uint32_t(std::min(1.0e6f, float(cacheSize) / (1.0f - alpha)));
  return optimizeWith(vertices, indices, nbVertices, nbFaces, stride, cacheSize, winding, outIndices, clusters, 1,
                      std::max<uint32_t>(minimum, 1));
}

OvKitResult optimize(const void* vertices, const uint32_t* indices, uint32_t nbVertices, uint32_t nbFaces,
                     uint32_t stride, uint32_t cacheSize, const float* viewpoints, uint32_t nbViewpoints,
                     OvWinding winding, uint32_t* outIndices, uint32_t* clusters, int32_t cacheMethod,
                     int32_t overdrawMethod)
{
  (void)viewpoints;
  (void)nbViewpoints;
  if (cacheMethod < 1 || cacheMethod > 4 || overdrawMethod < 1 || overdrawMethod > 4)
    return eInvalidArgs;
  // Method 3 allows finer clusters: for cacheSize 16 the minimum is 16 faces, against 64 for the
  // other methods.
  const uint32_t minimum = overdrawMethod == 3 ? cacheSize : 4 * cacheSize;
  return optimizeWith(vertices, indices, nbVertices, nbFaces, stride, cacheSize, winding, outIndices, clusters,
                      cacheMethod, minimum);
}

OvKitResult optimizeVCache(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices, uint32_t cacheSize,
                           uint32_t* outIndices, uint32_t* faceRemap, int32_t cacheMethod)
{
  // No vertices are passed, so the stride of 12 is not examined.
  const OvKitResult check = cacheKitCheck(nullptr, indices, nbVertices, nbFaces, 12, cacheSize, outIndices);
  if (check != eSuccess)
    return check;
  if (cacheMethod < 1 || cacheMethod > 4)
    return eInvalidArgs;
  try {
    const std::vector<uint32_t> order = cacheOrder(indices, nbFaces, nbVertices, cacheSize, cacheMethod, nullptr);
    writeOrder(indices, order, outIndices);
    // faceRemap[new position] = input face, the opposite direction to the vertexRemap of
    // optimizeVertexMemory.
    if (faceRemap != nullptr)
      std::copy(order.begin(), order.end(), faceRemap);
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  }
  return eSuccess;
}

// Vertices are copied straight from input to output, so the two vertex buffers must not overlap.
// outIndices may be the index input itself, since each index is read before its own slot is
// written.
OvKitResult optimizeVertexMemory(const void* vertices, const uint32_t* indices, uint32_t nbVertices, uint32_t nbFaces,
                                 uint32_t stride, void* outVertices, uint32_t* outIndices, uint32_t* vertexRemap)
{
  if (!gCacheKitInitialized)
    return eNotInitialized;
  if (vertices == nullptr || outVertices == nullptr || outIndices == nullptr || stride == 0 ||
      !cacheKitIndicesValid(indices, nbFaces, nbVertices))
    return eInvalidArgs;
  try {
    // 0xFFFFFFFF marks a vertex without a number yet; the numbers given out stay below nbVertices
    // and cannot collide with it.
    std::vector<uint32_t> newOfOld(nbVertices, 0xFFFFFFFFu);
    uint32_t next = 0;
    // Numbers follow first use: indices 5, 2, 5 give vertex 5 the number 0 and vertex 2 the number
    // 1.
    for (size_t i = 0; i < size_t(nbFaces) * 3; ++i)
      if (newOfOld[indices[i]] == 0xFFFFFFFFu)
        newOfOld[indices[i]] = next++;
    // Vertices that no face uses come last in input order, so none is dropped and the vertex count
    // stays the same.
    for (uint32_t v = 0; v < nbVertices; ++v)
      if (newOfOld[v] == 0xFFFFFFFFu)
        newOfOld[v] = next++;
    const unsigned char* in = static_cast<const unsigned char*>(vertices);
    unsigned char* out = static_cast<unsigned char*>(outVertices);
    for (uint32_t v = 0; v < nbVertices; ++v)
      std::memcpy(out + size_t(newOfOld[v]) * stride, in + size_t(v) * stride, stride);
    for (size_t i = 0; i < size_t(nbFaces) * 3; ++i)
      outIndices[i] = newOfOld[indices[i]];
    // vertexRemap[old vertex] = new vertex, for moving other per-vertex data the same way.
    if (vertexRemap != nullptr)
      std::copy(newOfOld.begin(), newOfOld.end(), vertexRemap);
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  }
  return eSuccess;
}

// Average misses per triangle, 3 at worst. Two triangles sharing an edge load 4 vertices and give
// 2.0 when the cache holds them all.
float measureCacheMissRatio(const uint32_t* indices, uint32_t nbFaces, uint32_t nbVertices, uint32_t cacheSize)
{
  if (nbFaces == 0 || cacheSize == 0)
    return 0.0f;
  std::vector<uint64_t> stamp(nbVertices, 0);
  // Starting one past cacheSize with all stamps at 0 makes the first use of every vertex a miss.
  uint64_t time = uint64_t(cacheSize) + 1;
  uint64_t misses = 0;
  for (size_t i = 0; i < size_t(nbFaces) * 3; ++i) {
    const uint32_t v = indices[i];
    // Indices out of range are skipped and count neither as hits nor as misses, though their faces
    // still count in the average.
    if (v >= nbVertices)
      continue;
    // FIFO: a vertex is in the cache while fewer than cacheSize misses came after its own.
    if (time - stamp[v] > cacheSize) {
      stamp[v] = time++;
      ++misses;
    }
  }
  return float(double(misses) / nbFaces);
}

} // namespace OvVertexCacheKit
} // namespace OvGraphics
