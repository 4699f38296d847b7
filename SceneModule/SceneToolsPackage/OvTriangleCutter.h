#pragma once

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvPolygon3.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"

#include "OvSceneExport.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace OvGraphics {
class OvPrimitive;
class OvVertexFormat;
} // namespace OvGraphics

namespace OvScene {

class OvNodeInterface;
class OvShapeNode;

// Cuts the triangles of the shapes of a sub-graph by an infinite prism: a closed polygon
// projected along one coordinate axis. Walked by an OvOptimizerAction, it sorts every shape
// (by its world bound) into wholly inside, wholly outside or crossing; crossing shapes are cut
// triangle by triangle in world space into new shapes of unindexed triangle lists, with the
// attributes of new vertices interpolated from the source corners. Its end step hangs two new
// graphs, a copy of the walked root holding copies of the ancestors of every kept or new node,
// under the roots given for each side. Lights go whole to both sides. The source graph is only
// read. Nothing is reported: degenerate triangles vanish, and without precise cutting so do
// the triangles that cross the outline or enclose the whole polygon. The pieces of one
// primitive, inside and outside together, meet corner to corner where their source triangles
// did.
//
// A primitive of several vertex buffers is cut from a copy whose buffers are merged into one,
// so that its pieces carry every attribute. A primitive whose first vertex buffer lacks a
// position of three floats, and so cannot be cut, goes whole to the outside (the new outside
// shape shares it). Triangles naming a vertex the buffer does not hold are dropped. One cutter serves one walk, on one thread; the roots
// are not owned.
class OV_SCENE_API OvTriangleCutter : public OvOptimizerVisitor
{
public:
  struct OvEdge;

  // A vertex of the planar subdivision of the triangle being cut.
  struct OvVertex
  {
    // The attribute bytes in the layout of the primitive's first vertex buffer: into that
    // buffer for a source corner, into a block of the cutter for a new vertex.
    const unsigned char* data = nullptr;
    // World position.
    OvFoundation::OvVec3<double> position;
    // One half-edge that starts here.
    OvEdge* edge = nullptr;
    // The source vertex index; all bits set for a new vertex.
    unsigned int sourceIndex = ~0u;
    // A source corner inside the cut polygon.
    bool inside = false;
    // The place in the cutter's vertex list.
    unsigned int index = 0;
  };

  // A half-edge. face: 0 inside the triangle, -1 outside it, 2 and 1 the two loops around a
  // hole.
  struct OvEdge
  {
    OvVertex* origin = nullptr;
    int face = 0;
    OvEdge* twin = nullptr;
    OvEdge* next = nullptr;
    bool visited = false;
    bool onCutPolygon = false;
  };

  // An output triangle: the data pointers define it, the vertex pointers (valid only while
  // the source triangle is being cut) serve the inside test.
  struct OvTriangle
  {
    const unsigned char* data[3] = {nullptr, nullptr, nullptr};
    const OvVertex* vertices[3] = {nullptr, nullptr, nullptr};
  };

  // Interpolates between vertices: along the segment from a to b at parameter w0 when c is
  // null, else the weighted sum w0·a + w1·b + w2·c.
  class OvCoordinateInterpolator
  {
  public:
    OvCoordinateInterpolator(const OvVertex* a, const OvVertex* b, double t)
      : mA(a)
      , mB(b)
      , mW0(t)
    {
    }
    OvCoordinateInterpolator(const OvVertex* a, const OvVertex* b, const OvVertex* c, double u, double v, double w)
      : mA(a)
      , mB(b)
      , mC(c)
      , mW0(u)
      , mW1(v)
      , mW2(w)
    {
    }
    virtual ~OvCoordinateInterpolator() = default;

    double interpolate(double a, double b, double c) const
    {
      return mC == nullptr ? a + (b - a) * mW0 : mW0 * a + mW1 * b + mW2 * c;
    }
    // The source of the largest weight (the first on a tie).
    const OvVertex* getDominant() const;

    const OvVertex* mA = nullptr;
    const OvVertex* mB = nullptr;
    const OvVertex* mC = nullptr;
    double mW0 = 0.0;
    double mW1 = 0.0;
    double mW2 = 0.0;
  };

  OvTriangleCutter();
  ~OvTriangleCutter() override;
  OvTriangleCutter(const OvTriangleCutter&) = delete;
  OvTriangleCutter& operator=(const OvTriangleCutter&) = delete;

