/*
 * Drives a geometry through its list of primitives and checks what follows from each change:
 * order, references, visibility, bound, ray hits, streaming and access by name. Most tests build
 * small primitives from plain points, put them into the fixture's geometry and compare the answers
 * with values worked out by hand. The bound is computed when asked for and then kept, so tests
 * about invalidation ask for it first and count signals afterwards. An inserted primitive belongs
 * to the geometry and goes with it, while one that was refused or taken out undestroyed is
 * destroyed by the test.
 */
#include "OvBufferTestSupport.h"
#include "OvResourceTestSupport.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ResourcePackage/OvGeometry.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"
#include "ResourcePackage/OvGeometryLoaderItem.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersectedGeometry.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvGeometryTestCases {

using namespace OvGraphics;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvVec3;
using Testing::OvSignalCounter;

namespace {

OvVertexBuffer* positions(const std::vector<OvVec3<float>>& points)
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3f"), 0, true);
  // addVertex gets the address of x and reads a whole "P3f" vertex from there, so this relies on
  // x, y and z lying next to each other as floats.
  for (const OvVec3<float>& point : points)
    buffer->addVertex(&point.x);
  return buffer;
}

// A triangle list over the points, each three points a triangle.
OvPrimitive* triangles(const std::vector<OvVec3<float>>& points)
{
  // The primitive comes back without a reference. A caller either inserts it, which gives the
  // geometry the one reference, or destroys it itself.
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(positions(points));
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
  // No point is shared: the indices simply run 0, 1, 2 and so on, so six points make two
  // triangles. They are stored as 16 bits, which limits a list to 65536 points. An empty list
  // gives a primitive with all three buffers and no triangle, enough for tests that only need an
  // object.
  for (uint32_t i = 0; i < points.size(); ++i)
    indices->addIndex(i);
  primitive->setIndexBuffer(indices);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(
      OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, static_cast<uint32_t>(points.size())), 0);
  primitive->setPolygonBuffer(ranges);
  return primitive;
}

// Holds one geometry per test, with a reference of the fixture's own on it from SetUp to TearDown.
class OvGeometryTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mGeometry = OvGeometry::create();
    mGeometry->addReference();
  }
  void TearDown() override
  {
    // The reference goes before the destruction, the same order the tests use for the other
    // geometries they create. Primitives still in the list are not destroyed by the tests, so they
    // must go with the geometry here.
    mGeometry->removeReference();
    mGeometry->destroy(true);
    Testing::OvResourceReportTest::TearDown();
  }

  // Reads the list through the public getter, in list order, so that a test can compare the whole
  // order at once. An emptied entry would appear as a null pointer.
  std::vector<const OvPrimitive*> list() const
  {
    std::vector<const OvPrimitive*> primitives;
    for (unsigned i = 0; i < mGeometry->getNbPrimitives(); ++i)
      primitives.push_back(mGeometry->getPrimitive(i));
    return primitives;
  }

  OvGeometry* mGeometry = nullptr;
};

TEST_F(OvGeometryTest, AnEmptyGeometryHasANullBoundAndSignalsNothing)
{
  // A new geometry starts with an invalid bound. Asking for it computes a null box and makes it
  // valid, and the invalidation that follows still signals nothing because there is no primitive.
  OvSignalCounter counter(mGeometry->editBoundInvalidSignal());
  EXPECT_FALSE(mGeometry->isBoundValid());
  EXPECT_TRUE(mGeometry->getBound().isNull());
  EXPECT_TRUE(mGeometry->isBoundValid());
  mGeometry->invalidateBound();
  EXPECT_EQ(counter.mCount, 0);
  EXPECT_EQ(mGeometry->getNbTriangles(), 0u);
  EXPECT_EQ(mGeometry->getResourceSize(), 0u);
  // The index is written 0u because a plain 0 could also convert to a null primitive pointer and
  // leave the call ambiguous between the two overloads.
  EXPECT_EQ(mGeometry->removePrimitive(0u, true), nullptr);
  OvPrimitive* primitive = triangles({});
  // Setting works only on an existing entry and does not append, so the empty list refuses index
  // 0. The primitive stays with the test, which destroys it.
  EXPECT_EQ(mGeometry->setPrimitive(primitive, 0), nullptr);
  primitive->destroy(true);
}

