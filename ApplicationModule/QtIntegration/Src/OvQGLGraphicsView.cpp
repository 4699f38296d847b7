/*
 * Paints a QGraphicsScene into a view of the engine with QPainter, in one of three ways. preRender
 * settles the mode of the frame and opens the painter on a QImage, on the widget or on a pixel
 * buffer; doRender renders the scene with it; postRender closes it and, in the two off-screen
 * modes, brings the pixels into mSceneTexture and draws that on a quad. The data of a mode are
 * made at its first frame, and freed or resized through OvFrameEnds once a running frame is over.
 * Picking maps a view position through the same rectangle that doRender shows.
 */
#include "QtIntegration/OvQGLGraphicsView.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "QtIntegration/OvQGraphicsViewItem.h"

#include "QtIntegration/OvQtConversions.h"

#include "GraphicsObjectPackage/OvFrameEnds.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"

#include <QGLPixelBuffer>
#include <QGLWidget>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_1_1>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// Device pixels of the widget per logical pixel of its painter: the canvas counts device pixels.
qreal painterPixelRatio(const QGLWidget* widget)
{
  return widget != nullptr ? widget->devicePixelRatioF() : 1.0;
}

// The full-area quad: texture coordinate (0, 0) at (-1, -1), (1, 1) at (1, 1).
OvPrimitive* createQuad()
{
  // Five floats a vertex, three of position and two of texture coordinate, running
  // counter-clockwise from the lower left corner.
  const float vertices[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fT02f"), 0, true);
  buffer->addVertices(vertices, 4);
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
  for (uint32_t index : {0u, 1u, 2u, 2u, 3u, 0u})
    indices->addIndex(index);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6), 0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  // drawQuad flips the image by swapping bottom and top of the frustum, which reverses the
  // winding; with culling on, one of the two cases would vanish.
  primitive->setCullMode(OvPrimitive::eDisabled);
  primitive->setPolygonMode(OvPrimitive::eFill);
  return primitive;
}

// Texture coordinates in texels are needed where the board has rectangle textures only.
bool needsTexelCoordinates()
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  if (manager == nullptr || manager->getNbGraphicsBoard() == 0)
    return false;
  const OvGraphicsDeviceCapabilities& capabilities = manager->editGraphicsBoard(0)->getCapabilities();
  return capabilities.isLimitedNonPowerOfTwoTextureSupported() && !capabilities.isNonPowerOfTwoTextureSupported();
}

// The pixels of a QImage of Format_ARGB32 (0xAARRGGBB words of a little-endian machine): the
// bytes blue, green, red and alpha.
OvImage* createSceneImage(unsigned width, unsigned height)
{
  OvImage* image = OvImage::create(*OvPixelFormat::create("B8G8R8A8"), width, height, 0, false, true);
  return image;
}

} // namespace

// mPainter points at the view's own painter except during a direct-mode frame that borrows Qt's.
// mOwnPainter has to be declared before it, as members are initialised in the order of their
// declaration.
OvQGLGraphicsView::OvQGLGraphicsView(QGLWidget* widget)
  : OvGraphicsPipeView(eOwnPipe)
  , mOwnPainter(std::make_unique<QPainter>())
  , mPainter(mOwnPainter.get())
  , mQGLWidget(widget)
{
}

OvQGLGraphicsView::~OvQGLGraphicsView()
{
  // Deleted otherwise while the end or the resizing of its data waited for its frame.
  OvFrameEnds::forget(&mMode);
  // The addresses of the two members are the keys of the waiting work: &mMode for freeing the
  // data, &mFrameMode for resizing them.
  OvFrameEnds::forget(&mFrameMode);
}

OvQGLGraphicsView* OvQGLGraphicsView::create(QGLWidget* widget, OvRenderingMode mode)
{
  OvQGLGraphicsView* view = new OvQGLGraphicsView(widget);
  view->setMode(mode);
  // The quad reaches from -1 to 1 on both axes, so with an identity viewpoint it covers the whole
  // view.
  view->editViewpoint().setMatrix(OvFoundation::OvMat4<double>::cIdentity);
  view->editProjection().setMatrix(OvFoundation::OvMat4<double>::cIdentity);
  return view;
}

