/*
 * Turns a list of indexed triangles into triangle strips by greedy walks across shared edges.
 * strip() builds a graph of vertices, edges and neighbouring triangles, then repeatedly starts at
 * the first triangle left and extends a strip until no neighbour fits, taking used triangles out
 * of the graph. Strips longer than msMinimumStripSize go to mTriangleStrips; the others are turned
 * back into triangles and returned. The triangles must be set before strip() is called. The graph
 * lives only during that call, while the results stay until the next one.
 */
#include "MeshPackage/OvStripifier.h"

#include <algorithm>

using namespace OvFoundation;

namespace OvGraphics {

// Counted in indices, and a strip must exceed it: at 3, a lone triangle (3 indices) stays a
// triangle and a pair (4 indices) becomes a strip.
uint32_t OvStripifier::msMinimumStripSize = 3;

namespace {

// Means "not found"; the positions it stands in for run from 0 to 2, so the two cannot be
// confused.
const unsigned int cNone = 0xFFFFFFFFu;

// Removes one occurrence and ignores a missing value. A neighbour list holds the same triangle
// once per shared edge, so each entry needs its own call.
template <class V, class T> void eraseFirst(V& list, const T& value)
{
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end())
    list.erase(it);
}

} // namespace

OvStripifier::OvStripifier()
  : mNbVertices(0)
{
}

OvStripifier::OvStripifier(const std::vector<OvTriangle>& triangles)
  : mNbVertices(0)
{
  setTriangles(triangles);
}

void OvStripifier::setTriangles(const std::vector<OvTriangle>& triangles)
{
  mTriangles = triangles;
  // Empty input is handled apart because computeNbVertices would answer 1 for it.
  mNbVertices = triangles.empty() ? 0 : computeNbVertices();
}

// Highest index used plus one, so gaps count too: indices 0, 5 and 9 give 10. addEdge can then
// index mVerticesInfo directly by vertex number.
unsigned int OvStripifier::computeNbVertices() const
{
  unsigned int largest = 0;
  for (const OvTriangle& t : mTriangles)
    for (uint32_t index : t.mIndices)
      largest = std::max(largest, index);
  return largest + 1;
}

// Every second triangle has its last two corners swapped to undo the alternating winding of a
// strip: 0 1 2 3 gives (0,1,2) and (1,3,2).
void OvStripifier::restoreFromStrip(std::vector<OvTriangle>& triangles, const std::vector<unsigned int>& s)
{
  triangles.clear();
  // Written as an addition because size() - 2 would wrap around for fewer than two indices.
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    if (i % 2 == 0)
      triangles.push_back(OvTriangle{{s[i], s[i + 1], s[i + 2]}});
    else
      triangles.push_back(OvTriangle{{s[i], s[i + 2], s[i + 1]}});
  }
}

// Empties the pointer lists without deleting what they point to, which relies on clearInformations
// having freed it at the end of the previous strip().
void OvStripifier::initialize()
{
  mTriangleStrips.clear();
  mUnstripedTriangles.clear();
  mTrianglesInfo.clear();
  mVerticesInfo.clear();
  mEdges.clear();
}

const std::vector<OvStripifier::OvTriangle>& OvStripifier::strip()
{
  initialize();
  if (mNbVertices != 0 && !mTriangles.empty()) {
    // The vertex entries must exist first, since addEdge looks them up while the triangles are
    // built.
    buildVerticesInfo();
    buildTrianglesInfo();
    buildStrips();
  }
  clearInformations();
  return mUnstripedTriangles;
}

void OvStripifier::buildVerticesInfo()
{
  mVerticesInfo.reserve(mNbVertices);
  for (unsigned int i = 0; i < mNbVertices; ++i)
    mVerticesInfo.push_back(new OvVertexInfo);
}

