/*
 * Triangulates the inside of an outline, which may have holes joined by bridges, pass a corner
 * again or cross itself. triangulate() builds an enclosing triangle, inserts the corners one at a
 * time while flipping edges towards the Delaunay condition, forces each outline side into the
 * mesh, marks the faces outside as dead and collects the rest as point numbers. The mesh is a set
 * of half-edges stored in pairs and linked in counter-clockwise rings round their origins, with a
 * face on the left. All records refer to each other by index, so growing the vectors breaks no
 * link. Each step relies on the one before it, and a failure in any of them makes triangulate()
 * return false.
 */
#include "MeshToolsPackage/OvDelaunayTriangulator.h"

#include <algorithm>
#include <cstddef>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

// Below this squared cross product two segments count as parallel.
const double cDelta = 2.220446049250313e-16;

} // namespace

// The corners are copied because insertConstraint() appends crossing points to mPoints; mNbCorners
// keeps the original count, so numbers from mNbCorners upwards are created points. mLastEdge stays
// -1 until the first newEdge(), so locate() needs an existing edge.
template <class Traits>
OvDelaunayTriangulator<Traits>::OvDelaunayTriangulator(const std::vector<Point>& corners)
  : mPoints(corners)
  , mNbCorners(static_cast<unsigned int>(corners.size()))
  , mEpsilon(1e-11)
  , mStep(0)
  , mWalk(0)
  , mLastEdge(-1)
{
}

template <class Traits> OvDelaunayTriangulator<Traits>::~OvDelaunayTriangulator() {}

// ---------------------------------------------------------------------------------------
// Mesh records

template <class Traits> int32_t OvDelaunayTriangulator<Traits>::prev(int32_t h) const
{
  // Rings are linked one way only, so the predecessor is found by going all the way round; the
  // cost grows with the number of edges at the vertex.
  int32_t g = h;
  while (onext(g) != h)
    g = onext(g);
  return g;
}

template <class Traits>
const typename OvDelaunayTriangulator<Traits>::Point& OvDelaunayTriangulator<Traits>::pointOf(int32_t vertex) const
{
  const Vertex& v = mVertices[size_t(vertex)];
  return v.mEnclosing ? mEnclosing[v.mNumber] : mPoints[v.mNumber];
}

// mNumber indexes mEnclosing or mPoints depending on the flag, so a number means nothing without
// it. mOut stays -1 until newEdge() attaches the first edge.
template <class Traits> int32_t OvDelaunayTriangulator<Traits>::newVertex(bool enclosing, uint32_t number)
{
  const Point& p = enclosing ? mEnclosing[number] : mPoints[number];
  mVertices.push_back(Vertex{Traits::getX(p), Traits::getY(p), enclosing, number, -1});
  return int32_t(mVertices.size() - 1);
}

// The two directions get consecutive indices, which is why h / 2 gives the edge record for either
// one. Each half-edge starts as a ring of its own and without a face; the caller must link it into
// the rings of both ends.
template <class Traits> int32_t OvDelaunayTriangulator<Traits>::newEdge(int32_t from, int32_t to)
{
  const int32_t h = int32_t(mHalfEdges.size());
  mHalfEdges.push_back(HalfEdge{from, -1, h});
  mHalfEdges.push_back(HalfEdge{to, -1, h + 1});
  // Both stamps start at 0, and mWalk and mStep are incremented before they are compared, so a new
  // edge counts as neither crossed nor queued.
  mEdges.push_back(Edge{0, 0, false});
  if (mVertices[size_t(from)].mOut < 0)
    mVertices[size_t(from)].mOut = h;
  if (mVertices[size_t(to)].mOut < 0)
    mVertices[size_t(to)].mOut = h + 1;
  // The next search starts here, near the latest insertion, which keeps walks short when
  // successive corners are close together.
  mLastEdge = h / 2;
  return h;
}

template <class Traits> int32_t OvDelaunayTriangulator<Traits>::newFace(int32_t edge)
{
  mFaces.push_back(Face{edge, true});
  return int32_t(mFaces.size() - 1);
}

