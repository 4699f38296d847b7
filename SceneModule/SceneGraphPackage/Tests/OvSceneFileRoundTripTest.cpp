#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvGUIDExtension.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvSoundNode.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/Tests/OvObjectFileFormats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSceneFileRoundTripTestCases {

using namespace OvScene;
using OvFoundation::OvObject;
using OvFoundation::OvVec3;
using OvFoundation::Testing::OvObjectComparer;
using OvFoundation::Testing::OvObjectFileFormat;

// The nodes of a tree, depth first, and the number of children of each.
void flatten(const OvNodeInterface* node, std::vector<const OvObject*>& nodes, std::vector<unsigned>& counts)
{
  nodes.push_back(node);
  const unsigned count = node ? node->getNbChildren() : 0u;
  counts.push_back(count);
  for (unsigned i = 0; i < count; ++i)
    flatten(node->getChild(i), nodes, counts);
}

class OvSceneFileRoundTripTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mReports.install(64);
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-scene-roundtrip-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mFolder = pattern;
  }
  void TearDown() override
  {
    mReports.uninstall();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  // What differs between the scene and what the format gives back (structure, and of every
  // node its class, name and attributes); empty when nothing does.
  std::string roundTripDifferences(const OvFoundation::Testing::OvObjectFileFormat& format, const OvNode* root)
  {
    std::vector<OvObject*> read;
    std::string failure;
    std::string differences;
    if (!OvFoundation::Testing::roundTrip(format, {root}, mFolder, read, failure))
      differences = failure + "\n";
    std::vector<const OvObject*> written;
    std::vector<unsigned> writtenCounts;
    flatten(root, written, writtenCounts);
    std::vector<const OvObject*> loaded;
    std::vector<unsigned> loadedCounts;
    const OvNodeInterface* loadedRoot = read.size() == 1 ? dynamic_cast<const OvNodeInterface*>(read[0]) : nullptr;
    if (loadedRoot)
      flatten(loadedRoot, loaded, loadedCounts);
    if (read.size() != 1 || !loadedRoot)
      differences += std::to_string(read.size()) + " roots read back\n";
    else if (writtenCounts != loadedCounts)
      differences += "the tree read back has another shape\n";
    else {
      std::vector<OvObject*> loadedNodes;
      for (const OvObject* node : loaded)
        loadedNodes.push_back(const_cast<OvObject*>(node));
      OvObjectComparer comparer;
      comparer.compareRoots(written, loadedNodes);
      differences += comparer.report();
    }
    const std::vector<std::string> reports = mReports.take();
    if (!reports.empty())
      differences += "report: " + reports[0] + "\n";
    OvFoundation::Testing::destroyRoots(read);
    return differences;
  }

  OvFoundation::Testing::OvReportCollector mReports;
  std::string mFolder;
};

// A scene written the way a program builds one: groups of named transform nodes placed
// apart, each holding named leaves; every format gives back its structure, its positions and
// the name of every node.
TEST_F(OvSceneFileRoundTripTest, ASceneOfNamedGroupsAndTransformsComesBackWholeInEveryFormat)
{
  OvGroupNode* root = OvGroupNode::create();
  root->setName("scene");
  for (int i = 0; i < 3; ++i) {
    OvTransformNode* transform = OvTransformNode::create();
    transform->setName("transform " + std::to_string(i));
    transform->setPosition(OvVec3<double>(i, 2.5 * i, -i));
    OvGroupNode* group = OvGroupNode::create();
    group->setName("group " + std::to_string(i));
    for (int j = 0; j < 2; ++j) {
      OvNode* leaf = OvNode::create();
      leaf->setName("leaf " + std::to_string(i) + "." + std::to_string(j));
      group->insertChild(leaf, ~0u);
    }
    transform->insertChild(group, ~0u);
    root->insertChild(transform, ~0u);
  }
  for (const OvObjectFileFormat& format : OvFoundation::Testing::allObjectFileFormats()) {
    SCOPED_TRACE(format.mName);
    EXPECT_EQ(roundTripDifferences(format, root), "");
  }
  root->destroy();
}

// Random scenes of the scene library's node classes (plain nodes, groups, transform nodes,
// void groups, sound nodes; children now and then under a level-of-detail decorator, nodes now
// and then with a GUID), with random names (blanks at either end among them), flags and
// transforms (infinities, -0 and subnormals among the coordinates), written and read back in
// every format.
// OV_PROPERTY_SEED sets the seed and OV_PROPERTY_TREES the number of scenes (1,000 by
// default); a failure names the seed and the scene.
class OvRandomScenes
{
public:
  explicit OvRandomScenes(uint32_t seed)
    : mRandom(seed)
  {
  }