void OvStripifier::buildTrianglesInfo()
{
  for (const OvTriangle& triangle : mTriangles) {
    OvTriangleInfo* info = new OvTriangleInfo;
    info->mTriangle = triangle;
    mTrianglesInfo.push_back(info);
    const uint32_t a = triangle.mIndices[0], b = triangle.mIndices[1], c = triangle.mIndices[2];
    // Slot k holds the edge from corner k to the next one. The switch in buildNextStrip depends on
    // this numbering.
    addEdge(*info, a, b, 0);
    addEdge(*info, b, c, 1);
    addEdge(*info, c, a, 2);
  }
}

// Finds or creates the undirected edge a-b and links the triangle with those already on it. More
// than two triangles may share an edge; each pair becomes neighbours.
void OvStripifier::addEdge(OvTriangleInfo& info, unsigned int a, unsigned int b, unsigned int k)
{
  OvVertexInfo& va = *mVerticesInfo[a];
  OvEdgeTriangles* edge = nullptr;
  for (unsigned int p = 0; p < va.mNbNeighbours; ++p) {
    if (va.mNeighbourVertices[p] == b) {
      edge = mEdges[va.mEdgeNumbers[p]];
      break;
    }
  }
  if (edge != nullptr) {
    const std::size_t before = edge->size();
    edge->push_back(&info);
    for (std::size_t i = 0; i < before; ++i) {
      OvTriangleInfo* other = (*edge)[i];
      // A triangle with a repeated corner, such as (0,0,1), meets itself on edge 0-1. As its own
      // neighbour it would make removeConnectivityInformation erase from the list it is iterating
      // over.
      if (other == &info)
        continue;
      other->mNeighbours.push_back(&info);
      info.mNeighbours.push_back(other);
    }
  } else {
    const unsigned int number = static_cast<unsigned int>(mEdges.size());
    edge = new OvEdgeTriangles;
    mEdges.push_back(edge);
    edge->push_back(&info);
    OvVertexInfo& vb = *mVerticesInfo[b];
    // Both ends record the edge, so it is found from either direction: after (0,1,2), triangle
    // (2,1,3) finds edge 1-2 through vertex 2.
    va.mNeighbourVertices.push_back(b);
    va.mEdgeNumbers.push_back(number);
    ++va.mNbNeighbours;
    vb.mNeighbourVertices.push_back(a);
    vb.mEdgeNumbers.push_back(number);
    ++vb.mNbNeighbours;
  }
  info.mEdgeTriangles[k] = edge;
}

OvStripifier::OvTriangleInfo* OvStripifier::chooseFirstTriangle() const
{
  return mTrianglesInfo.empty() ? nullptr : mTrianglesInfo.front();
}

void OvStripifier::buildStrips()
{
  // Ends because buildNextStrip takes at least its start triangle out of mTrianglesInfo.
  while (OvTriangleInfo* first = chooseFirstTriangle())
    buildNextStrip(*first);
}

unsigned int OvStripifier::getNbNeighborsConnection(const OvTriangleInfo& t) const
{
  unsigned int sum = 0;
  for (const OvTriangleInfo* n : t.mNeighbours)
    sum += static_cast<unsigned int>(n->mNeighbours.size());
  return sum;
}

// Works even after unvalidateTriangle(t): t leaves the edge lists but keeps its pointers to them.
// Only n has to be still listed.
unsigned int OvStripifier::findCommonEdge(const OvTriangleInfo& t, const OvTriangleInfo& n) const
{
  for (unsigned int k = 0; k < 3; ++k) {
    const OvEdgeTriangles& edge = *t.mEdgeTriangles[k];
    if (std::find(edge.begin(), edge.end(), &n) != edge.end())
      return k;
  }
  return cNone;
}

