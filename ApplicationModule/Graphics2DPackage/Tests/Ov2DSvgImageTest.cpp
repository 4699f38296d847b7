/*
 * Nodes are given a picture's address and settings, Ov2DNode::applyModification() makes them load
 * and draw it, and the resulting pixmap, scale, modified flag and reports are compared with
 * expected values. Setters come before that flush, since the checks read what it leaves behind.
 * Pictures are mostly written into a temporary folder as a test runs, so a file has to be complete
 * on disk before the flush. Where reports matter, a collector is installed first and emptied with
 * take() after a flush, which keeps the count of one picture apart from the next. The later groups
 * compare scene pixels, bounds and picks with one rectangle, and dashed lines with Qt's own
 * rendering of the same SVG.
 */
#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zlib.h>

#include <functional>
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

// Reads the picture back from the Qt item, so it is meaningful only after a flush. The item has to
// be a pixmap item, since the cast gives null for another type and the result is used at once.
// Converting to ARGB32, which is not premultiplied, lets pixel() be compared directly with qRgba
// values; a null pixmap yields a null image of width 0.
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
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // folder to write to.
    ASSERT_TRUE(mFolder.isValid());
    mPicture = write("columns.svg", cColumns);
  }
  // Replaces a file of the same name and returns its full path. The text ends at its first zero
  // byte. The QFile is closed as the function returns, so the caller can flush a node on the path
  // straight away. The check is an EXPECT because ASSERT needs a function returning void.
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
    // The tint is set before the flush because it is applied while the picture is rendered; a
    // colour set later does not change a picture already drawn. Scale, width and height stay at
    // their defaults, and the caller destroys the node.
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
  // The samples at x = 4, 12 and 20 lie in the middle of the columns 0-7, 8-15 and 16-23, away
  // from edges where antialiasing could mix two colours.
  Ov2DSvgImage* node = shown(mPicture, QColor(255, 0, 0, 255));
  const QImage image = shownImage(node);
  ASSERT_EQ(QSize(24, 24), image.size()) << "the local file is read";
  EXPECT_EQ(qRgba(255, 0, 0, 255), image.pixel(4, 12)) << "black becomes the tint";
  EXPECT_EQ(qRgba(255, 255, 255, 255), image.pixel(12, 12)) << "white stays white";
  const QRgb half = image.pixel(20, 12);
  EXPECT_EQ(255, qRed(half));
  EXPECT_EQ(0, qGreen(half));
  // An opacity of 0.5 is 127.5 of 255, so rounding may give 127 or 128; the tolerance of 1 accepts
  // both.
  EXPECT_NEAR(128, qAlpha(half), 1) << "half-transparent stays half-transparent";
  EXPECT_FALSE(node->isModified());
  node->destroy();
}