// A ray straight down the z axis through the corner triangles (0, 0, z), (1, 0, z), (0, 1, z):
// the first primitive holds two of them, the far one first, the second (hidden) one nearer.
TEST_F(OvGeometryTest, RaysAskEveryPrimitiveAndKeepTheNearestUnderNearestOnly)
{
  // The point (0.25, 0.25) lies inside each corner triangle, since 0.25 + 0.25 is below 1. From z
  // = 5 the distance is 5 - z: 7 for z = -2, 5 for z = 0 and 4 for z = 1.
  const OvFoundation::OvRay<double> down(OvVec3<double>(0.25, 0.25, 5.0), OvVec3<double>(0.0, 0.0, -1.0));
  // At (3, 3) this ray passes outside the corner triangles and gives the case without a hit.
  const OvFoundation::OvRay<double> beside(OvVec3<double>(3.0, 3.0, 5.0), OvVec3<double>(0.0, 0.0, -1.0));
  const auto corner = [](float z) {
    return std::vector<OvVec3<float>>{OvVec3<float>(0, 0, z), OvVec3<float>(1, 0, z), OvVec3<float>(0, 1, z)};
  };
  // Nothing to ask yet.
  std::vector<OvIntersected*> hits;
  EXPECT_EQ(mGeometry->rayIntersect(down, hits, OvIntersectionContext(false, false, nullptr, false, false)), 0u);
  EXPECT_TRUE(hits.empty());
  // The single-hit query has no hit list to leave empty, so it answers -1 when nothing is met.
  EXPECT_EQ(mGeometry->rayIntersect(down, false), -1.0);

  std::vector<OvVec3<float>> far = corner(-2.0f);
  const std::vector<OvVec3<float>> middle = corner(0.0f);
  // The far triangle comes first in the buffers, so a nearest query that merely kept its first hit
  // would answer 7 instead of going on to 5 and then 4.
  far.insert(far.end(), middle.begin(), middle.end());
  OvPrimitive* first = triangles(far);
  OvPrimitive* second = triangles(corner(1.0f));
  mGeometry->insertPrimitive(first, ~0u);
  mGeometry->insertPrimitive(second, ~0u);
  // The nearest triangle is in the hidden primitive. An answer of 4 therefore shows that rays
  // ignore visibility, unlike drawing.
  mGeometry->setPrimitiveVisible(*second, false);

  // One query and its outcome: `accepted` is the returned count, `distances` are the hits added to
  // the list in order, and `geometryHits` tells whether those hits are of the geometry's own hit
  // class.
  struct OvRow
  {
    const char* name;
    bool nearestOnly;
    OvIntersectionContext::OvCreateIntersected create;
    unsigned accepted;
    std::vector<double> distances;
    bool geometryHits;
  };
  const OvRow rows[] = {
      {"every hit, in primitive order", false, nullptr, 3, {7.0, 5.0, 4.0}, true},
      // The first primitive takes its far triangle, then the nearer one in the same hit; the
      // second a nearer one still: three accepted, one kept.
      {"nearest only", true, nullptr, 3, {4.0}, true},
      {"the caller's hit class", false, &OvIntersectedPrimitive::create, 3, {7.0, 5.0, 4.0}, false},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A hit already in the list stays as it is.
    OvIntersected* earlier = OvIntersectedPrimitive::create();
    hits.assign(1, earlier);
    const OvIntersectionContext context(false, row.nearestOnly, row.create, false, false);
    // The return value counts accepted hits, not hits kept. Under nearest only, 7, 5 and 4 are
    // accepted in turn and the answer is 3, while the list grows by one.
    EXPECT_EQ(mGeometry->rayIntersect(down, hits, context), row.accepted);
    ASSERT_EQ(hits.size(), row.distances.size() + 1);
    EXPECT_EQ(hits[0], earlier);
    // The earlier hit was made by the primitive's hit class, so the cast to the geometry's class
    // fails. This also shows that the query has not replaced it with a hit of its own.
    EXPECT_EQ(OvIntersectedGeometry::cast(earlier), nullptr);
    for (std::size_t i = 0; i < row.distances.size(); ++i) {
      EXPECT_NEAR(hits[i + 1]->getDistance(), row.distances[i], 1e-6) << i;
      // With a null creator the geometry makes hits that know which geometry was met. With a
      // creator given by the caller the hits have that class instead, and the cast answers null.
      const OvIntersectedGeometry* hit = OvIntersectedGeometry::cast(hits[i + 1]);
      EXPECT_EQ(hit != nullptr, row.geometryHits) << i;
      if (hit != nullptr) {
        EXPECT_EQ(hit->getGeometry(), mGeometry) << i;
      }
    }
    // The hits belong to the caller once the query returns, so each row deletes its own, the
    // earlier one included.
    for (OvIntersected* hit : hits)
      delete hit;
    hits.clear();
  }
  EXPECT_NEAR(mGeometry->rayIntersect(down, false), 4.0, 1e-6);
  EXPECT_EQ(mGeometry->rayIntersect(beside, false), -1.0);
  EXPECT_EQ(mGeometry->rayIntersect(beside, hits, OvIntersectionContext(false, false, nullptr, false, false)), 0u);
  EXPECT_TRUE(hits.empty());
}

TEST_F(OvGeometryTest, InsertionPlacesBeforeTheIndexOrAppends)
{
  OvPrimitive* a = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  OvPrimitive* b = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  OvPrimitive* p = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  OvPrimitive* q = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Index 0 into an empty list and index 1 into a list of one both append. The third insertion,
  // again at 0, then pushes a and b back by one.
  EXPECT_TRUE(mGeometry->insertPrimitive(a, 0));
  EXPECT_TRUE(mGeometry->insertPrimitive(b, 1));
  EXPECT_TRUE(mGeometry->insertPrimitive(p, 0));
  EXPECT_EQ(list(), (std::vector<const OvPrimitive*>{p, a, b}));
  // The list holds three primitives, so 5 is past its end. The insertion succeeds and appends at
  // index 3 rather than failing or leaving a gap.
  EXPECT_TRUE(mGeometry->insertPrimitive(q, 5));
  EXPECT_EQ(list(), (std::vector<const OvPrimitive*>{p, a, b, q}));
  EXPECT_EQ(mGeometry->getPrimitiveIndex(*b), 2);
  EXPECT_EQ(p->getNbReferences(), 1);
  EXPECT_TRUE(mGeometry->isPrimitiveVisible(*q));
  EXPECT_EQ(mGeometry->getNbTriangles(), 4u);

  std::vector<const OvGraphicsObject*> objects;
  mGeometry->getSubGraphicsObjects(objects, false);
  EXPECT_EQ(objects, (std::vector<const OvGraphicsObject*>{p, a, b, q}));
  objects.clear();
  mGeometry->getSubGraphicsObjects(objects, true);
  // Each of the four primitives is followed by its vertex, index and polygon buffer, so the deep
  // listing holds 4 x 4 = 16 objects and the second primitive stands at index 4. The shallow
  // listing above held the primitives alone.
  ASSERT_EQ(objects.size(), 16u);
  EXPECT_EQ(objects[0], p);
  EXPECT_EQ(objects[1], p->getVertexBuffer(0));
  EXPECT_EQ(objects[4], a);

  // Removed without destruction, in list order and without the geometry's references.
  const std::vector<OvPrimitive*> removed = mGeometry->removeAllPrimitives(false);
  EXPECT_EQ(removed, (std::vector<OvPrimitive*>{p, a, b, q}));
  // With the geometry's reference gone nothing holds these primitives, and no one else destroys
  // them.
  for (OvPrimitive* primitive : removed) {
    EXPECT_EQ(primitive->getNbReferences(), 0);
    primitive->destroy(true);
  }
}

