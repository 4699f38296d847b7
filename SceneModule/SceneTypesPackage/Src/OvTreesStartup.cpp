/*
 * Brings the vegetation classes up and down with the scene library and makes the textures of their
 * shaders reachable for resource visits. The start initializes the classes, makes sure the tree
 * sorting unit stands in the sorter and registers a callback for tree nodes, which walks the
 * shaders of a node's tree data. The stop removes the callback before it finalizes the classes, as
 * the registration is keyed by the node type.
 */
#include "SceneTypesPackage/OvSceneLibrary.h"

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvResourceVisitor.h"
#include "VegetationPackage/OvSpeedTreeCommand.h"
#include "VegetationPackage/OvSpeedTreeNode.h"
#include "VegetationPackage/OvSpeedTreeSortingUnit.h"
#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeData.h"
#include "VegetationPackage/OvTreeDataCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvSortingUnit.h"

namespace OvScene {

void OvSceneLibrary::initializeTrees()
{
  OvTreeData::initializeClass();
  OvSpeedTreeCommand::initializeClass();
  OvTreeCellCommand::initializeClass();
  OvTreeDataCommand::initializeClass();
  OvSpeedTreeNode::initializeClass();
  OvGraphics::OvSortingUnit::initializeClass();
  // The tree unit takes the same priority as the sorter's default opaque unit.
  const float priority =
      OvGraphics::OvSorter::getSortingUnitPriority(OvGraphics::OvSorter::getDefaultOpaqueUnitTarget());
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& path =
      OvGraphics::OvSortPath::getSortPath(OvSpeedTreeSortingUnit::sDefaultName);
  // The unit stays inserted after the stop: a second start finds it there.
  if (!OvGraphics::OvSorter::isSortingUnitDefined(path))
    OvGraphics::OvSorter::insertSortingUnit(&OvSpeedTreeSortingUnit::create, path, priority);
  OvResourceVisitor::registerConfigurationCallback(OvSpeedTreeNode::getType(),
                                                   &OvSceneLibrary::processSpeedTreeNodeResources);
}

void OvSceneLibrary::finalizeTrees()
{
  // With a null type there is no key to unregister by, so the step is skipped when the node class
  // is not started.
  if (OvSpeedTreeNode::msType != nullptr)
    OvResourceVisitor::unregisterConfigurationCallback(OvSpeedTreeNode::getType());
  OvTreeData::finalizeClass();
  OvSpeedTreeCommand::finalizeClass();
  OvTreeCellCommand::finalizeClass();
  OvTreeDataCommand::finalizeClass();
  OvSpeedTreeNode::finalizeClass();
  OvGraphics::OvSortingUnit::finalizeClass();
}

void OvSceneLibrary::processSpeedTreeNodeResources(OvNodeInterface* node, unsigned options)
{
  // The cast gives null for a null node as well as for a node of another type; both leave at the
  // test below, as does a tree without data.
  const OvSpeedTreeNode* tree = dynamic_cast<const OvSpeedTreeNode*>(node);
  const OvTreeData* treeData = tree != nullptr ? tree->getTreeData() : nullptr;
  if (treeData == nullptr)
    return;
  for (unsigned i = 0; i < treeData->getNbShaders(); ++i)
    OvResourceVisitor::processShaderTextures(treeData->getShader(i), options);
}

} // namespace OvScene