TEST_F(Ov2DSvgImageTest, TheScaleFitsThePictureToTheNode)
{
  // The picture is 24 x 24, so 48 x 24 gives the factors 48/24 = 2 and 24/24 = 1. With the aspect
  // kept, the smaller factor, 1, serves both axes. A node of exactly the picture's size, or with a
  // width of 0, is not fitted and keeps the scale it had.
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
    // A scale of 3 is the result of no fit in the table, so finding it after the flush proves that
    // the scale was left alone. A fit to 24 x 24 would have written 1 instead.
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
  // The width is well-formed XML but exceeds the largest 32-bit int, 2147483647, so this file
  // parses while its size is unusable. That is a different route to the same report as the
  // unparsable and the missing file.
  const std::string overflowing =
      write("overflowing.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1e12' height='10'>"
                               "<rect width='10' height='10'/></svg>");
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const std::string& path : {broken, mFolder.filePath("missing.svg").toStdString(), overflowing}) {
    SCOPED_TRACE(path);
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    // Scale and box are both set so that a fit would have something to work with; the scale of 2
    // must still survive when there is no picture size to divide by.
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
    // The count is asserted before taken[0] is read, since indexing an empty vector is undefined.
    // take() also empties the collector, so the next call sees only what came after it.
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NE(taken[0].find(path), std::string::npos) << taken[0];
    EXPECT_NE(taken[0].find("cannot be read or has no size: nothing is shown."), std::string::npos) << taken[0];
    // The failed node is no longer marked as modified, so this second flush must not try the file
    // again; otherwise a bad picture would be reported at each flush.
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
  // The factor is the smaller of sqrt(1048576 / pixels) and 8192 / longest side, and the results
  // are rounded down. For 8000 x 362 it is sqrt(1048576 / 2896000) = 0.6017, giving 4813.8 x
  // 217.8, hence 4813 x 217. For 100000 x 20 the side limit is tighter: 0.08192 gives 8192 x 1.6,
  // hence 8192 x 1. The last two cases hold exactly 1048576 pixels and stay as declared.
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
    // Used twice: as the file name, which gives each case its own address, and as the declared
    // size expected in the report.
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    // Black on the left half and white on the right, over the whole picture.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(c.width) + "' height='" +
                            std::to_string(c.height) + "'><rect width='" + std::to_string(c.width / 2) + "' height='" +
                            std::to_string(c.height) + "' fill='#000000'/><rect x='" + std::to_string(c.width / 2) +
                            "' width='" + std::to_string(c.width - c.width / 2) + "' height='" +
                            std::to_string(c.height) + "' fill='#ffffff'/></svg>";
    const std::string path = write((size + ".svg").c_str(), svg.c_str());
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    // With a black tint the dark half stays black, so the pixel checks below see the picture's own
    // colours.
    node->setColor(QColor(0, 0, 0, 255));
    node->setFileLocalPath(path);
    Ov2DNode::applyModification();
    const QImage image = shownImage(node);
    EXPECT_EQ(c.drawn, image.size());
    const std::vector<std::string> taken = reports.take();
    // An expected size equal to the declared one marks a case within the limits, where even a
    // single report would be wrong.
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
    // The size check above does not end the test, so a null image of width 0 can get here; the
    // guard keeps the samples within the image. A drawing one pixel high gives row 0, which is
    // still valid.
    if (image.width() >= 8) {
      const int row = image.height() / 2;
      EXPECT_EQ(qRgba(0, 0, 0, 255), image.pixel(1, row)) << "the left edge is the black half";
      // This is the sample that tells a scaled picture from a cropped one. A 1024-pixel corner of
      // the 8000-pixel picture would lie wholly in its 4000-pixel black half, so its right edge
      // would be black. Staying one pixel in from the border avoids blended edge pixels.
      EXPECT_EQ(qRgba(255, 255, 255, 255), image.pixel(image.width() - 2, row)) << "the right edge, the white";
    }
    node->destroy();
  }
  reports.uninstall();
}

// A scaled-down picture still fills the node it is fitted to.
TEST_F(Ov2DSvgImageTest, AScaledDownPictureIsFittedToTheNode)
{
  // 4096 x 1024 is four times 1048576 pixels, so both sides are halved to 2048 x 512.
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
  // The fit divides by the size drawn, not the size declared: 4096 / 2048 = 2. Dividing by the
  // declared width would give 1 and leave the picture at half the node's width.
  EXPECT_DOUBLE_EQ(2.0, node->getScale()[0]);
  EXPECT_DOUBLE_EQ(2.0, node->getScale()[1]);
  EXPECT_EQ(1u, reports.take().size());
  reports.uninstall();
  node->destroy();
}

TEST_F(Ov2DSvgImageTest, ANewTintWaitsForTheNextPicture)
{
  Ov2DSvgImage* node = shown(mPicture, QColor(255, 0, 0, 255));
  // The setter compares with the current colour, so repeating it costs no flush.
  node->setColor(QColor(255, 0, 0, 255));
  EXPECT_FALSE(node->isModified()) << "the same colour marks nothing";
  node->setColor(QColor(0, 0, 255, 255));
  EXPECT_TRUE(node->isModified());
  // This flush clears the modified mark but keeps the old pixels, because a colour alone does not
  // cause the picture to be rendered again.
  Ov2DNode::applyModification();
  EXPECT_EQ(qRgba(255, 0, 0, 255), shownImage(node).pixel(4, 12)) << "the picture is not rendered again";
  // The content is identical; the new name is what makes the node load and render, and that
  // rendering takes up the blue set earlier.
  node->setFileLocalPath(write("again.svg", cColumns));
  Ov2DNode::applyModification();
  EXPECT_EQ(qRgba(0, 0, 255, 255), shownImage(node).pixel(4, 12));

  // The clone must carry the latest colour, not the one its source was first drawn with. It is a
  // node of its own and is destroyed separately.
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
  // Repeats the scheme check through a whole load: a 24 x 24 image can appear only if the node
  // turned the address into a name that opened.
  for (const char* scheme : {"file://", "FILE://", "fIlE://"}) {
    SCOPED_TRACE(scheme);
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setImageURL(OvFoundation::OvURL(scheme + mPicture));
    Ov2DNode::applyModification();
    EXPECT_EQ(QSize(24, 24), shownImage(node).size());
    node->destroy();
  }
}