// With reversed set, looks for a followed by b in the winding of t and returns the position of a;
// otherwise for b followed by a. In (2,1,3), 2 then 1 gives 0, while 1 then 2 gives cNone.
unsigned int OvStripifier::hasEdge(const OvTriangleInfo& t, unsigned int a, unsigned int b,
                                   unsigned char reversed) const
{
  const unsigned int x = reversed ? a : b;
  const unsigned int y = reversed ? b : a;
  for (unsigned int p = 0; p < 3; ++p) {
    if (t.mTriangle.mIndices[p] == x)
      return t.mTriangle.mIndices[(p + 1) % 3] == y ? p : cNone;
  }
  return cNone;
}

void OvStripifier::chooseNextTriangle(std::vector<OvTriangleInfo*>& out, OvTriangleInfo& t)
{
  out.clear();
  if (t.mNeighbours.empty())
    return;
  std::size_t first = t.mNeighbours.size();
  for (std::size_t i = 0; i < t.mNeighbours.size(); ++i) {
    OvTriangleInfo* n = t.mNeighbours[i];
    // The neighbour still lists t itself, so a count of 1 means a dead end after it. Such
    // triangles are taken only by the fallback loop below.
    if (n->mNeighbours.size() >= 2 && findCommonEdge(t, *n) != cNone) {
      first = i;
      break;
    }
  }
  if (first < t.mNeighbours.size()) {
    out.push_back(t.mNeighbours[first]);
    std::size_t best = t.mNeighbours[first]->mNeighbours.size();
    for (std::size_t i = first + 1; i < t.mNeighbours.size(); ++i) {
      OvTriangleInfo* m = t.mNeighbours[i];
      const std::size_t c = m->mNeighbours.size();
      if (c < 2 || c > best)
        continue;
      // Fewest neighbours wins, so that poorly connected triangles are used before they become
      // isolated; ties are all kept.
      if (c < best) {
        out.assign(1, m);
        best = c;
      } else {
        out.push_back(m);
      }
    }
    return;
  }
  for (OvTriangleInfo* n : t.mNeighbours)
    if (!n->mNeighbours.empty() && findCommonEdge(t, *n) != cNone)
      out.push_back(n);
}

// Keeps the candidates with the smallest score above the threshold: scores 5, 3, 3, 1 with
// threshold 1 leave the two 3s. A non-empty input never gives an empty result, so callers may take
// front().
std::vector<OvStripifier::OvTriangleInfo*>
OvStripifier::getBestConnectedTriangle(const std::vector<OvTriangleInfo*>& candidates, unsigned int threshold)
{
  std::vector<unsigned int> scores(candidates.size(), 0);
  std::vector<bool> scored(candidates.size(), false);
  bool above = false;
  unsigned int smallestAbove = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i]->mNeighbours.empty())
      continue;
    scored[i] = true;
    scores[i] = getNbNeighborsConnection(*candidates[i]);
    if (scores[i] > threshold && (!above || scores[i] < smallestAbove)) {
      smallestAbove = scores[i];
      above = true;
    }
  }
  std::vector<OvTriangleInfo*> result;
  if (above) {
    for (std::size_t i = 0; i < candidates.size(); ++i)
      if (scored[i] && scores[i] == smallestAbove)
        result.push_back(candidates[i]);
    return result;
  }
  if (threshold == 0)
    return candidates;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (scored[i] && scores[i] > 0)
      result.push_back(candidates[i]);
  return result.empty() ? candidates : result;
}

// Takes the triangle out of the lists that offer it as a start or successor. Its neighbour links
// remain, because the walk still needs them to choose what follows.
void OvStripifier::unvalidateTriangle(OvTriangleInfo& t)
{
  eraseFirst(mTrianglesInfo, &t);
  for (OvEdgeTriangles* edge : t.mEdgeTriangles)
    eraseFirst(*edge, &t);
}

void OvStripifier::removeConnectivityInformation(OvTriangleInfo& t) const
{
  for (OvTriangleInfo* n : t.mNeighbours)
    eraseFirst(n->mNeighbours, &t);
  t.mNeighbours.clear();
}

