/*
 * Checks two things about decals: the sorting unit their class set-up registers with the sorter,
 * and the "launch" method reached through the type's method table. The first test runs the class
 * set-up again and compares the type, unit count and priority with those from before. The second
 * feeds one method descriptor a table of argument lists, some valid and some not. Both need the
 * library environment registered at namespace scope, which gtest sets up before the first test
 * runs.
 */
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvDecal.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvFlatDecal.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvSorter.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDecalTypesTestCases {

using OvFoundation::OvField;
using OvFoundation::OvVec3;
using OvScene::OvDecal;
using OvScene::OvFlatDecal;

::testing::Environment* const gDecalTypesEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Scans the ids instead of looking the name up, since a lookup yields one path and could not
// reveal a duplicate.
unsigned countUnitsNamed(const std::string& name)
{
  unsigned count = 0;
  for (uint32_t id = 0; id < OvGraphics::OvSorter::getNbSortingUnits(); ++id) {
    const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& path = OvGraphics::OvSorter::getSortingUnitSortPath(id);
    // An id may have a null path; it is skipped before its name is read.
    if (path && path->getName() == name)
      ++count;
  }
  return count;
}

TEST(OvDecalTypesTest, TheDecalClassInstallsItsSortingUnitOnce)
{
  ASSERT_TRUE(OvGraphics::OvSorter::isSortingUnitDefined("DefaultDecalUnit"));
  EXPECT_EQ(countUnitsNamed("DefaultDecalUnit"), 1u);
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& path =
      OvGraphics::OvSortPath::getSortPath("DefaultDecalUnit");
  // Derived from the sorter's own value, so the test holds if the back-to-front priority changes.
  const float expected = OvGraphics::OvSorter::getPriority(OvGraphics::OvSorter::ePolygonBackToFront) + 0.1f;
  EXPECT_FLOAT_EQ(OvGraphics::OvSorter::getSortingUnitPriority(path), expected);
  const OvFoundation::OvType* type = OvDecal::msType;
  OvDecal::initializeClass();
  EXPECT_EQ(OvDecal::msType, type);
  EXPECT_EQ(countUnitsNamed("DefaultDecalUnit"), 1u);
  EXPECT_FLOAT_EQ(OvGraphics::OvSorter::getSortingUnitPriority(path), expected);
}

// "launch" runs without an object; its scene must be a scene node, its parameters and
// shader may be absent (null).
TEST(OvDecalTypesTest, LaunchTakesAnAbsentParameterSetAndShaderButNeedsAScene)
{
  // Instance and static methods are looked up separately; a static one must not turn up here.
  EXPECT_EQ(OvFlatDecal::getType().getMethod("launch"), nullptr);
  const OvFoundation::OvMethod* launch = OvFlatDecal::getType().getStaticMethod("launch");
  ASSERT_NE(launch, nullptr);
  OvScene::OvSceneNode* scene = OvScene::OvSceneNode::create();
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  OvScene::OvDecalParameters* parameters = OvScene::OvDecalParameters::create();
  const OvField origin(OvVec3<double>(0, 0, 5));
  const OvField down(OvVec3<double>(0, 0, -1));
  const OvField up(OvVec3<double>(0, 1, 0));
  const OvField size(OvVec3<double>(1, 1, 1));
  struct Case
  {
    const char* name;
    OvField scene;
    OvField parameters;
    OvField shader;
    bool runs;
  };
  // A missing scene comes in two forms, a field without a value and a field holding a typed null
  // pointer; both must be refused.
  const std::vector<Case> cases = {
      {"empty parameters and shader", OvField(scene), OvField(), OvField(), true},
      {"a parameter set", OvField(scene), OvField(static_cast<const OvScene::OvDecalParameters*>(parameters)),
       OvField(), true},
      {"no scene", OvField(), OvField(), OvField(), false},
      {"a null scene", OvField(static_cast<OvScene::OvSceneNode*>(nullptr)), OvField(), OvField(), false},
      {"a group for the scene", OvField(static_cast<OvScene::OvNodeInterface*>(group)), OvField(), OvField(), false},
      {"a number for the scene", OvField(1.0), OvField(), OvField(), false},
      {"a number for the parameters", OvField(scene), OvField(2.0), OvField(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 7 is a marker: whether the call runs or is refused, it must still be there afterwards.
    OvField result(7);
    // Arguments go by position, with the scene fourth, after the three vectors.
    EXPECT_EQ(launch->invoke(nullptr, result, {origin, down, up, c.scene, size, c.parameters, c.shader}), c.runs);
    EXPECT_EQ(result.toInt(), 7) << "nothing to return";
  }
  parameters->destroy();
  group->destroy();
  scene->destroy();
}

} // namespace OvDecalTypesTestCases