// A picture that draws other files through its image elements is drawn with them as long as
// the files it reaches are files and it reaches none of them again through itself; otherwise
// it shows nothing, keeps the node's scale and says why once, where Qt's renderer would read
// it again until the stack runs out, or wait on a pipe for ever.
TEST_F(Ov2DSvgImageTest, PicturesDrawingOtherFilesAreDrawnOnlyWhenTheyEnd)
{
  // Wraps a body in a 24 x 24 picture that declares the xlink prefix; the cases about an
  // undeclared or differently bound prefix write their own root element instead.
  const auto svg = [](const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='24' "
           "height='24'>" +
           body + "</svg>";
  };
  // The image covers the whole picture, so where several are drawn the last one that can be read
  // decides the colour of the sampled pixel.
  const auto image = [](const std::string& name) {
    return "<image x='0' y='0' width='24' height='24' xlink:href='" + name + "'/>";
  };
  const std::string red = svg("<rect width='24' height='24' fill='#ff0000'/>");
  const auto writeText = [this](const std::string& name, const std::string& text) {
    return write(name.c_str(), text.c_str());
  };
  // Writes the text gzip-compressed and closes the file before returning, since gzclose() writes
  // out what is still buffered. Long runs of spaces shrink to very little, so the 65 MB case makes
  // a small file and shows that the limit counts unpacked bytes, not the size on disk.
  const auto writePacked = [this](const std::string& name, const std::string& text) {
    const std::string path = mFolder.filePath(QString::fromStdString(name)).toStdString();
    gzFile file = gzopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(gzwrite(file, text.data(), unsigned(text.size())), int(text.size()));
    gzclose(file);
    return path;
  };
  // The files are made by a function, not while the table is built, because the cases reuse names
  // such as a.svg and self.svg with different content. The functions capture the lambdas above by
  // reference and so must run within this test.
  const struct
  {
    const char* name;
    // Writes the files and answers the picture's path.
    std::function<std::string()> make;
    // What the report says after the picture's address; none when it is drawn red.
    const char* refusal;
  } cases[] = {
      {"a red picture beside it",
       [&] {
         writeText("red.svg", red);
         return writeText("a.svg", svg(image("red.svg")));
       },
       nullptr},
      {"a red picture three deep, by its full path",
       [&] {
         writeText("c.svg", red);
         writeText("b.svg", svg(image(mFolder.filePath("c.svg").toStdString())));
         writeText("a.svg", svg(image("b.svg")));
         return writeText("top.svg", svg(image("a.svg")));
       },
       nullptr},
      {"a red PNG picture and names of no file",
       [&] {
         // Names that lead to no readable picture, such as a missing file or the folder itself,
         // are passed over rather than refused. The red PNG comes last and gives the expected
         // colour.
         QImage png(24, 24, QImage::Format_ARGB32);
         png.fill(QColor(255, 0, 0));
         EXPECT_TRUE(png.save(mFolder.filePath("red.png"), "PNG"));
         return writeText(
             "a.svg", svg(image("missing.png") + image("") + image(mFolder.path().toStdString()) + image("red.png")));
       },
       nullptr},
      {"itself", [&] { return writeText("self.svg", svg(image("self.svg"))); }, "' draws '"},
      {"itself packed", [&] { return writePacked("self.svgz", svg(image("self.svgz"))); }, "' draws '"},
      {"itself, named without its suffix", [&] { return writeText("self.svg", svg(image("self"))); }, "' draws '"},
      {"itself, the xlink prefix undeclared",
       [&] {
         return writeText("self.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'>" +
                                          image("self.svg") + "</svg>");
       },
       "' draws '"},
      {"itself, under a prefix bound to no namespace",
       [&] {
         // The prefix is bound to an unrelated namespace, yet the reference must still be noticed:
         // going by the namespace alone would miss that the picture draws itself.
         return writeText("self.svg", "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='urn:other' width='24' "
                                      "height='24'>" +
                                          image("self.svg") + "</svg>");
       },
       "' draws '"},
      {"a picture that draws it",
       [&] {
         writeText("b.svg", svg(image("a.svg")));
         return writeText("a.svg", svg(image("b.svg")));
       },
       "which draws itself: nothing is shown."},
      {"itself under another name and format",
       [&] {
         // The file holds SVG text under a .png name, so the loop a.svg, other.png, a.svg is found
         // only if content decides the format, not the suffix.
         writeText("other.png", svg(image("a.svg")));
         return writeText("a.svg", svg(image("other.png")));
       },
       "which draws itself: nothing is shown."},
      {"pictures ten deep",
       [&] {
         // The files 0 to 9 form a chain with nine pictures nested below the first, one past the
         // limit of 8. They are few and contain no loop, so depth alone is what refuses them.
         writeText("9.svg", red);
         for (int i = 8; i >= 0; --i)
           writeText(std::to_string(i) + ".svg", svg(image(std::to_string(i + 1) + ".svg")));
         return mFolder.filePath("0.svg").toStdString();
       },
       "' draws pictures nested more than 8 deep or more than 256 pictures in all: nothing is shown."},
      {"four pictures each, five deep",
       [&] {
         // Only six files and five levels, but each reference counts: 4 + 16 + 64 + 256 + 1024 =
         // 1364 pictures, past the limit of 256. Counting distinct files would let this growth
         // through.
         writeText("5.svg", red);
         for (int i = 4; i >= 0; --i) {
           const std::string next = image(std::to_string(i + 1) + ".svg");
           writeText(std::to_string(i) + ".svg", svg(next + next + next + next));
         }
         return mFolder.filePath("0.svg").toStdString();
       },
       "' draws pictures nested more than 8 deep or more than 256 pictures in all: nothing is shown."},
      {"a pipe",
       [&] {
         // Nothing writes to this pipe, so opening it for reading in the usual way would block the
         // test; the kind of file has to be checked before it is opened.
         EXPECT_EQ(mkfifo(mFolder.filePath("pipe").toLocal8Bit().constData(), 0600), 0);
         return writeText("a.svg", svg(image("pipe")));
       },
       "which is not a file: nothing is shown."},
      {"a device", [&] { return writeText("a.svg", svg(image("/dev/zero"))); },
       "' reads '/dev/zero', which is not a file: nothing is shown."},
      {"nothing, being a pipe itself",
       [&] {
         // Here the node's own picture is the pipe, so the check must also cover the outermost
         // file and not just those it refers to.
         const std::string path = mFolder.filePath("picture-pipe.svg").toStdString();
         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       "which is not a file: nothing is shown."},
      {"a packed picture of more than 64 MB",
       [&] { return writePacked("huge.svgz", svg(std::string(65 * 1024 * 1024, ' '))); },
       "which unpacks to more than 64 MB: nothing is shown."},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves no file of an earlier case behind to satisfy or spoil a reference in the next one.
    // QDir::System is needed because Qt lists pipes under it and not under QDir::Files.
    for (const QString& name : QDir(mFolder.path()).entryList(QDir::Files | QDir::System))
      QFile::remove(mFolder.filePath(name));
    // Has to come after the clearing, which would otherwise remove the files this case has just
    // made.
    const std::string path = c.make();
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setScale(2, 2);
    node->setWidth(48);
    node->setHeight(48);
    node->setFileLocalPath(path);
    Ov2DNode::applyModification();
    EXPECT_FALSE(node->isModified());
    const std::vector<std::string> taken = reports.take();
    if (c.refusal == nullptr) {
      const QImage shown = shownImage(node);
      ASSERT_EQ(QSize(24, 24), shown.size());
      EXPECT_EQ(qRgba(255, 0, 0, 255), shown.pixel(12, 12));
      EXPECT_DOUBLE_EQ(2.0, node->getScale()[0]) << "fitted to the node";
      // The message is evaluated only when the check fails, that is when there is a first report
      // to show.
      EXPECT_TRUE(taken.empty()) << taken[0];
    } else {
      EXPECT_TRUE(qgraphicsitem_cast<QGraphicsPixmapItem*>(node->getQGraphicsItem())->pixmap().isNull());
      EXPECT_DOUBLE_EQ(2.0, node->getScale()[0]) << "the scale is kept";
      ASSERT_EQ(taken.size(), 1u);
      // The report quotes the node's address in its text form and not the plain path, so the
      // expected text is built from the node itself.
      EXPECT_NE(taken[0].find("The SVG picture '" + node->getImageURL().toString() + "'"), std::string::npos)
          << taken[0];
      EXPECT_NE(taken[0].find(c.refusal), std::string::npos) << taken[0];
      Ov2DNode::applyModification();
      EXPECT_TRUE(reports.take().empty()) << "the picture is not read again";
    }
    node->destroy();
  }
  reports.uninstall();
}

} // namespace

