#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvVec3.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

// Names the point type of a triangulation and the two components of a point that serve as
// its plane coordinates; every geometric test reads only these two.
template <class P, unsigned int X, unsigned int Y> struct OvTriangulationTraits
{
  typedef P Point;
  static double getX(const P& p) { return double(p[X]); }
  static double getY(const P& p) { return double(p[Y]); }
};

// Constrained Delaunay triangulation of one outline in its plane, on a half-edge mesh: the
// corners are inserted one by one into an enclosing triangle (point location by walking,
// legalisation by edge flips; in rounds of a fixed pseudo-random order, each round along a
// space-filling curve, which keeps the flips per corner few), then the outline's sides are inserted as constraints, a new
// point splitting every triangulation edge that a side crosses, and the faces outside the
// outline are dropped. Corners closer than the tolerance share one vertex.
//
// The inside is where the outline winds an odd number of times, whichever way it turns. Created points
// are appended to the point list after the corners, each described by the outline side it
// lies on. A triangulator works on one outline once, on the caller's thread.
template <class Traits> class OvDelaunayTriangulator
{
public:
  typedef typename Traits::Point Point;

  // A point created where a side of the outline, from corner mFrom to corner mTo, crossed an
  // edge; mParameter is its position along that side (0 at mFrom, 1 at mTo).
  struct OvCreatedPoint
  {
    uint32_t mFrom;
    uint32_t mTo;
    double mParameter;
  };

  explicit OvDelaunayTriangulator(const std::vector<Point>& corners);
  virtual ~OvDelaunayTriangulator();

  // Coincidence and on-line tolerance, compared squared against squared distances.
  void setEpsilon(double epsilon) { mEpsilon = epsilon; }
  double getEpsilon() const { return mEpsilon; }

  // False on a flat bounding box, a corner that cannot be placed, a side that cannot be
  // inserted or an outline that left no constrained side; the outputs are then not usable.
  bool triangulate();

  // The corners, then the created points.
  const std::vector<Point>& getPoints() const { return mPoints; }
  // The created points in creation order: point number getNbCorners() + k is entry k.
  const std::vector<OvCreatedPoint>& getCreatedPoints() const { return mCreatedPoints; }
  unsigned int getNbCorners() const { return mNbCorners; }
  // Three point numbers per triangle inside the outline, counter-clockwise in the plane, in
  // the order the faces were created.
  const std::vector<uint32_t>& getTriangles() const { return mTriangles; }

private:
  struct Vertex
  {
    // The plane coordinates of its point.
    double mX;
    double mY;
    bool mEnclosing;
    uint32_t mNumber;
    int32_t mOut;
  };
  struct HalfEdge
  {
    int32_t mOrigin;
    int32_t mFace;
    int32_t mNext;
  };
  struct Edge
  {
    uint32_t mStep;
    uint32_t mWalk;
    bool mConstrained;
  };
  struct Face
  {
    int32_t mEdge;
    bool mLive;
  };
  enum Side
  {
    eLeft,
    eRight,
    eAtOrigin,
    eAtDestination,
    eBefore,
    eBeyond,
    eOnEdge
  };
  enum Found
  {
    eNothing,
    eVertex,
    eEdge,
    eFace
  };

  static int32_t sym(int32_t h) { return h ^ 1; }
  int32_t onext(int32_t h) const { return mHalfEdges[h].mNext; }
  int32_t origin(int32_t h) const { return mHalfEdges[h].mOrigin; }
  int32_t dest(int32_t h) const { return mHalfEdges[sym(h)].mOrigin; }
  // The next half-edge around the triangle on the left.
  int32_t lnext(int32_t h) const { return sym(onext(sym(onext(h)))); }
  int32_t prev(int32_t h) const;
  const Point& pointOf(int32_t vertex) const;
  double xOf(int32_t vertex) const { return mVertices[size_t(vertex)].mX; }
  double yOf(int32_t vertex) const { return mVertices[size_t(vertex)].mY; }

  int32_t newVertex(bool enclosing, uint32_t number);
  int32_t newEdge(int32_t from, int32_t to);
  int32_t newFace(int32_t edge);
  void setFace(int32_t face, int32_t a, int32_t b, int32_t c);

  Side classify(double px, double py, int32_t h) const;
  Found locate(double px, double py, int32_t& where);
  int32_t splitFace(int32_t h, int32_t p);
  // Returns the half-edge from the third vertex of h's left face to p; -1 on failure.
  int32_t splitEdge(int32_t h, int32_t p);
  void queue(int32_t h);
  void legalize();
  void flip(int32_t h);
  std::vector<uint32_t> insertionOrder() const;
  bool insertCorners();
  bool insertConstraint(int32_t a, int32_t b, uint32_t from, uint32_t to);
  void constrain(int32_t h);
  bool removeOutside();
  void collectTriangles();

  std::vector<Point> mPoints;
  Point mEnclosing[3];
  std::vector<OvCreatedPoint> mCreatedPoints;
  std::vector<uint32_t> mTriangles;
  std::vector<Vertex> mVertices;
  std::vector<HalfEdge> mHalfEdges;
  std::vector<Edge> mEdges;
  std::vector<Face> mFaces;
  std::vector<int32_t> mCornerVertices;
  std::vector<int32_t> mBoundary;
  std::vector<int32_t> mQueue;
  unsigned int mNbCorners;
  double mBoxMin[2];
  double mBoxMax[2];
  double mEpsilon;
  uint32_t mStep;
  uint32_t mWalk;
  int32_t mLastEdge;
};

OV_SCENE_EXTERN_TEMPLATE OvDelaunayTriangulator<OvTriangulationTraits<OvFoundation::OvVec3<double>, 0, 1>>;

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::OvDelaunayTriangulator;
using OvGraphics::OvTriangulationTraits;
} // namespace OvFoundation
