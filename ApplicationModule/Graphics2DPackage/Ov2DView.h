#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "QtIntegration/OvQGLGraphicsView.h"

#include <vector>

namespace OvApplication {

class Ov2DScene;

// An engine view showing one 2D scene through the QGL graphics view: it flushes the pending
// node changes before each render and answers picks given in view pixels. The scenes shown
// are counted: destroying a view destroys its scene when no other view shows it, and a scene
// destroyed elsewhere leaves its views without scene. GUI thread only.
class OV_APPLICATION_API Ov2DView : public OvQGLGraphicsView
{
  friend class Ov2DScene;

public:
  // A view on the widget in the mode, identity viewpoint and projection, no scene.
  static Ov2DView* create(QGLWidget* widget, OvRenderingMode mode);
  static Ov2DView* cast(OvFoundation::OvObject* object);
  // The engine view settings, widget, graphics scene, mode, flags, position, rectangle and
  // scale of the source; a painter of its own, no render data and no 2D scene.
  Ov2DView(const Ov2DView& other);
  // The engine graphics-view settings only.
  Ov2DView& operator=(const Ov2DView& other);

  // Shows the scene (its graphics scene switched to the BSP-tree index); the scene shown
  // before is neither destroyed nor detached from its graphics scene. Null shows none.
  void setScene(Ov2DScene* scene);
  Ov2DScene* getScene() const { return mScene; }

  // The scene pick at the graphics-scene point under the view pixel; nothing without scene.
  virtual void pick(double x, double y, std::vector<OvGraphics::OvIntersected*>& results,
                    const OvGraphics::OvIntersectionContext& context);
  using OvQGLGraphicsView::pick;

  void doRender() override;

  OV_CLASS_REGISTRATION(Ov2DView)

protected:
  explicit Ov2DView(QGLWidget* widget);
  // Destroys the scene when this view was the last one showing it.
  ~Ov2DView() override;

private:
  // Called by a scene being destroyed.
  void sceneDestroyed(Ov2DScene* scene);

  Ov2DScene* mScene = nullptr;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DView;
} // namespace OvGraphics
