/*
 * Saves commands to a stream and loads them back, in text and in binary, to check what survives
 * the trip. Sort paths travel by name and come back as the registered path of that name, while
 * shaders and transforms come back as new objects owned by the copy. One test edits the saved text
 * to drop a field, so it runs on the text encoding alone. The last one streams thousands of
 * distinct path names to show that the path registry does not keep them all.
 */
#include "GraphicsPackage/Tests/OvViewTestSupport.h"

#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ViewPackage/OvAxisAlignedBoundCommand.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSkinningCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvSortPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCommandStreamTestCases {

using namespace OvGraphics;
using Testing::OvEncoding;

class OvCommandStreamTest : public Testing::OvViewStreamTest
{
};

// Each TEST_P of this fixture runs once per encoding, with the encoding read through GetParam().
INSTANTIATE_TEST_SUITE_P(Encodings, OvCommandStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         Testing::encodingName);

TEST_P(OvCommandStreamTest, SortPathsComeBackByName)
{
  struct OvRow
  {
    const char* name;
    uint32_t id;
  };
  // The first two names have fixed identifiers, which the copy must show as well. The third is a
  // name that no unit is bound to, so its identifier stays cInvalidId.
  const OvRow rows[] = {{"StateSorted", 4},
                        {"DefaultTranslucentUnit", 7},
                        {"OvCommandStreamTestUnbound", OvSortPath::cInvalidId},
                        {"", OvSortPath::cInvalidId}};
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvShapeCommand shape;
    shape.setSortPath(OvSortPath::getSortPath(row.name));
    std::unique_ptr<OvShapeCommand> copy(roundTrip<OvShapeCommand>(shape, GetParam()));
    ASSERT_NE(copy, nullptr);
    // Pointer equality: the copy must share the registered path, not hold a second path with an
    // equal name.
    EXPECT_EQ(copy->getSortPath(), shape.getSortPath()) << "the registered path of that name";
    // The path can be null, so it is tested before its identifier is read; null counts as
    // cInvalidId here.
    const uint32_t id = copy->getSortPath() ? copy->getSortPath()->getId() : OvSortPath::cInvalidId;
    EXPECT_EQ(id, row.id);
  }
  // "" reads as the null path.
  OvShapeCommand shape;
  shape.setSortPath(OvSortPath::getSortPath(""));
  std::unique_ptr<OvShapeCommand> copy(roundTrip<OvShapeCommand>(shape, GetParam()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getSortPath(), OvSortPath::msNullRCPointer);
}

TEST_P(OvCommandStreamTest, ShapeCommandsKeepTheirObjectsAndClass)
{
  OvSkinningCommand skinning;
  OvShader* shader = OvShader::create();
  OvTransform* transform = OvTransform::create();
  OvFoundation::OvMat4<double> matrix;
  matrix.setTranslation(OvFoundation::OvVec3<double>(1.0, -2.0, 3.0));
  transform->setMatrix(matrix);
  skinning.setShader(shader);
  skinning.setTransform(transform);
  skinning.setSortPath(OvSorter::getSortPath(OvSorter::eShaderSorted));
  std::unique_ptr<OvSkinningCommand> copy(roundTrip<OvSkinningCommand>(skinning, GetParam()));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->getShader(), nullptr);
  EXPECT_NE(copy->getShader(), shader);
  // A count of 1 shows that loading left no extra reference behind, which would keep the shader
  // alive after the copy is gone.
  EXPECT_EQ(copy->getShader()->getNbReferences(), 1u) << "held by the copy alone";
  ASSERT_NE(copy->getTransform(), nullptr);
  EXPECT_EQ(copy->getTransform()->getMatrix().getTranslation(), OvFoundation::OvVec3<double>(1.0, -2.0, 3.0));
  // Geometry and environment were not set on the original, and null must come back as null rather
  // than as a default object.
  EXPECT_EQ(copy->getGeometry(), nullptr);
  EXPECT_EQ(copy->getEnvironment(), nullptr);
  EXPECT_EQ(copy->getSortPath()->getName(), "ShaderSorted");

  // Nothing is set on this command: the path and the shader checked below are those it has from
  // its own construction.
  OvAxisAlignedBoundCommand bound;
  std::unique_ptr<OvAxisAlignedBoundCommand> boundCopy(roundTrip<OvAxisAlignedBoundCommand>(bound, GetParam()));
  ASSERT_NE(boundCopy, nullptr);
  EXPECT_EQ(boundCopy->getSortPath()->getName(), "DefaultOpaqueUnit");
  EXPECT_NE(boundCopy->getShader(), nullptr);
}

TEST(OvCommandTextStreamTest, ASortPathFieldMissingKeepsTheDefaultPath)
{
  using Testing::OvViewStreamTest;
  OvShapeCommand shape;
  shape.setSortPath(OvSorter::getSortPath(OvSorter::eStateSorted));
  const std::string text = OvViewStreamTest::save({&shape}, OvEncoding::eText);
  const std::size_t begin = text.find("<sortPath>");
  const std::size_t end = text.find("</sortPath>");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // Makes sure the field holds the non-default name before it is cut; otherwise finding the
  // default path afterwards would prove nothing.
  ASSERT_NE(text.find("\"StateSorted\"", begin), std::string::npos);
  // Keeps the text before the opening tag and the text after the closing one. The closing tag is
  // 11 characters long, so the tail starts at end + 11.
  const std::string cut = text.substr(0, begin) + text.substr(end + std::string("</sortPath>").size());
  std::vector<OvFoundation::OvObject*> objects = OvViewStreamTest::load(cut, OvEncoding::eText);
  ASSERT_EQ(objects.size(), 1u);
  OvShapeCommand* copy = dynamic_cast<OvShapeCommand*>(objects[0]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getSortPath()->getName(), "DefaultOpaqueUnit");
  // Objects returned by load() belong to the caller, here and in the loop of the next test.
  copy->destroy();
}

TEST_P(OvCommandStreamTest, FilesOfEverNewNamesDoNotGrowTheRegistry)
{
  // Four rounds of 600 names make 2,400 distinct paths, since the round number is part of the
  // name.
  for (unsigned round = 0; round < 4; ++round) {
    std::vector<std::unique_ptr<OvShapeCommand>> commands;
    std::vector<const OvFoundation::OvObject*> objects;
    for (unsigned i = 0; i < 600; ++i) {
      commands.push_back(std::make_unique<OvShapeCommand>());
      commands.back()->setSortPath(
          OvSortPath::getSortPath("OvCommandStreamTestName" + std::to_string(round) + "_" + std::to_string(i)));
      objects.push_back(commands.back().get());
    }
    const std::string bytes = save(objects, GetParam());
    // Releases the originals before loading, so the loaded commands cannot lean on paths that
    // those still hold. The raw pointers in objects dangle from here on and must not be used.
    commands.clear();
    std::vector<OvFoundation::OvObject*> loaded = load(bytes, GetParam());
    EXPECT_EQ(loaded.size(), 600u);
    for (OvFoundation::OvObject* object : loaded)
      object->destroy();
  }
  // The bound lies below the 2,400 names used, so a registry that kept them all would exceed it.
  EXPECT_LT(OvSortPath::getNbSortPaths(), 2000u);
}

} // namespace OvCommandStreamTestCases