  // Projects the polygon along the axis (x uses (y, z), y uses (z, x), z uses (x, y)) and
  // keeps it counter-clockwise in that plane; an axis outside 0 to 2 keeps the previous plane.
  void setCutPolygon(const OvFoundation::OvPolygon3<double>& polygon, const OvFoundation::OvAxis& axis);
  void setCuttingPrecise(const bool& precise) { mCuttingPrecise = precise; }
  void setRootOfInsides(OvNodeInterface* root) { mRootOfInsides = root; }
  void setRootOfOutsides(OvNodeInterface* root) { mRootOfOutsides = root; }

  void applyTo(const OvNodeInterface* node) override;
  // Deletes the cutter.
  virtual void destroy();

  bool isConcaveCutPolygon() const { return mConcaveCutPolygon; }
  const std::vector<OvFoundation::OvVec2<double>>& getCutPolygon() const { return mCutPolygon; }
  // Whether the last walk put a kept or cut node into either output.
  bool hasOutput() const;

  // The sub-graph of one output: a copy of the walked root holding copies of the ancestors of
  // every recorded node, the new shapes first (by source address), then the whole nodes in
  // walk order. A root that is itself recorded (a cut shape, a light, a shape kept whole) is
  // its own output: its piece or its copy, no ancestor above it. Null for no root.
  OvNodeInterface* buildSceneGraph(const std::map<const OvNodeInterface*, OvNodeInterface*>& shapes,
                                   const std::vector<const OvNodeInterface*>& nodes);

protected:
  void endActionVirtual(OvNodeInterface* root) override;

  // ---- Classification (projected points)
  void orientateCutPolygon(const OvFoundation::OvPolygon3<double>& polygon,
                           const OvFoundation::OvVec3<double>& reference);
  bool isInsideBoundingBox(const OvFoundation::OvVec2<double>& p) const;
  bool isInside(const OvFoundation::OvVec2<double>& p) const;
  bool isIntersectingBoundingBox(const OvFoundation::OvVec2<double>& a, const OvFoundation::OvVec2<double>& b) const;
  // The first cut-polygon edge that an edge of the closed outline crosses strictly, all bits
  // set for none.
  unsigned int isIntersecting(const std::vector<OvFoundation::OvVec2<double>>& outline) const;
  bool isCongruent(const OvFoundation::OvVec2<double>& a, const OvFoundation::OvVec2<double>& b,
                   const OvFoundation::OvVec2<double>& c, const OvFoundation::OvVec2<double>& d,
                   const double& tolerance) const;
  bool isPointOnEdge(const OvFoundation::OvVec2<double>& a, const OvFoundation::OvVec2<double>& b,
                     const OvFoundation::OvVec2<double>& c, const OvFoundation::OvVec2<double>& d,
                     const double& tolerance, double& parameter) const;
  bool isOnEdge(const OvFoundation::OvVec2<double>& p, const double& tolerance, const OvFoundation::OvVec2<double>& a,
                const OvFoundation::OvVec2<double>& b) const;
  OvEdge* isOnEdge(const OvFoundation::OvVec2<double>& p, const double& tolerance) const;
  std::pair<bool, unsigned int> isOnEdgeOfCutPolygon(const OvVertex* vertex, const double& tolerance);
  bool isInsideCutPolygon(const OvTriangle& triangle) const;
  bool isCutPolygonInsideTriangle() const;
  bool isInsideTriangle(const std::vector<const OvVertex*>& corners, const OvFoundation::OvVec2<double>& p) const;
  OvFoundation::OvVec3<double> getBarycentricCoords3D(const OvFoundation::OvVec2<double>& p);
  double getArea(const OvTriangle& triangle) const;
  OvFoundation::OvVec3<double> createTriangle(const unsigned int* indices, const OvGraphics::OvPrimitive* primitive,
                                              const OvFoundation::OvMat4<double>& worldFrame, bool& flipped);
  void split(const unsigned int* indices, const OvGraphics::OvPrimitive* primitive,
             const OvFoundation::OvMat4<double>& worldFrame, std::vector<OvTriangle>& outside,
             std::vector<OvTriangle>& inside);
  // Files the triangle of the corners whole into one list, or cuts it into both; true when
  // it was subdivided.
  bool fileTriangle(const OvFoundation::OvVec3<double>& normal, OvVertex* const (&corners)[3], const OvTriangle& whole,
                    const OvGraphics::OvVertexFormat* format, std::vector<OvTriangle>& outside,
                    std::vector<OvTriangle>& inside);
  // A side of the polygon crosses a side of the outline strictly at so shallow an angle that
  // isIntersecting takes the two for parallel.
  bool crossesShallowly(const std::vector<OvFoundation::OvVec2<double>>& outline) const;
  // The polygon's outline touches the closed triangle without crossing it strictly: a polygon
  // corner on the triangle's outline, or a triangle corner on the polygon's outline.
  bool touchesOutline(const std::vector<OvFoundation::OvVec2<double>>& projected, unsigned nbOnEdge) const;
  // Cuts the triangle by the lines of every polygon side into convex pieces, each filed by its
  // centre: exact whatever lies on what, and for triangles seen edge-on (walls along the axis)
  // too.
  void cutByLines(const OvFoundation::OvVec3<double>& normal, const OvGraphics::OvVertexFormat* format,
                  std::vector<OvTriangle>& outside, std::vector<OvTriangle>& inside);
  // Keeps the pieces a subdivision appended only when they cover the whole triangle once (in
  // space), each on its own side of the outline; false when it dropped them.
  bool checkCoverage(const OvTriangle& whole, size_t insideBefore, size_t outsideBefore,
                     std::vector<OvTriangle>& outside, std::vector<OvTriangle>& inside) const;

