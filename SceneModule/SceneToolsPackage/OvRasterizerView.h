#pragma once

#include "GraphicsPackage/OvCanvasSection.h"
#include "ScenePassPackage/OvSceneView.h"

#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"

namespace OvGraphics {
class OvImageInterface;
}

namespace OvScene {

// A scene view that renders into an image larger than its canvas: the projection window of
// its camera is cut into a grid of canvas-sized tiles, the scene is drawn once per tile
// through the narrowed frustum, and each tile is read back from the canvas unit and pasted
// into the image at its place. Whole tiles only: image pixels beyond the last whole column
// or row are left as they were. The projection's kind, near and far stay; the full window is
// given back after the render.
//
// The image is pointed at, not owned, and must outlive the renders. Nothing is drawn without
// an image, on a canvas of size 0, or when the image is smaller than the canvas; a tile whose
// read-back fails is left unchanged in the image. Rendering thread only.
class OV_SCENE_API OvRasterizerView : public OvSceneView
{
public:
  static OvRasterizerView* create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                  OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  // A view of the same policies, assigned from this one; the image is shared.
  OvGraphics::OvGraphicsView* clone() const override;

  void setImage(OvGraphics::OvImageInterface* image) { mImage = image; }
  OvGraphics::OvImageInterface* getImage() const { return mImage; }
  void setCanvasUnit(OvGraphics::OvCanvasSection::OvCanvasUnitId unit) { mCanvasUnit = unit; }
  OvGraphics::OvCanvasSection::OvCanvasUnitId getCanvasUnit() const { return mCanvasUnit; }

  static OvRasterizerView* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvRasterizerView*>(object); }
  OV_CLASS_REGISTRATION(OvRasterizerView)

protected:
  OvRasterizerView(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                   OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  ~OvRasterizerView() override;
  OvRasterizerView& operator=(const OvRasterizerView& other);

  // Counts the tiles and takes the full window from the view's projection.
  void preRender() override;
  // One scene render and read-back per tile, column by column, bottom to top.
  void doRender() override;
  // Gives the view its full projection window back.
  void postRender() override;

private:
  OvRasterizerView(const OvRasterizerView&) = delete;

  // The view's frustum becomes the tile window, same kind, near and far.
  void updateFrustum();

  OvFoundation::OvRect<float> mFullWindow;
  OvFoundation::OvRect<float> mTileWindow;
  OvFoundation::OvVec2<int> mTileCount;
  OvGraphics::OvImageInterface* mImage = nullptr;
  OvGraphics::OvCanvasSection::OvCanvasUnitId mCanvasUnit = OvGraphics::OvCanvasSection::eColorUnit;
};

} // namespace OvScene
