/*
 * Checks that property changes on ellipse, line and image nodes reach the Qt graphics items behind
 * them. The tests set values on a node, call Ov2DNode::applyModification() to flush pending
 * changes, then read the item's geometry, pen, brush, transform or pixmap. Setters only mark the
 * node, and marked nodes wait in a static list that outlives a single test, so both fixtures flush
 * it during set-up. The image fixture also writes small PNG files into a temporary folder and owns
 * one image node, which it destroys in tear-down.
 */
#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DImage.h"
#include "Graphics2DPackage/Ov2DLine.h"
#include "Graphics2DPackage/Ov2DStyle.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QPen>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <string>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

typedef OvFoundation::OvVec2<double> OvVec2d;

QGraphicsEllipseItem* ellipseItem(Ov2DNode* node)
{
  // The cast compares the item's type() and gives null when the node is backed by another kind of
  // item.
  return qgraphicsitem_cast<QGraphicsEllipseItem*>(node->getQGraphicsItem());
}

class Ov2DShapesTest : public ::testing::Test
{
protected:
  // Flushes nodes that earlier tests left marked, so each test starts with no pending changes.
  void SetUp() override { Ov2DNode::applyModification(); }
};

TEST_F(Ov2DShapesTest, TheEllipseWritesItsRectangleAndAnglesInSixteenths)
{
  Ov2DEllipse* ellipse = Ov2DEllipse::create();
  Ov2DNode::applyModification();
  EXPECT_EQ(ellipseItem(ellipse)->rect(), QRectF(0, 0, 0, 0));
  // Qt counts ellipse angles in sixteenths of a degree, so the default full turn reads 360 * 16 =
  // 5760.
  EXPECT_EQ(ellipseItem(ellipse)->spanAngle(), 5760);
  EXPECT_EQ(ellipseItem(ellipse)->startAngle(), 0);

  ellipse->setX(10);
  ellipse->setY(20);
  ellipse->setRX(5);
  ellipse->setRY(3);
  ellipse->setQtOffset(OvVec2d(1, 1));
  ellipse->setStartAngle(45.9);
  ellipse->setSpanAngle(-45.9);
  // The setters leave the Qt item untouched; its rectangle is still the empty one from the first
  // flush.
  EXPECT_EQ(ellipseItem(ellipse)->rect(), QRectF(0, 0, 0, 0));
  Ov2DNode::applyModification();
  // The centre and radii become a corner and a size, with the offset added: x = 10 - 5 + 1 = 6, y
  // = 20 - 3 + 1 = 18, width = 2 * 5, height = 2 * 3.
  EXPECT_EQ(ellipseItem(ellipse)->rect(), QRectF(6, 18, 10, 6));
  // 45.9 * 16 = 734.4 loses its fraction. The negative span gives -734, where rounding down would
  // have given -735.
  EXPECT_EQ(ellipseItem(ellipse)->startAngle(), 734);
  EXPECT_EQ(ellipseItem(ellipse)->spanAngle(), -734);

  // Angles that no int holds are written without undefined conversions.
  ellipse->setStartAngle(std::numeric_limits<double>::quiet_NaN());
  ellipse->setSpanAngle(1e300);
  Ov2DNode::applyModification();
  EXPECT_EQ(ellipseItem(ellipse)->startAngle(), 0);

  // The ellipse marks its geometry even for an unchanged value.
  ellipse->setX(10);
  EXPECT_TRUE(ellipse->isModified());
  ellipse->destroy();
}

TEST_F(Ov2DShapesTest, TheEllipseStyleGoesIntoPenAndBrush)
{
  Ov2DEllipse* ellipse = Ov2DEllipse::create();
  Ov2DStyle* style = ellipse->editStyle();
  style->setStrokeMode(Ov2DStyle::eDashLine);
  style->setStrokeWidth(2);
  style->setFillColor(OvFoundation::OvColor(1, 0, 0, 1));
  Ov2DNode::applyModification();
  EXPECT_EQ(ellipseItem(ellipse)->pen().style(), Qt::CustomDashLine);
  // Setting a dash pattern turns a QPen's style into CustomDashLine. Qt measures the pattern in
  // pen widths, so at width 2 each dash and each gap is 16 units long.
  EXPECT_EQ(ellipseItem(ellipse)->pen().dashPattern(), (QVector<qreal>{8, 8}));
  EXPECT_EQ(ellipseItem(ellipse)->pen().widthF(), 2.0);
  EXPECT_EQ(ellipseItem(ellipse)->brush().color(), QColor(255, 0, 0));
  ellipse->destroy();
}