namespace Ov2DSvgPlacement {

typedef OvFoundation::OvVec2<double> OvVec2d;

// A picture is drawn at (x, y) plus the Qt offset, at its own size or fitted to the node's, and
// the node's rotation turns it about that corner: the pixels of the scene, the node's bound and
// a pick all find it in the same rectangle.
TEST(Ov2DSvgPlacementTest, ThePictureIsDrawnBoundAndPickedWhereTheNodeSays)
{
  // There is no fixture here, so the test registers the class and flushes by itself before
  // creating nodes.
  Ov2DSvgImage::initializeClass();
  Ov2DNode::applyModification();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("square.svg");
  {
    // The inner block closes the file, so its content is on disk before a node reads it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
               "<rect width='16' height='16' fill='#000000'/></svg>");
  }
  // A width and height of -1 leave the 16 x 16 picture at its own size. With the aspect kept, 32 x
  // 16 gives the factors 2 and 1, so 1 is used and the picture stays in the corner, not centred.
  // The offset is added unscaled: 10 + 2 = 12, where scaling it by 2 would give 14. Turning by 90
  // degrees moves the square from the right of x = 40 to its left, covering 24 to 40, as y grows
  // downwards.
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
    // Source and target are the same 64 x 64 area, so one scene unit is one pixel and the expected
    // rectangle can be tested against pixel positions directly.
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      // The block ends the painting before the pixels are read.
      QPainter painter(&image);
      scene->getQGraphicsScene()->render(&painter, QRectF(0, 0, 64, 64), QRectF(0, 0, 64, 64));
    }
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Pixels within one of the border are left out, as antialiasing may blend them. For
        // QRect(10, 20, 16, 16), columns 11 to 24 must be red, columns up to 8 and from 27 on must
        // be white, and 9, 10, 25 and 26 are not judged. Counting the misses gives one failure
        // instead of thousands.
        const bool inside = c.drawn.adjusted(1, 1, -1, -1).contains(x, y);
        const bool outside = !c.drawn.adjusted(-1, -1, 1, 1).contains(x, y);
        if ((inside && image.pixel(x, y) != qRgb(255, 0, 0)) || (outside && image.pixel(x, y) != qRgb(255, 255, 255)))
          ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    // The bound must already include position, offset, fit and rotation. It is computed in
    // doubles, so the tolerance absorbs only rounding, such as that of a quarter turn.
    const OvFoundation::OvRect<double> bound = node->getBound();
    EXPECT_NEAR(bound.getOrigin()[0], c.drawn.x(), 1e-9);
    EXPECT_NEAR(bound.getOrigin()[1], c.drawn.y(), 1e-9);
    EXPECT_NEAR(bound.getSize()[0], c.drawn.width(), 1e-9);
    EXPECT_NEAR(bound.getSize()[1], c.drawn.height(), 1e-9);
    // The conversion to QRectF gives the true middle, (18, 28) for a square at (10, 20) of size
    // 16. QRect::center() works in whole pixels and would give (17, 27).
    const QPointF centre = QRectF(c.drawn).center();
    std::vector<OvIntersected*> results;
    // The context carries a function that creates the result objects, which is why the results can
    // be cast to Ov2DIntersected below.
    scene->pick(centre.x(), centre.y(), results,
                OvIntersectionContext(
                    true, true, [] { return static_cast<OvIntersected*>(Ov2DIntersected::create()); }, false, false));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(static_cast<Ov2DIntersected*>(results[0])->getElement(), node);
    // The hit is deleted here by the test, before the scene holding the node it refers to is
    // destroyed.
    delete results[0];
    scene->destroy();
  }
}

} // namespace Ov2DSvgPlacement

