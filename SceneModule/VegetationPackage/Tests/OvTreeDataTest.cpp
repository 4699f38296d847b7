/*
 * Pins down how OvTreeData maps a distance to a LOD state, a state to a level in each of three
 * lists, and a level to the draw data that is drawn or hit by a ray. Nearly every test starts from
 * a new makeTreeData() object, whose default profile is 100, 400, 500, 600 and 5000, so the tests
 * share no tree state. The expected numbers follow from that profile. The drawing test also needs
 * a device and reads pixels back. The global environment is registered during static
 * initialisation, before googletest runs a test.
 */
#include "OvTreeTestSupport.h"

#include "MeshToolsPackage/Tests/OvMeshToolsTestSupport.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace OvTreeDataTestCases {

using namespace OvScene;
using OvScene::Testing::makeTreeData;
using OvScene::Testing::OvTreeDataHolder;

::testing::Environment* const gTreeEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// States run from 1 (full 3D) through 0 (last 3D level) and -1 (billboard) to -2 (hidden). The 3D
// part follows a square root: at 250, (250 - 100) / 300 = 0.5 and 1 - sqrt(0.5) is about 0.293.
// The billboard part is linear: at 550, -(550 - 500) / 100 = -0.5. A distance that is not a number
// gives 1, so such a tree is drawn in full and not hidden.
TEST(OvTreeDataTest, DefaultProfileTurnsDistancesIntoStates)
{
  OvTreeDataHolder data = makeTreeData();
  const struct
  {
    const char* name;
    double distance;
    float state;
  } cases[] = {
      {"nearer than the 3D start", 99.0, 1.0f},
      {"at the 3D start", 100.0, 1.0f},
      {"half way through the 3D levels", 250.0, float(1.0 - std::sqrt(0.5))},
      {"at the 3D end", 400.0, 0.0f},
      {"between the 3D end and the billboards", 450.0, 0.0f},
      {"at the billboard start", 500.0, 0.0f},
      {"half way to the billboard", 550.0, -0.5f},
      {"at the billboard end", 600.0, -1.0f},
      {"at the hide distance", 5000.0, -2.0f},
      {"far away", 1.0e9, -2.0f},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(data->computeLodStateFromDistance(c.distance), c.state);
  }
  // The table computes its value with the same square root; this written-out number checks the
  // curve independently.
  EXPECT_NEAR(data->computeLodStateFromDistance(250.0), 0.29289f, 1e-5f);
}

