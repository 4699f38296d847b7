/*
 * Saves projections, viewports, viewpoints and views to a stream, loads them back and compares the
 * copies with their sources. The OvCameraStreamTest cases run once for text and once for binary,
 * while the OvCameraTextTest cases change the saved text before loading it, to see how the readers
 * treat missing, foreign or newer parts. Stream messages are gathered in a report collector, so a
 * test can require that a read was silent or gave one particular report. Tests that load several
 * objects, or load from altered text, end the loaded objects themselves through destroyAll.
 */
#include "GraphicsPackage/Tests/OvViewTestSupport.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"
#include "ViewPackage/OvView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvViewStreamTestCases {

using namespace OvGraphics;
using OvFoundation::OvMat4;
using Testing::matricesNear;
using Testing::OvEncoding;

namespace {

// Null entries are skipped, so a list in which an object could not be made can be passed as it is.
void destroyAll(const std::vector<OvFoundation::OvObject*>& objects)
{
  for (OvFoundation::OvObject* object : objects)
    if (object != nullptr)
      object->destroy();
}

// Works on its own copy of the text and returns it. The pattern must not be empty, because an
// empty string is found at every position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
  // The search goes on behind the inserted text, so a replacement that contains the pattern is not
  // replaced again. Turning "a" into "aa" in "aba" replaces at 0, continues at 2, replaces at 3
  // and ends with "aabaa".
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The text between the first `open` and the end of the first `close` after it, removed.
std::string cut(const std::string& text, const std::string& open, const std::string& close)
{
  const std::size_t begin = text.find(open);
  // The search for the end starts at the opening mark, so an earlier closing mark is ignored. If
  // the opening mark is missing, this search starts past the end of the text and finds nothing
  // either.
  const std::size_t end = text.find(close, begin);
  // A function that returns a value cannot use ASSERT, so the failure is recorded with EXPECT and
  // the text is returned unchanged further down, which keeps substr from being called with an
  // invalid position.
  EXPECT_NE(begin, std::string::npos) << open;
  EXPECT_NE(end, std::string::npos) << close;
  if (begin == std::string::npos || end == std::string::npos)
    return text;
  // Both marks go along with what stands between them: cutting from "[" to "]" in "a[5]b" finds 1
  // and 3, and joins "a" with what starts at 4, giving "ab".
  return text.substr(0, begin) + text.substr(end + close.size());
}

// The bounds -0.1 to 0.5 and -0.2 to 0.1 are not symmetric about zero, so the matrix has
// off-centre terms; a symmetric frustum would hide their loss.
OvMat4<double> offCentreFrustumMatrix()
{
  OvProjection projection;
  projection.setPerspectiveFrustum(-0.1, 0.5, -0.2, 0.1, 0.25, 40.0);
  return projection.getMatrix();
}

// The derived fixture adds nothing but its own suite name, so that the instantiation over the two
// encodings applies to the tests of this file.
class OvCameraStreamTest : public Testing::OvViewStreamTest
{
};

INSTANTIATE_TEST_SUITE_P(Encodings, OvCameraStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         Testing::encodingName);

// A projection is stored as its type and matrix, not as the call that set it up. The rows
// therefore reach a matrix in different ways and all expect the same kind of copy.
TEST_P(OvCameraStreamTest, AProjectionComesBackAsItsMatrix)
{
  struct OvRow
  {
    const char* name;
    std::function<void(OvProjection&)> make;
  };
  const OvRow rows[] = {
      {"default", [](OvProjection&) {}},
      {"off-centre frustum", [](OvProjection& p) { p.setPerspectiveFrustum(-0.1, 0.5, -0.2, 0.1, 0.25, 40.0); }},
      {"off-centre box", [](OvProjection& p) { p.setOrthographicFrustum(1.0, 5.0, -3.0, -1.0, 2.0, 6.0); }},
      {"aspect-dependent", [](OvProjection& p) { p.setPerspective(1.0, 1.5, 0.5, 200.0); }},
      {"matrix set directly", [](OvProjection& p) { p.setMatrix(offCentreFrustumMatrix()); }},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvProjection source;
    row.make(source);
    std::unique_ptr<OvProjection> copy(roundTrip<OvProjection>(source, GetParam()));
    ASSERT_NE(copy, nullptr);
    // A tolerance of zero demands the same doubles back, for the text encoding as well, so the
    // writer may not round its digits.
    EXPECT_TRUE(matricesNear(source.getMatrix(), copy->getMatrix(), 0.0));
    // Holds for each row, even the aspect-dependent one: the reader sets a finished matrix, and
    // the copy no longer knows the aspect ratio its source was built from.
    EXPECT_TRUE(copy->isMatrixSetDirectly());
    EXPECT_FALSE(copy->isAspectDependant());
    EXPECT_EQ(copy->getProjectionType(), source.getProjectionType());
    // The copy works its bounds out of the matrix again, so small rounding differences are
    // allowed. The tolerance for the far distance grows with that distance: for 200.0 it is 2e-7.
    EXPECT_NEAR(copy->getLeft(), source.getLeft(), 1e-12);
    EXPECT_NEAR(copy->getTop(), source.getTop(), 1e-12);
    EXPECT_NEAR(copy->getNear(), source.getNear(), 1e-9);
    EXPECT_NEAR(copy->getFar(), source.getFar(), 1e-9 * source.getFar());
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The integers sit where a wrong type would show: a negative position, the largest 32-bit signed
// value, and a width of 4294967280 that does not fit a signed int. The two floats are exact in
// binary, so they can be compared for equality.
TEST_P(OvCameraStreamTest, AViewportComesBackWithItsSixValues)
{
  OvViewport source;
  source.setPositionX(-12);
  source.setPositionY(2147483647);
  source.setWidth(0xFFFFFFF0u);
  source.setHeight(7);
  source.setMinimumZ(0.125f);
  source.setMaximumZ(0.75f);
  std::unique_ptr<OvViewport> copy(roundTrip<OvViewport>(source, GetParam()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getPositionX(), -12);
  EXPECT_EQ(copy->getPositionY(), 2147483647);
  EXPECT_EQ(copy->getWidth(), 0xFFFFFFF0u);
  EXPECT_EQ(copy->getHeight(), 7u);
  EXPECT_EQ(copy->getMinimumZ(), 0.125f);
  EXPECT_EQ(copy->getMaximumZ(), 0.75f);
  // Reading has to count as a change of the viewport; filling in the values without raising the
  // version from 0 would fail here.
  EXPECT_GT(copy->getVersion(), 0u);
}

TEST_P(OvCameraStreamTest, AViewpointComesBackWithItsMatrixAndAFreshInverse)
{
  OvViewpoint* source = OvViewpoint::create();
  source->lookAt({3.0, 4.0, -2.0}, {-1.0, 0.5, 6.0}, {0.0, 1.0, 0.0});
  OvViewpoint* copy = roundTrip<OvViewpoint>(*source, GetParam());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(matricesNear(source->getMatrix(), copy->getMatrix(), 0.0));
  // The matrix must match exactly, but the inverse gets a tiny tolerance, as the copy has to
  // derive its own. An inverse left from before the read would be far off.
  EXPECT_TRUE(matricesNear(source->getInverseMatrix(), copy->getInverseMatrix(), 1e-15));
  copy->destroy(true);
  source->destroy(true);
}

// A stored matrix holding a value that is not a number or infinite places the camera nowhere:
// it is reported and the viewpoint read keeps the matrix it had.
TEST_P(OvCameraStreamTest, AStoredMatrixThatIsNotFiniteIsReportedAndLeavesTheViewpoint)
{
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  for (double value : values) {
    SCOPED_TRACE(value);
    OvViewpoint* source = OvViewpoint::create();
    source->lookAt({0.0, 0.0, 10.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
    // lookAt alone yields finite numbers, so one element is overwritten through editMatrix to get
    // the unusable value into the saved data.
    source->editMatrix()(1, 3) = value;
    OvViewpoint* copy = roundTrip<OvViewpoint>(*source, GetParam());
    ASSERT_NE(copy, nullptr);
    // The copy is a new viewpoint, so the matrix it had is the identity. The source looks from z =
    // 10, hence an identity here means that no part of the stored matrix was taken over.
    EXPECT_TRUE(copy->getMatrix().isIdentity());
    EXPECT_TRUE(copy->getInverseMatrix().isIdentity());
    const std::vector<std::string> reports = mReports.take();
    // Searches the collected reports instead of comparing the list, so other messages beside this
    // one do not fail the test.
    EXPECT_NE(std::find(reports.begin(), reports.end(),
                        "OvViewpoint::read => A matrix with a value that is not finite makes no camera; the "
                        "viewpoint is left as it was"),
              reports.end());
    copy->destroy(true);
    source->destroy(true);
  }
}

TEST_P(OvCameraStreamTest, AViewComesBackWithItsThreePartsAndSharedViewpointsStayShared)
{
  OvView* first = OvView::create();
  OvView* second = OvView::create();
  first->editViewport().setWidth(320);
  first->editViewport().setPositionY(40);
  first->editProjection().setOrthographicFrustum(-2.0, 2.0, -1.0, 1.0, 0.5, 50.0);
  first->editViewpoint().lookAt({0.0, 0.0, 10.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  // Both views now refer to one viewpoint object. They are saved in a single call below, since
  // sharing can be written down just between objects of the same stream.
  second->setViewpoint(first->editViewpoint(), true);
  second->editProjection().setPerspective(0.8, 2.0, 1.0, 10.0);

  std::vector<OvFoundation::OvObject*> objects = load(save({first, second}, GetParam()), GetParam());
  ASSERT_EQ(objects.size(), 2u);
  OvView* firstCopy = dynamic_cast<OvView*>(objects[0]);
  OvView* secondCopy = dynamic_cast<OvView*>(objects[1]);
  ASSERT_NE(firstCopy, nullptr);
  ASSERT_NE(secondCopy, nullptr);
  // Width 320 and position 40 were set above; the 0 and the 480 are values the viewport had from
  // the start.
  EXPECT_EQ(firstCopy->getViewport().getArea(), OvFoundation::OvRect<int>(0, 40, 320, 480));
  EXPECT_EQ(firstCopy->getProjection().getProjectionType(), OvProjection::eOrthographic);
  EXPECT_NEAR(firstCopy->getProjection().getLeft(), -2.0, 1e-12);
  EXPECT_NEAR(secondCopy->getProjection().getVerticalFov(), 0.8, 1e-12);
  EXPECT_TRUE(matricesNear(first->getViewpoint().getMatrix(), firstCopy->getViewpoint().getMatrix(), 0.0));
  // Compares addresses, as two equal but separate viewpoints would also pass a matrix check. The
  // count of 2 on the next line stands for one reference per loaded view.
  EXPECT_EQ(&firstCopy->getViewpoint(), &secondCopy->getViewpoint());
  EXPECT_EQ(firstCopy->getViewpoint().getNbReferences(), 2);
  // The loaded frusta follow the loaded parts.
  EXPECT_NEAR(secondCopy->getWorldFrustum().getPlane(0).getDistanceTo({0.0, 0.0, 9.0}), 0.0, 1e-12);
  EXPECT_TRUE(mReports.take().empty());
  destroyAll(objects);
  first->destroy(true);
  second->destroy(true);
}

// Writes the stream forms of the first type version: matrices of floats. Registered under a
// name of the same length as the real class's, which the saved bytes then take.
class OvLegacyCamera : public OvFoundation::OvObject
{
public:
  // Keeps a reference to the type, so the type object must outlive the camera; the test declares
  // its types before its cameras for that reason.
  OvLegacyCamera(OvFoundation::OvType& type, bool isProjection, const OvMat4<float>& matrix)
    : mType(type)
    , mIsProjection(isProjection)
    , mMatrix(matrix)
  {
  }
  const OvFoundation::OvType& getObjectType() const override { return mType; }

protected:
  // The order is part of the old form: the type version first, then the projection's type field,
  // then the matrix. A viewpoint has no type field, which is what mIsProjection decides.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override
  {
    stream.writeTypeVersion(mType);
    if (mIsProjection) {
      stream.beginField("type");
      // Writes value 0, which the loaded projection is later expected to report as orthographic.
      stream.writeEnum(0, gProjectionTypeNames);
      stream.endField();
    }
    stream.beginField("matrix");
    stream << mMatrix;
    stream.endField();
    return stream;
  }

private:
  OvFoundation::OvType& mType;
  bool mIsProjection;
  OvMat4<float> mMatrix;
};

TEST_P(OvCameraStreamTest, FirstVersionFilesHoldFloatMatricesThatAreWidened)
{
  OvMat4<float> matrix;
  // Values such as 1/3 and 0.1 have no exact binary form, so their float and double versions
  // differ. The expected matrix is therefore widened from the floats and not written anew as
  // doubles.
  matrix(0, 0) = 1.0f / 3.0f;
  matrix(1, 1) = 0.1f;
  matrix(2, 2) = -0.2f;
  matrix(2, 3) = -1.1f;
  matrix(0, 3) = 0.7f;
  const OvMat4<double> widened(matrix);

  OvFoundation::OvType projectionType("OvProjectioX", nullptr, 0);
  OvFoundation::OvType viewpointType("OvViewpoinX", nullptr, 0);
  const OvLegacyCamera projection(projectionType, true, matrix);
  const OvLegacyCamera viewpoint(viewpointType, false, matrix);
  std::string bytes = save({&projection, &viewpoint}, GetParam());
  bytes = replaceAll(replaceAll(bytes, "OvProjectioX", "OvProjection"), "OvViewpoinX", "OvViewpoint");

  std::vector<OvFoundation::OvObject*> objects = load(bytes, GetParam());
  ASSERT_EQ(objects.size(), 2u);
  const OvProjection* projectionCopy = dynamic_cast<OvProjection*>(objects[0]);
  const OvViewpoint* viewpointCopy = dynamic_cast<OvViewpoint*>(objects[1]);
  ASSERT_NE(projectionCopy, nullptr);
  ASSERT_NE(viewpointCopy, nullptr);
  EXPECT_TRUE(matricesNear(widened, projectionCopy->getMatrix(), 0.0));
  EXPECT_EQ(projectionCopy->getProjectionType(), OvProjection::eOrthographic);
  // The left bound is the x that the matrix maps to -1, so x = (-1 - m03) / m00. With 0.7 and 1/3
  // that is about -5.1.
  EXPECT_EQ(projectionCopy->getLeft(), (-1.0 - widened(0, 3)) / widened(0, 0));
  EXPECT_TRUE(matricesNear(widened, viewpointCopy->getMatrix(), 0.0));
  EXPECT_TRUE(mReports.take().empty());
  destroyAll(objects);
}

// Text files can be edited by hand: parts and fields left out keep what the object had.
TEST(OvCameraTextTest, MissingFieldsAndPartsLeaveTheirValues)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvView* source = OvView::create();
  source->editViewport().setWidth(100);
  source->editViewport().setHeight(50);
  source->editProjection().setOrthographicFrustum(-2.0, 2.0, -1.0, 1.0, 0.5, 50.0);
  // The rows below cut pieces out of this one saved text. The source differs from a new view in
  // viewport size and projection, so kept defaults and values read from the file can be told
  // apart.
  const std::string text = Testing::OvViewStreamTest::save({source}, OvEncoding::eText);
  source->destroy(true);

  struct OvRow
  {
    const char* name;
    std::string text;
    std::function<void(const OvView&)> check;
  };
  const OvRow rows[] = {
      {"no projection", cut(text, "<projection>", "</projection>"),
       [](const OvView& view) {
         EXPECT_EQ(view.getViewport().getWidth(), 100u);
         EXPECT_EQ(view.getProjection().getProjectionType(), OvProjection::ePerspective);
         // Without its part the projection stays as a new view has it. The default comes from a
         // float, and double(0.1f) is not equal to 0.1, so the expectation repeats the widening.
         EXPECT_EQ(view.getProjection().getNear(), double(0.1f));
       }},
      {"no viewport and no viewpoint", cut(cut(text, "<viewport>", "</viewport>"), "<viewpoint>", "</viewpoint>"),
       [](const OvView& view) {
         EXPECT_EQ(view.getViewport().getWidth(), 640u);
         EXPECT_EQ(view.getProjection().getProjectionType(), OvProjection::eOrthographic);
         EXPECT_TRUE(view.getViewpoint().getMatrix().isIdentity());
         // A count of 1 means that the view still holds the viewpoint it was created with and
         // nothing else does.
         EXPECT_EQ(view.getViewpoint().getNbReferences(), 1);
       }},
      {"viewport without width", cut(text, "<width>", "</width>"),
       [](const OvView& view) {
         // Fields are independent of each other: the missing width stays at 640 while the height
         // of 50 is still read.
         EXPECT_EQ(view.getViewport().getWidth(), 640u);
         EXPECT_EQ(view.getViewport().getHeight(), 50u);
       }},
      {"projection without matrix", cut(text, "<matrix>", "</matrix>"),
       [](const OvView& view) {
         // cut removes the first matrix field it finds, so this row relies on the projection being
         // written before the viewpoint. The type field alone still turns the projection
         // orthographic, with default bounds in place of the saved ones.
         const OvProjection& projection = view.getProjection();
         EXPECT_FALSE(projection.isMatrixSetDirectly());
         EXPECT_EQ(projection.getProjectionType(), OvProjection::eOrthographic);
         EXPECT_EQ(projection.getTop(), double(0.04f));
       }},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<OvFoundation::OvObject*> objects = Testing::OvViewStreamTest::load(row.text, OvEncoding::eText);
    ASSERT_EQ(objects.size(), 1u);
    const OvView* view = dynamic_cast<OvView*>(objects[0]);
    ASSERT_NE(view, nullptr);
    row.check(*view);
    // A missing field or part is a normal case for the readers and must not produce a report.
    EXPECT_TRUE(reports.take().empty());
    destroyAll(objects);
  }
}

// A "viewpoint" field holding another kind of object is refused with the stream's report;
// a reference to an object of the wrong kind is left to its owner.
TEST(OvCameraTextTest, AViewpointOfAnotherKindIsRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvView* source = OvView::create();
  OvViewport viewport;
  // A separately saved viewport supplies a well-formed element of the wrong class, which is then
  // put in place of the viewpoint.
  const std::string viewportFile = Testing::OvViewStreamTest::save({&viewport}, OvEncoding::eText);
  const std::size_t viewportBegin = viewportFile.find("<OvViewport.0");
  // The length of the closing tag is added so that the cut-out piece includes it.
  const std::size_t viewportEnd = viewportFile.find("</OvViewport.0>") + std::string("</OvViewport.0>").size();
  ASSERT_NE(viewportBegin, std::string::npos);
  const std::string viewportText = viewportFile.substr(viewportBegin, viewportEnd - viewportBegin);
  // Moves the source camera away from the identity, so that an identity matrix after loading shows
  // that the view kept its own viewpoint.
  source->editViewpoint().lookAt({0.0, 0.0, 10.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  std::string text = Testing::OvViewStreamTest::save({source}, OvEncoding::eText);
  source->destroy(true);
  const std::size_t begin = text.find("<OvViewpoint.1");
  const std::size_t end = text.find("</OvViewpoint.1>") + std::string("</OvViewpoint.1>").size();
  ASSERT_NE(begin, std::string::npos);
  // The borrowed element gets number 9 in place of 1, so that it does not repeat a number already
  // used in the text it is placed into.
  text.replace(begin, end - begin, replaceAll(viewportText, "def=\" 1 \"", "def=\" 9 \""));

  std::vector<OvFoundation::OvObject*> objects = Testing::OvViewStreamTest::load(text, OvEncoding::eText);
  ASSERT_EQ(objects.size(), 1u);
  const OvView* view = dynamic_cast<OvView*>(objects[0]);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->getViewpoint().getMatrix().isIdentity());
  EXPECT_EQ(view->getViewpoint().getNbReferences(), 1);
  const std::vector<std::string> labels = reports.take();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0], "OvObject::create(OvStream& pStream): The created object is not of the expected type. "
                       "Expected OvViewpoint, got OvViewport");
  destroyAll(objects);
}

// A part written by a later version of the class is passed over with the stream's report; the
// view keeps its own part and reads the rest.
TEST(OvCameraTextTest, APartOfALaterVersionIsSkipped)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvView* source = OvView::create();
  source->editViewport().setWidth(100);
  source->editProjection().setOrthographicFrustum(-2.0, 2.0, -1.0, 1.0, 0.5, 50.0);
  std::string text = Testing::OvViewStreamTest::save({source}, OvEncoding::eText);
  source->destroy(true);
  // The version stands both in the element's tags and in the number inside its body, so both are
  // raised from 1 to 9 to agree with each other.
  text = replaceAll(replaceAll(text, "OvProjection.1", "OvProjection.9"), "<OvProjection>\n1\n", "<OvProjection>\n9\n");

  std::vector<OvFoundation::OvObject*> objects = Testing::OvViewStreamTest::load(text, OvEncoding::eText);
  ASSERT_EQ(objects.size(), 1u);
  const OvView* view = dynamic_cast<OvView*>(objects[0]);
  ASSERT_NE(view, nullptr);
  // The viewport is still read, so skipping the projection leaves the rest of the view intact; the
  // projection checks that follow expect the defaults of a new view.
  EXPECT_EQ(view->getViewport().getWidth(), 100u);
  EXPECT_EQ(view->getProjection().getProjectionType(), OvProjection::ePerspective);
  EXPECT_EQ(view->getProjection().getNear(), double(0.1f));
  const std::vector<std::string> labels = reports.take();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0], "OvObject::readObject(OvStream& pStream, OvObject& pObject) : The file version is higher "
                       "than the Orvelin version - skipping the object.");
  destroyAll(objects);
}

} // namespace

} // namespace OvViewStreamTestCases
