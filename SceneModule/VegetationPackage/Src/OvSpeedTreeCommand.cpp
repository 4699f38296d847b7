/*
 * Carries what one tree needs for drawing, namely its data, instance, level of detail and
 * viewpoint matrix, to the sorting unit named in its sort path. It is a message rather than a
 * drawing.
 */
#include "VegetationPackage/OvSpeedTreeCommand.h"

#include "VegetationPackage/OvTreeData.h"
#include "ViewPackage/OvSortPath.h"
#include "GraphicsPackage/OvViewpoint.h"

namespace OvScene {

OvSpeedTreeCommand::OvSpeedTreeCommand()
{
  setSortPath(OvGraphics::OvSortPath::getSortPath("SpeedTreeSortingUnit"));
}

OvSpeedTreeCommand::OvSpeedTreeCommand(const OvTreeData* treeData)
  : mTreeData(treeData)
{
  setSortPath(OvGraphics::OvSortPath::getSortPath("SpeedTreeSortingUnit"));
}

OvSpeedTreeCommand::~OvSpeedTreeCommand() = default;

// Empty because OvSpeedTreeSortingUnit reads the command's fields and gathers trees of the same
// data into one OvTreeDataCommand.
void OvSpeedTreeCommand::render(OvGraphics::OvGraphicsDevice&) const {}

void OvSpeedTreeCommand::setReferenceViewpoint(const OvGraphics::OvViewpoint& viewpoint)
{
  // The matrix is taken from the viewpoint at the time of the call, so render sets it again for
  // each drawing.
  mReferenceViewpoint = viewpoint.getMatrix();
}

OvSpeedTreeCommand* OvSpeedTreeCommand::internalCreate(const OvTreeData* treeData)
{
  return new OvSpeedTreeCommand(treeData);
}

OV_CLASS_DEFINITION(OvSpeedTreeCommand, "OvSpeedTreeCommand", OvGraphics::OvShapeCommand, 0)
{
  block.setFactory();
  block.constructor("OvSpeedTreeCommand", &OvSpeedTreeCommand::internalCreate);
}

} // namespace OvScene
