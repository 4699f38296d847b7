#include "Graphics2DPackage/Ov2DView.h"

#include "GraphicsPackage/OvClassRegistration.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DView)

// A view needs its widget: it is not created by name.
void Ov2DView::initializeType()
{
  if (msType != nullptr)
    return;
  OvQGLGraphicsView::initializeClass();
  OvClassRegistration<Ov2DView> reg(msType, "Ov2DView", OvQGLGraphicsView::msType, 0);
}

} // namespace OvGraphics