OvGraphicsView* OvQGLGraphicsView::clone() const
{
  OvQGLGraphicsView* copy = create(mQGLWidget, eQImageMode);
  *copy = *this;
  return copy;
}

OvQGLGraphicsView& OvQGLGraphicsView::operator=(const OvQGLGraphicsView& other)
{
  OvGraphicsView::operator=(other);
  return *this;
}

void OvQGLGraphicsView::destroy()
{
  // Ended while it draws (by an item its scene paints, a signal or an event handled during its
  // frame), the view still paints into the mode's data to the end of that frame: they go once
  // it is over, just before the view.
  OvFrameEnds::end(
      this, [this] { freeModes(); }, &mMode);
  OvGraphicsPipeView::destroy();
}

void OvQGLGraphicsView::setMode(OvRenderingMode mode)
{
  // Setting the present mode again keeps its data. A change frees the data of both off-screen
  // modes, and the next preRender makes what the new one needs.
  if (mode == mMode)
    return;
  mMode = mode;
  // A frame under way ends in the mode it began with, with that mode's data.
  OvFrameEnds::end(
      this, [this] { freeModes(); }, &mMode);
}

bool OvQGLGraphicsView::isRenderAreaNull() const
{
  const OvFoundation::OvRect<int> area = getAbsoluteArea();
  return area.getWidth() <= 0 || area.getHeight() <= 0;
}

bool OvQGLGraphicsView::clearsColor() const
{
  uint32_t order = getClearOrder();
  if (order == OvGraphicsDevice::cDefaultClearOrder) {
    const OvCanvas* canvas = editCanvas();
    const OvGraphicsDevice* device = canvas != nullptr ? canvas->getGraphicsDevice() : nullptr;
    // Without a device the default order counts as 0, so the answer is no.
    order = device != nullptr ? device->getDefaultClearOrder() : 0;
  }
  return (order & 1u) != 0;
}

OvFoundation::OvVec2<float> OvQGLGraphicsView::aspectViewRectSize(float areaWidth, float areaHeight) const
{
  float w = mViewRectSize.x;
  float h = mViewRectSize.y;
  // The longer side of the area stretches the rectangle. A size of 10 by 10 becomes 20 by 10 in an
  // area of 800 by 400, and 10 by 20 in one of 400 by 800. An empty area keeps the size as it is,
  // which avoids dividing by zero.
  if (mKeepAspectRatioEnabled && areaWidth > 0.0f && areaHeight > 0.0f) {
    const float ratio = areaWidth / areaHeight;
    if (ratio >= 1.0f)
      w = ratio * h;
    else
      h = w / ratio;
  }
  return OvFoundation::OvVec2<float>(w, h);
}

// ---- Frame

void OvQGLGraphicsView::preRender()
{
  OvGraphicsPipeView::preRender();
  // Cleared first: with an empty area, postRender then finds no frame to close.
  mFramePainting = false;
  if (isRenderAreaNull())
    return;
  // Mode and device are fixed here, so that postRender closes what this frame opened even if the
  // view's mode or canvas changes in between.
  mFrameMode = mMode;
  mFramePainting = true;
  mFrameDevice = editCanvas() != nullptr ? editCanvas()->getGraphicsDevice() : nullptr;
  switch (mFrameMode) {
  case eQImageMode:
    preRenderQImageMode();
    break;
  case eDirectMode:
    preRenderDirectMode();
    break;
  case ePixelBufferMode:
    preRenderPixelBufferMode();
    break;
  }
}

void OvQGLGraphicsView::postRender()
{
  // The frame's own mode and area: a mode or an area changed meanwhile (by an item painted, a
  // signal or an event of the frame) takes effect from the next frame on.
  if (!mFramePainting)
    return;
  mFramePainting = false;
  switch (mFrameMode) {
  case eQImageMode:
    postRenderQImageMode();
    break;
  case eDirectMode:
    postRenderDirectMode();
    break;
  case ePixelBufferMode:
    postRenderPixelBufferMode();
    break;
  }
  mFrameDevice = nullptr;
  OvGraphicsPipeView::postRender();
}

