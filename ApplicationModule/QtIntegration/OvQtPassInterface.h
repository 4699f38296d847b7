#pragma once

#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec2.h"
#include "OvApplicationExport.h"

namespace OvGraphics {
class OvGraphicsViewMultiPass;
} // namespace OvGraphics

namespace OvApplication {

// What an overlay pass that draws Qt content (a QML document or a widget) answers to the
// event handler that forwards input to it: the colour of one overlay pixel, and the position
// in the Qt content's own coordinates that lies under a window position.
class OV_APPLICATION_API OvQtPassInterface
{
public:
  virtual ~OvQtPassInterface() = default;

  // The colour of the overlay pixel at pass pixel (x, y), y counted downwards from the top.
  virtual OvFoundation::OvColor getPixelColor(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned int x,
                                              unsigned int y) = 0;

  // The position in the Qt content under the window position `position` of `view`.
  virtual OvFoundation::OvVec2<float>
  getScenePositionFromGlobalPosition(const OvGraphics::OvGraphicsViewMultiPass* view,
                                     const OvFoundation::OvVec2<int>& position) = 0;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQtPassInterface;
} // namespace OvGraphics
