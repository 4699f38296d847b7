#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ViewPackage/OvGraphicsCommand.h"

#include <vector>

namespace OvGraphics {
class OvEnvironment;
class OvPrimitive;
class OvTransform;
class OvVertexBuffer;
} // namespace OvGraphics

namespace OvScene {

class OvTreeCell;
class OvTreeCellCommand;
class OvTreeData;
class OvTreeInstance;

// Draws in one go every tree of one tree data that the frame wants: the cell commands pushed
// to it and the single trees filed into its own cell, mesh part by mesh part (branches, then
// fronds, then leaf meshes), level by level and draw data by draw data across all instances,
// then the vertical billboards of each cell rebuilt into one dynamic quad buffer facing the
// camera. A cell whose billboard record cannot be drawn (no image, fewer than four texture
// numbers an image, a material that is not there or has no shader) draws no billboards.
//
// The command owns its single-tree cell and cell command and its billboard buffer and
// primitive; it holds the pushed cell commands and the tree data without owning them.
// Rendering thread only; the transform the draws load is shared by every such command.
class OV_SCENE_API OvTreeDataCommand : public OvGraphics::OvGraphicsCommand
{
public:
  // Without tree data, and so without single-tree cell: draws nothing.
  OvTreeDataCommand();
  explicit OvTreeDataCommand(const OvTreeData* treeData);
  ~OvTreeDataCommand() override;

  void render(OvGraphics::OvGraphicsDevice& device) const override;

  const OvTreeData* getTreeData() const { return mTreeData; }
  void setTreeData(const OvTreeData* treeData) { mTreeData = treeData; }
  const OvGraphics::OvEnvironment* getEnvironment() const { return mEnvironment; }
  void setEnvironment(const OvGraphics::OvEnvironment* environment) { mEnvironment = environment; }

  // Files a single tree; ignored without single-tree cell.
  void pushInstance(const OvTreeInstance* instance, float lodState);
  void pushCell(const OvTreeCellCommand* cell);
  bool hasInstance() const;
  // Empties the pushed cells (render empties the single trees).
  void clear();

  const std::vector<const OvTreeCellCommand*>& getCells() const { return mCells; }
  const OvGraphics::OvVertexBuffer* getBillboardVertexBuffer() const { return mBillboardVertexBuffer.get(); }
  const OvGraphics::OvPrimitive* getBillboardPrimitive() const { return mBillboardPrimitive.get(); }
  const OvGraphics::OvVertexBuffer* getPerInstancesVertexBuffer() const { return mPerInstanceVertexBuffer.get(); }
  OvGraphics::OvVertexBuffer* editPerInstancesVertexBuffer() { return mPerInstanceVertexBuffer.get(); }
  // The transform every draw of every such command loads.
  static const OvGraphics::OvTransform* getSharedTransform() { return msSharedTransform; }

  OV_CLASS_REGISTRATION(OvTreeDataCommand)

protected:
  unsigned int getNbBillboards() const;
  void renderClassic(OvGraphics::OvGraphicsDevice& device) const;
  // Rebuilds the billboard quads of the cell for the device's viewpoint; false, touching
  // nothing, when the tree data's billboard record cannot be drawn.
  bool updateBillboardVertexBuffer(OvGraphics::OvGraphicsDevice& device, const OvTreeCellCommand* cell) const;
  void renderInstanced(OvGraphics::OvGraphicsDevice&) const {}
  void updateVertexBufferForDrawInstancing() const {}

private:
  static OvTreeDataCommand* internalCreate(const OvTreeData* treeData);
  static void makeSharedTransform();
  void renderPart(OvGraphics::OvGraphicsDevice& device, int part,
                  const std::vector<const OvTreeCellCommand*>& cells) const;
  void renderBillboards(OvGraphics::OvGraphicsDevice& device, const std::vector<const OvTreeCellCommand*>& cells) const;
  void setCellEnvironment(OvGraphics::OvGraphicsDevice& device, const OvTreeCellCommand& cell) const;

  const OvTreeData* mTreeData = nullptr;
  mutable std::vector<const OvTreeCellCommand*> mCells;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvVertexBuffer> mPerInstanceVertexBuffer;
  // Made at the first billboard draw; the primitive holds the buffer and ends first.
  mutable OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvVertexBuffer> mBillboardVertexBuffer;
  mutable OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> mBillboardPrimitive;
  OvTreeCell* mSingleTreeCell = nullptr;
  OvTreeCellCommand* mSingleTreeCellCommand = nullptr;
  const OvGraphics::OvEnvironment* mEnvironment = nullptr;

  static OvGraphics::OvTransform* msSharedTransform;
};

} // namespace OvScene