void OvQGLGraphicsView::doRender()
{
  // The painter is inactive when the mode's preRender step could not open it, for want of a widget
  // or an image.
  if (isRenderAreaNull() || !mPainter->isActive())
    return;
  mPainter->setRenderHint(QPainter::Antialiasing, mAntiAliasingEnabled);

  OvFoundation::OvRect<int> area = getAbsoluteArea();
  int areaX = area.getOrigin().x;
  int areaWidth = area.getWidth();
  const OvCanvas* canvas = editCanvas();
  // Each eye has half the canvas. On a canvas 1000 wide, a view at x 0 with a relative width of 1
  // is 500 wide, starting at 0 for the left side and at 500 for the right.
  if (canvas != nullptr && canvas->getStereoMode() == OvCanvas::eStereoSideBySide && renderStereoLeftAndRight()) {
    const float half = static_cast<float>(canvas->getWidth()) * 0.5f;
    const float eye = canvas->getStereoSide() == OvCanvasSection::eRightSide ? 1.0f : 0.0f;
    areaX = static_cast<int>(half * (static_cast<float>(areaX) + eye));
    areaWidth = static_cast<int>(getArea().getWidth() * half);
  }
  OvFoundation::OvVec2<float> size =
      aspectViewRectSize(static_cast<float>(areaWidth), static_cast<float>(area.getHeight()));
  size.x *= mViewScale.x;
  size.y *= mViewScale.y;
  // Centred on mViewPosition: position (50, 50) and size 20 by 10 give the rectangle from (40, 45)
  // to (60, 55).
  const QRectF source(mViewPosition.x - size.x / 2.0f, mViewPosition.y - size.y / 2.0f, size.x, size.y);
  // QGraphicsScene::render takes a null source as the whole scene, so a size of zero has to stop
  // here.
  if (mQGraphicsScene == nullptr || source.isNull())
    return;
  // An off-screen target is as large as the area and starts at its own corner; direct mode moves
  // it to its place on the widget.
  QRectF target(0, 0, areaWidth, area.getHeight());
  if ((mFramePainting ? mFrameMode : mMode) == eDirectMode && canvas != nullptr) {
    // The canvas counts rows from the bottom, the painter from the top: with a canvas 600 high, an
    // area at y 100 and 200 high starts at row 300 for the painter.
    target.moveTo(areaX, static_cast<int>(canvas->getHeight()) - area.getOrigin().y - area.getHeight());
    const qreal ratio = painterPixelRatio(mQGLWidget);
    target = QRectF(target.topLeft() / ratio, target.size() / ratio);
  }
  mQGraphicsScene->render(mPainter, target, source, Qt::IgnoreAspectRatio);
}

void OvQGLGraphicsView::setSceneBackground(bool opaque)
{
  if (mQGraphicsScene == nullptr)
    return;
  // An opaque view paints its background and needs no blending; otherwise uncovered pixels stay
  // transparent and the quad is blended over what the canvas holds. The brush stays on the scene
  // after the frame.
  if (opaque)
    mQGraphicsScene->setBackgroundBrush(QBrush(OvApplication::toQColor(getBackgroundColor())));
  else
    mQGraphicsScene->setBackgroundBrush(Qt::NoBrush);
  if (mQuadShader != nullptr)
    mQuadShader->setBlendFunctionActivation(opaque ? OvFoundation::eDisabled : OvFoundation::eEnabled);
}

// ---- Direct mode