// The three half-edges must run counter-clockwise round the face, since the rest of the class
// takes the face to be on their left.
template <class Traits> void OvDelaunayTriangulator<Traits>::setFace(int32_t face, int32_t a, int32_t b, int32_t c)
{
  mFaces[size_t(face)].mEdge = a;
  mHalfEdges[size_t(a)].mFace = face;
  mHalfEdges[size_t(b)].mFace = face;
  mHalfEdges[size_t(c)].mFace = face;
}

// ---------------------------------------------------------------------------------------
// Point location

template <class Traits>
typename OvDelaunayTriangulator<Traits>::Side OvDelaunayTriangulator<Traits>::classify(double px, double py,
                                                                                       int32_t h) const
{
  const double ax = xOf(origin(h)), ay = yOf(origin(h));
  const double bx = xOf(dest(h)), by = yOf(dest(h));
  const double e2 = mEpsilon * mEpsilon;
  if ((px - ax) * (px - ax) + (py - ay) * (py - ay) < e2)
    return eAtOrigin;
  if ((px - bx) * (px - bx) + (py - by) * (py - by) < e2)
    return eAtDestination;
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  const double cross = dx * (py - ay) - dy * (px - ax);
  // An edge of zero length has no direction to project on, and the division by length2 would fail.
  if (length2 > 0.0) {
    const double t = ((px - ax) * dx + (py - ay) * dy) / length2;
    const double fx = ax + t * dx - px, fy = ay + t * dy - py;
    if (fx * fx + fy * fy < e2)
      return t <= 0.0 ? eBefore : (t >= 1.0 ? eBeyond : eOnEdge);
  }
  return cross > 0.0 ? eLeft : eRight;
}