  OvNode* make(int depth = 0)
  {
    const int kind = depth >= 3 ? pick(0, 1) * 4 : pick(0, 4);
    OvNode* node = nullptr;
    if (kind == 0) {
      node = OvNode::create();
    } else if (kind == 1) {
      node = OvGroupNode::create();
    } else if (kind == 2) {
      OvTransformNode* transform = OvTransformNode::create();
      transform->setPosition(OvVec3<double>(coordinate(), coordinate(), coordinate()));
      transform->setScale(OvVec3<double>(pick(1, 8) / 2.0, pick(1, 8) / 2.0, pick(1, 8) / 2.0));
      node = transform;
    } else if (kind == 3) {
      node = OvVoidGroupNode::create();
    } else {
      OvSoundNode* sound = OvSoundNode::create();
      sound->setPosition(OvVec3<double>(coordinate(), coordinate(), coordinate()));
      sound->setOrientation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 0, 1), pick(-12, 12) / 4.0));
      sound->setIntensity(pick(0, 8) / 8.0f);
      sound->setSpatializationEnabled(pick(0, 1) == 1);
      node = sound;
    }
    if (pick(0, 3) != 0)
      node->setName(name());
    node->setEnabled(pick(0, 3) != 0);
    node->setPickable(pick(0, 1) == 1);
    node->setIgnored(pick(0, 5) == 0);
    if (pick(0, 3) == 0)
      if (OvGUIDExtension* guid = OvGUIDExtension::cast(OvNodeExtension::create(OvGUIDExtension::getType(), node)))
        guid->setGUID(name());
    if (OvGroupNode* group = dynamic_cast<OvGroupNode*>(node)) {
      const int children = pick(0, 3);
      for (int i = 0; i < children; ++i) {
        OvNode* child = make(depth + 1);
        group->insertChild(child, ~0u);
        // Now and then a child shown only within a range of distances, or only while its
        // screen area lies within a range: the decorator stands in the group's list.
        if (pick(0, 4) == 0)
          if (OvLODDecorator* lod = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), child))) {
            lod->setMode(pick(0, 1) == 0 ? OvLODDecorator::eDistance : OvLODDecorator::eScreenArea);
            lod->setRange(OvFoundation::OvVec2<double>(pick(0, 40) / 4.0, pick(40, 400) / 4.0));
            lod->setCenter(OvVec3<double>(coordinate(), coordinate(), coordinate()));
          }
      }
    }
    return node;
  }

private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }

  // Names with blanks at either end now and then, and backslashes before "n", "t" or "r".
  std::string name()
  {
    static const char characters[] = "abcntrXYZ019 _-\"\\/.";
    std::string result;
    const int length = pick(1, 10);
    for (int i = 0; i < length; ++i)
      result += characters[pick(0, sizeof(characters) - 2)];
    if (pick(0, 3) == 0)
      result.insert(0, std::string(pick(1, 2), ' '));
    if (pick(0, 3) == 0)
      result.append(std::string(pick(1, 2), ' '));
    return result;
  }

  // Now and then a value of every bit that matters: an infinity, -0, a subnormal. (A NaN
  // takes the node's frame with it, and the components rebuilt from that frame turn a -0
  // beside the NaN into 0, in every format alike.)
  double coordinate()
  {
    static const double specials[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                      -0.0, std::numeric_limits<double>::denorm_min(),
                                      -std::numeric_limits<double>::min() / 7.0};
    if (pick(0, 7) == 0)
      return specials[pick(0, static_cast<int>(sizeof(specials) / sizeof(double)) - 1)];
    return pick(-100, 100) / 4.0;
  }

  std::mt19937 mRandom;
};

uint32_t environmentNumber(const char* name, uint32_t fallback)
{
  const char* text = std::getenv(name);
  return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

TEST_F(OvSceneFileRoundTripTest, RandomScenesComeBackEqualInEveryFormat)
{
  const uint32_t seed = environmentNumber("OV_PROPERTY_SEED", 1);
  const uint32_t scenes = environmentNumber("OV_PROPERTY_TREES", 1000);
  OvRandomScenes random(seed);
  unsigned failures = 0;
  for (uint32_t scene = 0; scene < scenes && failures < 5; ++scene) {
    OvNode* root = random.make();
    for (const OvObjectFileFormat& format : OvFoundation::Testing::allObjectFileFormats()) {
      const std::string differences = roundTripDifferences(format, root);
      if (!differences.empty()) {
        ++failures;
        ADD_FAILURE() << "seed " << seed << ", scene " << scene << ", " << format.mName << ":\n" << differences;
      }
    }
    root->destroy();
  }
}

} // namespace OvSceneFileRoundTripTestCases