void OvQGLGraphicsView::preRenderDirectMode()
{
  mFrameFlipped = false;
  OvCanvas* canvas = editCanvas();
  OvGraphicsDevice* device = canvas != nullptr ? canvas->getGraphicsDevice() : nullptr;
  if (device != nullptr) {
    device->initializeState(OvGraphicsDevice::cDefaultInitializationOrder);
    uint32_t order = getClearOrder();
    if (order == OvGraphicsDevice::cDefaultClearOrder)
      order = device->getDefaultClearOrder();
    device->editCanvasSection().clear(order);
    // A depth test, culling or a wireframe mode left on by earlier drawing would drop or hollow
    // out the triangles Qt paints with.
    device->editCanvasSection().editDepthUnit().disableDepthFunction();
    if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
      context->functions()->glDisable(GL_CULL_FACE);
      // glPolygonMode is missing from QOpenGLFunctions; the 1.1 functions may be null, on an
      // OpenGL ES context for one, and the call is then left out.
      if (QOpenGLFunctions_1_1* legacy = context->versionFunctions<QOpenGLFunctions_1_1>())
        legacy->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
  }
  if (mQGraphicsScene != nullptr && clearsColor())
    mQGraphicsScene->setBackgroundBrush(QBrush(OvApplication::toQColor(getBackgroundColor())));
  if (mQGLWidget == nullptr)
    return;
  QPaintEngine* engine = mQGLWidget->paintEngine();
  if (engine != nullptr && engine->isActive() && engine->painter() != nullptr) {
    // Qt is painting the widget: the view paints with Qt's painter and leaves it active.
    mSavedPainter = mPainter;
    mPainter = engine->painter();
    mBorrowedHints = static_cast<int>(mPainter->renderHints());
  } else {
    mPainter->begin(mQGLWidget);
  }
  if (mVerticalFlipEnabled && mPainter->isActive()) {
    // Turned back at the end of the frame about the same line, whatever the frame did to the
    // view's area, canvas or flip meanwhile.
    mFrameFlipped = true;
    mFrameFlipAxisTwice = flipAxisTwice();
    QTransform flipped = mPainter->transform();
    // Maps y to mFrameFlipAxisTwice - y: with 800, row 300 goes to 500 and row 500 to 300.
    flipped.translate(0, mFrameFlipAxisTwice);
    flipped.scale(1, -1);
    mPainter->setTransform(flipped);
  }
}

qreal OvQGLGraphicsView::flipAxisTwice() const
{
  // The area turned over in place: about its own middle line in the widget's top-down pixels.
  const OvCanvas* canvas = editCanvas();
  if (canvas == nullptr)
    return mQGLWidget != nullptr ? mQGLWidget->height() : 0;
  const OvFoundation::OvRect<int> area = getAbsoluteArea();
  const int top = static_cast<int>(canvas->getHeight()) - area.getOrigin().y - area.getHeight();
  // Twice the middle line: top 300 and height 200 give 800 at ratio 1 and 400 at ratio 2.
  return (2 * top + area.getHeight()) / painterPixelRatio(mQGLWidget);
}

void OvQGLGraphicsView::postRenderDirectMode()
{
  if (mFrameFlipped && mPainter->isActive()) {
    // The inverse steps in reverse order; the other way round, the transform would be left
    // shifted.
    QTransform unflipped = mPainter->transform();
    unflipped.scale(1, -1);
    unflipped.translate(0, -mFrameFlipAxisTwice);
    mPainter->setTransform(unflipped);
  }
  mFrameFlipped = false;
  if (mSavedPainter != nullptr) {
    // Qt paints on with the hints it had: the view set its own anti-aliasing.
    const QPainter::RenderHints hints(mBorrowedHints);
    // Hints that were off are switched off, then those that were on are switched on, as
    // setRenderHints leaves alone the hints it is not given.
    mPainter->setRenderHints(~hints, false);
    mPainter->setRenderHints(hints, true);
    // Back to the view's own painter; the borrowed one is not ended, since Qt goes on with it.
    mPainter = mSavedPainter;
    mSavedPainter = nullptr;
  } else if (mPainter->isActive()) {
    mPainter->end();
  }
  if (OvGraphicsDevice* device = mFrameDevice) {
    // Qt's paint engine may have made the widget's context current and changed any state.
    OvGraphicsDeviceManager::get()->setCurrent(device, true);
    device->synchronizeState(OvGraphicsDevice::cDefaultSynchronizationOrder);
  }
}

// ---- Pixel-buffer mode

