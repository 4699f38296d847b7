#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

typedef OvFoundation::OvVec2<double> OvVec2d;

// A 24 x 24 picture: black, white and half-transparent black columns of 8 pixels.
const char* const cColumns = "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'>"
                             "<rect x='0' y='0' width='8' height='24' fill='#000000'/>"
                             "<rect x='8' y='0' width='8' height='24' fill='#ffffff'/>"
                             "<rect x='16' y='0' width='8' height='24' fill='#000000' fill-opacity='0.5'/>"
                             "</svg>";

QImage shownImage(Ov2DSvgImage* node)
{
  const QGraphicsPixmapItem* item = qgraphicsitem_cast<QGraphicsPixmapItem*>(node->getQGraphicsItem());
  return item->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

class Ov2DSvgImageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The 2D package leaves the SVG image to its users.
    Ov2DSvgImage::initializeClass();
    Ov2DNode::applyModification();
    ASSERT_TRUE(mFolder.isValid());
    mPicture = write("columns.svg", cColumns);
  }
  std::string write(const char* name, const char* text)
  {
    const QString path = mFolder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path.toStdString();
  }
  // A node showing the picture at the local path, flushed once.
  Ov2DSvgImage* shown(const std::string& path, const QColor& tint)
  {
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setColor(tint);
    node->setFileLocalPath(path);
    Ov2DNode::applyModification();
    return node;
  }
  QTemporaryDir mFolder;
  std::string mPicture;
};

TEST_F(Ov2DSvgImageTest, TheTintColoursTheDarkPartsAndKeepsAlpha)
{
  Ov2DSvgImage* node = shown(mPicture, QColor(255, 0, 0, 255));
  const QImage image = shownImage(node);
  ASSERT_EQ(QSize(24, 24), image.size()) << "the local file is read";
  EXPECT_EQ(qRgba(255, 0, 0, 255), image.pixel(4, 12)) << "black becomes the tint";
  EXPECT_EQ(qRgba(255, 255, 255, 255), image.pixel(12, 12)) << "white stays white";
  const QRgb half = image.pixel(20, 12);
  EXPECT_EQ(255, qRed(half));
  EXPECT_EQ(0, qGreen(half));
  EXPECT_NEAR(128, qAlpha(half), 1) << "half-transparent stays half-transparent";
  EXPECT_FALSE(node->isModified());
  node->destroy();
}