// setLodProfile takes all five distances or none. The refused rows cover a negative start, equal
// neighbours, a swapped pair and a value that is not a number; a start of exactly zero is
// accepted.
TEST(OvTreeDataTest, ProfileIsSetWhole_OnlyInStrictOrder)
{
  OvTreeDataHolder data = makeTreeData();
  const struct
  {
    const char* name;
    double values[5];
    bool accepted;
  } cases[] = {
      {"equal 3D distances", {100, 100, 500, 600, 5000}, false},
      {"negative start", {-1, 1, 2, 3, 4}, false},
      {"billboard before the 3D end", {0, 10, 5, 30, 40}, false},
      {"equal billboard distances", {0, 1, 2, 2, 4}, false},
      {"hide before the billboard end", {0, 1, 2, 3, 3}, false},
      {"NaN", {0, std::numeric_limits<double>::quiet_NaN(), 2, 3, 4}, false},
      {"zero start", {0, 1, 2, 3, 4}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts again from the default values, so a refused row can be told from one that
    // was partly stored.
    data->setLodProfile(100, 400, 500, 600, 5000);
    EXPECT_EQ(data->setLodProfile(c.values[0], c.values[1], c.values[2], c.values[3], c.values[4]), c.accepted);
    const double expected[5] = {c.accepted ? c.values[0] : 100.0, c.accepted ? c.values[1] : 400.0,
                                c.accepted ? c.values[2] : 500.0, c.accepted ? c.values[3] : 600.0,
                                c.accepted ? c.values[4] : 5000.0};
    EXPECT_EQ(data->getLOD3DStartDistance(), expected[0]);
    EXPECT_EQ(data->getLOD3DEndDistance(), expected[1]);
    EXPECT_EQ(data->getLODBillBoardStartDistance(), expected[2]);
    EXPECT_EQ(data->getLODBillBoardEndDistance(), expected[3]);
    EXPECT_EQ(data->getLODHideDistance(), expected[4]);
    // The cached inverses must follow the stored distances, also after a refusal: 1 / 300 and 1 /
    // 100 for the defaults, 1 and 1 for the accepted row.
    EXPECT_EQ(data->getInverse3DRange(), 1.0 / (expected[1] - expected[0]));
    EXPECT_EQ(data->getInverseBillboardRange(), 1.0 / (expected[3] - expected[2]));
  }
  // Relies on the accepted row being the last one, which leaves the profile 0, 1, 2, 3, 4: -(2.5 -
  // 2) / (3 - 2) = -0.5. A row added after it would change this result.
  EXPECT_FLOAT_EQ(data->computeLodStateFromDistance(2.5), -0.5f);
}

// Unlike setLodProfile, the single setters accept distances that are equal or out of order, so
// each one has to refresh the inverse of its range. The steps build on each other and cannot be
// reordered.
TEST(OvTreeDataTest, SingleSettersKeepTheInverseRanges)
{
  OvTreeDataHolder data = makeTreeData();
  EXPECT_DOUBLE_EQ(data->getInverse3DRange(), 1.0 / 300.0);
  EXPECT_DOUBLE_EQ(data->getInverseBillboardRange(), 0.01);
  data->setLOD3DEndDistance(100.0);
  // An empty range has the inverse 0 instead of a division by zero. The state then jumps from 1 at
  // distance 100 straight to 0 beyond it.
  EXPECT_EQ(data->getInverse3DRange(), 0.0);
  EXPECT_EQ(data->computeLodStateFromDistance(100.0), 1.0f) << "a distance equal to both";
  EXPECT_EQ(data->computeLodStateFromDistance(101.0), 0.0f) << "on to the billboard tests";
  EXPECT_FLOAT_EQ(data->computeLodStateFromDistance(550.0), -0.5f);
  data->setLOD3DStartDistance(0.0);
  EXPECT_DOUBLE_EQ(data->getInverse3DRange(), 0.01);
  data->setLODBillBoardStartDistance(600.0);
  EXPECT_EQ(data->getInverseBillboardRange(), 0.0);
  data->setLODBillBoardEndDistance(800.0);
  EXPECT_DOUBLE_EQ(data->getInverseBillboardRange(), 1.0 / 200.0);
  data->setLODHideDistance(700.0);
  EXPECT_EQ(data->getLODHideDistance(), 700.0);
  EXPECT_DOUBLE_EQ(data->getInverseBillboardRange(), 1.0 / 200.0) << "the hide distance is no range";
  // The billboard range is now 600 to 800 and the hide distance 700. At 750 the state is -(750 -
  // 600) / 200 = -0.75, so the billboard end is tested before the hide distance; 850 lies past
  // both and gives -2.
  EXPECT_FLOAT_EQ(data->computeLodStateFromDistance(750.0), -0.75f) << "the transition goes on past the hide distance";
  EXPECT_EQ(data->computeLodStateFromDistance(850.0), -2.0f);
}

// A distance that is not a number made every state 1 at any distance (a tree past the hide
// distance drawn whole), an infinite one a state that is not a number: each setter reports it
// and the profile stays as it was. An infinite hide distance (never hidden) is taken.
TEST(OvTreeDataTest, DistancesThatAreNotFiniteAreRefused)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  typedef void (OvTreeData::*Setter)(double);
  const struct
  {
    const char* name;
    Setter setter;
    double value;
  } cases[] = {
      {"3D start, not a number", &OvTreeData::setLOD3DStartDistance, nan},
      {"3D start, infinite below", &OvTreeData::setLOD3DStartDistance, -inf},
      {"3D end, infinite", &OvTreeData::setLOD3DEndDistance, inf},
      {"billboard start, not a number", &OvTreeData::setLODBillBoardStartDistance, nan},
      {"billboard end, infinite", &OvTreeData::setLODBillBoardEndDistance, inf},
      {"hide, not a number", &OvTreeData::setLODHideDistance, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object per row keeps the rows independent. It is made before the collector is
    // installed, so the single report counted below comes from the setter.
    OvTreeDataHolder data = makeTreeData();
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(4);
    ((*data).*c.setter)(c.value);
    const std::vector<std::string> labels = reports.take();
    reports.uninstall();
    // Has to stop the test on a wrong count, since front() on an empty vector is undefined.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NE(labels.front().find("The distance is not a finite number; the tree data is left as it was"),
              std::string::npos)
        << labels.front();
    EXPECT_EQ(data->getLOD3DStartDistance(), 100.0);
    EXPECT_EQ(data->getLOD3DEndDistance(), 400.0);
    EXPECT_EQ(data->getLODBillBoardStartDistance(), 500.0);
    EXPECT_EQ(data->getLODBillBoardEndDistance(), 600.0);
    EXPECT_EQ(data->getLODHideDistance(), 5000.0);
    EXPECT_DOUBLE_EQ(data->getInverse3DRange(), 1.0 / 300.0);
    EXPECT_DOUBLE_EQ(data->getInverseBillboardRange(), 0.01);
    EXPECT_EQ(data->computeLodStateFromDistance(6000.0), -2.0f);
  }
  OvTreeDataHolder data = makeTreeData();
  data->setLODHideDistance(inf);
  // 1e9 is past the billboard end but never reaches an infinite hide distance, so the state stays
  // at -1.
  EXPECT_EQ(data->computeLodStateFromDistance(1.0e9), -1.0f);
}