void OvQGLGraphicsView::preRenderPixelBufferMode()
{
  if (!mPixelBufferModeReady)
    createPixelBufferData();
  if (mPixelBuffer == nullptr)
    return;
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  // Kept for postRenderPixelBufferMode. The engine lets go of its context before the buffer takes
  // over, so that the manager does not go on counting its device as current.
  mSavedDevice = manager->editCurrent();
  manager->releaseCurrent();
  mPixelBuffer->makeCurrent();
  if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
    // Transparent black, so that pixels no item covers leave the canvas as it is once the quad is
    // blended.
    context->functions()->glClearColor(0, 0, 0, 0);
    context->functions()->glClear(GL_COLOR_BUFFER_BIT);
  }
  mPainter->begin(mPixelBuffer.get());
  // After createPixelBufferData, as it sets the blending of the shader made there.
  setSceneBackground(clearsColor());
}

void OvQGLGraphicsView::postRenderPixelBufferMode()
{
  if (mPixelBuffer == nullptr)
    return;
  if (mPainter->isActive())
    mPainter->end();
  mPixelBuffer->makeCurrent();
  if (mSceneTexture != nullptr)
    mPixelBuffer->updateDynamicTexture(mSceneTexture->getDeviceObject());
  mPixelBuffer->doneCurrent();
  // The quad is drawn by the engine's device, so its context has to be current again first.
  OvGraphicsDeviceManager::get()->setCurrent(mSavedDevice, true);
  if (mSavedDevice != nullptr)
    drawQuad(*mSavedDevice, static_cast<float>(mPixelBuffer->width()), static_cast<float>(mPixelBuffer->height()));
  mSavedDevice = nullptr;
}

void OvQGLGraphicsView::createPixelBufferData()
{
  if (mQGLWidget == nullptr)
    return;
  const OvFoundation::OvRect<int> area = getAbsoluteArea();
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  OvGraphicsDevice* remembered = manager->editCurrent();
  // The widget passed last shares its context with the buffer, which lets a texture named in the
  // buffer be drawn in the widget's context.
  mPixelBuffer = std::make_unique<QGLPixelBuffer>(area.getWidth(), area.getHeight(), mQGLWidget->format(), mQGLWidget);
  manager->releaseCurrent();
  mPixelBuffer->makeCurrent();
  const GLuint name = mPixelBuffer->generateDynamicTexture();
  mPixelBuffer->doneCurrent();
  // Wraps a texture that exists already. The size is four bytes a pixel: 200 by 100 gives 80000.
  mSceneTexture.reset(
      OvTexture::create(OvTexture::eTexture2D, name, static_cast<unsigned>(area.getWidth() * area.getHeight() * 4)));
  manager->setCurrent(remembered, true);
  createOffscreenRenderData();
  // Qt's OpenGL paint engine leaves premultiplied colours in the buffer: they are added as they
  // are, not scaled by their alpha a second time (which darkens every translucent pixel).
  if (mQuadShader != nullptr)
    mQuadShader->setBlendFunction(
        OvBlendFunction(OvBlendFunction::eOne, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eAdd));
  mPixelBufferModeReady = true;
}

void OvQGLGraphicsView::freePixelBufferData()
{
  // freeModes calls this in QImage mode as well; there it has nothing to free.
  if (!mPixelBufferModeReady && mPixelBuffer == nullptr)
    return;
  freeOffscreenRenderData();
  if (mPixelBuffer != nullptr) {
    OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
    OvGraphicsDevice* remembered = manager->editCurrent();
    // The texture name was generated in the buffer's context and is deleted there, before the
    // buffer goes.
    mPixelBuffer->makeCurrent();
    if (mSceneTexture != nullptr)
      mPixelBuffer->deleteTexture(mSceneTexture->getDeviceObject());
    mPixelBuffer->doneCurrent();
    mSceneTexture.reset();
    mPixelBuffer.reset();
    manager->setCurrent(remembered, true);
  }
  mPixelBufferModeReady = false;
}

// ---- QImage mode

void OvQGLGraphicsView::preRenderQImageMode()
{
  // A failed creation leaves mQImageModeReady false, so the next frame tries again while this one
  // paints nothing.
  if (!mQImageModeReady)
    createQImageData();
  if (mQImage == nullptr)
    return;
  // Without this the previous frame would show through wherever no item paints.
  mQImage->fill(0);
  mPainter->begin(mQImage.get());
  setSceneBackground(clearsColor());
}