namespace Ov2DSvgDashes {

// Starts with the quote that closes the picture's address, because expectRefused() appends it
// right after that address.
const char* const cRefusal = "' has dashed lines of more than 50000 dashes: nothing is shown.";

// Gives the same ARGB32 format as drawnByQt(), which matters because comparing two QImages of
// different formats reports them as different.
QImage shownPicture(Ov2DSvgImage* node)
{
  const QGraphicsPixmapItem* item = qgraphicsitem_cast<QGraphicsPixmapItem*>(node->getQGraphicsItem());
  return item->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A 64 x 48 picture of the given elements.
QByteArray picture(const std::string& elements)
{
  return QByteArray::fromStdString("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='48'>" + elements +
                                   "</svg>");
}

// The picture as Qt draws it on its own: what a node with the black tint shows.
QImage drawnByQt(const QByteArray& svg)
{
  // Renders straight from the bytes, bypassing the node and the file, so the result is an
  // independent reference at the picture's default size.
  QSvgRenderer renderer(svg);
  QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
  // A QImage made from a size holds uninitialised memory; without this fill, the untouched pixels
  // would be random and the exact comparison would fail.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
  return image;
}

// `count` zigzag lines across the picture, finely dashed.
std::string zigzag(int count)
{
  // Odd steps go to x = 64 and even ones back to 0, moving down to y = 48 at the last. A line is
  // about 64 long and its pattern repeats after 1, making 64 dashes and 64 gaps. So 400 lines give
  // 400 * 128 = 51200 and 390 give 49920, either side of the 50000 limit.
  std::string path = "M0 0";
  for (int i = 1; i <= count; ++i)
    path += (i % 2 != 0 ? " L64 " : " L0 ") + std::to_string(48.0 * i / count);
  return "<path d='" + path + "' fill='none' stroke='black' stroke-dasharray='0.5,0.5'/>";
}

// The collector stays installed for the whole test, and both expect helpers empty it after their
// flush. A table of pictures can therefore run through one fixture with each count starting from
// zero, provided no picture is flushed outside the helpers without taking its reports.
class Ov2DSvgDashTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Ov2DSvgImage::initializeClass();
    Ov2DNode::applyModification();
    ASSERT_TRUE(mFolder.isValid());
    mReports.install(8);
  }
  // Runs even when an assertion ends the test body early, so the collector is not left installed
  // for later tests.
  void TearDown() override { mReports.uninstall(); }
  // A node with the black tint showing the picture, flushed once.
  Ov2DSvgImage* shown(const OvFoundation::OvURL& url)
  {
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    // The scale of 2 differs from the 0.5 that a fitted 64 x 48 picture gets here, so the scale
    // alone tells a drawn picture from a refused one.
    node->setScale(2, 2);
    node->setWidth(48);
    node->setHeight(24);
    node->setImageURL(url);
    Ov2DNode::applyModification();
    return node;
  }
  OvFoundation::OvURL written(const QByteArray& svg)
  {
    // The counter gives each picture a new name, so a later one does not overwrite a file whose
    // address is already in a case table.
    const QString path = mFolder.filePath(QString("picture-%1.svg").arg(++mCount));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svg);
    return OvFoundation::OvURL(path.toStdString(), OvFoundation::OvURL::eLocalPath);
  }
  // The node shows Qt's own drawing of the picture, fitted as usual, and nothing is reported.
  void expectDrawnAsByQt(const QByteArray& svg)
  {
    Ov2DSvgImage* node = shown(written(svg));
    const QImage expected = drawnByQt(svg);
    const QImage image = shownPicture(node);
    EXPECT_EQ(expected.size(), image.size());
    // The images must agree in every pixel: counting the dashes may decide whether a picture is
    // drawn, but it must not alter how.
    EXPECT_TRUE(image == expected) << "the picture differs from Qt's drawing";
    // The factors are 48 / 64 = 0.75 and 24 / 48 = 0.5; with the aspect kept, the smaller one is
    // used.
    EXPECT_DOUBLE_EQ(0.5, node->getScale()[0]) << "fitted to the node, the aspect kept";
    const std::vector<std::string> taken = mReports.take();
    EXPECT_TRUE(taken.empty()) << (taken.empty() ? "" : taken[0]);
    node->destroy();
  }
  // The node shows nothing, keeps its scale and says why, once.
  void expectRefused(const OvFoundation::OvURL& url)
  {
    Ov2DSvgImage* node = shown(url);
    EXPECT_TRUE(qgraphicsitem_cast<QGraphicsPixmapItem*>(node->getQGraphicsItem())->pixmap().isNull());
    EXPECT_DOUBLE_EQ(2.0, node->getScale()[0]);
    EXPECT_FALSE(node->isModified());
    const std::vector<std::string> taken = mReports.take();
    // Inside this helper a fatal failure returns only from the helper, so the calling loop goes on
    // with its next picture.
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NE(taken[0].find("The SVG picture '" + url.toString() + cRefusal), std::string::npos) << taken[0];
    Ov2DNode::applyModification();
    EXPECT_TRUE(mReports.take().empty()) << "the picture is not read again";
    node->destroy();
  }
  QTemporaryDir mFolder;
  OvFoundation::Testing::OvReportCollector mReports;
  int mCount = 0;
};

