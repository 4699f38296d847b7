/*
 * Checks the shapes that the decoration factories build, and how a font keeps its decorations in
 * memory and through a save and load. Primitives are flattened by describe into plain points and
 * ranges, which the tests compare with literal tables. The tests take a reference on each
 * decoration and font they examine, and give it back through release, so the two calls must stay
 * paired. The last test relies on that pairing: it reads reference counts to show that a font lets
 * go of what it held.
 */
#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontDecoration.h"
#include "FontPackage/OvFontFormat.h"
#include "OvFontTestSupport.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFontDecorationTestCases {

using namespace OvGraphics;
using OvFoundation::OvObject;

namespace {

// Gives back the one reference the caller took with addReference, then asks for destruction, in
// that order. A null object is accepted and ignored.
void release(OvGraphicsObject* object)
{
  if (object) {
    object->removeReference();
    object->destroy(true);
  }
}

// A piece's points, in order, and the type and count of each range.
struct OvPiece
{
  std::vector<std::pair<float, float>> points;
  std::vector<std::pair<OvPolygonIndexRange::OvPolygonType, uint32_t>> ranges;
  float pointSize = 0.0f;
};

// Reads the x and y of every vertex from the first attribute of the first vertex buffer, so that
// attribute must hold the positions. The primitive must not be null. The checks inside are
// EXPECTs: a failure is reported against the current trace and the piece is still returned.
OvPiece describe(const OvPrimitive* primitive)
{
  OvPiece piece;
  const OvAttributeArray* positions = primitive->getVertexBuffer(0)->getAttributeArray(0);
  for (unsigned i = 0; i < primitive->getVertexBuffer(0)->getNbVertices(); ++i)
    piece.points.emplace_back(positions->getAsFloat(i, 0), positions->getAsFloat(i, 1));
  for (const OvPolygonIndexRange& range : primitive->getPolygonBuffer()->getPolygonIndexRanges()) {
    piece.ranges.emplace_back(range.getPolygonType(), range.getNbIndices());
    // A range must end within the index buffer: one starting at 4 with 4 indices needs at least 8
    // there.
    EXPECT_LE(range.getStartIndex() + range.getNbIndices(), primitive->getIndexBuffer()->getNbIndices());
  }
  piece.pointSize = primitive->getPointSize();
  EXPECT_EQ(primitive->getCullMode(), OvPrimitive::eDisabled);
  return piece;
}

typedef std::vector<std::pair<float, float>> Points;
// Corners in the order the factories emit them, from (1, 0) round to (0, 0). The order matters,
// since points are compared position by position.
const Points cSquare = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};

class OvFontDecorationTest : public OvGraphics::Testing::OvFontStreamTest
{
};