void OvQGLGraphicsView::postRenderQImageMode()
{
  if (mQImage == nullptr)
    return;
  if (mPainter->isActive())
    mPainter->end();
  if (mSceneImage == nullptr || mSceneTexture == nullptr)
    return;
  // Engine images hold their bottom row first, QImages their top row.
  const unsigned rowBytes = mSceneImage->getWidth() * 4;
  // The smaller of the two heights bounds the copy. Rows are turned over: of 3 rows, row 0 of the
  // QImage lands in row 2.
  const unsigned rows = std::min<unsigned>(mSceneImage->getHeight(), static_cast<unsigned>(mQImage->height()));
  // A QImage row narrower than the engine's, or too small a buffer, skips the copy rather than
  // read or write past the end; the image then keeps its older pixels.
  if (unsigned char* pixels = mSceneImage->editData())
    if (static_cast<unsigned>(mQImage->bytesPerLine()) >= rowBytes &&
        mSceneImage->getSize() >= uint64_t(rowBytes) * rows)
      for (unsigned row = 0; row < rows; ++row)
        std::memcpy(pixels + uint64_t(rows - 1 - row) * rowBytes, mQImage->constScanLine(static_cast<int>(row)),
                    rowBytes);
  // The pixels were written straight into the image, which the texture has to be told.
  mSceneTexture->setDataModified();
  mQuadShader->setProgramActivation(OvFoundation::eDisabled);
  if (mFrameDevice != nullptr)
    drawQuad(*mFrameDevice, static_cast<float>(mSceneImage->getWidth()), static_cast<float>(mSceneImage->getHeight()));
}

void OvQGLGraphicsView::createQImageData()
{
  const OvFoundation::OvRect<int> area = getAbsoluteArea();
  const unsigned width = static_cast<unsigned>(area.getWidth());
  const unsigned height = static_cast<unsigned>(area.getHeight());
  mSceneImage.reset(createSceneImage(width, height));
  if (mSceneImage == nullptr)
    return;
  mSceneTexture.reset(OvTexture::create(OvImageSet(*mSceneImage)));
  if (mSceneTexture == nullptr) {
    mSceneImage.reset();
    return;
  }
  mSceneTexture->setAllowDeviceResize(false);
  // Clamped so that filtering at the quad's border does not mix in texels of the opposite edge.
  mSceneTexture->setWrapS(OvTexture::eClampEdge);
  mSceneTexture->setWrapT(OvTexture::eClampEdge);
  createOffscreenRenderData();
  // Not premultiplied, which suits the source-alpha blending set in createOffscreenRenderData.
  // Made last, so that after an earlier failure mQImage is null and the frame steps do nothing.
  mQImage = std::make_unique<QImage>(area.getWidth(), area.getHeight(), QImage::Format_ARGB32);
  mQImageModeReady = true;
}

void OvQGLGraphicsView::freeQImageData()
{
  mQImage.reset();
  mSceneImage.reset();
  mSceneTexture.reset();
  freeOffscreenRenderData();
  mQImageModeReady = false;
}

// ---- Shared off-screen data

void OvQGLGraphicsView::createOffscreenRenderData()
{
  // The quad is the same in both modes; the shader is made anew, as it refers to the texture of
  // the mode.
  if (mQuadPrimitive == nullptr)
    mQuadPrimitive.reset(createQuad());
  mQuadShader.reset();
  mQuadShader.reset(OvShader::create());
  mQuadShader->setBlendFunction(
      OvBlendFunction(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eAdd));
  mQuadShader->setBlendFunctionActivation(OvFoundation::eEnabled);
  mQuadShader->setDepthFunctionActivation(OvFoundation::eDisabled);
  mQuadShader->setProgramActivation(OvFoundation::eDisabled);

  OvTextureUnitState* unit = OvTextureUnitState::create();
  unit->setTexture(mSceneTexture.editPointer());
  OvTextureBlender& blender = unit->editTextureBlender();
  // The texture's colour and alpha are taken as they are, with nothing mixed in from the vertex
  // colour.
  blender.setColorOperation(OvTextureBlender::eSelectArg1);
  blender.setAlphaOperation(OvTextureBlender::eSelectArg1);
  blender.setFirstColorArgument(OvTextureBlender::eTexture);
  blender.setFirstAlphaArgument(OvTextureBlender::eTexture);
  blender.setConstantColor(OvFoundation::OvColor(1, 1, 1, 1));
  unit->enableTextureBlender();
  unit->setTextureSemantic(2);
  unit->setTextureChannel(0);
  unit->setTextureTransformerActivation(needsTexelCoordinates() ? OvFoundation::eEnabled : OvFoundation::eDisabled);
  mQuadShader->insertTextureUnitState(unit, 0xFFFFFFFFu);
}

