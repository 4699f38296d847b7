#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace OvGraphics;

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
  const std::string huge = write("huge.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='20'>"
                                             "<rect width='10' height='10'/></svg>");
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const std::string& path : {broken, mFolder.filePath("missing.svg").toStdString(), huge}) {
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
    node->destroy();
  }
  // Only the oversized picture is reported: the others are Qt's to warn about.
  const std::vector<std::string> taken = reports.take();
  ASSERT_EQ(1u, taken.size());
  EXPECT_NE(std::string::npos, taken[0].find("is 100000x20, more than 8192 pixels on a side: it is not drawn."));
  reports.uninstall();
}

// Sides within bounds, but more pixels than any icon: refused as quickly as a side too long, at
// the bound and not below it.
TEST_F(Ov2DSvgImageTest, APictureOfTooManyPixelsIsRefusedWhateverItsSides)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  const struct
  {
    const char* name;
    int width;
    int height;
    bool drawn;
  } cases[] = {{"8000 x 8000", 8000, 8000, false},
               {"8000 x 362", 8000, 362, false},
               {"1025 x 1024", 1025, 1024, false},
               {"1024 x 1024", 1024, 1024, true},
               {"8192 x 128", 8192, 128, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(c.width) + "' height='" +
                            std::to_string(c.height) + "'><rect width='10' height='10'/></svg>";
    const std::string path = write((size + ".svg").c_str(), svg.c_str());
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setFileLocalPath(path);
    Ov2DNode::applyModification();
    const QPixmap pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(node->getQGraphicsItem())->pixmap();
    EXPECT_EQ(c.drawn, !pixmap.isNull());
    const std::vector<std::string> taken = reports.take();
    if (c.drawn) {
      EXPECT_TRUE(taken.empty());
      EXPECT_EQ(QSize(c.width, c.height), pixmap.size());
    } else {
      ASSERT_EQ(1u, taken.size());
      EXPECT_NE(std::string::npos, taken[0].find("is " + size + ", more than 1048576 pixels: it is not drawn."));
    }
    node->destroy();
  }
  reports.uninstall();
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Ov2DSvgImage::svgFileName(c.url));
  }
  Ov2DSvgImage* node = Ov2DSvgImage::create();
  node->setImageURL(OvFoundation::OvURL("file://" + mPicture));
  Ov2DNode::applyModification();
  EXPECT_EQ(QSize(24, 24), shownImage(node).size());
  node->destroy();
}

} // namespace