TEST_F(OvGeometryTest, TheBoundCoversEveryPrimitiveVisibleOrNot)
{
  OvPrimitive* near = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // This triangle spans x from 5 to 6, y from -7 to 5 and z from 5 to 9. Joined with the unit
  // triangle at the origin, that gives the corners (0, -7, 0) and (6, 5, 9) expected below.
  OvPrimitive* far = triangles({{5, 5, 5}, {6, 5, 5}, {5, -7, 9}});
  mGeometry->insertPrimitive(near, 0);
  mGeometry->insertPrimitive(far, 1);
  mGeometry->setPrimitiveVisible(*far, false);
  EXPECT_FALSE(mGeometry->isPrimitiveVisible(*far));
  const OvFoundation::OvVolume<double>& bound = mGeometry->getBound();
  ASSERT_TRUE(bound.isFinite());
  EXPECT_EQ(bound.getMinimum(), OvVec3<double>(0, -7, 0));
  EXPECT_EQ(bound.getMaximum(), OvVec3<double>(6, 5, 9));
  EXPECT_TRUE(mGeometry->isBoundValid());
  EXPECT_EQ(mGeometry->getSize(), near->getSize() + far->getSize());

  // A change of a primitive's vertices reaches the geometry through the signals.
  OvSignalCounter counter(mGeometry->editBoundInvalidSignal());
  const OvVec3<float> moved(-3, 0, 0);
  far->editVertexBuffer(0)->setVertex(0, &moved.x);
  // At least one signal is asked for, not exactly one, so the number a single vertex edit sends is
  // left open. The new corner moves the minimum in x to -3, while y stays at -7 because the
  // triangle's third point has not moved.
  EXPECT_GE(counter.mCount, 1);
  EXPECT_FALSE(mGeometry->isBoundValid());
  EXPECT_EQ(mGeometry->getBound().getMinimum(), OvVec3<double>(-3, -7, 0));

  // Vertices at infinity give an infinite bound, not a null one.
  const float infinity = std::numeric_limits<float>::infinity();
  mGeometry->insertPrimitive(triangles({{0, 0, 0}, {infinity, 0, 0}, {0, 1, 0}}), 2);
  EXPECT_TRUE(mGeometry->getBound().isInfinite());
}