void OvStripifier::removeTriangleConnection(OvTriangleInfo& t, OvTriangleInfo& u) const
{
  eraseFirst(t.mNeighbours, &u);
  eraseFirst(u.mNeighbours, &t);
}

// Walks from start, deleting each triangle once its successor is known. Triangles (0,1,2),
// (2,1,3), (2,3,4) give the strip 0 1 2 3 4: third is held back and written when a successor is
// found or the walk ends.
void OvStripifier::buildNextStrip(OvTriangleInfo& start)
{
  std::vector<unsigned int> s;
  OvTriangleInfo* t = &start;
  unsigned int first = t->mTriangle.mIndices[0], second = t->mTriangle.mIndices[1], third = t->mTriangle.mIndices[2];
  bool parity = true;
  bool firstPass = true;
  unvalidateTriangle(*t);
  std::vector<OvTriangleInfo*> candidates;
  for (;;) {
    parity = !parity;
    chooseNextTriangle(candidates, *t);
    if (firstPass) {
      if (!candidates.empty()) {
        candidates = getBestConnectedTriangle(candidates, 1);
        const unsigned int a = first, b = second, c = third;
        // Rotates the start triangle, keeping its winding, so that the shared edge becomes
        // second-third, the edge the strip leaves by. For edge 0 of (0,1,2) the order becomes 2,
        // 0, 1.
        switch (findCommonEdge(*t, *candidates.front())) {
        case 0:
          first = c, second = a, third = b;
          break;
        case 1:
          break;
        case 2:
          first = b, second = c, third = a;
          break;
        default:
          candidates.clear();
          break;
        }
      }
      s.push_back(first);
      s.push_back(second);
      firstPass = false;
    }
    OvTriangleInfo* next = nullptr;
    if (!candidates.empty()) {
      // The next triangle holds the edge third-second (second-third on odd steps) in its own winding.
      std::vector<OvTriangleInfo*> kept;
      std::vector<unsigned int> positions;
      for (OvTriangleInfo* candidate : candidates) {
        const unsigned int p = parity ? hasEdge(*candidate, second, third, 1) : hasEdge(*candidate, third, second, 1);
        if (p != cNone) {
          kept.push_back(candidate);
          positions.push_back(p);
        }
      }
      if (!kept.empty()) {
        next = getBestConnectedTriangle(kept, 1).front();
        const unsigned int p = positions[std::find(kept.begin(), kept.end(), next) - kept.begin()];
        s.push_back(third);
        first = second;
        second = third;
        // p is where the shared edge starts, so p + 2 is the corner opposite it, the one new
        // vertex.
        third = next->mTriangle.mIndices[(p + 2) % 3];
        unvalidateTriangle(*next);
        removeTriangleConnection(*t, *next);
      }
    }
    // Must precede the delete, or neighbours would keep pointers to a freed triangle.
    // mTrianglesInfo dropped it earlier, so clearInformations does not free it again.
    removeConnectivityInformation(*t);
    delete t;
    if (next == nullptr)
      break;
    t = next;
  }
  s.push_back(third);
  validateStrip(s);
}

void OvStripifier::validateStrip(const std::vector<unsigned int>& s)
{
  if (s.size() > msMinimumStripSize) {
    mTriangleStrips.push_front(s);
  } else {
    std::vector<OvTriangle> triangles;
    restoreFromStrip(triangles, s);
    mUnstripedTriangles.insert(mUnstripedTriangles.end(), triangles.begin(), triangles.end());
  }
}

// The edge lists are freed only here, since triangles merely borrow pointers to them throughout
// the walk.
void OvStripifier::clearInformations()
{
  for (OvTriangleInfo* t : mTrianglesInfo)
    delete t;
  mTrianglesInfo.clear();
  for (OvEdgeTriangles* edge : mEdges)
    delete edge;
  mEdges.clear();
  for (OvVertexInfo* v : mVerticesInfo)
    delete v;
  mVerticesInfo.clear();
}

} // namespace OvGraphics
