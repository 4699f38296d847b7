#pragma once

#include "ViewPackage/OvDepthSortingUnit.h"
#include "ViewPackage/OvGraphicsCommand.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvGeometry;

// The triangles of several shapes, drawn in depth order across the shapes. The depth unit
// that owns it fills the record list every frame; rendering sorts the records and draws each
// run of consecutive records of one shape and one vertex buffer through that shape's own
// render (its environment, transform and shader apply), with a geometry of the command's own.
// Indices are written 16-bit while they fit and 32-bit once a run addresses more vertices.
class OV_SCENE_API OvSortedTriangleCommand : public OvGraphicsCommand
{
public:
  typedef OvDepthSortingUnit::OvTriangle OvTriangle;

  OvSortedTriangleCommand();
  ~OvSortedTriangleCommand() override;
  OvSortedTriangleCommand(const OvSortedTriangleCommand&) = delete;
  OvSortedTriangleCommand& operator=(const OvSortedTriangleCommand&) = delete;

  void render(OvGraphicsDevice& device) const override;

  // 0 (back to front) sorts keys ascending, any other value descending.
  uint32_t getOrder() const { return mOrder; }
  void setOrder(uint32_t order) { mOrder = order; }

  std::vector<OvTriangle>& editTriangles() { return mTriangles; }
  const std::vector<OvTriangle>& getTriangles() const { return mTriangles; }
  const OvGeometry* getGeometry() const { return mGeometry.get(); }
  // Drops every record of the shape. While the command draws (the shape's owner removes it
  // from a drawing), the records stay in place without their shape and draw nothing.
  void removeShape(const OvGraphicsCommand* shape);

private:
  mutable std::vector<OvTriangle> mTriangles;
  OvGraphicsObjectPointer<OvGeometry> mGeometry;
  uint32_t mOrder = 0;
  mutable bool mRendering = false;
};

} // namespace OvGraphics