  // Closes the seams between the pieces of one primitive, both sides together: the new
  // vertices that neighbouring triangles made at one point of a shared side become one, and a
  // piece whose side holds a new vertex of another piece is split there, so that the pieces
  // meet corner to corner as their source triangles did.
  void closeSeams(const OvGraphics::OvVertexFormat* format, std::vector<OvTriangle>& outside,
                  std::vector<OvTriangle>& inside);

  // ---- Subdivision
  void clear();
  OvVertex* createAndInsertVertex(const OvGraphics::OvVertexFormat* format, OvVertex* a, OvVertex* b, const double& t);
  OvVertex* createAndConnectVertex(const OvFoundation::OvVec2<double>& p, const OvGraphics::OvVertexFormat* format,
                                   OvVertex* connectTo);
  void createAndConnectEdge(OvVertex* a, OvVertex* b);
  void setVertexData(OvVertex* vertex, const OvGraphics::OvVertexFormat* format,
                     const OvCoordinateInterpolator& interpolator);
  void cutFace(const OvFoundation::OvVec3<double>& normal, const unsigned int& startEdge,
               const OvGraphics::OvVertexFormat* format, std::vector<OvTriangle>& outside,
               std::vector<OvTriangle>& inside);
  void triangulateWithHole(const OvFoundation::OvVec3<double>& normal, const OvGraphics::OvVertexFormat* format,
                           std::vector<OvTriangle>& outside, std::vector<OvTriangle>& inside);
  void traverseFaces(const OvFoundation::OvVec3<double>& normal, std::vector<OvTriangle>& outside,
                     std::vector<OvTriangle>& inside) const;
  std::vector<OvTriangle> triangulate(const std::vector<const OvVertex*>& face,
                                      const OvFoundation::OvVec3<double>& normal) const;

  // ---- Scene graphs
  // 0 outside, 1 crossing, 2 inside.
  OvFoundation::OvVolumeIntersectionState boundIsInsidePolygon(const OvFoundation::OvBox<double>& bound);
  OvGraphics::OvPrimitive* createPrimitive(const OvGraphics::OvPrimitive* source,
                                           const std::vector<OvTriangle>& triangles);
  OvShapeNode* createShape(const OvShapeNode* source, std::vector<OvGraphics::OvPrimitive*> primitives);

  // The plane point of p; while a bound is tested or a triangle cut, in the cut polygon's unit
  // frame.
  OvFoundation::OvVec2<double> project(const OvFoundation::OvVec3<double>& p) const
  {
    if (mInUnitFrame)
      return OvFoundation::OvVec2<double>((p[mFirstAxis] - mUnitOrigin.x) * mUnitScale.x,
                                          (p[mSecondAxis] - mUnitOrigin.y) * mUnitScale.y);
    return OvFoundation::OvVec2<double>(p[mFirstAxis], p[mSecondAxis]);
  }
  OvFoundation::OvVec2<double> project(const OvVertex* v) const { return project(v->position); }

private:
  // While it lives, the bound test and the cutting steps see the plane in the unit frame of the
  // cut polygon: its bounding box taken to the unit square, so that the tolerances of the steps
  // are relative to the polygon's size along each plane axis and geometry squeezed or
  // stretched along one axis is sorted as the same geometry unsqueezed.
  class OvUnitFrame
  {
  public:
    explicit OvUnitFrame(OvTriangleCutter& cutter);
    ~OvUnitFrame();
    OvUnitFrame(const OvUnitFrame&) = delete;
    OvUnitFrame& operator=(const OvUnitFrame&) = delete;

