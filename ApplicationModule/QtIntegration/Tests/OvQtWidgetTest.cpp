#include "QtIntegration/OvGraphicsDevice_qt5.h"
#include "QtIntegration/OvQtWidget.h"

#include "OvApplicationTestEnvironment.h"
#include "OvXcbTest.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvTexture.h"
#include "SceneGraphPackage/OvSceneEngine.h"

#include <QGLFramebufferObject>
#include <QGLWidget>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {
// Compiled together with the other tests of the program: its names stay its own.
namespace OvQtWidgetTestCases {

// Counts its paints.
class OvCountingQtWidget : public OvQtWidget
{
public:
  using OvQtWidget::OvQtWidget;
  unsigned mPaints = 0;
  QPaintEngine::Type mLastEngine = QPaintEngine::MaxUser;

protected:
  void paintEvent(QPaintEvent* event) override
  {
    ++mPaints;
    {
      QPainter probe(this);
      mLastEngine = probe.paintEngine()->type();
    }
    OvQtWidget::paintEvent(event);
  }
};

// The cases need a device on a Qt context (the widget copies through the current device)
// and QtOpenGL's frame buffers: they run on xcb.
class OvQtWidgetXcbTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    OV_SKIP_UNLESS_ON_XCB();
    mPreviousDefault = OvGraphicsDevicePImp::getDefault();
    OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
    mSurface.reset(new QOffscreenSurface);
    mSurface->create();
    mContext.reset(new QOpenGLContext);
    ASSERT_TRUE(mContext->create());
    ASSERT_TRUE(mContext->makeCurrent(mSurface.get()));
    mCanvas.reset(new OvCanvas(16, 16));
    ASSERT_TRUE(mCanvas->initialize(OvGraphics::Testing::makeFormat(16, 16), true));
    OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), true);
  }
  void TearDown() override
  {
    // A case skipped before its set-up finished has nothing to check or release.
    if (IsSkipped()) {
      OvApplication::Testing::OvApplicationTest::TearDown();
      return;
    }
    mCanvas.reset();
    mContext->doneCurrent();
    mContext.reset();
    mSurface.reset();
    OvGraphicsDevicePImp::setDefault(mPreviousDefault.editPointer());
    for (const std::string& report : takeReports())
      ADD_FAILURE() << report;
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  // A 4 x 4 texture of one colour, on the device.
  OvTexture* makeTexture(QRgb colour)
  {
    OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4, true);
    texture->setMinifyFilter(OvTexture::eMinNearest);
    texture->setMagnifyFilter(OvTexture::eMagNearest);
    OvImage& image = *const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
    for (unsigned i = 0; i < 16; ++i) {
      image.editData()[i * 4 + 0] = static_cast<unsigned char>(qRed(colour));
      image.editData()[i * 4 + 1] = static_cast<unsigned char>(qGreen(colour));
      image.editData()[i * 4 + 2] = static_cast<unsigned char>(qBlue(colour));
      image.editData()[i * 4 + 3] = 255;
    }
    EXPECT_TRUE(mCanvas->getGraphicsDevice()->uploadData(*texture));
    return texture;
  }
  // Fills the texture's GL level behind the engine's back (its modification count stays).
  void refill(const OvTexture& texture, QRgb colour)
  {
    std::vector<unsigned char> texels(4 * 4 * 4);
    for (unsigned i = 0; i < 16; ++i) {
      texels[i * 4 + 0] = static_cast<unsigned char>(qRed(colour));
      texels[i * 4 + 1] = static_cast<unsigned char>(qGreen(colour));
      texels[i * 4 + 2] = static_cast<unsigned char>(qBlue(colour));
      texels[i * 4 + 3] = 255;
    }
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    // The device's state cache keeps its binding.
    GLint bound = 0;
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl->glBindTexture(GL_TEXTURE_2D, texture.getDeviceObject());
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    gl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  }
  static QRgb centre(QWidget& widget)
  {
    const QImage image = widget.grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000u;
  }
  // Paints asked of Qt by one engine tick of the widget's task.
  static unsigned paintsOfOneTick(OvCountingQtWidget& widget)
  {
    const unsigned before = widget.mPaints;
    static_cast<OvFoundation::OvTask&>(widget).update();
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
    return widget.mPaints - before;
  }
  // The fewest paints of one tick over a few ticks: the X server may expose the window once in
  // a while (other tests' windows come and go over it), a widget that asks at every tick paints
  // at every one.
  static unsigned fewestPaintsOfATick(OvCountingQtWidget& widget)
  {
    unsigned fewest = ~0u;
    for (int tick = 0; tick < 4; ++tick)
      fewest = std::min(fewest, paintsOfOneTick(widget));
    return fewest;
  }

  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> mPreviousDefault;
  std::unique_ptr<QOffscreenSurface> mSurface;
  std::unique_ptr<QOpenGLContext> mContext;
  std::unique_ptr<OvCanvas> mCanvas;
};