TEST_F(OvGeometryTest, ReplacingAndRemovingSignalAsTheListChanges)
{
  OvPrimitive* a = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mGeometry->insertPrimitive(a, 0);
  OvSignalCounter counter(mGeometry->editBoundInvalidSignal());

  // Replacing a primitive by itself gives that same primitive back and still signals once. An
  // index past the list answers null and signals nothing.
  EXPECT_EQ(mGeometry->setPrimitive(a, 0), a);
  EXPECT_EQ(counter.mCount, 1);
  EXPECT_EQ(mGeometry->setPrimitive(a, 3), nullptr);
  EXPECT_EQ(counter.mCount, 1);

  OvPrimitive* b = triangles({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
  // This reference keeps b alive after the geometry lets go of it, so that its signal can still be
  // tried. With the geometry's own it makes the two expected below.
  b->addReference();
  OvSignalCounter oldPrimitive(a->editBoundInvalidSignal());
  // Null is the answer here although the replacement took place, whereas at index 3 it meant a
  // refusal. The result alone does not tell the two apart, so the list is checked as well.
  EXPECT_EQ(mGeometry->setPrimitive(b, 0), nullptr);
  EXPECT_EQ(list(), (std::vector<const OvPrimitive*>{b}));
  EXPECT_EQ(b->getNbReferences(), 2);

  // The last primitive goes: one signal before the list is empty, then a null bound.
  counter.mCount = 0;
  EXPECT_EQ(mGeometry->removePrimitive(b, false), b);
  EXPECT_EQ(counter.mCount, 1);
  EXPECT_EQ(mGeometry->getNbPrimitives(), 0u);
  EXPECT_TRUE(mGeometry->getBound().isNull());
  // No longer connected: its changes stay its own.
  b->invalidateBound();
  EXPECT_EQ(counter.mCount, 1);
  EXPECT_EQ(b->getNbReferences(), 1);
  b->removeReference();
  b->destroy(true);
}

TEST_F(OvGeometryTest, SwapMovesThePrimitivesWithTheirConnections)
{
  OvPrimitive* a = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  OvPrimitive* b = triangles({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
  mGeometry->insertPrimitive(a, 0);
  // The hidden state belongs to the entry and has to travel with it: after the swap the other
  // geometry must answer that a is hidden.
  mGeometry->setPrimitiveVisible(*a, false);
  OvGeometry* other = OvGeometry::create();
  other->addReference();
  other->insertPrimitive(b, 0);

  mGeometry->swap(*other);
  EXPECT_EQ(list(), (std::vector<const OvPrimitive*>{b}));
  ASSERT_EQ(other->getNbPrimitives(), 1u);
  EXPECT_FALSE(other->isPrimitiveVisible(*a));
  EXPECT_EQ(mGeometry->getBound().getMaximum(), OvVec3<double>(4, 4, 0));

  // The counters are made after the swap, so they leave out the signals of the swap itself and
  // count only what the two primitives send.
  OvSignalCounter mine(mGeometry->editBoundInvalidSignal());
  OvSignalCounter theirs(other->editBoundInvalidSignal());
  // Each primitive must now reach its new holder and no longer its old one. b's signal raises only
  // `mine`, and a's raises only `theirs`.
  b->invalidateBound();
  EXPECT_EQ(mine.mCount, 1);
  EXPECT_EQ(theirs.mCount, 0);
  a->invalidateBound();
  EXPECT_EQ(mine.mCount, 1);
  EXPECT_EQ(theirs.mCount, 1);
  other->removeReference();
  other->destroy(true);
  EXPECT_EQ(b->getNbReferences(), 1);
}

TEST_F(OvGeometryTest, SwappingWithAnEmptyGeometryLeavesANullBoundAndTellsItsHolders)
{
  OvPrimitive* a = triangles({{0, 0, 0}, {3, 0, 0}, {0, 2, 0}});
  mGeometry->insertPrimitive(a, 0);
  // Both bounds are computed before the first swap, so each geometry starts with a kept box that
  // the swap has to invalidate. A swap that left the boxes alone would answer the old ones.
  ASSERT_EQ(mGeometry->getBound().getMaximum(), OvVec3<double>(3, 2, 0));
  OvGeometry* other = OvGeometry::create();
  other->addReference();
  ASSERT_TRUE(other->getBound().isNull());

  // Both ways round: the geometry left empty answers a null box, and says so once.
  for (unsigned way = 0; way < 2; ++way) {
    // After the first pass the primitive is in `other`, so the roles turn round. The first swap is
    // called on the full geometry and the second on the empty one, and the primitive ends up back
    // in the fixture's geometry.
    OvGeometry& full = way == 0 ? *mGeometry : *other;
    OvGeometry& empty = way == 0 ? *other : *mGeometry;
    OvSignalCounter left(full.editBoundInvalidSignal());
    OvSignalCounter filled(empty.editBoundInvalidSignal());
    if (way == 0)
      full.swap(empty);
    else
      empty.swap(full);
    EXPECT_EQ(left.mCount, 1) << "way " << way;
    EXPECT_EQ(filled.mCount, 1) << "way " << way;
    EXPECT_TRUE(full.getBound().isNull()) << "way " << way;
    EXPECT_EQ(empty.getBound().getMaximum(), OvVec3<double>(3, 2, 0)) << "way " << way;
  }
  other->removeReference();
  other->destroy(true);
}

TEST_F(OvGeometryTest, TheBoundSignalIsFoundByNameAndAfterTheBaseSignals)
{
  OvFoundation::OvSignal* byName = mGeometry->editSignal("boundInvalidSignal");
  EXPECT_EQ(byName, &mGeometry->editBoundInvalidSignal());
  // The count includes the inherited signals. The bound signal comes after them as the last, so
  // its index is the count less one and the next index answers null.
  const unsigned base = mGeometry->getNbSignals(true) - 1;
  EXPECT_EQ(mGeometry->editSignal(base), byName);
  EXPECT_EQ(mGeometry->editSignal(base + 1), nullptr);
  EXPECT_EQ(mGeometry->getSignalName(*byName), "boundInvalidSignal");
  EXPECT_EQ(OvGeometry::cast(static_cast<OvFoundation::OvObject*>(mGeometry)), mGeometry);
  OvPrimitive* primitive = triangles({});
  EXPECT_EQ(OvGeometry::cast(static_cast<OvFoundation::OvObject*>(primitive)), nullptr);
  primitive->destroy(true);
}

// Runs the round trip once for each encoding, on the same fixture.
class OvGeometryStreamTest : public OvGeometryTest, public ::testing::WithParamInterface<Testing::OvEncoding>
{
};

TEST_P(OvGeometryStreamTest, PrimitivesRoundTripInOrderAndVisible)
{
  mGeometry->insertPrimitive(triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 0);
  mGeometry->insertPrimitive(triangles({{0, 0, 0}, {3, 0, 0}, {0, 3, 2}, {1, 1, 1}, {2, 1, 1}, {1, 2, 1}}), 1);
  // Visibility is not part of what is streamed: the second primitive is hidden before saving and
  // must come back visible in the copy.
  mGeometry->setPrimitiveVisible(*mGeometry->getPrimitive(1), false);
  OvGeometry* copy = Testing::roundTrip<OvGeometry>(*mGeometry, GetParam());
  ASSERT_NE(copy, nullptr);
  copy->addReference();
  ASSERT_EQ(copy->getNbPrimitives(), 2u);
  // One triangle from the first primitive and two from the second make three, so both index lists
  // came through whole. The copy's largest corner (3, 3, 2) likewise comes from the second
  // primitive's points.
  EXPECT_EQ(copy->getNbTriangles(), 3u);
  EXPECT_TRUE(copy->isPrimitiveVisible(*copy->getPrimitive(1)));
  EXPECT_EQ(copy->getBound().getMaximum(), OvVec3<double>(3, 3, 2));
  EXPECT_EQ(copy->getPrimitive(0)->getNbReferences(), 1);
  copy->removeReference();
  copy->destroy(true);

  // Example files for the stream's fuzz target.
  if (const char* folder = std::getenv("OV_FUZZ_SEED_FOLDER")) {
    std::stringbuf buffer;
    if (GetParam() == Testing::OvEncoding::eText) {
      OvFoundation::OvK3TextStream stream(&buffer);
      stream.save("K3T_File_1.0", {mGeometry});
    } else {
      OvFoundation::OvK3BinaryStream stream(&buffer);
      stream.save("K3T_File_1.0", {mGeometry});
    }
    // Opened in binary mode so that neither encoding has its bytes changed by line-end translation
    // on the way to the disk.
    std::ofstream(std::string(folder) + (GetParam() == Testing::OvEncoding::eText ? "/geometry.k3t" : "/geometry.k3b"),
                  std::ios::binary)
        << buffer.str();
  }
}

// A buffer field of a primitive that names, by identifier, an object of another type that the
// file made before: the primitive itself or the geometry holding it. The object is not the
// field's and stays whole with its holder; the rest of the primitive reads on.
TEST_F(OvGeometryTest, ABufferFieldNamingTheReadersLeavesThemWhole)
{
  // A single primitive means that each buffer field occurs once in the text, so searching for the
  // first tag finds the right one.
  mGeometry->insertPrimitive(triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 0);
  std::stringbuf saved;
  {
    OvFoundation::OvK3TextStream stream(&saved);
    ASSERT_TRUE(stream.save("K3T_File_1.0", {mGeometry}));
  }
  const std::string text = saved.str();
  // The names and identifiers are literals and must match those the stream gives the geometry and
  // its primitive when saving. If the saved layout changes, these two strings have to follow.
  const std::string geometryUse = "<OvGeometry.0 use=\" 1 \" >\n</OvGeometry.0>\n";
  const std::string primitiveUse = "<OvPrimitive.3 use=\" 2 \" >\n</OvPrimitive.3>\n";
  struct Row
  {
    const char* field;
    const std::string* use;
    unsigned vertexBuffers;
    bool indexBuffer;
    bool polygonBuffer;
  };
  // In each row only the field that was redirected ends up empty. The other two buffers must still
  // be read, which shows that the reader carried on after the mismatch.
  const Row rows[] = {{"vertexBuffer", &primitiveUse, 0, true, true},
                      {"vertexBuffer", &geometryUse, 0, true, true},
                      {"indexBuffer", &primitiveUse, 1, false, true},
                      {"polygonBuffer", &geometryUse, 1, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.field) + " " + *row.use);
    const std::string open = std::string("<") + row.field + ">\n";
    const std::string close = std::string("</") + row.field + ">";
    const size_t begin = text.find(open);
    const size_t end = text.find(close);
    ASSERT_TRUE(begin != std::string::npos && end != std::string::npos) << text;
    std::string edited = text;
    // Only what stands between the two tags is exchanged. The field itself stays in place, now
    // holding a reference to an object already made instead of a buffer.
    edited.replace(begin + open.size(), end - begin - open.size(), *row.use);
    std::stringbuf input(edited);
    OvFoundation::OvK3TextStream stream(&input);
    std::vector<OvFoundation::OvObject*> objects;
    stream.load("K3T_File_1.0", objects, nullptr);
    ASSERT_EQ(objects.size(), 1u);
    OvGeometry* loaded = OvGeometry::cast(objects[0]);
    ASSERT_NE(loaded, nullptr);
    loaded->addReference();
    ASSERT_EQ(loaded->getNbPrimitives(), 1u);
    const OvPrimitive* primitive = loaded->getPrimitive(0);
    // The one reference is the geometry's. A field that had kept or released the primitive it
    // named would leave another count here.
    EXPECT_EQ(primitive->getNbReferences(), 1);
    EXPECT_EQ(primitive->getNbVertexBuffers(), row.vertexBuffers);
    EXPECT_EQ(primitive->getIndexBuffer() != nullptr, row.indexBuffer);
    EXPECT_EQ(primitive->getPolygonBuffer() != nullptr, row.polygonBuffer);
    loaded->removeReference();
    loaded->destroy(true);
    // Takes away whatever this load reported, without checking it, so that nothing is left over
    // for the next row.
    mReports.take();
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvGeometryStreamTest,
                         ::testing::Values(Testing::OvEncoding::eText, Testing::OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<Testing::OvEncoding>& info) {
                           return info.param == Testing::OvEncoding::eText ? "Text" : "Binary";
                         });

// Scripts and editors name any index: past the primitives the container calls and the
// published getter and editor fail without reaching the members (no assertion) and change
// nothing.
TEST_F(OvGeometryTest, AnIndexPastThePrimitivesFromTheReflectionFailsAndChangesNothing)
{
  mGeometry->insertPrimitive(triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), ~0u);
  const OvPrimitive* held = mGeometry->getPrimitive(0);
  OvPrimitive* other = triangles({});
  OvGeometry* geometry = mGeometry;
  // A call to try at a given index. `run` answers true when the call went wrong, which is either
  // by succeeding or, for the invoked methods, by touching the result.
  struct Case
  {
    const char* call;
    std::function<bool(unsigned)> run;
  };
  const std::vector<Case> cases = {
      {"container get",
       [geometry](unsigned i) {
         OvField value;
         return geometry->getAttributeContainerValue("Primitives", value, i);
       }},
      {"container edit",
       [geometry](unsigned i) {
         OvField value;
         return geometry->editAttributeContainerValue("Primitives", value, i);
       }},
      {"container set",
       [geometry, other](unsigned i) {
         return geometry->setAttributeContainerValue("Primitives", OvField(static_cast<OvObject*>(other)), i);
       }},
      {"container remove",
       [geometry](unsigned i) {
         OvField value;
         return geometry->removeAttributeContainerValue("Primitives", value, i, true);
       }},
      {"getPrimitive",
       [geometry](unsigned i) {
         // The result starts at 7 as a marker: a failed invocation must leave it there, so another
         // value counts as a failure even if the call answered false.
         OvField result(7);
         return geometry->invoke("getPrimitive", result, {OvField(i)}) || result.toInt() != 7;
       }},
      {"editPrimitive",
       [geometry](unsigned i) {
         OvField result(7);
         return geometry->invoke("editPrimitive", result, {OvField(i)}) || result.toInt() != 7;
       }},
  };
  // Asking for the bound makes it valid before the loop. An index that slipped through and changed
  // the geometry would then show up as an invalid bound or a counted signal.
  ASSERT_FALSE(mGeometry->getBound().isNull());
  OvSignalCounter counter(mGeometry->editBoundInvalidSignal());
  // Index 1 is the first past the single primitive, and ~0u is the value insertion takes to
  // append, so neither an off-by-one limit nor a wrapped index goes unnoticed.
  for (const Case& c : cases)
    for (unsigned index : {1u, 2u, 1000000u, ~0u}) {
      SCOPED_TRACE(std::string(c.call) + " at " + std::to_string(index));
      EXPECT_FALSE(c.run(index));
      ASSERT_EQ(mGeometry->getNbPrimitives(), 1u);
      EXPECT_EQ(mGeometry->getPrimitive(0), held);
      EXPECT_TRUE(mGeometry->isBoundValid()) << "the editor was not called";
    }
  EXPECT_EQ(counter.mCount, 0);

  // Below the count the same rows answer the primitive.
  OvField result;
  ASSERT_TRUE(mGeometry->invoke("getPrimitive", result, {OvField(0u)}));
  EXPECT_EQ(result.toOvObject(), held);
  ASSERT_TRUE(mGeometry->getAttributeContainerValue("Primitives", result, 0));
  EXPECT_EQ(result.toOvObject(), held);
  // No refused call took hold of this primitive, so it is still the test's to destroy.
  other->destroy(true);
}

// The record's defaults, and the full constructor's arguments in their order.
TEST(OvIntersectionContextTest, DefaultsAndTheFullConstructorsArguments)
{
  const OvIntersectionContext plain;
  EXPECT_EQ(plain.createIntersected, nullptr);
  EXPECT_EQ(plain.cacheLoadPolicy, 0);
  EXPECT_EQ(plain.lodPolicy, 0);
  EXPECT_TRUE(plain.isBackFaceCulled());
  EXPECT_TRUE(plain.isNearestOnly());
  EXPECT_FALSE(plain.isComputeNormal());
  EXPECT_FALSE(plain.isInterpolateNormal());
  // This is the largest finite double, so by default the distance shuts out no ordinary hit of a
  // nearest query.
  EXPECT_EQ(plain.maxDistance, 1.7976931348623157e308);

  struct Row
  {
    bool backFaceCulled;
    bool nearestOnly;
    bool computeNormal;
    bool interpolateNormal;
  };
  // The first four rows set one flag each. Two arguments exchanged in the constructor, or two
  // flags sharing a bit, would then make at least one row fail, which the last row alone could not
  // show.
  const Row rows[] = {{true, false, false, false},
                      {false, true, false, false},
                      {false, false, true, false},
                      {false, false, false, true},
                      {true, true, true, true}};
  for (const Row& row : rows) {
    const OvIntersectionContext context(
        row.backFaceCulled, row.nearestOnly, &OvIntersectedGeometry::create, row.computeNormal, row.interpolateNormal,
        2.5, OvIntersectionContext::eCacheLoadSynchronous, OvIntersectionContext::eLODBestResolutionLevel);
    SCOPED_TRACE(testing::Message() << row.backFaceCulled << row.nearestOnly << row.computeNormal
                                    << row.interpolateNormal);
    EXPECT_EQ(context.isBackFaceCulled(), row.backFaceCulled);
    EXPECT_EQ(context.isNearestOnly(), row.nearestOnly);
    EXPECT_EQ(context.isComputeNormal(), row.computeNormal);
    EXPECT_EQ(context.isInterpolateNormal(), row.interpolateNormal);
    EXPECT_EQ(context.createIntersected, &OvIntersectedGeometry::create);
    EXPECT_EQ(context.maxDistance, 2.5);
    EXPECT_EQ(context.cacheLoadPolicy, OvIntersectionContext::eCacheLoadSynchronous);
    EXPECT_EQ(context.lodPolicy, OvIntersectionContext::eLODBestResolutionLevel);
    // Copied member by member.
    OvIntersectionContext copy;
    copy = context;
    EXPECT_EQ(copy.flags, context.flags);
    EXPECT_EQ(copy.maxDistance, 2.5);
  }
}

// Under nearestOnly a hit counts only strictly below the largest distance, each one accepted
// lowering it for the next; without nearestOnly the distance limits nothing. The caller's
// context is the query's own copy's source and keeps its value.
TEST_F(OvGeometryTest, TheLargestDistanceLimitsTheHitsOnlyOfANearestQuery)
{
  const OvFoundation::OvRay<double> down(OvVec3<double>(0.25, 0.25, 5.0), OvVec3<double>(0.0, 0.0, -1.0));
  const auto corner = [](float z) {
    return std::vector<OvVec3<float>>{OvVec3<float>(0, 0, z), OvVec3<float>(1, 0, z), OvVec3<float>(0, 1, z)};
  };
  // Hits at 7 and 5 in the first primitive, 4 in the second.
  std::vector<OvVec3<float>> far = corner(-2.0f);
  const std::vector<OvVec3<float>> middle = corner(0.0f);
  far.insert(far.end(), middle.begin(), middle.end());
  mGeometry->insertPrimitive(triangles(far), ~0u);
  mGeometry->insertPrimitive(triangles(corner(1.0f)), ~0u);

  struct Row
  {
    const char* name;
    bool nearestOnly;
    double maxDistance;
    unsigned accepted;
    std::vector<double> distances;
  };
  // With a limit of 4.5, 7 and 5 are refused and 4 is accepted: one hit. With 4.0 the nearest is
  // not strictly below, so none. With 6.0, 7 is refused, 5 is accepted and lowers the limit to 5,
  // then 4 is accepted: two accepted, one kept.
  const Row rows[] = {
      {"nearest, below every hit but the nearest", true, 4.5, 1, {4.0}},
      {"nearest, exactly the nearest", true, 4.0, 0, {}},
      {"nearest, below every hit", true, 1.0, 0, {}},
      {"nearest, above the first primitive's far hit", true, 6.0, 2, {4.0}},
      {"every hit, below every hit", false, 1.0, 3, {7.0, 5.0, 4.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OvIntersectionContext context(false, row.nearestOnly, nullptr, false, false, row.maxDistance);
    std::vector<OvIntersected*> hits;
    EXPECT_EQ(mGeometry->rayIntersect(down, hits, context), row.accepted);
    ASSERT_EQ(hits.size(), row.distances.size());
    for (std::size_t i = 0; i < hits.size(); ++i)
      EXPECT_NEAR(hits[i]->getDistance(), row.distances[i], 1e-6) << i;
    EXPECT_EQ(context.maxDistance, row.maxDistance);
    for (OvIntersected* hit : hits)
      delete hit;
  }
}

// The single-hit query culls the faces turned away from the ray only when asked.
TEST_F(OvGeometryTest, TheSingleHitQueryCullsBackFacesWhenAsked)
{
  // Counter-clockwise seen from above: the ray from below meets its back, which the
  // primitive lets a query cull.
  OvPrimitive* primitive = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Culling takes both sides: the primitive has to name back faces and the query has to ask. From
  // below, at z = -2, the triangle is met at distance 2, or answered as -1 when culled.
  primitive->setCullMode(OvPrimitive::eCullBack);
  mGeometry->insertPrimitive(primitive, ~0u);
  const OvFoundation::OvRay<double> fromAbove(OvVec3<double>(0.25, 0.25, 3.0), OvVec3<double>(0.0, 0.0, -1.0));
  const OvFoundation::OvRay<double> fromBelow(OvVec3<double>(0.25, 0.25, -2.0), OvVec3<double>(0.0, 0.0, 1.0));
  EXPECT_NEAR(mGeometry->rayIntersect(fromAbove, true), 3.0, 1e-6);
  EXPECT_NEAR(mGeometry->rayIntersect(fromAbove, false), 3.0, 1e-6);
  EXPECT_EQ(mGeometry->rayIntersect(fromBelow, true), -1.0);
  EXPECT_NEAR(mGeometry->rayIntersect(fromBelow, false), 2.0, 1e-6);
}

// An entry emptied by a null replacement (scripts and editors set entries through the
// container) holds nothing to ask, draw, count or bound: the other entries answer as before.
TEST_F(OvGeometryTest, AnEntryReplacedByNothingIsPassedOverByEveryQuery)
{
  mGeometry->insertPrimitive(triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), ~0u);
  mGeometry->insertPrimitive(triangles({{0, 0, 1}, {2, 0, 1}, {0, 2, 1}}), ~0u);
  // The null is cast to an object pointer so that the field holds an object that is null. The
  // entry stays in the list, which keeps its count of two.
  ASSERT_TRUE(mGeometry->setAttributeContainerValue("Primitives", OvField(static_cast<OvObject*>(nullptr)), 1));
  ASSERT_EQ(mGeometry->getNbPrimitives(), 2u);
  ASSERT_EQ(mGeometry->getPrimitive(1), nullptr);

  const OvFoundation::OvRay<double> down(OvVec3<double>(0.25, 0.25, 5.0), OvVec3<double>(0.0, 0.0, -1.0));
  for (bool nearestOnly : {false, true}) {
    SCOPED_TRACE(nearestOnly ? "nearest only" : "every hit");
    std::vector<OvIntersected*> hits;
    // The emptied entry held the nearer triangle at z = 1, which would have answered 4. Only the
    // first primitive's hit at 5 remains, and the bound shrinks in the same way to (1, 1, 0).
    EXPECT_EQ(mGeometry->rayIntersect(down, hits, OvIntersectionContext(false, nearestOnly, nullptr, false, false)),
              1u);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0]->getDistance(), 5.0, 1e-6);
    delete hits[0];
  }
  EXPECT_NEAR(mGeometry->rayIntersect(down, false), 5.0, 1e-6);
  EXPECT_EQ(mGeometry->getNbTriangles(), 1u);
  EXPECT_EQ(mGeometry->getBound().getMaximum(), OvVec3<double>(1, 1, 0));
  std::vector<const OvGraphicsObject*> objects;
  mGeometry->getSubGraphicsObjects(objects, false);
  EXPECT_EQ(objects, (std::vector<const OvGraphicsObject*>{mGeometry->getPrimitive(0)}));
}

// Visibility and removal by a primitive the geometry does not hold change nothing; a null
// primitive inserts nothing and still answers true.
TEST_F(OvGeometryTest, APrimitiveNotHeldIsNeitherShownHiddenNorRemoved)
{
  OvPrimitive* held = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mGeometry->insertPrimitive(held, ~0u);
  // Computes the bound first, so that the later check for a valid one means that nothing has
  // invalidated it in between.
  ASSERT_FALSE(mGeometry->getBound().isNull());
  OvPrimitive* stranger = triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  OvSignalCounter counter(mGeometry->editBoundInvalidSignal());

  EXPECT_FALSE(mGeometry->isPrimitiveVisible(*stranger));
  // Showing a primitive does not insert it: it is still answered as not visible, and its index is
  // -1.
  mGeometry->setPrimitiveVisible(*stranger, true);
  EXPECT_FALSE(mGeometry->isPrimitiveVisible(*stranger));
  EXPECT_EQ(mGeometry->getPrimitiveIndex(*stranger), -1);
  // Destruction is asked for, but a primitive that is not in the list is left alone. It can still
  // be asked for its references and destroyed below.
  EXPECT_EQ(mGeometry->removePrimitive(stranger, true), nullptr);
  EXPECT_TRUE(mGeometry->insertPrimitive(nullptr, 0));
  EXPECT_EQ(list(), (std::vector<const OvPrimitive*>{held}));
  EXPECT_TRUE(mGeometry->isPrimitiveVisible(*held));
  EXPECT_EQ(counter.mCount, 0);
  EXPECT_TRUE(mGeometry->isBoundValid());
  EXPECT_EQ(stranger->getNbReferences(), 0);
  stranger->destroy(true);

  // Emptied at once: one signal while the primitive is still held, then a null box.
  EXPECT_TRUE(mGeometry->removeAllPrimitives(true).empty());
  EXPECT_EQ(counter.mCount, 1);
  EXPECT_TRUE(mGeometry->getBound().isNull());
}

// An element of the list that is not a primitive is not inserted; the primitives after it are.
TEST_F(OvGeometryTest, AnElementOfAnotherClassIsPassedOverAndTheNextOneRead)
{
  mGeometry->insertPrimitive(triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), ~0u);
  // The two primitives differ in triangles, one against two, and in their largest corner, so the
  // checks at the end can tell which one was read.
  mGeometry->insertPrimitive(triangles({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {3, 0, 1}, {0, 3, 1}}), ~0u);
  std::stringbuf saved;
  {
    OvFoundation::OvK4TextStream stream(&saved);
    ASSERT_TRUE(stream.save("", std::vector<const OvObject*>{mGeometry}));
  }
  std::string text = saved.str();
  // The first element becomes the record of a polygon buffer (of the first primitive).
  const size_t array = text.find('[', text.find("primitives\":"));
  ASSERT_NE(array, std::string::npos) << text;
  // The array lists its primitives by number, so the first run of digits after the bracket is the
  // identifier of the first element.
  const size_t first = text.find_first_of("0123456789", array);
  const size_t firstEnd = text.find_first_not_of("0123456789", first);
  const std::string key = "\"OvPolygonBuffer\":";
  const size_t polygons = text.find(key, text.find("\"Objects\""));
  ASSERT_NE(polygons, std::string::npos) << text;
  const size_t id = polygons + key.size();
  // The identifier is copied out before the text is edited, because a replacement of another
  // length would shift the positions found so far.
  const std::string polygonId = text.substr(id, text.find_first_not_of("0123456789", id) - id);
  text.replace(first, firstEnd - first, polygonId);

  std::stringbuf input(text, std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&input);
  std::vector<OvObject*> objects;
  stream.load("", objects, nullptr);
  ASSERT_EQ(objects.size(), 1u);
  OvGeometry* loaded = OvGeometry::cast(objects[0]);
  ASSERT_NE(loaded, nullptr);
  loaded->addReference();
  // The foreign element leaves no empty entry behind: the second primitive moves up to index 0,
  // with its two triangles and the corner (3, 3, 1).
  ASSERT_EQ(loaded->getNbPrimitives(), 1u);
  EXPECT_EQ(loaded->getNbTriangles(), 2u) << "the second primitive";
  EXPECT_TRUE(loaded->isPrimitiveVisible(*loaded->getPrimitive(0)));
  EXPECT_EQ(loaded->getBound().getMaximum(), OvVec3<double>(3, 3, 1));
  loaded->removeReference();
  loaded->destroy(true);
  mReports.take();
}

// A suite of its own, since GoogleTest runs suites whose names end in DeathTest before the others.
class OvGeometryDeathTest : public OvGeometryTest
{
};

// The draw loops read primitives by index without a test: past the count is the caller's
// mistake and asserts (the removals answer null instead).
TEST_F(OvGeometryDeathTest, APrimitivePastTheCountAsserts)
{
  // Without assertions compiled in, the calls below would read past the list instead of stopping,
  // so the whole test is skipped.
  OV_SKIP_WITHOUT_ASSERTIONS();
  mGeometry->insertPrimitive(triangles({}), ~0u);
  OvGeometry* geometry = mGeometry;
  // Each entry pairs a call with the message its assertion must give. The getter is called through
  // a const pointer, the editor through a plain one.
  OvFoundation::expectAssertionFailures({
      {"get", [geometry] { static_cast<const OvGeometry*>(geometry)->getPrimitive(1); },
       "OvGeometry::getPrimitive: the index must be below the count"},
      {"edit", [geometry] { geometry->editPrimitive(1); },
       "OvGeometry::editPrimitive: the index must be below the count"},
  });
  // The same index given to the removal is no mistake: it answers null, and the one primitive
  // stays in the list.
  EXPECT_EQ(mGeometry->removePrimitive(1u, true), nullptr);
  EXPECT_EQ(mGeometry->getNbPrimitives(), 1u);
}

} // namespace
} // namespace OvGeometryTestCases
