/*
 * Checks that a scene built from Ov2D nodes gives the same pixels as the same shapes made as plain
 * Qt items, and that a view in a GL window shows what Qt renders of its scene. buildScene makes
 * and flushes the node version, buildQtItems the reference, and renderScene turns either into an
 * image that countSceneDifferences compares. The fixture writes the icon file that both builders
 * load. The window tests read single pixels back from the canvas instead, and there the view takes
 * the scene along when it is removed, so they never destroy the scene themselves.
 */
#include "Graphics2DPackage/Ov2DRect.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DSvgImage.h"
#include "Graphics2DPackage/Ov2DText.h"
#include "Graphics2DPackage/Ov2DView.h"
#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"
#include "QtIntegration/Tests/OvCanvasPixel.h"
#include "QtIntegration/Tests/OvXcbTest.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QFile>
#include <QFont>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPen>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <string>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

// Side of the image, the scene rectangle, the window and the view alike, so one scene unit is one
// pixel everywhere and nothing is resampled.
const int cRenderSide = 96;

// A black disc on a transparent 16 x 16 ground.
const char* const cIcon = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                          "<circle cx='8' cy='8' r='6' fill='#000000'/></svg>";

// Does not flush pending node changes, so the caller must have done it; buildScene ends with a
// flush for that reason.
QImage renderScene(QGraphicsScene& scene)
{
  QImage image(cRenderSide, cRenderSide, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so without the fill the places no item covers would
  // differ at random between two images.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  scene.render(&painter, QRectF(0, 0, cRenderSide, cRenderSide), QRectF(0, 0, cRenderSide, cRenderSide));
  return image;
}

// Compares without tolerance: a difference of one level in one channel counts the pixel. Both
// images must be at least cRenderSide wide and high.
int countSceneDifferences(const QImage& a, const QImage& b)
{
  int differences = 0;
  for (int y = 0; y < cRenderSide; ++y)
    for (int x = 0; x < cRenderSide; ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        ++differences;
  return differences;
}

// A 2D scene of a rounded rectangle, a text and a tinted icon.
Ov2DScene* buildScene(const std::string& iconPath)
{
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  scene->getQGraphicsScene()->setSceneRect(0, 0, cRenderSide, cRenderSide);
  Ov2DRect* rect = Ov2DRect::create();
  rect->setX(8);
  rect->setY(8);
  rect->setWidth(60);
  rect->setHeight(30);
  // Only the x radius is set, while the reference rounds with 8 in both directions, so equal
  // pixels also need the y radius to follow it.
  rect->setRX(8);
  rect->editStyle()->setFillColor(OvFoundation::OvColor(0.2f, 0.6f, 0.2f, 1.0f));
  scene->insertChild(rect, 0xFFFFFFFFu);
  Ov2DText* text = Ov2DText::create();
  text->setText("Ab");
  text->setX(10);
  text->setY(70);
  scene->insertChild(text, 0xFFFFFFFFu);
  Ov2DSvgImage::initializeClass();
  Ov2DSvgImage* icon = Ov2DSvgImage::create();
  icon->setColor(QColor(200, 0, 0, 255));
  icon->setX(60);
  icon->setY(50);
  icon->setFileLocalPath(iconPath);
  scene->insertChild(icon, 0xFFFFFFFFu);
  // Writes the values set above into the Qt items. renderScene draws those items as they are, so
  // it has to come after the last setter.
  Ov2DNode::applyModification();
  return scene;
}

// The same items built directly in Qt, with the pens, brushes and fonts the default style
// gives.
void buildQtItems(QGraphicsScene& scene, const std::string& iconPath)
{
  scene.setSceneRect(0, 0, cRenderSide, cRenderSide);
  // The pen and brush are asked from a fresh style instead of being written out here, so the
  // reference follows the defaults if they change.
  Ov2DStyle* style = Ov2DStyle::create();
  style->setFillColor(OvFoundation::OvColor(0.2f, 0.6f, 0.2f, 1.0f));
  QPen pen;
  QBrush brush;
  style->configureShapeStyle(&pen, &brush);
  QPainterPath path;
  path.addRoundedRect(QRectF(8, 8, 60, 30), 8, 8);
  QGraphicsPathItem* rect = scene.addPath(path, pen, brush);
  (void)rect;

  Ov2DStyle* textStyle = Ov2DStyle::create();
  QPen textPen;
  QBrush textBrush;
  QFont font;
  textStyle->configureTextStyle(&textPen, &textBrush, &font);
  QGraphicsSimpleTextItem* text = new QGraphicsSimpleTextItem(QStringLiteral("Ab"));
  text->setFont(font);
  text->setPen(textPen);
  text->setBrush(textBrush);
  // A node text's y is its bottom edge, while a Qt text item draws down from its top, hence the
  // shift by the height: a text 15 high would start at 55 to end at 70. The font must be set
  // before, as the height depends on it.
  text->setTransform(QTransform::fromTranslate(10, 70 - text->boundingRect().height()));
  scene.addItem(text);

  QSvgRenderer renderer(QString::fromStdString(iconPath));
  QImage icon(renderer.defaultSize(), QImage::Format_ARGB32);
  // The renderer blends onto what is there, so the ground must be transparent before it draws.
  icon.fill(Qt::transparent);
  {
    // Scoped so that the painter has ended before the image's pixels are read and changed.
    QPainter painter(&icon);
    renderer.render(&painter);
  }
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) {
      // The tint takes the larger of the pixel's and the tint's value in each channel. With (200,
      // 0, 0) only red can change: the black disc (0, 0, 0) becomes (200, 0, 0), and alpha stays,
      // so the transparent ground remains invisible.
      const QRgb p = icon.pixel(x, y);
      icon.setPixel(x, y, qRgba(std::max(qRed(p), 200), qGreen(p), qBlue(p), qAlpha(p)));
    }
  QGraphicsPixmapItem* pixmap = scene.addPixmap(QPixmap::fromImage(icon));
  pixmap->setPos(60, 50);
  style->destroy();
  textStyle->destroy();
}

// Gives each test an icon file of its own, in a folder that is removed together with the fixture.
class Ov2DSceneRenderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Writes out changes left pending by earlier tests, so that the flushes of this test handle
    // its own nodes only.
    Ov2DNode::applyModification();
    ASSERT_TRUE(mFolder.isValid());
    mIconPath = mFolder.filePath("icon.svg").toStdString();
    QFile file(QString::fromStdString(mIconPath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when SetUp returns, which puts the whole icon on disk before a test body
    // loads it.
    file.write(cIcon);
  }
  QTemporaryDir mFolder;
  std::string mIconPath;
};

TEST_F(Ov2DSceneRenderTest, ASceneDrawsTheSamePixelsAsTheSameQtItems)
{
  Ov2DScene* scene = buildScene(mIconPath);
  QGraphicsScene qtScene;
  buildQtItems(qtScene, mIconPath);
  const QImage engine = renderScene(*scene->getQGraphicsScene());
  const QImage qt = renderScene(qtScene);
  EXPECT_EQ(0, countSceneDifferences(engine, qt));
  // Guards the comparison above, which two blank images would pass too. The rectangle spans x 8 to
  // 68 and y 8 to 38, so (30, 20) is well inside.
  EXPECT_NE(qRgb(255, 255, 255), engine.pixel(30, 20)) << "the rectangle is drawn";
  scene->destroy();
}

// The 2D view's frame, drawn by Mesa through a GL widget window in the QImage mode, shows what
// Qt renders of the same scene.
class Ov2DSceneRenderXcbTest : public Ov2DSceneRenderTest
{
};

TEST_F(Ov2DSceneRenderXcbTest, TheViewsFrameEqualsTheScenesRendering)
{
  OV_SKIP_UNLESS_ON_XCB();
  OvQGLWindow window(nullptr, nullptr, Qt::WindowFlags(), false);
  window.resize(cRenderSide, cRenderSide);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  const OvPixelFormat* format = window.getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat();
  format->addReference();

  Ov2DScene* scene = buildScene(mIconPath);
  scene->getQGraphicsScene()->setBackgroundBrush(Qt::white);
  // Rendered before a view exists, so the expected image is Qt's drawing of the flushed scene
  // alone.
  const QImage expected = renderScene(*scene->getQGraphicsScene());
  Ov2DView* view = Ov2DView::create(&window, OvQGLGraphicsView::eQImageMode);
  view->setScene(scene);
  view->setAntiAliasingEnabled(true);
  view->setViewRectSize(OvFoundation::OvVec2<float>(cRenderSide, cRenderSide));
  // The position is the centre of the view: 96 units around 48 cover 0 to 96, the same area
  // renderScene draws.
  view->setViewPosition(OvFoundation::OvVec2<float>(cRenderSide / 2.0f, cRenderSide / 2.0f));
  // The view clears to white and paints the scene's background in that colour.
  view->setBackgroundColor(OvFoundation::OvColor(1, 1, 1, 1));
  ASSERT_TRUE(window.editCanvas()->insertGraphicsView(view, -1));
  window.editCanvas()->render();
  int differences = 0;
  // Every third pixel in both directions gives 32 x 32 = 1024 reads, enough to cross all three
  // shapes.
  for (int y = 0; y < cRenderSide; y += 3)
    for (int x = 0; x < cRenderSide; x += 3) {
      // Canvas rows run bottom-up and image rows top-down, so image row 0 is canvas row 95.
      const std::array<int, 4> pixel = Testing::canvasPixel(*window.editCanvas(), x, cRenderSide - 1 - y);
      const QRgb wanted = expected.pixel(x, y);
      if (pixel[0] != qRed(wanted) || pixel[1] != qGreen(wanted) || pixel[2] != qBlue(wanted)) {
        // Prints the first five mismatches only; all of them are counted for the check after the
        // loop.
        if (differences < 5)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << pixel[0] << " " << pixel[1] << " " << pixel[2]
                        << " against " << qRed(wanted) << " " << qGreen(wanted) << " " << qBlue(wanted);
        ++differences;
      }
    }
  EXPECT_EQ(0, differences);
  // The view goes with the canvas's removal and takes the scene, which no other view shows.
  window.editCanvas()->removeGraphicsView(*view, true);
  format->removeReference();
}

// In each of its rendering modes the 2D view writes the scene's pending changes before it
// draws: a shape moved after the last flush is drawn where it went, the frame shows what Qt
// renders of the scene, and GL is left without error.
TEST_F(Ov2DSceneRenderXcbTest, EveryModeDrawsThePendingChangesAndLeavesNoGLError)
{
  OV_SKIP_UNLESS_ON_XCB();
  const struct
  {
    const char* name;
    OvQGLGraphicsView::OvRenderingMode mode;
  } modes[] = {{"QImage", OvQGLGraphicsView::eQImageMode},
               {"direct", OvQGLGraphicsView::eDirectMode},
               {"pixel buffer", OvQGLGraphicsView::ePixelBufferMode}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    // A window for each mode, so that what one mode leaves behind in it is not blamed on the next.
    OvQGLWindow window(nullptr, nullptr, Qt::WindowFlags(), false);
    window.resize(cRenderSide, cRenderSide);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const OvPixelFormat* format = window.getGraphicsDevice()->getGraphicsDeviceFormat()->getPixelFormat();
    format->addReference();

    Ov2DScene* scene = Ov2DScene::create(nullptr, true);
    scene->getQGraphicsScene()->setSceneRect(0, 0, cRenderSide, cRenderSide);
    scene->getQGraphicsScene()->setBackgroundBrush(Qt::white);
    Ov2DRect* rect = Ov2DRect::create();
    rect->setX(8);
    rect->setY(8);
    rect->setWidth(24);
    rect->setHeight(24);
    rect->editStyle()->setFillColor(OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f));
    scene->insertChild(rect, 0xFFFFFFFFu);
    Ov2DView* view = Ov2DView::create(&window, m.mode);
    view->setScene(scene);
    view->setViewRectSize(OvFoundation::OvVec2<float>(cRenderSide, cRenderSide));
    view->setViewPosition(OvFoundation::OvVec2<float>(cRenderSide / 2.0f, cRenderSide / 2.0f));
    view->setBackgroundColor(OvFoundation::OvColor(1, 1, 1, 1));
    ASSERT_TRUE(window.editCanvas()->insertGraphicsView(view, -1));

    // Scene pixel (x, y) in the canvas, whose rows run bottom-up.
    const auto shown = [&](int x, int y) { return Testing::canvasPixel(*window.editCanvas(), x, cRenderSide - 1 - y); };
    const std::array<int, 4> red = {255, 0, 0, 255};
    const std::array<int, 4> white = {255, 255, 255, 255};
    const auto noGLError = [&]() {
      // glGetError reads the current context, so the window's own has to be made current first.
      window.makeCurrent();
      QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
      int errors = 0;
      // GL can hold several error flags, each cleared by one call, so the loop runs until none is
      // left. The limit of 8 ends it if the calls keep returning errors.
      for (GLenum error = gl->glGetError(); error != GL_NO_ERROR && errors < 8; error = gl->glGetError()) {
        ADD_FAILURE() << "GL error " << error;
        ++errors;
      }
      return errors == 0;
    };
    window.editCanvas()->render();
    EXPECT_TRUE(noGLError());
    // The square first covers 8 to 32 in both directions, so (20, 20) is red and (70, 70) is
    // ground. Moved to 60 it covers 60 to 84 and the two swap.
    const std::array<int, 4> before[] = {shown(20, 20), shown(70, 70)};
    // Alpha is replaced by 255 on the read side, so only the colours are compared.
    EXPECT_EQ(red, (std::array<int, 4>{before[0][0], before[0][1], before[0][2], 255}));
    EXPECT_EQ(white, (std::array<int, 4>{before[1][0], before[1][1], before[1][2], 255}));

    // Moved and not flushed: the render writes it.
    rect->setX(60);
    rect->setY(60);
    // Without a change still pending here, the checks after the render would not show that the
    // render wrote it.
    ASSERT_TRUE(rect->isModified());
    window.editCanvas()->render();
    EXPECT_FALSE(rect->isModified());
    EXPECT_TRUE(noGLError());
    const std::array<int, 4> after[] = {shown(20, 20), shown(70, 70)};
    EXPECT_EQ(white, (std::array<int, 4>{after[0][0], after[0][1], after[0][2], 255}));
    EXPECT_EQ(red, (std::array<int, 4>{after[1][0], after[1][1], after[1][2], 255}));

    window.editCanvas()->removeGraphicsView(*view, true);
    format->removeReference();
  }
}

} // namespace