void OvQGLGraphicsView::freeOffscreenRenderData()
{
  mQuadPrimitive.reset();
  mQuadShader.reset();
}

void OvQGLGraphicsView::freeModes()
{
  // The order matters: both modes share mSceneTexture, and freeQImageData drops it, after which
  // the texture's name could not be deleted in the buffer's context.
  freePixelBufferData();
  freeQImageData();
}

void OvQGLGraphicsView::drawQuad(OvGraphicsDevice& device, float textureWidth, float textureHeight)
{
  if (mQuadPrimitive == nullptr || mQuadShader == nullptr)
    return;
  OvTransformSection& transforms = device.editTransformSection();
  transforms.setViewport(getView().getViewport());
  OvProjection projection;
  if (mVerticalFlipEnabled)
    projection.setOrthographicFrustum(-1, 1, 1, -1, -1, 1);
  else
    projection.setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
  transforms.setProjection(projection);
  transforms.setViewpoint(getViewpoint());
  transforms.setTransform(OvTransform::getIdentity());
  device.disableLighting();
  OvTextureUnitState* unit = mQuadShader->editTextureUnitState(0);
  if (unit != nullptr && unit->getTextureTransformerActivation() == OvFoundation::eEnabled) {
    OvFoundation::OvMat4<float> texels = OvFoundation::OvMat4<float>::cIdentity;
    // For a texture of 640 by 480, coordinate (1, 1) becomes (640, 480).
    texels(0, 0) = textureWidth;
    texels(1, 1) = textureHeight;
    unit->editTextureTransformer().setMatrix(texels);
  }
  mQuadShader->render(device);
  device.setPrimitive(*mQuadPrimitive);
  device.drawPrimitive();
}

// ---- Projection and picking

void OvQGLGraphicsView::updateProjection()
{
  OvGraphicsPipeView::updateProjection();
  // After the base call, whose projection it replaces: drawQuad brings its own orthographic one.
  editProjection().setMatrix(OvFoundation::OvMat4<double>::cIdentity);
  // The image or buffer Qt paints into while the view draws is resized once the frame is over.
  OvFrameEnds::end(
      this, [this] { resizeModeData(); }, &mFrameMode);
}

