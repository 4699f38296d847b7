#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "OvSceneExport.h"
#include "ViewPackage/OvGraphicsView.h"

#include <vector>

namespace OvGraphics {

class OvDepthFunction;
class OvShape2D;

// A graphics view that draws flat shapes over what the canvas shows, in ascending stacking
// order, with depth testing neutralised and without the command pipe. Its projection is the
// viewport's pixel grid or the unit square.
class OV_SCENE_API OvShape2DView : public OvGraphicsView
{
public:
  enum OvMode : int32_t
  {
    ePixelCoordinates = 0,
    eNormalizedCoordinates = 1
  };

  static OvShape2DView* create();
  static OvShape2DView* cast(OvFoundation::OvObject* object);

  // A shape is listed once; adding it again changes nothing.
  void addShape2D(OvShape2D* shape);
  // The shape is handed back to the caller, not deleted.
  void removeShape2D(OvShape2D* shape);
  // No shape is deleted: each is handed back to the caller.
  void removeAllShapes2D();
  unsigned getNbShapes2D() const { return unsigned(mShapes.size()); }
  OvShape2D* getShape2D(unsigned i) const { return i < mShapes.size() ? mShapes[i].get() : nullptr; }
  // With true (the default) the view destroys the shapes it lists when it is destroyed; with
  // false they are handed back to their creator then.
  void autoDestroyShapes(bool enabled) { mAutoDestroyShapes = enabled; }
  void setMode(OvMode mode);
  OvMode getMode() const { return mMode; }

  void doRender() override;
  void updateProjection() override;

  // The type exists once initializeClass is called explicitly (no library start does);
  // before, a 2D shape view answers the graphics view's type.
  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvShape2DView, OvGraphicsView)

protected:
  OvShape2DView();
  ~OvShape2DView() override;

private:
  void setPixelFrustum();
  std::vector<OvFoundation::OvDestroyingPointer<OvShape2D>>::iterator findShape2D(const OvShape2D* shape);

  // Held through owning pointers; a shape the view does not end (removed, or listed at the
  // view's end with auto-destroy off) is released from its pointer.
  std::vector<OvFoundation::OvDestroyingPointer<OvShape2D>> mShapes;
  OvMode mMode;
  bool mAutoDestroyShapes;
  OvGraphicsObjectPointer<OvDepthFunction> mAlwaysDepth;
  OvGraphicsObjectPointer<OvDepthFunction> mSavedDepth;
};

} // namespace OvGraphics