TEST_F(Ov2DSvgImageTest, TheScaleFitsThePictureToTheNode)
{
  const struct
  {
    const char* name;
    double width;
    double height;
    bool keepAspect;
    OvVec2d scale;
  } cases[] = {
      {"48 x 24", 48, 24, false, OvVec2d(2, 1)},
      {"48 x 24, aspect kept", 48, 24, true, OvVec2d(1, 1)},
      {"the picture's size", 24, 24, false, OvVec2d(3, 3)},
      {"width 0", 0, 24, false, OvVec2d(3, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setScale(3, 3);
    node->setWidth(c.width);
    node->setHeight(c.height);
    node->setPreserveAspectRatio(c.keepAspect);
    node->setFileLocalPath(mPicture);
    Ov2DNode::applyModification();
    EXPECT_DOUBLE_EQ(c.scale[0], node->getScale()[0]);
    EXPECT_DOUBLE_EQ(c.scale[1], node->getScale()[1]);
    node->destroy();
  }
}

TEST_F(Ov2DSvgImageTest, AnUnreadableFileShowsNothingAndKeepsTheScale)
{
  const std::string broken = write("broken.svg", "<svg this is not");
  const std::string overflowing =
      write("overflowing.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1e12' height='10'>"
                               "<rect width='10' height='10'/></svg>");
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const std::string& path : {broken, mFolder.filePath("missing.svg").toStdString(), overflowing}) {
    SCOPED_TRACE(path);
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setScale(2, 2);
    node->setWidth(48);
    node->setHeight(24);
    node->setFileLocalPath(path);
    Ov2DNode::applyModification();
    EXPECT_TRUE(qgraphicsitem_cast<QGraphicsPixmapItem*>(node->getQGraphicsItem())->pixmap().isNull());
    EXPECT_DOUBLE_EQ(2.0, node->getScale()[0]);
    EXPECT_FALSE(node->isModified());
    // One report naming the picture, a size past Qt's integers reading as none.
    const std::vector<std::string> taken = reports.take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NE(taken[0].find(path), std::string::npos) << taken[0];
    EXPECT_NE(taken[0].find("cannot be read or has no size: nothing is shown."), std::string::npos) << taken[0];
    Ov2DNode::applyModification();
    EXPECT_TRUE(reports.take().empty()) << "the picture is not read again";
    node->destroy();
  }
  reports.uninstall();
}

// A picture declaring more than 1024 x 1024 pixels, or more than 8192 on a side, is drawn at
// the largest size within both limits that keeps its aspect, and the report says so; the
// drawing is the whole picture, not a corner of it. Up to the limits it is drawn as declared.
TEST_F(Ov2DSvgImageTest, ALargePictureIsDrawnScaledDownToTheLimit)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  const struct
  {
    const char* name;
    int width;
    int height;
    QSize drawn;
  } cases[] = {{"8000 x 8000", 8000, 8000, QSize(1024, 1024)}, {"2048 x 1024", 2048, 1024, QSize(1448, 724)},
               {"8000 x 362", 8000, 362, QSize(4813, 217)},    {"1025 x 1024", 1025, 1024, QSize(1024, 1023)},
               {"100000 x 20", 100000, 20, QSize(8192, 1)},    {"1024 x 1024", 1024, 1024, QSize(1024, 1024)},
               {"8192 x 128", 8192, 128, QSize(8192, 128)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    // Black on the left half and white on the right, over the whole picture.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(c.width) + "' height='" +
                            std::to_string(c.height) + "'><rect width='" + std::to_string(c.width / 2) + "' height='" +
                            std::to_string(c.height) + "' fill='#000000'/><rect x='" + std::to_string(c.width / 2) +
                            "' width='" + std::to_string(c.width - c.width / 2) + "' height='" +
                            std::to_string(c.height) + "' fill='#ffffff'/></svg>";
    const std::string path = write((size + ".svg").c_str(), svg.c_str());
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setColor(QColor(0, 0, 0, 255));
    node->setFileLocalPath(path);
    Ov2DNode::applyModification();
    const QImage image = shownImage(node);
    EXPECT_EQ(c.drawn, image.size());
    const std::vector<std::string> taken = reports.take();
    if (c.drawn == QSize(c.width, c.height)) {
      EXPECT_TRUE(taken.empty());
    } else {
      ASSERT_EQ(1u, taken.size());
      EXPECT_NE(std::string::npos,
                taken[0].find("is " + size +
                              ", more than 1048576 pixels or 8192 pixels on a side: it is drawn "
                              "scaled down to " +
                              std::to_string(c.drawn.width()) + "x" + std::to_string(c.drawn.height()) + "."))
          << taken[0];
    }
    if (image.width() >= 8) {
      const int row = image.height() / 2;
      EXPECT_EQ(qRgba(0, 0, 0, 255), image.pixel(1, row)) << "the left edge is the black half";
      EXPECT_EQ(qRgba(255, 255, 255, 255), image.pixel(image.width() - 2, row)) << "the right edge, the white";
    }
    node->destroy();
  }
  reports.uninstall();
}

// A scaled-down picture still fills the node it is fitted to.
TEST_F(Ov2DSvgImageTest, AScaledDownPictureIsFittedToTheNode)
{
  const std::string path = write("wide.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4096' height='1024'>"
                                             "<rect width='4096' height='1024'/></svg>");
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  Ov2DSvgImage* node = Ov2DSvgImage::create();
  node->setWidth(4096);
  node->setHeight(1024);
  node->setFileLocalPath(path);
  Ov2DNode::applyModification();
  EXPECT_EQ(QSize(2048, 512), shownImage(node).size());
  EXPECT_DOUBLE_EQ(2.0, node->getScale()[0]);
  EXPECT_DOUBLE_EQ(2.0, node->getScale()[1]);
  EXPECT_EQ(1u, reports.take().size());
  reports.uninstall();
  node->destroy();
}

TEST_F(Ov2DSvgImageTest, ANewTintWaitsForTheNextPicture)
{
  Ov2DSvgImage* node = shown(mPicture, QColor(255, 0, 0, 255));
  node->setColor(QColor(255, 0, 0, 255));
  EXPECT_FALSE(node->isModified()) << "the same colour marks nothing";
  node->setColor(QColor(0, 0, 255, 255));
  EXPECT_TRUE(node->isModified());
  Ov2DNode::applyModification();
  EXPECT_EQ(qRgba(255, 0, 0, 255), shownImage(node).pixel(4, 12)) << "the picture is not rendered again";
  node->setFileLocalPath(write("again.svg", cColumns));
  Ov2DNode::applyModification();
  EXPECT_EQ(qRgba(0, 0, 255, 255), shownImage(node).pixel(4, 12));

  Ov2DSvgImage* copy = Ov2DSvgImage::cast(node->clone());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(QColor(0, 0, 255, 255), copy->getColor());
  copy->destroy();
  node->destroy();
}

// Local files open by their path and resources by Qt's ":/" form: the address's text form
// ("file:///...") names no file QSvgRenderer can open.
TEST_F(Ov2DSvgImageTest, AddressesBecomeNamesQtCanOpen)
{
  const struct
  {
    const char* name;
    OvFoundation::OvURL url;
    QString expected;
  } cases[] = {
      {"local path", OvFoundation::OvURL(mPicture, OvFoundation::OvURL::eLocalPath), QString::fromStdString(mPicture)},
      {"file address", OvFoundation::OvURL("file://" + mPicture), QString::fromStdString(mPicture)},
      {"resource", OvFoundation::OvURL("qrc:/icons/star.svg"), ":/icons/star.svg"},
      // A scheme in another case is the same scheme.
      {"file address in capitals", OvFoundation::OvURL("FILE://" + mPicture), QString::fromStdString(mPicture)},
      {"file address in mixed case", OvFoundation::OvURL("File://" + mPicture), QString::fromStdString(mPicture)},
      {"resource in capitals", OvFoundation::OvURL("QRC:/icons/star.svg"), ":/icons/star.svg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Ov2DSvgImage::svgFileName(c.url));
  }
  for (const char* scheme : {"file://", "FILE://", "fIlE://"}) {
    SCOPED_TRACE(scheme);
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setImageURL(OvFoundation::OvURL(scheme + mPicture));
    Ov2DNode::applyModification();
    EXPECT_EQ(QSize(24, 24), shownImage(node).size());
    node->destroy();
  }
}

} // namespace

namespace Ov2DSvgPlacement {

typedef OvFoundation::OvVec2<double> OvVec2d;

// A picture is drawn at (x, y) plus the Qt offset, at its own size or fitted to the node's, and
// the node's rotation turns it about that corner: the pixels of the scene, the node's bound and
// a pick all find it in the same rectangle.
TEST(Ov2DSvgPlacementTest, ThePictureIsDrawnBoundAndPickedWhereTheNodeSays)
{
  Ov2DSvgImage::initializeClass();
  Ov2DNode::applyModification();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("square.svg");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
               "<rect width='16' height='16' fill='#000000'/></svg>");
  }
  const struct
  {
    const char* name;
    double x, y, width, height;
    bool keepAspect;
    OvVec2d offset;
    double rotation;
    QRect drawn;
  } cases[] = {
      {"its own size", 10, 20, -1, -1, true, OvVec2d(0, 0), 0, QRect(10, 20, 16, 16)},
      {"fitted to 32 x 16", 10, 20, 32, 16, false, OvVec2d(0, 0), 0, QRect(10, 20, 32, 16)},
      {"fitted to 32 x 16, aspect kept", 10, 20, 32, 16, true, OvVec2d(0, 0), 0, QRect(10, 20, 16, 16)},
      {"fitted to 32 x 24 and offset", 10, 20, 32, 24, false, OvVec2d(2, 3), 0, QRect(12, 23, 32, 24)},
      {"turned a quarter about its corner", 40, 10, -1, -1, true, OvVec2d(0, 0), 90, QRect(24, 10, 16, 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ov2DScene* scene = Ov2DScene::create(nullptr, true);
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setColor(QColor(255, 0, 0));
    node->setX(c.x);
    node->setY(c.y);
    node->setWidth(c.width);
    node->setHeight(c.height);
    node->setPreserveAspectRatio(c.keepAspect);
    node->setQtOffset(c.offset);
    node->setRotation(c.rotation);
    node->setFileLocalPath(path.toStdString());
    scene->insertChild(node, 0xFFFFFFFFu);
    Ov2DNode::applyModification();
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      scene->getQGraphicsScene()->render(&painter, QRectF(0, 0, 64, 64), QRectF(0, 0, 64, 64));
    }
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool inside = c.drawn.adjusted(1, 1, -1, -1).contains(x, y);
        const bool outside = !c.drawn.adjusted(-1, -1, 1, 1).contains(x, y);
        if ((inside && image.pixel(x, y) != qRgb(255, 0, 0)) || (outside && image.pixel(x, y) != qRgb(255, 255, 255)))
          ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    const OvFoundation::OvRect<double> bound = node->getBound();
    EXPECT_NEAR(bound.getOrigin()[0], c.drawn.x(), 1e-9);
    EXPECT_NEAR(bound.getOrigin()[1], c.drawn.y(), 1e-9);
    EXPECT_NEAR(bound.getSize()[0], c.drawn.width(), 1e-9);
    EXPECT_NEAR(bound.getSize()[1], c.drawn.height(), 1e-9);
    const QPointF centre = QRectF(c.drawn).center();
    std::vector<OvIntersected*> results;
    scene->pick(centre.x(), centre.y(), results,
                OvIntersectionContext(
                    true, true, [] { return static_cast<OvIntersected*>(Ov2DIntersected::create()); }, false, false));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(static_cast<Ov2DIntersected*>(results[0])->getElement(), node);
    delete results[0];
    scene->destroy();
  }
}

} // namespace Ov2DSvgPlacement