TEST_F(Ov2DShapesTest, TheLineWritesItsEndsShiftedByTheOffsetAndHasNoBrush)
{
  Ov2DLine* line = Ov2DLine::create();
  line->setP2(OvVec2d(10, 5));
  line->setQtOffset(OvVec2d(2, 3));
  line->editStyle()->setStrokeMode(Ov2DStyle::eSolidLine);
  line->editStyle()->setStrokeColor(OvFoundation::OvColor(0, 0, 1, 1));
  Ov2DNode::applyModification();
  QGraphicsLineItem* item = qgraphicsitem_cast<QGraphicsLineItem*>(line->getQGraphicsItem());
  ASSERT_NE(item, nullptr);
  // The first end stays at its default (0, 0), so the offset alone puts it at (2, 3); the second
  // becomes (10 + 2, 5 + 3).
  EXPECT_EQ(item->line(), QLineF(2, 3, 12, 8));
  EXPECT_EQ(item->pen().style(), Qt::SolidLine);
  EXPECT_EQ(item->pen().color(), QColor(0, 0, 255));

  Ov2DLine* copy = Ov2DLine::cast(line->clone());
  Ov2DNode::applyModification();
  // The clone carries the unshifted ends and the offset separately, so its flush applies the shift
  // once and not on top of an already shifted line.
  EXPECT_EQ(qgraphicsitem_cast<QGraphicsLineItem*>(copy->getQGraphicsItem())->line(), QLineF(2, 3, 12, 8));
  copy->destroy();
  line->destroy();
}

// Pictures written as PNG files into a folder of the test's own.
class Ov2DImageTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplicationTest::SetUp();
    Ov2DNode::applyModification();
    ASSERT_TRUE(mFolder.isValid());
    mImage = Ov2DImage::create();
  }
  void TearDown() override
  {
    mImage->destroy();
    OvApplicationTest::TearDown();
  }

  // A width × height picture, red on its top half and blue below.
  std::string writePicture(const char* name, int width, int height)
  {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    // The integer division leaves the middle row of an odd height blue: a height of 3 gives one
    // red row and two blue ones.
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width; ++x)
        picture.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = mFolder.filePath(QString::fromUtf8(name));
    // EXPECT is needed here because gtest's ASSERT macros return without a value, which does not
    // compile in a function returning a string.
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path.toStdString();
  }

  QGraphicsPixmapItem* item() const { return qgraphicsitem_cast<QGraphicsPixmapItem*>(mImage->getQGraphicsItem()); }

  QTemporaryDir mFolder;
  Ov2DImage* mImage = nullptr;
};

TEST_F(Ov2DImageTest, APictureIsLoadedAtTheFlushTopRowUp)
{
  // A new image starts out marked. Flushing it without an address clears the mark and leaves the
  // pixmap null.
  EXPECT_TRUE(mImage->isModified());
  Ov2DNode::applyModification();
  EXPECT_FALSE(mImage->isModified());
  EXPECT_TRUE(item()->pixmap().isNull());

  mImage->setFileLocalPath(writePicture("picture.png", 4, 2));
  EXPECT_TRUE(mImage->isModified());
  EXPECT_TRUE(item()->pixmap().isNull());
  Ov2DNode::applyModification();
  const QImage shown = item()->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(4, 2));
  // Red at row 0 and blue at row 1 show that the rows were not flipped on the way to the item.
  EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(3, 1), qRgb(0, 0, 255));
  EXPECT_EQ(mImage->getScale()[0], 1.0);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(Ov2DImageTest, TheWantedSizeSetsTheNodeScale)
{
  mImage->setFileLocalPath(writePicture("wide.png", 100, 50));
  mImage->setWidth(200);
  mImage->setHeight(200);
  mImage->setPreserveAspectRatio(false);
  Ov2DNode::applyModification();
  // The scale is the wanted size over the picture's size, per axis: 200 / 100 = 2 and 200 / 50 =
  // 4.
  EXPECT_EQ(mImage->getScale()[0], 2.0);
  EXPECT_EQ(mImage->getScale()[1], 4.0);
  EXPECT_EQ(item()->transform(), QTransform::fromScale(2, 4));

  mImage->setPreserveAspectRatio(true);
  Ov2DNode::applyModification();
  EXPECT_EQ(mImage->getScale()[0], 2.0);
  // With the ratio kept, both axes share the factor 2, so the picture covers 200 x 100 inside the
  // wanted 200 x 200. A factor of 4 would make it 400 wide.
  EXPECT_EQ(mImage->getScale()[1], 2.0);
  EXPECT_EQ(item()->transform(), QTransform::fromScale(2, 2));

  // The picture's own size, or no wanted size, keeps whatever scale the node has.
  mImage->setScale(3, 3);
  // The wanted size now equals the picture's 100 x 50. The factor would be 1, yet the scale of 3
  // set by hand must survive the flush.
  mImage->setWidth(100);
  mImage->setHeight(50);
  Ov2DNode::applyModification();
  EXPECT_EQ(mImage->getScale()[0], 3.0);
  mImage->setWidth(-1);
  Ov2DNode::applyModification();
  EXPECT_EQ(mImage->getScale()[1], 3.0);
  EXPECT_EQ(item()->pixmap().size(), QSize(100, 50));
}