// Walks from face to face towards the point, keeping it on the left of the current half-edge. On
// eVertex, where receives a vertex index; on eEdge and eFace it receives a half-edge; on eNothing
// it is left untouched.
template <class Traits>
typename OvDelaunayTriangulator<Traits>::Found OvDelaunayTriangulator<Traits>::locate(double px, double py,
                                                                                      int32_t& where)
{
  ++mWalk;
  int32_t h = 2 * mLastEdge;
  Side side = classify(px, py, h);
  if (side == eRight) {
    h = sym(h);
    side = classify(px, py, h);
  }
  mEdges[size_t(h / 2)].mWalk = mWalk;
  for (;;) {
    if (side == eAtOrigin || side == eAtDestination) {
      where = side == eAtOrigin ? origin(h) : dest(h);
      return eVertex;
    }
    if (side == eOnEdge) {
      where = h;
      return eEdge;
    }
    // The outer half-edges of the enclosing triangle have no face, so reaching one means the point
    // lies outside the mesh.
    if (mHalfEdges[size_t(h)].mFace < 0)
      return eNothing;
    // The two other sides of the face, A->C then C->B, both with the face on their right.
    const int32_t sides[2] = {onext(h), onext(sym(onext(h)))};
    bool moved = false;
    for (int32_t g : sides) {
      const Side s = classify(px, py, g);
      if (s == eAtOrigin || s == eAtDestination || s == eOnEdge) {
        h = g;
        side = s;
        moved = true;
        break;
      }
      if (s == eLeft) {
        // Crossing the same edge twice in one walk means that rounding has sent the walk in a
        // circle, so it gives up instead of looping forever.
        if (mEdges[size_t(g / 2)].mWalk == mWalk)
          return eNothing;
        mEdges[size_t(g / 2)].mWalk = mWalk;
        h = g;
        side = eLeft;
        moved = true;
        break;
      }
    }
    if (!moved) {
      where = h;
      return eFace;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Splits and flips

template <class Traits> int32_t OvDelaunayTriangulator<Traits>::splitFace(int32_t h, int32_t p)
{
  // Replaces the face ABC on the left of h by ABP, BCP and CAP, reusing its record for the first.
  // The checks come before any change, so -1 leaves the mesh links as they were.
  const int32_t f = mHalfEdges[size_t(h)].mFace;
  if (f < 0 || !mFaces[size_t(f)].mLive)
    return -1;
  const int32_t hAB = h, hAC = onext(h);
  const int32_t hCA = sym(hAC), hCB = onext(hCA), hBC = sym(hCB);
  const int32_t a = origin(hAB), b = dest(hAB), c = dest(hAC);
  const int32_t hPA = newEdge(p, a), hAP = sym(hPA);
  const int32_t hPB = newEdge(p, b), hBP = sym(hPB);
  const int32_t hPC = newEdge(p, c), hCP = sym(hPC);
  std::vector<HalfEdge>& e = mHalfEdges;
  e[size_t(hPA)].mNext = hPB;
  e[size_t(hPB)].mNext = hPC;
  e[size_t(hPC)].mNext = hPA;
  e[size_t(hAP)].mNext = hAC;
  e[size_t(hAB)].mNext = hAP;
  e[size_t(hBP)].mNext = sym(hAB);
  e[size_t(hBC)].mNext = hBP;
  e[size_t(hCP)].mNext = hCB;
  e[size_t(hCA)].mNext = hCP;
  mVertices[size_t(p)].mOut = hPA;
  setFace(f, hAB, hBP, hPA);
  setFace(newFace(hBC), hBC, hCP, hPB);
  setFace(newFace(hCA), hCA, hAP, hPC);
  // A new step number lets queue() accept edges that an earlier insertion already handled.
  ++mStep;
  queue(hAB);
  queue(hBC);
  queue(hCA);
  legalize();
  return hPA;
}

template <class Traits> int32_t OvDelaunayTriangulator<Traits>::splitEdge(int32_t h, int32_t p)
{
  // Splits edge AB at P together with both faces beside it, ABC on the left of h and BAD on the
  // right, turning two faces into four. The result is the half-edge from C, the vertex opposite
  // the edge on the left of h, to P; insertConstraint() relies on this to continue its side.
  const int32_t t = sym(h);
  const int32_t f = mHalfEdges[size_t(h)].mFace, g = mHalfEdges[size_t(t)].mFace;
  if (f < 0 || g < 0 || (!mFaces[size_t(f)].mLive && !mFaces[size_t(g)].mLive))
    return -1;
  const int32_t b = origin(t);
  const int32_t hAC = onext(h), hBD = onext(t);
  const int32_t c = dest(hAC), d = dest(hBD);
  const int32_t hCA = sym(hAC), hCB = onext(hCA), hBC = sym(hCB);
  const int32_t hDB = sym(hBD), hDA = onext(hDB), hAD = sym(hDA);
  const int32_t hPB = newEdge(p, b), hBP = sym(hPB);
  const int32_t hPC = newEdge(p, c), hCP = sym(hPC);
  const int32_t hPD = newEdge(p, d), hDP = sym(hPD);
  std::vector<HalfEdge>& e = mHalfEdges;
  // The old edge keeps its A end and ends at P now.
  e[size_t(t)].mOrigin = p;
  // The half-edge t no longer starts at B, so B must not keep it as its entry into the ring.
  if (mVertices[size_t(b)].mOut == t)
    mVertices[size_t(b)].mOut = hBP;
  e[size_t(hBC)].mNext = hBP;
  e[size_t(hBP)].mNext = hBD;
  e[size_t(hPB)].mNext = hPC;
  e[size_t(hPC)].mNext = t;
  e[size_t(t)].mNext = hPD;
  e[size_t(hPD)].mNext = hPB;
  e[size_t(hCA)].mNext = hCP;
  e[size_t(hCP)].mNext = hCB;
  e[size_t(hDB)].mNext = hDP;
  e[size_t(hDP)].mNext = hDA;
  mVertices[size_t(p)].mOut = t;
  setFace(f, h, hPC, hCA);
  setFace(newFace(hPB), hPB, hBC, hCP);
  setFace(g, t, hAD, hDP);
  setFace(newFace(hBP), hBP, hPD, hDB);
  if (mEdges[size_t(h / 2)].mConstrained) {
    // Both pieces stay sides of the outline, in the boundary list's order.
    mEdges[size_t(hPB / 2)].mConstrained = true;
    // A side listed as A to B becomes A to P, P to B, with the new piece after the old one. Listed
    // as B to A, it becomes B to P, P to A, so the new piece goes in front.
    for (size_t k = 0; k < mBoundary.size(); ++k) {
      if (mBoundary[k] == h) {
        mBoundary.insert(mBoundary.begin() + std::ptrdiff_t(k + 1), hPB);
        break;
      }
      if (mBoundary[k] == t) {
        mBoundary.insert(mBoundary.begin() + std::ptrdiff_t(k), hBP);
        break;
      }
    }
  }
  ++mStep;
  queue(hCA);
  queue(hBC);
  queue(hAD);
  queue(hDB);
  legalize();
  return hCP;
}

// Takes only edges that may be flipped: constrained ones must survive, and legalize() needs a face
// on both sides. The step stamp admits an edge once per insertion, which also bounds the work when
// rounding or points on a common circle would allow flips back and forth.
template <class Traits> void OvDelaunayTriangulator<Traits>::queue(int32_t h)
{
  Edge& edge = mEdges[size_t(h / 2)];
  if (edge.mConstrained || edge.mStep == mStep || mHalfEdges[size_t(h)].mFace < 0 ||
      mHalfEdges[size_t(sym(h))].mFace < 0)
    return;
  edge.mStep = mStep;
  mQueue.push_back(h);
}

template <class Traits> void OvDelaunayTriangulator<Traits>::legalize()
{
  // First in, first out; every queued half-edge has the new point as the third vertex of its
  // left face.
  for (size_t next = 0; next < mQueue.size(); ++next) {
    const int32_t h = mQueue[next];
    const int32_t t = sym(h);
    const int32_t a = origin(h), b = dest(h);
    const int32_t c = dest(onext(h)), d = dest(onext(t));
    const double dx = xOf(c), dy = yOf(c);
    // Rows A, D, B relative to C form the in-circle determinant, positive when C lies inside the
    // circle through A, D and B. With A (0,0), B (4,0), C (2,1) and D (2,-1) it is 24, so the long
    // edge AB is replaced by CD. A value of zero, four points on one circle, also flips.
    const double r[3][2] = {{xOf(a) - dx, yOf(a) - dy}, {xOf(d) - dx, yOf(d) - dy}, {xOf(b) - dx, yOf(b) - dy}};
    double m[3];
    for (int k = 0; k < 3; ++k)
      m[k] = r[k][0] * r[k][0] + r[k][1] * r[k][1];
    const double det = r[0][0] * (r[1][1] * m[2] - m[1] * r[2][1]) - r[0][1] * (r[1][0] * m[2] - m[1] * r[2][0]) +
                       m[0] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    if (det < 0.0)
      continue;
    // Both must be read before the flip, which changes what follows t. Afterwards they lie
    // opposite the new point, as the queue requires.
    const int32_t hAD = lnext(t);
    const int32_t hDB = lnext(hAD);
    flip(h);
    queue(hAD);
    queue(hDB);
  }
  mQueue.clear();
}

// Turns the diagonal AB of the quadrilateral ADBC into DC, reusing the edge and both face records.
// No index is created or retired, so the half-edges held in the queue and in mBoundary stay
// usable.
template <class Traits> void OvDelaunayTriangulator<Traits>::flip(int32_t h)
{
  const int32_t t = sym(h);
  const int32_t a = origin(h), b = origin(t);
  const int32_t hAC = onext(h), hBD = onext(t);
  const int32_t c = dest(hAC), d = dest(hBD);
  const int32_t f = mHalfEdges[size_t(h)].mFace, g = mHalfEdges[size_t(t)].mFace;
  const int32_t hCA = sym(hAC), hCB = onext(hCA), hBC = sym(hCB);
  const int32_t hDB = sym(hBD), hDA = onext(hDB), hAD = sym(hDA);
  std::vector<HalfEdge>& e = mHalfEdges;
  // The edge is first taken out of the rings of A and B, then linked into those of D and C; all
  // neighbours were read above because these writes change what onext() returns.
  e[size_t(hAD)].mNext = hAC;
  e[size_t(hBC)].mNext = hBD;
  if (mVertices[size_t(a)].mOut == h)
    mVertices[size_t(a)].mOut = hAC;
  if (mVertices[size_t(b)].mOut == t)
    mVertices[size_t(b)].mOut = hBD;
  // The edge now runs from D to C.
  e[size_t(h)].mOrigin = d;
  e[size_t(t)].mOrigin = c;
  e[size_t(hDB)].mNext = h;
  e[size_t(h)].mNext = hDA;
  e[size_t(hCA)].mNext = t;
  e[size_t(t)].mNext = hCB;
  setFace(f, h, hCA, hAD);
  setFace(g, t, hDB, hBC);
}

// ---------------------------------------------------------------------------------------
// The steps

namespace {

// The Hilbert-curve position of (x, y) on a grid of 2^16 by 2^16 cells.
uint64_t hilbertKey(uint32_t x, uint32_t y)
{
  uint64_t key = 0;
  for (uint32_t s = 1u << 15; s > 0; s >>= 1) {
    const uint32_t rx = (x & s) != 0, ry = (y & s) != 0;
    // Each quadrant at this level holds s * s cells, and the factor is its rank along the curve, 0
    // to 3. Cell (0,0) gets key 0 and cell (65535,0) gets the last one, 2^32 - 1.
    key += uint64_t(s) * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        // The subtraction may wrap when x has bits above s, but later rounds read only the bits
        // below s, which stay correct modulo 2^32.
        x = s - 1 - x;
        y = s - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return key;
}

} // namespace

// Reads mBoxMin and mBoxMax, so triangulate() must have set them first.
template <class Traits> std::vector<uint32_t> OvDelaunayTriangulator<Traits>::insertionOrder() const
{
  // Rounds of doubling size in a fixed pseudo-random order, each round along a Hilbert curve:
  // few flips per corner whatever the outline's order (corners along a convex curve taken in
  // turn would each flip edges of all the corners before them), short walks inside a round.
  std::vector<uint32_t> order(mNbCorners);
  for (uint32_t i = 0; i < mNbCorners; ++i)
    order[i] = i;
  // The fixed starting state makes the order, and with it the mesh, repeatable for the same input.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (uint32_t i = mNbCorners; i > 1; --i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::swap(order[i - 1], order[state % i]);
  }
  double xmin = mBoxMin[0], ymin = mBoxMin[1];
  const double sx = mBoxMax[0] > xmin ? 65535.0 / (mBoxMax[0] - xmin) : 0.0;
  const double sy = mBoxMax[1] > ymin ? 65535.0 / (mBoxMax[1] - ymin) : 0.0;
  std::vector<std::pair<uint64_t, uint32_t>> keyed(mNbCorners);
  for (uint32_t i = 0; i < mNbCorners; ++i) {
    const Point& p = mPoints[order[i]];
    const double x = std::min(65535.0, std::max(0.0, (Traits::getX(p) - xmin) * sx));
    const double y = std::min(65535.0, std::max(0.0, (Traits::getY(p) - ymin) * sy));
    keyed[i] = std::make_pair(hilbertKey(uint32_t(x), uint32_t(y)), order[i]);
  }
  // Sorts each round by itself, so the shuffle still decides which corners come early. With 100
  // corners the rounds are 0 to 16, 16 to 32, 32 to 64 and 64 to 100, upper ends excluded.
  for (size_t begin = 0, end = std::min<size_t>(mNbCorners, 16); begin < mNbCorners;
       begin = end, end = std::min<size_t>(mNbCorners, 2 * end)) {
    std::sort(keyed.begin() + std::ptrdiff_t(begin), keyed.begin() + std::ptrdiff_t(end));
  }
  for (uint32_t i = 0; i < mNbCorners; ++i)
    order[i] = keyed[i].second;
  return order;
}

template <class Traits> bool OvDelaunayTriangulator<Traits>::insertCorners()
{
  mCornerVertices.assign(mNbCorners, -1);
  for (const uint32_t i : insertionOrder()) {
    const double px = Traits::getX(mPoints[i]), py = Traits::getY(mPoints[i]);
    int32_t where = -1;
    const Found found = locate(px, py, where);
    if (found == eVertex) {
      // Corners within the tolerance share the vertex of the first of them.
      Vertex& vertex = mVertices[size_t(where)];
      // The lowest number wins whatever the insertion order: if corner 7 came first and corner 2
      // falls on it, the vertex becomes number 2 at the position of corner 2.
      if (!vertex.mEnclosing && vertex.mNumber > i) {
        vertex.mNumber = i;
        vertex.mX = px;
        vertex.mY = py;
      }
      mCornerVertices[i] = where;
      continue;
    }
    if (found == eNothing)
      return false;
    const int32_t v = newVertex(false, i);
    if ((found == eEdge ? splitEdge(where, v) : splitFace(where, v)) < 0)
      return false;
    mCornerVertices[i] = v;
  }
  return true;
}

template <class Traits> void OvDelaunayTriangulator<Traits>::constrain(int32_t h)
{
  mEdges[size_t(h / 2)].mConstrained = true;
  mBoundary.push_back(h);
}

// Forces the side from vertex a to vertex b into the mesh, moving a forward piece by piece. Edges
// in the way are split at the crossing, not flipped, so a side may add points to mPoints. Corners
// merged into one vertex give a == b, which succeeds without an edge.
template <class Traits>
bool OvDelaunayTriangulator<Traits>::insertConstraint(int32_t a, int32_t b, uint32_t from, uint32_t to)
{
  if (a < 0 || b < 0)
    return false;
  const double e2 = mEpsilon * mEpsilon;
  const double fx = Traits::getX(mPoints[from]), fy = Traits::getY(mPoints[from]);
  const double sx = Traits::getX(mPoints[to]) - fx, sy = Traits::getY(mPoints[to]) - fy;
  const double side2 = sx * sx + sy * sy;
  // Every step either ends at b or moves to a vertex further along the side.
  for (size_t guard = 4 * mEdges.size() + 16; a != b; --guard) {
    if (guard == 0)
      return false;
    const int32_t start = mVertices[size_t(a)].mOut;
    int32_t h = start;
    bool done = false;
    do {
      if (dest(h) == b) {
        constrain(h);
        return true;
      }
      h = onext(h);
    } while (h != start);
    // These are copies on purpose, as the push_back on mPoints further down may move its storage.
    const Point pa = pointOf(a), pb = pointOf(b);
    const double ax = Traits::getX(pa), ay = Traits::getY(pa);
    const double d2x = Traits::getX(pb) - ax, d2y = Traits::getY(pb) - ay;
    // Looks at each face round a for the one whose far edge, q0 to q1, the rest of the side
    // crosses.
    do {
      const int32_t next = onext(h);
      if (mHalfEdges[size_t(h)].mFace >= 0) {
        const int32_t q0 = dest(h), q1 = dest(next);
        const double qx = xOf(q0), qy = yOf(q0);
        const double d1x = xOf(q1) - qx, d1y = yOf(q1) - qy;
        const double denominator = d2y * d1x - d2x * d1y;
        // Comparing squares tests the size of the cross product whatever its sign; nearly parallel
        // segments are skipped because the divisions below would be meaningless.
        if (denominator * denominator > cDelta * cDelta &&
            (d1x * d1x > cDelta * cDelta || d1y * d1y > cDelta * cDelta)) {
          const double wx = ax - qx, wy = ay - qy;
          const double cross = d1x * d2y - d1y * d2x;
          // r is the position of the crossing on q0 to q1 and s the one on a to b. For a (0,0), b
          // (4,0), q0 (2,-1) and q1 (2,1), cross is -8, r and s are both 0.5 and the crossing is
          // (2,0).
          const double r = (wx * d2y - wy * d2x) / cross;
          const double s = (wx * d1y - wy * d1x) / cross;
          if (r > -cDelta && r < 1.0 + cDelta && s > -cDelta && s < 1.0 + cDelta) {
            const Point x = pa + (pb - pa) * s;
            const double px = Traits::getX(x), py = Traits::getY(x);
            const double q1x = xOf(q1), q1y = yOf(q1);
            // A crossing within the tolerance of an existing vertex uses that vertex, so no edges
            // of almost zero length arise.
            if ((px - qx) * (px - qx) + (py - qy) * (py - qy) < e2) {
              constrain(h);
              a = q0;
            } else if ((px - q1x) * (px - q1x) + (py - q1y) * (py - q1y) < e2) {
              constrain(next);
              a = q1;
            } else {
              // Measured on the whole side between the two corners, not from the current a, which
              // may already be a point partway along.
              const double along = side2 > 0.0 ? ((px - fx) * sx + (py - fy) * sy) / side2 : 0.0;
              mPoints.push_back(x);
              mCreatedPoints.push_back(OvCreatedPoint{from, to, along});
              const int32_t v = newVertex(false, uint32_t(mPoints.size() - 1));
              const int32_t toV = splitEdge(lnext(h), v);
              if (toV < 0)
                return false;
              // The flips made inside splitEdge() leave this edge alone, since they only queue
              // edges opposite the new point, so toV still joins a to v.
              constrain(toV);
              a = v;
            }
            // The ring and its faces may just have changed, so the search has to restart from the
            // new a.
            done = true;
            break;
          }
        }
      }
      h = next;
    } while (h != start);
    if (!done)
      return false;
  }
  return true;
}

template <class Traits> bool OvDelaunayTriangulator<Traits>::removeOutside()
{
  if (mBoundary.empty())
    return false;
  // A face is inside when a path to it from the enclosing triangle crosses the outline's sides
  // an odd number of times, a side run twice (a bridge to a hole, a corner passed again)
  // counting twice. Turning round each corner from one side to the next instead took, at a
  // corner that the outline passes more than once, the inside between its passes for outside.
  std::vector<uint32_t> runs(mEdges.size(), 0);
  for (const int32_t h : mBoundary)
    ++runs[size_t(h / 2)];
  enum : uint8_t
  {
    eUnseen,
    eOutside,
    eInside
  };
  std::vector<uint8_t> sides(mFaces.size(), eUnseen);
  std::vector<int32_t> pending;
  for (size_t f = 0; f < mFaces.size(); ++f) {
    const int32_t h = mFaces[f].mEdge;
    if (mFaces[f].mLive && (mVertices[size_t(origin(h))].mEnclosing || mVertices[size_t(dest(h))].mEnclosing ||
                            mVertices[size_t(dest(onext(h)))].mEnclosing)) {
      // Faces touching an enclosing vertex lie outside for certain, and the flood starts from all
      // of them.
      sides[f] = eOutside;
      pending.push_back(int32_t(f));
    }
  }
  while (!pending.empty()) {
    const int32_t f = pending.back();
    pending.pop_back();
    const int32_t first = mFaces[size_t(f)].mEdge;
    int32_t h = first;
    for (unsigned k = 0; k < 3; ++k, h = lnext(h)) {
      const int32_t g = mHalfEdges[size_t(sym(h))].mFace;
      if (g < 0 || sides[size_t(g)] != eUnseen || !mFaces[size_t(g)].mLive)
        continue;
      // Only an odd count changes sides: one run takes the flood from outside to inside, while a
      // bridge run there and back leaves it where it was.
      const bool crossed = (runs[size_t(h / 2)] & 1u) != 0;
      sides[size_t(g)] = (sides[size_t(f)] == eInside) != crossed ? eInside : eOutside;
      pending.push_back(g);
    }
  }
  // Faces the flood never reached are dropped too. Only the flag changes; the records stay, and
  // collectTriangles() skips them.
  for (size_t f = 0; f < mFaces.size(); ++f)
    if (sides[f] != eInside)
      mFaces[f].mLive = false;
  return true;
}

// Writes three mPoints numbers per live face, counter-clockwise in the two coordinates that Traits
// reads. It must follow removeOutside(), because an enclosing vertex carries an index into
// mEnclosing instead.
template <class Traits> void OvDelaunayTriangulator<Traits>::collectTriangles()
{
  mTriangles.clear();
  for (const Face& face : mFaces) {
    if (!face.mLive)
      continue;
    const int32_t h = face.mEdge;
    mTriangles.push_back(mVertices[size_t(origin(h))].mNumber);
    mTriangles.push_back(mVertices[size_t(dest(h))].mNumber);
    mTriangles.push_back(mVertices[size_t(dest(onext(h)))].mNumber);
  }
}

template <class Traits> bool OvDelaunayTriangulator<Traits>::triangulate()
{
  if (mNbCorners < 3)
    return false;
  double xmin = Traits::getX(mPoints[0]), xmax = xmin;
  double ymin = Traits::getY(mPoints[0]), ymax = ymin;
  for (unsigned int i = 1; i < mNbCorners; ++i) {
    xmin = std::min(xmin, Traits::getX(mPoints[i]));
    xmax = std::max(xmax, Traits::getX(mPoints[i]));
    ymin = std::min(ymin, Traits::getY(mPoints[i]));
    ymax = std::max(ymax, Traits::getY(mPoints[i]));
  }
  mBoxMin[0] = xmin;
  mBoxMin[1] = ymin;
  mBoxMax[0] = xmax;
  mBoxMax[1] = ymax;
  const double w = xmax - xmin, h = ymax - ymin;
  // Written as negated comparisons so that a NaN extent is refused as well as a flat outline.
  if (!(w >= mEpsilon) || !(h >= mEpsilon))
    return false;
  // Leaves a wide margin round the box, in counter-clockwise order. The box from (0,0) to (1,1)
  // gives (-2,5), (-2,-4) and (5,1).
  mEnclosing[0] = Point(xmin - 2 * w, ymax + 4 * h, 0);
  mEnclosing[1] = Point(xmin - 2 * w, ymin - 4 * h, 0);
  mEnclosing[2] = Point(xmax + 4 * w, ymin + h, 0);
  // Only saves reallocations; crossing points may exceed the estimate without harm, as links are
  // indices.
  const size_t expected = size_t(mNbCorners) * 3 + 16;
  mVertices.reserve(expected);
  mHalfEdges.reserve(expected * 6);
  mEdges.reserve(expected * 3);
  mFaces.reserve(expected * 2);
  const int32_t s0 = newVertex(true, 0), s1 = newVertex(true, 1), s2 = newVertex(true, 2);
  const int32_t h01 = newEdge(s0, s1), h12 = newEdge(s1, s2), h20 = newEdge(s2, s0);
  mHalfEdges[size_t(h01)].mNext = sym(h20);
  mHalfEdges[size_t(sym(h20))].mNext = h01;
  mHalfEdges[size_t(h12)].mNext = sym(h01);
  mHalfEdges[size_t(sym(h01))].mNext = h12;
  mHalfEdges[size_t(h20)].mNext = sym(h12);
  mHalfEdges[size_t(sym(h12))].mNext = h20;
  setFace(newFace(h01), h01, h12, h20);
  // Keeps the frame from being flipped. These edges are not passed to constrain(), so they stay
  // out of mBoundary and do not count as outline sides.
  for (int32_t e : {h01, h12, h20})
    mEdges[size_t(e / 2)].mConstrained = true;

  if (!insertCorners())
    return false;
  const Point& first = mPoints[0];
  const Point& last = mPoints[mNbCorners - 1];
  // An outline that repeats its first corner at the end already has its closing side; otherwise
  // that side is added after the loop.
  const bool closed = first == last;
  for (unsigned int i = 0; i + 1 < mNbCorners; ++i)
    if (!insertConstraint(mCornerVertices[i], mCornerVertices[i + 1], i, i + 1))
      return false;
  if (!closed && !insertConstraint(mCornerVertices[mNbCorners - 1], mCornerVertices[0], mNbCorners - 1, 0))
    return false;
  if (!removeOutside())
    return false;
  collectTriangles();
  return true;
}

// The member definitions are in this source file, so another Traits type needs its own
// instantiation here before other sources can link against it.
template class OvDelaunayTriangulator<OvTriangulationTraits<OvVec3<double>, 0, 1>>;

} // namespace OvGraphics