TEST_F(OvQtWidgetXcbTest, WithoutTextureItShowsTheCrossedRectangleAndAsksForNoRepaint)
{
  OvScene::OvSceneEngine* engine = OvScene::OvSceneEngine::get();
  ASSERT_NE(nullptr, engine);
  const unsigned tasks = engine->getNbTasks();
  {
    OvCountingQtWidget widget;
    EXPECT_EQ(tasks + 1, engine->getNbTasks()) << "the widget runs as a task of the scene engine";
    widget.resize(40, 30);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    EXPECT_EQ(0u, paintsOfOneTick(widget));
    const QImage image = widget.grab().toImage();
    const QRgb pen = qRgb(0, 0, 0);
    EXPECT_EQ(pen, image.pixel(20, 15) | 0xFF000000u) << "the diagonals cross at the centre";
    EXPECT_EQ(pen, image.pixel(0, 15) | 0xFF000000u) << "the outline";
    EXPECT_NE(pen, image.pixel(20, 5) | 0xFF000000u) << "between the lines";
    EXPECT_EQ(nullptr, widget.getImage());
  }
  EXPECT_EQ(tasks, engine->getNbTasks()) << "the task leaves with the widget";
}

TEST_F(OvQtWidgetXcbTest, AChangedTextureIsCopiedOnceAndRepaintedOnce)
{
  OvCountingQtWidget widget;
  widget.resize(40, 30);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QCoreApplication::processEvents();
  OvTexture* texture = makeTexture(qRgb(255, 0, 0));
  ASSERT_NE(OvGraphicsObject::cInvalidDeviceObject, texture->getDeviceObject());
  widget.setTexture(texture);
  EXPECT_EQ(texture, widget.getTexture());
  EXPECT_EQ(1, texture->getNbReferences());
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
  EXPECT_EQ(qRgb(255, 0, 0), centre(widget)) << "the first raster paint copies";
  ASSERT_NE(nullptr, widget.getImage());
  EXPECT_EQ(0u, paintsOfOneTick(widget)) << "copied: nothing more to show";

  refill(*texture, qRgb(0, 255, 0));
  EXPECT_EQ(qRgb(255, 0, 0), centre(widget)) << "an unchanged modification count copies nothing";
  widget.setTexture(texture);
  EXPECT_EQ(qRgb(255, 0, 0), centre(widget)) << "setting the same texture changes nothing";

  texture->incrementVersion();
  EXPECT_EQ(1u, paintsOfOneTick(widget)) << "a changed texture asks for one paint";
  EXPECT_EQ(0u, paintsOfOneTick(widget));
  EXPECT_EQ(qRgb(0, 255, 0), centre(widget));

  // Another texture is copied again at the next raster paint; the former is released.
  OvTexture* other = makeTexture(qRgb(0, 0, 255));
  other->addReference();
  widget.setTexture(other);
  EXPECT_EQ(qRgb(0, 0, 255), centre(widget));
  widget.setTexture(nullptr);
  EXPECT_EQ(1, other->getNbReferences());
  other->removeReference();
  other->destroy(true);
}

TEST_F(OvQtWidgetXcbTest, AnOpenGLPaintEngineDrawsTheTextureWithoutCopying)
{
  OvQtWidget widget;
  widget.resize(16, 16);
  OvTexture* texture = makeTexture(qRgb(255, 0, 0));
  widget.setTexture(texture);
  // Qt paints in a context of its own that shares the texture: the device's state stays
  // untouched.
  QOpenGLContext painting;
  painting.setShareContext(mContext.get());
  ASSERT_TRUE(painting.create());
  ASSERT_TRUE(painting.makeCurrent(mSurface.get()));
  QImage image;
  {
    QGLFramebufferObject fbo(16, 16);
    {
      QPainter painter(&fbo);
      ASSERT_EQ(QPaintEngine::OpenGL2, painter.paintEngine()->type());
      widget.render(&painter);
    }
    image = fbo.toImage();
  }
  ASSERT_TRUE(mContext->makeCurrent(mSurface.get()));
  EXPECT_EQ(nullptr, widget.getImage()) << "no device copy under an OpenGL engine";
  EXPECT_EQ(qRgb(255, 0, 0), image.pixel(8, 8) | 0xFF000000u) << "drawn by its GL name";
  // A raster paint afterwards still has its copy to make.
  EXPECT_EQ(qRgb(255, 0, 0), centre(widget));
  EXPECT_NE(nullptr, widget.getImage());
}

