#include "SceneTypesPackage/Tests/Fuzz/OvSceneStreamFuzzInput.h"
#include "VegetationPackage/OvLightPointsNode.h"

#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Loads the rest of the input as an object file of the encoding the first byte chooses (0: K3
// text, 1: K3 binary, 2: K4 text, modulo 3). Every light-points node read is asked for its
// bound, blinks through a few updates, has its quads rebuilt for a perspective view in both
// size modes and is written back; then the roots are ended.

namespace {

// Reaches the node's quad building, which its render calls with the drawn view.
struct OvQuadBuilder : OvScene::OvLightPointsNode
{
  static void build(OvScene::OvLightPointsNode& node, const OvGraphics::OvView* view)
  {
    (node.*(&OvQuadBuilder::updateShapeCommand))(view);
  }
};

void exercise(OvScene::OvLightPointsNode& node, const OvGraphics::OvView* view)
{
  (void)node.getBound();
  for (double time : {0.0, 0.5, 1.5, 7.25, 100.0})
    node.update(time);
  for (bool perspective : {false, true}) {
    node.setPerspectiveModeEnabled(perspective);
    OvQuadBuilder::build(node, view);
  }
  for (unsigned i = 0; i < node.getNbLightPoints() && i < 4; ++i)
    (void)node.getLightPoint(i);
  std::stringbuf out;
  OvFoundation::OvK3TextStream stream(&out);
  stream.save("", std::vector<const OvFoundation::OvObject*>{&node});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  OvFuzzing::startEngine();
  static OvGraphics::OvView* const view = [] {
    OvGraphics::OvView* made = OvGraphics::OvView::create();
    made->editProjection().setPerspectiveFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
    OvGraphics::OvViewport viewport;
    viewport.setWidth(200);
    viewport.setHeight(150);
    made->setViewport(viewport);
    return made;
  }();
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadStreamInputOfThreeEncodings(data, size);
  std::vector<OvScene::OvLightPointsNode*> nodes;
  for (OvFoundation::OvObject* object : objects) {
    OvScene::OvLightPointsNode* node = dynamic_cast<OvScene::OvLightPointsNode*>(object);
    if (node != nullptr && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
      nodes.push_back(node);
  }
  for (OvScene::OvLightPointsNode* node : nodes)
    exercise(*node, view);
  OvFuzzing::destroyAll(objects);
  return 0;
}
