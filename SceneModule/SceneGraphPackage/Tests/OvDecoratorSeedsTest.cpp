#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvAttributeDecorator.h"
#include "ScenePassPackage/OvClipDecorator.h"
#include "SceneGraphPackage/OvControllerDecorator.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "AnimationPackage/OvKeyFrameController.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvSequence.h"
#include "FieldPackage/OvField.h"
#include "MathPackage/OvPlane.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace OvScene;

// With OV_SCENEGRAPH_CORPUS set to a folder, object files of a group holding each of the
// animation, attribute, clip and controller decorators are written there, in K3 text and
// binary, as seeds of the scene-graph stream fuzz target.
TEST(OvSceneGraphSeeds, WritesTheDecoratorSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEGRAPH_CORPUS is not set";
  std::vector<std::pair<std::string, OvGroupNode*>> seeds;
  auto groupWith = [&](const std::string& name, const OvFoundation::OvType& type) {
    OvGroupNode* group = OvGroupNode::create();
    OvShapeNode* shape = OvShapeNode::create();
    shape->setName(name);
    group->insertChild(shape, ~0u);
    seeds.emplace_back(name, group);
    return OvNodeDecorator::create(type, shape);
  };

  OvAnimationDecorator* animation =
      OvAnimationDecorator::cast(groupWith("animation-decorator", OvAnimationDecorator::getType()));
  // The controller has no target: a path that the shape node cannot resolve would be reported
  // on every read.
  OvFoundation::OvSequence* sequence = new OvFoundation::OvSequence(OvFoundation::OvSequence::eLoop, 2);
  auto* evaluator = new OvFoundation::OvLinearEvaluator<OvFoundation::OvVec3<float>, float>(
      {{0.0f, OvFoundation::OvVec3<float>(0, 0, 0)}, {2.0f, OvFoundation::OvVec3<float>(1, 2, 3)}});
  sequence->insertController(
      new OvFoundation::OvKeyFrameController<OvFoundation::OvLinearEvaluator<OvFoundation::OvVec3<float>, float>>(
          nullptr, "Position", evaluator),
      ~0u);
  // A second controller of another kind, without target either: a controller does not own its
  // target, so a target record that a damaged file leaves inside a controller would be
  // nobody's.
  sequence->insertController(
      new OvFoundation::OvKeyFrameController<OvFoundation::OvLinearEvaluator<float, float>>(
          nullptr, "", new OvFoundation::OvLinearEvaluator<float, float>({{0.0f, 1.0f}, {1.0f, 0.5f}})),
      ~0u);
  animation->insertSequence(sequence, ~0u);

  OvAttributeDecorator* attributes =
      OvAttributeDecorator::cast(groupWith("attribute-decorator", OvAttributeDecorator::getType()));
  attributes->addAttribute("speed", OvFoundation::OvField(2.5));
  attributes->addAttribute("label", OvFoundation::OvField(std::string("seed")));

  OvClipDecorator* clip = OvClipDecorator::cast(groupWith("clip-decorator", OvClipDecorator::getType()));
  clip->editClipCommand().pushClipPlane(
      OvFoundation::OvPlane<double>(OvFoundation::OvVec3<double>(1, 0, 0), OvFoundation::OvVec3<double>(0, 0, 0)),
      true);
  clip->editClipCommand().pushClipPlane(
      OvFoundation::OvPlane<double>(OvFoundation::OvVec3<double>(0, 1, 0), OvFoundation::OvVec3<double>(0, 1, 0)),
      false);
  clip->setActivated(false);

  groupWith("controller-decorator", OvControllerDecorator::getType());

  for (const auto& seed : seeds) {
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3a", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(seed.second);
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3b", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(seed.second);
    seed.second->destroy(true);
  }
}