  private:
    OvTriangleCutter& mCutter;
    std::vector<OvFoundation::OvVec2<double>> mPolygon;
    OvFoundation::OvVec3<double> mMinimum;
    OvFoundation::OvVec3<double> mMaximum;
  };

  // Where the cut polygon's edge being walked meets the triangle's subdivision: the parameter
  // along the polygon edge and the vertex made there.
  struct OvCutHit
  {
    double t;
    OvVertex* vertex;
  };
  // The state of one walk of the cut polygon around a triangle: the half-edges it may still
  // cross, the triangle's corners, the vertices of the cut path so far, and the side of the
  // triangle's outline the walk is on (2 not known yet, 1 inside, -1 outside, 0 on it).
  struct OvCutWalk
  {
    std::vector<OvEdge*> active;
    std::vector<const OvVertex*> corners;
    std::vector<OvVertex*> path;
    int side = 2;
  };
  // The crossings of the polygon edge pi-pn with the walk's half-edges, in the order met; each
  // makes its vertex.
  std::vector<OvCutHit> collectCrossings(const OvFoundation::OvVec2<double>& pi, const OvFoundation::OvVec2<double>& pn,
                                         const OvGraphics::OvVertexFormat* format, OvCutWalk& walk);
  // Joins the last polygon edge's crossings to the path's start.
  void closePath(const std::vector<OvCutHit>& hits, OvCutWalk& walk);
  // Joins a polygon edge's crossings (or its end inside the triangle) to the path.
  void extendPath(const OvFoundation::OvVec2<double>& pi, const OvFoundation::OvVec2<double>& pn,
                  const std::vector<OvCutHit>& hits, const OvGraphics::OvVertexFormat* format, OvCutWalk& walk);

  OvEdge* newEdge();
  OvVertex* newVertex();
  // in(x): the half-edge that ends at x and continues into x's edge.
  static OvEdge* incoming(const OvVertex* x) { return x->edge->twin->next->twin; }
  // Splits h and its twin at v (v already made).
  void splitEdge(OvEdge* h, OvVertex* v);

  bool mCuttingPrecise = false;
  bool mConcaveCutPolygon = false;
  std::vector<OvFoundation::OvVec2<double>> mCutPolygon;
  OvFoundation::OvVec3<double> mProjectionDirection;
  OvFoundation::OvVec3<double> mCutPolygonMinimum;
  OvFoundation::OvVec3<double> mCutPolygonMaximum;
  OvFoundation::OvAxis mAxis = OvFoundation::eAxisZ;
  unsigned int mFirstAxis = 0;
  unsigned int mSecondAxis = 1;
  OvNodeInterface* mRoot = nullptr;
  OvNodeInterface* mRootOfInsides = nullptr;
  OvNodeInterface* mRootOfOutsides = nullptr;
  std::vector<const OvNodeInterface*> mInsideNodes;
  std::vector<const OvNodeInterface*> mOutsideNodes;
  std::vector<std::unique_ptr<OvVertex>> mVertices;
  std::vector<std::unique_ptr<OvEdge>> mEdges;
  std::vector<std::unique_ptr<unsigned char[]>> mVertexData;
  // New shapes by source shape; owned by the cutter until the end step hangs them.
  std::map<const OvNodeInterface*, OvNodeInterface*> mInsideShapes;
  std::map<const OvNodeInterface*, OvNodeInterface*> mOutsideShapes;
  // Set once the end step has given the new shapes to the outputs.
  bool mHung = false;
  // The byte offset of the position in the format being cut.
  unsigned int mPositionOffset = 0;
  // The unit frame of the cut polygon (see OvUnitFrame): origin and scale along the two plane
  // axes.
  bool mInUnitFrame = false;
  OvFoundation::OvVec2<double> mUnitOrigin;
  OvFoundation::OvVec2<double> mUnitScale = OvFoundation::OvVec2<double>(1.0, 1.0);
  // The distance within which the steps take a point to lie on a side: in the unit frame, and
  // no larger than a small part of the triangle being cut.
  double mDistanceTolerance = 1e-5;
};

// Cuts the sub-graph of node by the polygon projected along the axis and hangs the inside and
// the outside graphs under the two roots (each gets one more child). False, nothing changed,
// for an empty polygon or a null node or root; false too when the cut put nothing into either
// output (the empty copies of the root are still hung).
OV_SCENE_API bool cutNodes(OvNodeInterface* node, const OvFoundation::OvPolygon3<double>& polygon,
                           const OvFoundation::OvAxis& axis, OvNodeInterface* rootOfInsides,
                           OvNodeInterface* rootOfOutsides, bool precise);

} // namespace OvScene