// A texture whose first rows (the bottom of an OpenGL image) are red and whose last rows are
// blue shows blue at the top and red at the bottom, painted through an OpenGL engine and
// through the raster engine's copy alike.
TEST_F(OvQtWidgetXcbTest, BothPaintEnginesShowTheTextureTheSameWayUp)
{
  OvQtWidget widget;
  widget.resize(16, 16);
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 4, 4, true);
  texture->setMinifyFilter(OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  OvImage& image = *const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  for (unsigned i = 0; i < 16; ++i) {
    const bool firstRows = i < 8;
    image.editData()[i * 4 + 0] = firstRows ? 255 : 0;
    image.editData()[i * 4 + 1] = 0;
    image.editData()[i * 4 + 2] = firstRows ? 0 : 255;
    image.editData()[i * 4 + 3] = 255;
  }
  ASSERT_TRUE(mCanvas->getGraphicsDevice()->uploadData(*texture));
  widget.setTexture(texture);

  QOpenGLContext painting;
  painting.setShareContext(mContext.get());
  ASSERT_TRUE(painting.create());
  ASSERT_TRUE(painting.makeCurrent(mSurface.get()));
  QImage drawn;
  {
    QGLFramebufferObject fbo(16, 16);
    {
      QPainter painter(&fbo);
      widget.render(&painter);
    }
    drawn = fbo.toImage();
  }
  ASSERT_TRUE(mContext->makeCurrent(mSurface.get()));
  const QImage copied = widget.grab().toImage();
  for (const auto& shown : {std::make_pair("OpenGL engine", drawn), std::make_pair("raster engine", copied)}) {
    SCOPED_TRACE(shown.first);
    ASSERT_EQ(QSize(16, 16), shown.second.size());
    EXPECT_EQ(qRgb(0, 0, 255), shown.second.pixel(8, 2) | 0xFF000000u) << "top";
    EXPECT_EQ(qRgb(255, 0, 0), shown.second.pixel(8, 13) | 0xFF000000u) << "bottom";
  }
}

// In a graphics view on an OpenGL viewport the widget is painted by the view's OpenGL engine:
// a texture it has shown asks for no more paints until it changes.
TEST_F(OvQtWidgetXcbTest, UnderAnOpenGLEngineAShownTextureAsksForNoMorePaints)
{
  QGraphicsScene scene;
  OvCountingQtWidget* widget = new OvCountingQtWidget;
  widget->resize(40, 30);
  scene.addWidget(widget);
  QGraphicsView view(&scene);
  view.setViewport(new QGLWidget);
  view.resize(120, 100);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
  ASSERT_TRUE(mContext->makeCurrent(mSurface.get()));
  OvTexture* texture = makeTexture(qRgb(255, 0, 0));
  widget->setTexture(texture);
  ASSERT_TRUE(QTest::qWaitFor([&]() { return widget->mPaints > 0; }, 5000));
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
  EXPECT_EQ(QPaintEngine::OpenGL2, widget->mLastEngine);
  ASSERT_TRUE(mContext->makeCurrent(mSurface.get()));
  EXPECT_EQ(0u, fewestPaintsOfATick(*widget)) << "shown: nothing more to paint";

  texture->incrementVersion();
  EXPECT_GE(paintsOfOneTick(*widget), 1u) << "a changed texture asks for a paint";
  ASSERT_TRUE(mContext->makeCurrent(mSurface.get()));
  EXPECT_EQ(0u, fewestPaintsOfATick(*widget));
  EXPECT_EQ(nullptr, widget->getImage()) << "no device copy under an OpenGL engine";
  ASSERT_TRUE(mContext->makeCurrent(mSurface.get()));
}

} // namespace OvQtWidgetTestCases
} // namespace OvApplication