// Dashed lines of sane length, however transformed, capped or placed, are drawn exactly as Qt
// draws them.
TEST_F(Ov2DSvgDashTest, SaneDashedLinesAreDrawnAsQtDrawsThem)
{
  // Forty lines, each about 64.5 long with a pattern of 2, come to roughly 2600 dashes and gaps,
  // far below the limit; many short dashed lines must not be refused merely for their number.
  std::string grid;
  for (int i = 0; i < 40; ++i)
    grid += "<line x1='0' y1='" + std::to_string(i) + "' x2='64' y2='" + std::to_string(i + 8) +
            "' stroke='black' stroke-dasharray='1,1'/>";
  // The far line is a million units long with a pattern of 2, about a million dashes and gaps if
  // counted in full. It is still expected to be drawn, so a part that Qt skips outside the picture
  // must not count. The small square beside it supplies the ink checked below.
  const struct
  {
    const char* name;
    std::string elements;
  } cases[] = {
      {"a dashed line",
       "<line x1='2' y1='24' x2='62' y2='24' stroke='black' stroke-width='2' stroke-dasharray='5,3'/>"},
      {"a dotted polyline with round caps", "<polyline points='2,2 30,40 60,4' fill='none' stroke='black' "
                                            "stroke-width='3' stroke-linecap='round' stroke-dasharray='0.5,4'/>"},
      {"a turned dashed circle", "<circle cx='32' cy='24' r='18' fill='none' stroke='black' "
                                 "stroke-dasharray='6,2,1,2' transform='rotate(20 32 24)'/>"},
      {"curves and arcs, skewed and scaled, with an offset",
       "<g transform='translate(2,3) scale(1.5,0.5) skewX(10)' fill-rule='evenodd' stroke='#333' "
       "stroke-dasharray='3,1,2' stroke-dashoffset='1' stroke-linejoin='bevel' stroke-linecap='round' "
       "stroke-miterlimit='2'><path d='M40 0L10 0 10 10Z m2 2 h4 v4 h-4 z M20 20 C 25 10 30 30 35 20 S 40 10 45 "
       "20 Q 50 30 40 35 T 30 40 A 5 8 30 1 0 20 30 a3 3 0 0 1 -3 -3'/></g>"},
      {"dashes that do not scale", "<g transform='scale(3,1)'><line x1='1' y1='10' x2='20' y2='40' stroke='black' "
                                   "vector-effect='non-scaling-stroke' stroke-dasharray='4,2'/></g>"},
      {"a long line mostly outside",
       "<line x1='-5000' y1='20' x2='5000' y2='30' stroke='black' stroke-dasharray='4,4'/>"},
      {"a far line wholly outside", "<path d='M1e6 1e6 L2e6 1e6' stroke='black' stroke-dasharray='1,1'/>"
                                    "<rect x='4' y='4' width='8' height='8'/>"},
      {"forty finely dashed lines", grid},
      {"a thin dashed line", "<line x1='2' y1='2' x2='60' y2='40' stroke='black' stroke-width='0.1' "
                             "stroke-dasharray='2,2'/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray svg = picture(c.elements);
    // Counts the pixels Qt paints in the reference. Without this, a case whose picture came out
    // blank would pass by comparing two empty images.
    int inked = 0;
    const QImage expected = drawnByQt(svg);
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        inked += qAlpha(expected.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(inked, 0) << "the picture draws something";
    expectDrawnAsByQt(svg);
  }
}

// A dashed line Qt would walk for ever, or through more dashes than any picture needs, leaves
// the picture empty and is reported, at once.
TEST_F(Ov2DSvgDashTest, EndlessDashingIsRefusedAndReported)
{
  // With a pattern of 3 and 1, a segment 4e27 long would take about 2e27 dashes and gaps, which no
  // loop can finish. The files are written while the table is built, so they all exist before the
  // first node is flushed.
  const struct
  {
    const char* name;
    OvFoundation::OvURL url;
  } cases[] = {
      {"a fuzzed picture with a point at 4e27", OvFoundation::OvURL("qrc:/svg/dashed-path-of-huge-length.svg")},
      {"a closed path through a far point",
       written(picture("<path stroke='#333' stroke-width='2' stroke-dasharray='3,1' "
                       "d='M4444444444444444444444444440 0L10 0 10 10Z'/>"))},
      {"a far point under a scale", written(picture("<path transform='scale(2)' stroke='#333' "
                                                    "stroke-dasharray='3,1' d='M4e27 0L10 0 10 10Z'/>"))},
      // Qt dashes a segment whose bounds meet the picture, whether the segment does or not.
      {"a far line passing the picture",
       written(picture("<g transform='translate(20,3) scale(1,50.5) skewX(10)' stroke='#333' "
                       "stroke-dasharray='3,1,2'><path d='M4444444444444444444444444440 0L10 10'/></g>"))},
      // Nor does Qt skip a segment wholly outside by whole patterns when they are too many to count.
      {"a far line beside the picture",
       written(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='-5 -5 5 50' "
                          "preserveAspectRatio='xMidYMid slice'><g transform='translate(2,3) scale(1.5,2.5) "
                          "skewX(10)' stroke='#333' stroke-dasharray='3,1,2'><path "
                          "d='M4444444444444444444444444440 0L10 0'/></g></svg>"))},
      {"a far point under a scale to a line", written(picture("<path transform='scale(1.5,0)' stroke='#333' "
                                                              "stroke-dasharray='3,1' d='M4e27 0L10 0 10 10Z'/>"))},
      {"four hundred finely dashed lines, 51200 dashes and gaps", written(picture(zigzag(400)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectRefused(c.url);
  }
  // Just below the limit, 390 lines of 49920 dashes and gaps, the lines are drawn.
  expectDrawnAsByQt(picture(zigzag(390)));
}

// Dash arrays and coordinates at the edges of the numbers are drawn as Qt draws them, or, where
// the dashes of a line cannot be counted to an end, refused; nothing crashes.
TEST_F(Ov2DSvgDashTest, DegenerateDashesAreDrawnOrRefused)
{
  // A line of width 2 unless `extra` says otherwise, and a square that is always drawn.
  const auto dashed = [](const char* dashes, const char* path, const char* extra = "stroke-width='2'") {
    // `extra` replaces the default width instead of adding to it, so a case that passes another
    // attribute repeats the width itself. The square makes a drawn picture visibly different from
    // a refused one even when the dashed line leaves no mark.
    return std::string("<path d='") + path + "' fill='none' stroke='black' stroke-dasharray='" + dashes + "' " + extra +
           "/><rect x='4' y='4' width='4' height='4'/>";
  };
  // One straight line and one quadratic curve, so both kinds of segment meet the odd dash values.
  const char* const diagonal = "M2 2 L60 40 M2 40 Q30 0 60 40";
  // The outcome follows what Qt does, not length divided by dash: at 1e-9 the straight line alone
  // would need some 7e10 dashes and gaps, yet it is to be drawn. Transforms count as a whole:
  // 1e-20 inside out with 1e20 is a scale of 1, and 1e-19 under 1e20 becomes a line to (10, 10),
  // short against its scaled dashes.
  const struct
  {
    const char* name;
    std::string elements;
    bool drawn;
  } cases[] = {
      {"zero dashes", dashed("0,0", diagonal), true},
      {"a negative dash", dashed("-3,1", diagonal), true},
      {"a negative gap", dashed("3,-1", diagonal), true},
      {"not a number", dashed("nan,1", diagonal), true},
      {"a huge dash", dashed("1e30,1", diagonal), true},
      {"an infinite dash", dashed("1e999,1", diagonal), true},
      {"an infinite gap", dashed("3,1e999", diagonal), true},
      {"tiny dashes", dashed("1e-9,1e-9", diagonal), true},
      {"vanishing dashes", dashed("1e-300,1e-300", diagonal), true},
      {"a line of no width", dashed("3,1", diagonal, "stroke-width='0'"), true},
      {"a line from the picture to 4e27", dashed("3,1", "M10 10 L4e27 0"), false},
      {"a line from 4e27 into the picture", dashed("3,1", "M4e27 0 L10 10"), false},
      {"a far line wholly outside", dashed("3,1", "M4e27 4e27 L5e27 4e27"), false},
      {"a line from 4e27 that does not scale",
       dashed("3,1", "M4e27 0 L10 10", "stroke-width='2' vector-effect='non-scaling-stroke'"), false},
      // Qt's paths leave out points beyond 1e128.
      {"a line across the whole range", dashed("3,1", "M-1e308 20 L1e308 20"), true},
      {"a line across 2e300", dashed("3,1", "M-1e300 20 L1e300 20"), true},
      {"a line across 2e20", dashed("3,1", "M-1e20 20 L1e20 20"), false},
      {"nested opposite scales",
       "<g transform='scale(1e-20)'><g transform='scale(1e20)'>" + dashed("3,1", diagonal) + "</g></g>", true},
      {"a huge scale of a tiny line",
       "<g transform='scale(1e20)'>" + dashed("3,1", "M0 0 L1e-19 1e-19", "stroke-width='1e-20'") + "</g>", true},
      {"a scale to nothing", "<g transform='scale(0)'>" + dashed("3,1", diagonal) + "</g>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Either outcome is checked in full, so a picture that moves from drawn to refused, or back,
    // fails its case even though nothing crashes.
    if (c.drawn)
      expectDrawnAsByQt(picture(c.elements));
    else
      expectRefused(written(picture(c.elements)));
  }
}

} // namespace Ov2DSvgDashes