void OvQGLGraphicsView::resizeModeData()
{
  if (isRenderAreaNull())
    return;
  const OvFoundation::OvRect<int> area = getAbsoluteArea();
  const int width = area.getWidth();
  const int height = area.getHeight();
  if (mMode == eQImageMode) {
    if (mQImage != nullptr && (mQImage->width() != width || mQImage->height() != height)) {
      mQImage.reset();
      mQImage = std::make_unique<QImage>(width, height, QImage::Format_ARGB32);
    }
    if (mSceneImage != nullptr && mQImage != nullptr &&
        (static_cast<int>(mSceneImage->getWidth()) != mQImage->width() ||
         static_cast<int>(mSceneImage->getHeight()) != mQImage->height())) {
      mSceneImage.reset();
      mSceneImage.reset(createSceneImage(static_cast<unsigned>(width), static_cast<unsigned>(height)));
      // The texture object stays, so the shader's unit goes on pointing at it.
      if (mSceneImage != nullptr && mSceneTexture != nullptr)
        mSceneTexture->setImageSet(OvImageSet(*mSceneImage), OvTexture::ePositiveX);
    }
  } else if (mMode == ePixelBufferMode && mPixelBuffer != nullptr && mQGLWidget != nullptr) {
    OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
    OvCanvas* canvas = editCanvas();
    OvGraphicsDevice* device = canvas != nullptr ? canvas->getGraphicsDevice() : nullptr;
    // A pixel buffer has a fixed size, so it is replaced. Its texture is deleted in the old
    // context first, and the format is read before the buffer goes.
    mPixelBuffer->makeCurrent();
    if (mSceneTexture != nullptr)
      mPixelBuffer->deleteTexture(mSceneTexture->getDeviceObject());
    mPixelBuffer->doneCurrent();
    const QGLFormat format = mPixelBuffer->format();
    mPixelBuffer.reset();
    mPixelBuffer = std::make_unique<QGLPixelBuffer>(width, height, format, mQGLWidget);
    mPixelBuffer->makeCurrent();
    const GLuint name = mPixelBuffer->generateDynamicTexture();
    mPixelBuffer->doneCurrent();
    // The same texture object takes the new name, which spares the shader a change.
    if (mSceneTexture != nullptr)
      manager->editDeviceObjectManager().setDeviceObjectToGraphicsObject(*mSceneTexture, name);
    manager->setCurrent(device, true);
  }
}

OvFoundation::OvVec2<float> OvQGLGraphicsView::getScenePositionFromViewPosition(float x, float y) const
{
  const OvFoundation::OvRect<int> area = getAbsoluteArea();
  const float width = static_cast<float>(area.getWidth());
  const float height = static_cast<float>(area.getHeight());
  const OvFoundation::OvVec2<float> size = aspectViewRectSize(width, height);
  // An empty area has nothing to map: the centre is returned, before the division by its width or
  // height.
  if (width <= 0.0f || height <= 0.0f)
    return mViewPosition;
  // The inverse of doRender's mapping: with centre (50, 50), size 20 by 10 and an area of 200 by
  // 100, the view position (150, 50) gives (55, 50).
  return OvFoundation::OvVec2<float>(mViewPosition.x + (x / width - 0.5f) * mViewScale.x * size.x,
                                     mViewPosition.y + (y / height - 0.5f) * mViewScale.y * size.y);
}

void OvQGLGraphicsView::pick(float x, float y, std::vector<OvIntersected*>& results,
                             const OvIntersectionContext& context)
{
  if (mQGraphicsScene == nullptr)
    return;
  const OvFoundation::OvVec2<float> p = getScenePositionFromViewPosition(x, y);
  const QPointF point(p.x, p.y);
  QList<QGraphicsItem*> candidates;
  // itemAt gives the topmost item alone; the other branch lists all at the point, topmost first.
  if (context.isNearestOnly()) {
    if (QGraphicsItem* item = mQGraphicsScene->itemAt(point, QTransform()))
      candidates.append(item);
  } else {
    candidates = mQGraphicsScene->items(point, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
  }
  for (QGraphicsItem* item : candidates) {
    // A group is no hit of its own; its members are items of the scene themselves.
    if (dynamic_cast<QGraphicsItemGroup*>(item) != nullptr)
      continue;
    OvIntersected* hit = context.createIntersected != nullptr ? context.createIntersected() : OvIntersected::create();
    if (hit == nullptr)
      continue;
    // The item is recorded where the hit is of this type; another type carries the position alone.
    if (OvQGraphicsItemIntersected* named = OvQGraphicsItemIntersected::cast(hit))
      named->setQGraphicsItem(item);
    hit->setPosition(OvFoundation::OvVec3<double>(p.x, p.y, 0.0));
    results.push_back(hit);
  }
}

// ---- Type

OvQGLGraphicsView* OvQGLGraphicsView::cast(OvFoundation::OvObject* object)
{
  if (object == nullptr || msType == nullptr || !object->getObjectType().isA(*msType))
    return nullptr;
  return static_cast<OvQGLGraphicsView*>(object);
}

OV_CLASS_DEFINITION(OvQGLGraphicsView, "OvQGLGraphicsView", OvGraphicsPipeView, 0) {}

} // namespace OvApplication