TEST_F(OvFontDecorationTest, FactoriesBuildTheirPiecesInTheTextsUnitFrame)
{
  // One factory call and what it must give. The flags left and right tell whether a side primitive
  // is expected; only the centre piece is compared point by point here.
  struct Row
  {
    const char* name;
    OvFontDecoration* decoration;
    bool left;
    Points center;
    std::vector<std::pair<OvPolygonIndexRange::OvPolygonType, uint32_t>> centerRanges;
    bool right;
    float xLeft;
    float xRight;
    float pointSize;
  };
  // A border's line loop and its corner points each have four vertices of their own, so the square
  // is expected twice, eight points in all.
  Points border = cSquare;
  border.insert(border.end(), cSquare.begin(), cSquare.end());
  // Every decoration is created while this table is initialised, before the first row is checked.
  // Expected values follow from the arguments: a negative border width gives point size 0, a
  // square root offset of 0.5 puts the overline at 1 + 0.5 = 1.5, and the arrow (0.3, 0.1, 0.05)
  // has sides from -0.1 to 1.1, a tip at 1.1 + 0.3 = 1.4 and x offsets of -0.05 and 0.05.
  const Row rows[] = {{"border",
                       OvFontDecoration::createBorder(0.2f, 3.0f),
                       false,
                       border,
                       {{OvPolygonIndexRange::eLineLoop, 4}, {OvPolygonIndexRange::ePoints, 4}},
                       false,
                       -0.2f,
                       0.2f,
                       3.0f},
                      {"border of negative width",
                       OvFontDecoration::createBorder(0.0f, -2.0f),
                       false,
                       border,
                       {{OvPolygonIndexRange::eLineLoop, 4}, {OvPolygonIndexRange::ePoints, 4}},
                       false,
                       0.0f,
                       0.0f,
                       0.0f},
                      {"filled frame",
                       OvFontDecoration::createFrame(0.5f, true),
                       false,
                       cSquare,
                       {{OvPolygonIndexRange::eQuads, 4}},
                       false,
                       -0.5f,
                       0.5f,
                       0.0f},
                      {"frame",
                       OvFontDecoration::createFrame(0.5f, false),
                       false,
                       cSquare,
                       {{OvPolygonIndexRange::eLineLoop, 4}},
                       false,
                       -0.5f,
                       0.5f,
                       0.0f},
                      {"line",
                       OvFontDecoration::createLine(0.4f, 2.0f),
                       false,
                       {{0, 0.4f}, {1, 0.4f}},
                       {{OvPolygonIndexRange::eLines, 2}},
                       false,
                       0.0f,
                       0.0f,
                       2.0f},
                      {"square root",
                       OvFontDecoration::createSqrt(0.0f, false),
                       true,
                       {{0, 1}, {1, 1}},
                       {{OvPolygonIndexRange::eLines, 2}},
                       false,
                       0.0f,
                       0.0f,
                       0.0f},
                      {"square root with serifs",
                       OvFontDecoration::createSqrt(0.5f, true),
                       true,
                       {{0, 1.5f}, {1, 1.5f}},
                       {{OvPolygonIndexRange::eLines, 2}},
                       true,
                       0.0f,
                       0.0f,
                       0.0f},
                      {"arrow",
                       OvFontDecoration::createVerticalArrow(0.3f, 0.1f, 0.05f),
                       false,
                       {{1, -0.1f}, {1, 1.1f}, {0.5f, 1.4f}, {0, 1.1f}, {0, -0.1f}},
                       {{OvPolygonIndexRange::eLineStrip, 5}},
                       false,
                       -0.05f,
                       0.05f,
                       0.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvFontDecoration* decoration = row.decoration;
    decoration->addReference();
    EXPECT_EQ(decoration->getLeftPrimitive() != nullptr, row.left);
    EXPECT_EQ(decoration->getRightPrimitive() != nullptr, row.right);
    ASSERT_NE(decoration->getCenterPrimitive(), nullptr);
    const OvPiece center = describe(decoration->getCenterPrimitive());
    // Must stop the test on a mismatch, because the loop below indexes both lists by the expected
    // count.
    ASSERT_EQ(center.points.size(), row.center.size());
    for (size_t i = 0; i < row.center.size(); ++i) {
      EXPECT_FLOAT_EQ(center.points[i].first, row.center[i].first) << i;
      EXPECT_FLOAT_EQ(center.points[i].second, row.center[i].second) << i;
    }
    EXPECT_EQ(center.ranges, row.centerRanges);
    EXPECT_EQ(center.pointSize, row.pointSize);
    EXPECT_FLOAT_EQ(decoration->getXLeftOffset(), row.xLeft);
    EXPECT_FLOAT_EQ(decoration->getXRightOffset(), row.xRight);
    release(decoration);
  }
}

TEST_F(OvFontDecorationTest, TheSquareRootsLeftPieceHasItsSerifOnlyWhenAsked)
{
  for (bool serifs : {false, true}) {
    SCOPED_TRACE(serifs);
    OvFontDecoration* decoration = OvFontDecoration::createSqrt(0.25f, serifs);
    decoration->addReference();
    const OvPiece left = describe(decoration->getLeftPrimitive());
    // With offset 0.25 the strip ends at (0, 1.25), the height where the overline starts. The
    // serif is one more point put in front, making four points in the same single strip.
    Points expected = {{-1, 0.5f}, {-0.5f, -0.5f}, {0, 1.25f}};
    if (serifs)
      expected.insert(expected.begin(), {-1.25f, 0.5f});
    EXPECT_EQ(left.points, expected);
    ASSERT_EQ(left.ranges.size(), 1u);
    EXPECT_EQ(left.ranges[0].first, OvPolygonIndexRange::eLineStrip);
    if (serifs) {
      // The right serif starts at the overline's end, (1, 1.25), and drops by 0.2 while moving
      // 0.05 outwards.
      EXPECT_EQ(describe(decoration->getRightPrimitive()).points, (Points{{1, 1.25f}, {1.05f, 1.05f}}));
    }
    release(decoration);
  }
}

TEST_F(OvFontDecorationTest, AFontKeepsItsDecorationsInOrderAndInItsRecord)
{
  OvFontDecoration* line = OvFontDecoration::createLine(0.1f, 1.0f);
  OvFontDecoration* frame = OvFontDecoration::createFrame(0.3f, false);
  OvFontDecoration* sqrt = OvFontDecoration::createSqrt(0.0f, true);
  // Held by the test too, so that a removed decoration stays alive.
  for (OvFontDecoration* decoration : {line, frame, sqrt})
    decoration->addReference();
  OvFont::OvFontParameter parameter;
  parameter.mEndIndex = 127;
  // The null entry is skipped rather than stored, so three entries give two decorations.
  OvFont* font = OvFont::create(*OvFontFormat::create("Arial", 6, OvFontFormat::eTextured, false, false), parameter,
                                std::vector<OvFontDecoration*>{line, nullptr, frame});
  ASSERT_NE(font, nullptr);
  font->addReference();
  EXPECT_EQ(font->getNbDecorations(), 2u);
  // An index past the end appends, so 99 puts the square root at position 2. Inserting null and
  // removing position 5 change nothing, which leaves three.
  font->insertDecoration(sqrt, 99);
  font->insertDecoration(nullptr, 0);
  font->removeDecoration(5);
  ASSERT_EQ(font->getNbDecorations(), 3u);
  EXPECT_EQ(font->getDecoration(0), line);
  EXPECT_EQ(font->getDecoration(1), frame);
  EXPECT_EQ(font->getDecoration(2), sqrt);
  EXPECT_EQ(font->getDecoration(3), nullptr);
  // Removing the line leaves frame, square root; inserting it again at 1 gives frame, line, square
  // root. This is the order the saved record must keep.
  font->removeDecoration(0);
  font->insertDecoration(line, 1);
  EXPECT_EQ(font->getDecoration(0), frame);
  EXPECT_EQ(font->getDecoration(1), line);

  const std::vector<OvObject*> objects = load(save({font}));
  // Only the font comes back as a root; its decorations are reached through it.
  ASSERT_EQ(objects.size(), 1u);
  OvFont* copy = OvFont::cast(objects[0]);
  ASSERT_NE(copy, nullptr);
  copy->addReference();
  ASSERT_EQ(copy->getNbDecorations(), 3u);
  // Each copy is recognised by a trait of its shape: the frame by its offset of -0.3, the line by
  // having no left piece, the square root by its right serif.
  EXPECT_FLOAT_EQ(copy->getDecoration(0)->getXLeftOffset(), -0.3f);
  EXPECT_EQ(copy->getDecoration(1)->getLeftPrimitive(), nullptr);
  EXPECT_NE(copy->getDecoration(2)->getRightPrimitive(), nullptr);
  EXPECT_EQ(describe(copy->getDecoration(1)->getCenterPrimitive()).points, (Points{{0, 0.1f}, {1, 0.1f}}));
  release(copy);
  release(font);
  for (OvFontDecoration* decoration : {line, frame, sqrt}) {
    // With the font released, the reference taken at the start of the test must be the only one
    // left, even for the line, which was removed and inserted again.
    EXPECT_EQ(decoration->getNbReferences(), 1);
    release(decoration);
  }
}

} // namespace
} // namespace OvFontDecorationTestCases