TEST_F(Ov2DImageTest, AnUnloadableAddressKeepsThePreviousPictureAndIsNotRetried)
{
  mImage->setFileLocalPath(writePicture("first.png", 3, 3));
  Ov2DNode::applyModification();
  // The cache key identifies the pixmap's content, so an equal key later proves that the picture
  // was not replaced, even by an identical one.
  const qint64 shown = item()->pixmap().cacheKey();
  // Empties the collected reports so that the check below sees only what the failed load adds.
  takeReports();

  mImage->setFileLocalPath(mFolder.filePath("missing.png").toStdString());
  Ov2DNode::applyModification();
  EXPECT_FALSE(mImage->isModified());
  EXPECT_EQ(item()->pixmap().cacheKey(), shown);
  EXPECT_FALSE(takeReports().empty());
  // Moving the node causes another flush without touching the address. A second load attempt would
  // show up as a new report.
  mImage->setTranslation(1, 1);
  Ov2DNode::applyModification();
  EXPECT_TRUE(takeReports().empty());
  EXPECT_EQ(item()->pixmap().cacheKey(), shown);
}

TEST_F(Ov2DImageTest, SettersActOnlyOnChangesAndTheOpacityTravelsWithTheStyle)
{
  // Clears the mark the image got at creation; otherwise the checks below could not tell whether
  // the setters marked it. The values that follow equal the current ones.
  Ov2DNode::applyModification();
  mImage->setX(0);
  mImage->setWidth(-1);
  mImage->setPreserveAspectRatio(true);
  mImage->setOpacity(1);
  mImage->setImageURL(OvFoundation::OvURL());
  EXPECT_FALSE(mImage->isModified());
  EXPECT_TRUE(Ov2DNode::msModifiedNodes.empty());

  // NaN differs from the stored 0 and so counts as a change. It is replaced by 7 before the flush
  // and never reaches the item.
  mImage->setX(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(mImage->isModified());
  mImage->setX(7);
  mImage->setY(8);
  mImage->setQtOffset(OvVec2d(1, 2));
  mImage->setOpacity(0.5);
  Ov2DNode::applyModification();
  // For an image the offset goes into the item's position, 7 + 1 and 8 + 2, while getX() still
  // returns the plain 7.
  EXPECT_EQ(item()->pos(), QPointF(8, 10));
  EXPECT_EQ(item()->opacity(), 0.5);
  EXPECT_EQ(mImage->getX(), 7.0);
}

TEST_F(Ov2DImageTest, NodesAreListedOnceHoweverManySettersAskForALoad)
{
  const std::string path = writePicture("again.png", 2, 2);
  Ov2DNode::applyModification();
  mImage->setFileLocalPath(path);
  mImage->setWidth(4);
  mImage->setHeight(4);
  mImage->setPreserveAspectRatio(false);
  mImage->setOpacity(0.25);
  // The flush above emptied the list, so the single entry comes from the five setters together.
  EXPECT_EQ(Ov2DNode::msModifiedNodes.size(), 1u);
  EXPECT_EQ(mImage->getFileLocalPath(), path);
  Ov2DNode::applyModification();
  EXPECT_EQ(mImage->getScale()[0], 2.0);
}

TEST_F(Ov2DImageTest, ACloneLoadsItsOwnPicture)
{
  mImage->setFileLocalPath(writePicture("shared.png", 5, 4));
  mImage->setOpacity(0.75);
  Ov2DNode::applyModification();
  Ov2DImage* copy = Ov2DImage::cast(mImage->clone());
  ASSERT_NE(copy, nullptr);
  // The clone is marked, which makes the next flush load the picture into its own item.
  EXPECT_TRUE(copy->isModified());
  Ov2DNode::applyModification();
  QGraphicsPixmapItem* copied = qgraphicsitem_cast<QGraphicsPixmapItem*>(copy->getQGraphicsItem());
  EXPECT_EQ(copied->pixmap().size(), QSize(5, 4));
  EXPECT_EQ(copied->opacity(), 0.75);

  // An assignment copies the address; the target loads it only when the flag came with it.
  Ov2DImage* target = Ov2DImage::create();
  // Clears the target's creation mark. The source was flushed too, so the assignment brings an
  // address but no request to load, and the target's pixmap stays null after the next flush.
  Ov2DNode::applyModification();
  *target = *mImage;
  EXPECT_EQ(target->getImageURL().toString(), mImage->getImageURL().toString());
  Ov2DNode::applyModification();
  EXPECT_TRUE(qgraphicsitem_cast<QGraphicsPixmapItem*>(target->getQGraphicsItem())->pixmap().isNull());
  target->destroy();
  copy->destroy();
}

} // namespace
