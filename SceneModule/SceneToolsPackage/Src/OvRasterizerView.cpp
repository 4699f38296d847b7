/*
 * Renders an image larger than the canvas by drawing it tile by tile. preRender divides the image
 * into canvas-sized tiles and the projection window into matching parts, doRender draws each part
 * and copies the canvas into its place in the image, and postRender restores the full projection.
 * The three share mTileCount, mFullWindow and mTileWindow and must run in that order. A tile count
 * of zero on either axis turns the last two into no-ops.
 */
#include "SceneToolsPackage/OvRasterizerView.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ResourcePackage/OvImage.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"

namespace OvScene {

namespace {
// Canvas reads that may stay in device memory (bit 3 of the access mode).
const OvGraphics::OvAccessMode cCanvasReadBack = static_cast<OvGraphics::OvAccessMode>(4);
} // namespace

OvRasterizerView* OvRasterizerView::create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                           OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
{
  return new OvRasterizerView(scenePipeSharingPolicy, graphicsPipeSharingPolicy);
}

OvRasterizerView::OvRasterizerView(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                   OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvSceneView(scenePipeSharingPolicy, graphicsPipeSharingPolicy)
  , mFullWindow(0.0f, 0.0f, 0.0f, 0.0f)
  , mTileWindow(0.0f, 0.0f, 0.0f, 0.0f)
  , mTileCount(0, 0)
{
}

OvRasterizerView::~OvRasterizerView()
{
  mImage = nullptr;
}

// The pipe sharing policies are given at construction; the rest of the state follows through
// operator=.
OvGraphics::OvGraphicsView* OvRasterizerView::clone() const
{
  OvRasterizerView* copy = create(getScenePipeSharingPolicy(), getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

OvRasterizerView& OvRasterizerView::operator=(const OvRasterizerView& other)
{
  if (this == &other)
    return *this;
  OvSceneView::operator=(other);
  mFullWindow = other.mFullWindow;
  mTileWindow = other.mTileWindow;
  mTileCount = other.mTileCount;
  mImage = other.mImage;
  mCanvasUnit = other.mCanvasUnit;
  return *this;
}

void OvRasterizerView::preRender()
{
  // Cleared first, so that an early return leaves no grid from a former frame for doRender to use.
  mTileCount = OvFoundation::OvVec2<int>(0, 0);
  const OvGraphics::OvCanvas* canvas = editCanvas();
  if (canvas == nullptr || canvas->getWidth() == 0 || canvas->getHeight() == 0 || mImage == nullptr)
    return;
  // Integer division keeps whole tiles only. An image of 2048 by 1024 on a canvas of 512 by 512
  // gives 4 by 2 tiles; at 2100 wide it is still 4, and the last 52 columns are not drawn. An
  // image smaller than the canvas on one axis gives 0 there.
  mTileCount.x = int(mImage->getWidth() / canvas->getWidth());
  mTileCount.y = int(mImage->getHeight() / canvas->getHeight());
  if (mTileCount.x == 0 || mTileCount.y == 0)
    return;
  const OvGraphics::OvProjection& projection = getViewSafe()->getProjection();
  const float left = float(projection.getLeft());
  const float bottom = float(projection.getBottom());
  mFullWindow = OvFoundation::OvRect<float>(left, bottom, float(projection.getRight()) - left,
                                            float(projection.getTop()) - bottom);
  // The first tile starts at the lower left corner. With left -1, right 1 and 4 tiles across, each
  // tile is 0.5 wide and the first spans -1 to -0.5.
  mTileWindow = OvFoundation::OvRect<float>(left, bottom, mFullWindow.getWidth() / float(mTileCount.x),
                                            mFullWindow.getHeight() / float(mTileCount.y));
}

// Writes mTileWindow into the view's projection. Near and far are read first and passed back
// unchanged, and the projection keeps its type, so only the four side planes move.
void OvRasterizerView::updateFrustum()
{
  OvGraphics::OvProjection& projection = getViewSafe()->editProjection();
  const double nearDistance = projection.getNear();
  const double farDistance = projection.getFar();
  const double left = mTileWindow.getOrigin().x;
  const double bottom = mTileWindow.getOrigin().y;
  const double right = double(mTileWindow.getOrigin().x + mTileWindow.getWidth());
  const double top = double(mTileWindow.getOrigin().y + mTileWindow.getHeight());
  if (projection.getProjectionType() == OvGraphics::OvProjection::eOrthographic)
    projection.setOrthographicFrustum(left, right, bottom, top, nearDistance, farDistance);
  else
    projection.setPerspectiveFrustum(left, right, bottom, top, nearDistance, farDistance);
}

void OvRasterizerView::doRender()
{
  if (mTileCount.x == 0 || mTileCount.y == 0)
    return;
  OvGraphics::OvCanvas* canvas = editCanvas();
  const OvGraphics::OvGraphicsDevice* device = canvas->getGraphicsDevice();
  const OvGraphics::OvGraphicsDeviceFormat* format = device != nullptr ? device->getGraphicsDeviceFormat() : nullptr;
  const OvGraphics::OvPixelFormat* pixelFormat = format != nullptr ? format->getPixelFormat() : nullptr;
  if (pixelFormat == nullptr)
    return;
  // One tile image of the canvas's size serves for all tiles and is destroyed after the loops.
  OvGraphics::OvImage* tile =
      OvGraphics::OvImage::create(*pixelFormat, canvas->getWidth(), canvas->getHeight(), 0, false, true);
  if (tile == nullptr)
    return;
  for (int i = 0; i < mTileCount.x; ++i) {
    for (int j = 0; j < mTileCount.y; ++j) {
      // The frustum has to be set before the pipe renders. The pipe's preRender is called by its
      // qualified name, since this class's own would reset the tile window and start the grid
      // afresh.
      updateFrustum();
      OvGraphics::OvGraphicsPipeView::preRender();
      OvSceneView::doRender();
      OvGraphics::OvGraphicsPipeView::postRender();
      canvas->lock(OvGraphics::OvCanvas::OvLockContext(cCanvasReadBack, uint32_t(mCanvasUnit)));
      // If the lock or the copy fails, that part of mImage keeps its former pixels and the loop
      // goes on with the next tile.
      if (tile->lock(OvGraphics::OvImage::OvLockContext(OvGraphics::eWrite))) {
        // The tile lives in application memory only: the canvas is read straight into it.
        const bool copied = OvGraphics::OvTextureSection::copyData(*canvas, *tile);
        tile->unlock();
        if (copied) {
          // The offset in pixels is the tile's number times its size: with tiles of 512 by 512, i
          // = 1 and j = 0 go to (512, 0).
          const OvGraphics::OvImageInterface::OvCopyPixelsContext place(
              int32_t(uint32_t(i) * tile->getWidth()), int32_t(uint32_t(j) * tile->getHeight()), 0, tile->getWidth(),
              tile->getHeight(), tile->getDepth());
          tile->copyPixels(*mImage, place);
        }
      }
      canvas->unlock();
      // Moves up one tile whether or not the copy worked, so the window stays in step with j.
      mTileWindow.translate(OvFoundation::OvVec2<float>(0.0f, mTileWindow.getHeight()));
    }
    // Next column: one tile to the right and back down to the bottom of the full window.
    mTileWindow.setOrigin(
        OvFoundation::OvVec2<float>(mTileWindow.getOrigin().x + mTileWindow.getWidth(), mFullWindow.getOrigin().y));
  }
  tile->destroy(true);
}

// After the last tile the projection still shows only that tile. Without this step the next
// preRender would take it for the full window and divide it again.
void OvRasterizerView::postRender()
{
  if (mTileCount.x == 0 || mTileCount.y == 0)
    return;
  mTileWindow = mFullWindow;
  updateFrustum();
}

OV_CLASS_DEFINITION(OvRasterizerView, "OvRasterizerView", OvSceneView, 0) {}

} // namespace OvScene
