#include "SceneTypesPackage/Tests/Fuzz/OvSceneStreamFuzzInput.h"
#include "VegetationPackage/OvTreeData.h"

#include "MathPackage/OvQuat.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Loads the rest of the input as an object file of the encoding the first byte chooses (0: K3
// text, 1: K3 binary, 2: K4 text, modulo 3): tree data, and tree nodes that read theirs from
// their "TreeDataField". Every tree data root is asked for its levels at a few distances and
// has both billboard quads rewritten for a turned viewpoint and frame, which reads the
// billboard records as the file gave them; then the roots are ended.

namespace {

void exercise(OvScene::OvTreeData& tree, const OvGraphics::OvViewpoint& viewpoint)
{
  for (double distance : {0.0, 150.0, 450.0, 550.0, 1.0e6}) {
    OvScene::OvTreeData::ST_LodInfos infos;
    tree.computeLODInfos(tree.computeLodStateFromDistance(distance), infos);
    (void)tree.getBranchesDrawData(infos.mBranch.mLevel);
    (void)tree.getFrondsDrawData(infos.mFrond.mLevel);
    (void)tree.getLeafMeshesDrawData(-1);
  }
  OvFoundation::OvMat4<double> frame;
  frame.setTranslationRotationScale(OvFoundation::OvVec3<double>(3, 0, -2),
                                    OvFoundation::OvQuat<double>(0.0, 0.38268343236, 0.0, 0.92387953251),
                                    OvFoundation::OvVec3<double>(2, 2, 2));
  tree.updateVBillboards(viewpoint, frame);
  tree.updateHBillboards(viewpoint, frame);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  OvFuzzing::startEngine();
  static OvGraphics::OvViewpoint* const viewpoint = [] {
    OvGraphics::OvViewpoint* made = OvGraphics::OvViewpoint::create();
    made->addReference();
    OvFoundation::OvMat4<double> matrix;
    matrix.setTranslationRotation(OvFoundation::OvVec3<double>(10, 2, 30),
                                  OvFoundation::OvQuat<double>(0.0, 0.70710678118, 0.0, 0.70710678118));
    made->setMatrix(matrix);
    return made;
  }();
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadStreamInputOfThreeEncodings(data, size);
  std::vector<OvScene::OvTreeData*> trees;
  for (OvFoundation::OvObject* object : objects) {
    OvScene::OvTreeData* tree = dynamic_cast<OvScene::OvTreeData*>(object);
    if (tree == nullptr || std::find(trees.begin(), trees.end(), tree) != trees.end())
      continue;
    tree->addReference();
    trees.push_back(tree);
  }
  for (OvScene::OvTreeData* tree : trees)
    exercise(*tree, *viewpoint);
  OvFuzzing::destroyAll(objects);
  for (OvScene::OvTreeData* tree : trees)
    tree->removeReference();
  return 0;
}