// Levels are counted; their contents do not matter here.
void setLevelCounts(OvTreeData& data, unsigned branches, unsigned fronds, unsigned leaves)
{
  data.editBranchLODs().assign(branches, OvTreeData::DrawDataLevel(1));
  data.editFrondLODs().assign(fronds, OvTreeData::DrawDataLevel(1));
  data.editLeafMeshesLODs().assign(leaves, OvTreeData::DrawDataLevel(1));
}

// The expected levels are no linear split of the state: with four levels, 0.5 gives level 1 and
// not 2. They fit (1 - state)^2 * 4, cut to an integer and held at the last level: 0.25 * 4 = 1
// for 0.5, and 0.81 * 4 = 3.24, so 3, for 0.1. Squaring undoes the square root of the distance
// curve. An empty list gives -1, except at state 1, where the level is 0.
TEST(OvTreeDataTest, StatesChooseLevels)
{
  OvTreeDataHolder data = makeTreeData();
  setLevelCounts(*data, 4, 4, 0);
  const struct
  {
    const char* name;
    float state;
    int level;
    int levelWithoutList;
  } cases[] = {
      {"most detailed", 1.0f, 0, 0},
      {"0.8", 0.8f, 0, -1},
      {"0.5", 0.5f, 1, -1},
      {"0.1", 0.1f, 3, -1},
      {"least detailed 3D", 0.0f, 3, -1},
      {"billboard", -1.0f, 3, -1},
      {"hidden", -2.0f, 3, -1},
      {"NaN", std::numeric_limits<float>::quiet_NaN(), 3, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTreeData::ST_LodInfos infos;
    // Filled with a value other than zero, to show that computeLODInfos writes these fields
    // itself.
    infos.mBranch.mUnused = infos.mFrond.mUnused = infos.mLeafMesh.mUnused = 7;
    data->computeLODInfos(c.state, infos);
    EXPECT_EQ(infos.mBranch.mLevel, c.level);
    EXPECT_EQ(infos.mFrond.mLevel, c.level);
    EXPECT_EQ(infos.mLeafMesh.mLevel, c.levelWithoutList);
    EXPECT_EQ(infos.mBranch.mUnused, 0);
    EXPECT_EQ(infos.mLeafMesh.mUnused, 0);
  }
}

TEST(OvTreeDataTest, LevelMinusOneIsTheLastLevel_AndAMissingLevelIsEmpty)
{
  OvTreeDataHolder data = makeTreeData();
  data->editBranchLODs().assign(3, OvTreeData::DrawDataLevel());
  data->editBranchLODs()[2].assign(5, OvTreeData::ST_DrawData());
  // Comparing addresses shows that the getter returns the stored level and not a copy. Only -1
  // stands for the last level; other indices outside the list, such as 3 or -5, give an empty
  // level.
  EXPECT_EQ(&data->getBranchesDrawData(-1), &data->getBranchesDrawData(2));
  EXPECT_EQ(data->getBranchesDrawData(-1).size(), 5u);
  EXPECT_TRUE(data->getBranchesDrawData(3).empty());
  EXPECT_TRUE(data->getBranchesDrawData(-5).empty());
  EXPECT_TRUE(data->getFrondsDrawData(-1).empty()) << "no frond level";
  EXPECT_TRUE(data->getLeafMeshesDrawData(0).empty());
}

// Assigning tree data copies the lists and the profile but shares shaders and primitives by
// reference count: 1 with one owner, 2 while the copy lives, 1 again once its scope ends.
TEST(OvTreeDataTest, CopiesShareThePrimitivesAndShaders)
{
  OvTreeDataHolder data = makeTreeData();
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  data->editMaterialContainer().emplace_back(shader);
  data->editBranchLODs().assign(1, OvTreeData::DrawDataLevel{OvTreeData::ST_DrawData(0, primitive)});
  // All five values differ from the defaults, so a copy that left out the profile would fail on
  // the hide distance or the inverse range.
  data->setLodProfile(1, 2, 3, 4, 5);
  data->editURL() = OvFoundation::OvURL("file:///trees/oak.k3");
  EXPECT_EQ(shader->getNbReferences(), 1u);
  {
    OvTreeDataHolder copy = makeTreeData();
    *copy = *data;
    EXPECT_EQ(copy->getNbReferences(), 1u) << "the copy keeps its own owners";
    EXPECT_EQ(copy->getShader(0), shader);
    EXPECT_EQ(copy->getBranchesDrawData(0)[0].getPrimitive(), primitive);
    EXPECT_EQ(shader->getNbReferences(), 2u);
    EXPECT_EQ(primitive->getNbReferences(), 2u);
    EXPECT_EQ(copy->getLODHideDistance(), 5.0);
    EXPECT_EQ(copy->getInverse3DRange(), 1.0);
    EXPECT_EQ(copy->getURL(), data->getURL());
  }
  EXPECT_EQ(shader->getNbReferences(), 1u);
  EXPECT_EQ(primitive->getNbReferences(), 1u);
  // The slot held the last counted reference to the shader, so the local pointer must not be used
  // after this call.
  data->setShader(nullptr, 0);
  EXPECT_EQ(data->getShader(0), nullptr);
}

// Two facing triangles (a square at z = 0 and one at z = -1, both across the z axis).
OvGraphics::OvPrimitive* makeSquareAt(float z)
{
  return OvGraphics::Testing::createTrianglePrimitive({-1, -1, z, 1, -1, z, 1, 1, z, -1, 1, z}, {0, 1, 2, 0, 2, 3});
}

TEST(OvTreeDataTest, RayHitsLevelZeroOfEachList_FirstHitOnlyKeepsTheNearest)
{
  OvTreeDataHolder data = makeTreeData();
  data->editBranchLODs().assign(1, OvTreeData::DrawDataLevel{OvTreeData::ST_DrawData(0, makeSquareAt(-1.0f))});
  data->editFrondLODs().assign(1, OvTreeData::DrawDataLevel{OvTreeData::ST_DrawData(0, makeSquareAt(0.0f))});
  // A second draw data of level 0 and a second level are not intersected.
  data->editFrondLODs()[0].emplace_back(0, makeSquareAt(0.5f));
  data->editLeafMeshesLODs().assign(2, OvTreeData::DrawDataLevel());
  data->editLeafMeshesLODs()[1].emplace_back(0, makeSquareAt(0.25f));
  // The ray goes down the z axis at x = 0.2, y = 0.1, off the diagonal x = y shared by the two
  // triangles, so it meets one triangle per square. From z = 5 the frond square is at distance 5
  // and the branch square at 6.
  const OvFoundation::OvRay<double> ray(OvFoundation::OvVec3<double>(0.2, 0.1, 5.0),
                                        OvFoundation::OvVec3<double>(0.0, 0.0, -1.0));
  const struct
  {
    const char* name;
    bool nearestOnly;
    size_t kept;
  } cases[] = {{"every hit", false, 2}, {"first hit only", true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvIntersectionContext context(false, false, nullptr, false, false);
    std::vector<OvGraphics::OvIntersected*> hits{OvGraphics::OvIntersected::create()};
    hits[0]->setDistance(100.0f);
    context.setNearestOnly(c.nearestOnly);
    // The return value counts the lists that were hit, 2 in both cases, even when nearest-only
    // keeps a single new entry. The hit already held, at 100, is neither replaced nor compared.
    EXPECT_EQ(data->rayIntersect(ray, hits, context), 2u);
    ASSERT_EQ(hits.size(), 1 + c.kept);
    EXPECT_EQ(hits[0]->getDistance(), 100.0) << "a hit held before stays first";
    if (c.nearestOnly) {
      EXPECT_NEAR(hits[1]->getDistance(), 5.0, 1e-6) << "the frond square is nearer";
    }
    for (OvGraphics::OvIntersected* hit : hits)
      hit->destroy();
  }
}

// Adds nothing to its base, which supplies device() and pixel(). The separate name is needed
// because googletest does not allow TEST and TEST_F in one suite.
class OvTreeDataDrawTest : public OvScene::Testing::OvTreeDeviceTest
{
};

// Four quads, one per quarter of the canvas, in one branch level: only the draw data whose
// material exists and has a shader are drawn.
TEST_F(OvTreeDataDrawTest, ALevelDrawsTheDrawDataItCan)
{
  using OvGraphics::Testing::makeQuad;
  OvTreeDataHolder data = makeTreeData();
  data->editMaterialContainer().emplace_back(OvScene::Testing::makeFlatShader());
  data->editMaterialContainer().emplace_back();
  OvTreeData::DrawDataLevel level;
  // Material 0 has a shader, 1 has none and 7 is past the end of the list. The entry without a
  // primitive comes before the last quad, so the yellow quarter shows that skipped entries do not
  // end the loop.
  level.emplace_back(0, makeQuad(-1, 0, -1, 0, {255, 0, 0, 255}));
  level.emplace_back(1, makeQuad(0, 1, -1, 0, {0, 255, 0, 255}));
  level.emplace_back(7, makeQuad(-1, 0, 0, 1, {0, 0, 255, 255}));
  level.emplace_back(0, nullptr);
  level.emplace_back(0, makeQuad(0, 1, 0, 1, {255, 255, 0, 255}));
  data->editBranchLODs().push_back(level);
  data->editFrondLODs().push_back(level);

  data->renderBranchesLod(device(), 1);
  // Drawing does not treat -1 as the last level, though getBranchesDrawData does.
  data->renderBranchesLod(device(), -1);
  EXPECT_EQ(pixel(4, 4), (std::array<int, 4>{0, 0, 0, 0})) << "levels -1 and 1 draw nothing";
  data->renderBranchesLod(device(), 0);
  // Has to be read before the fronds are drawn: both lists use the same shader, branches switch
  // its alpha test and alpha to coverage off, and fronds switch them on.
  EXPECT_EQ(data->getShader(0)->getAlphaFunctionActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(data->getShader(0)->getAlphaToCoverageActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(pixel(4, 4), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(12, 4), (std::array<int, 4>{0, 0, 0, 0})) << "material without shader";
  EXPECT_EQ(pixel(4, 12), (std::array<int, 4>{0, 0, 0, 0})) << "material that is not there";
  EXPECT_EQ(pixel(12, 12), (std::array<int, 4>{255, 255, 0, 255}));
  data->renderFrondsLod(device(), 0);
  EXPECT_EQ(data->getShader(0)->getAlphaFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(data->getShader(0)->getAlphaToCoverageActivation(), OvFoundation::eEnabled);
  // The leaf mesh list is empty here, so the call has to cope with a level that does not exist.
  data->renderLeafMeshesLod(device(), 0);
}

TEST(OvTreeDataTest, RegisteredTypeMakesTreeData)
{
  OvFoundation::OvObject* object = OvFoundation::OvObject::create("OvTreeData");
  ASSERT_NE(object, nullptr);
  OvTreeData* data = dynamic_cast<OvTreeData*>(object);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getTypeName(), "OvTreeData");
  EXPECT_TRUE(data->isA("OvObject"));
  EXPECT_EQ(data->getLOD3DEndDistance(), 400.0);
  // create() returns an object that nobody owns yet; taking one reference and dropping it again
  // frees it.
  data->addReference();
  data->removeReference();
}

} // namespace OvTreeDataTestCases
