#pragma once

#include "MathPackage/OvMat4.h"
#include "ViewPackage/OvSortingUnit.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvPrimitive;
class OvShapeCommand;
class OvSortedTriangleCommand;
class OvVertexBuffer;

// Orders what it receives by distance to the viewer of the pipe's reference view: whole
// bounded commands by the squared distance of their bound's centre (farthest first for
// back-to-front, nearest first for front-to-back), optionally followed by the triangles of
// each shape command, whose primitives are re-indexed in place so that they keep the order.
// In the triangle mode it takes only shape commands and gathers their triangles into one
// sorted-triangle command of its own, which draws them in depth order across the shapes.
class OV_SCENE_API OvDepthSortingUnit : public OvSortingUnit
{
public:
  enum OvDepthSortingOrder : int32_t
  {
    eBackToFrontOrder = 0,
    eFrontToBackOrder = 1
  };
  enum OvDepthSortingMode : int32_t
  {
    eSortCommands = 0,
    eSortCommandsAndPolygons = 1,
    eSortTriangles = 2
  };

  // One triangle of a shape: its three vertex indices, the mean view-space depth of its
  // vertices, the vertex buffer the indices refer to and the shape it belongs to.
  struct OvTriangle
  {
    uint32_t mIndices[3];
    float mKey;
    const OvVertexBuffer* mVertexBuffer;
    const OvShapeCommand* mCommand;
  };

  static OvSortingUnit* createFrontToBack(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                          float priority);
  static OvSortingUnit* createBackToFront(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                          float priority);
  static OvSortingUnit* createPolygonFrontToBack(OvSorter& sorter,
                                                 const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);
  static OvSortingUnit* createPolygonBackToFront(OvSorter& sorter,
                                                 const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);
  ~OvDepthSortingUnit() override;

  OvDepthSortingOrder getDepthSortingOrder() const { return mDepthSortingOrder; }
  // Also the order of the sorted-triangle command, when there is one.
  void setDepthSortingOrder(OvDepthSortingOrder order);
  OvDepthSortingMode getDepthSortingMode() const { return mDepthSortingMode; }
  // Switching to eSortTriangles creates the sorted-triangle command, which then lives as long
  // as the unit.
  void setDepthSortingMode(OvDepthSortingMode mode);
  // Null until the unit is or has been in the triangle mode.
  const OvSortedTriangleCommand* getSortedTriangleCommand() const { return mSortedTriangleCommand; }

  void push(const OvGraphicsCommand* command) override;
  void flush() override;
  // Every entry of the command goes; the removal is handed on.
  void remove(const OvGraphicsCommand* command) override;
  void clear() override;

  unsigned getNbEntries() const { return unsigned(mEntries.size()); }

  // Appends the triangles of the primitive, keyed by the view-space depth that the model-view
  // matrix gives their vertices. A primitive without a vertex buffer or positions adds nothing.
  static void gatherTriangles(const OvPrimitive& primitive, const OvFoundation::OvMat4<double>& modelView,
                              const OvShapeCommand* command, std::vector<OvTriangle>& triangles);
  // Re-orders the triangles of every primitive of the shape's geometry (farthest first for
  // back-to-front) and leaves each primitive with one triangle range over all its indices.
  // An index buffer that others share is not touched: the primitive gets a copy of its own.
  // Indices are 32-bit where the buffer's width cannot address every vertex.
  static void sortPolygons(const OvShapeCommand& command, const OvFoundation::OvMat4<double>& inverseViewpoint,
                           OvDepthSortingOrder order);

protected:
  OvDepthSortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority,
                     OvDepthSortingOrder order, OvDepthSortingMode mode);

  // The eye in world space and the inverse viewpoint matrix of the reference view; false
  // (eye at the origin, identity) without one.
  bool getViewer(OvFoundation::OvVec3<double>& eye, OvFoundation::OvMat4<double>& inverseViewpoint) const;

  OvDepthSortingOrder mDepthSortingOrder;
  OvDepthSortingMode mDepthSortingMode;
  std::vector<std::pair<float, const OvGraphicsCommand*>> mEntries;
  OvSortedTriangleCommand* mSortedTriangleCommand = nullptr;
};

} // namespace OvGraphics
