#pragma once

#include "GraphicsPackage/OvCanvas.h"
#include "MeshToolsPackage/OvSnapShot.h"
#include "ResourcePackage/OvImage.h"

#include <array>

namespace OvApplication {
namespace Testing {

// One pixel of the canvas (bottom-up), read back through its device after rendering it once
// more without a swap: what the canvas draws, whatever else the shared X server shows.
// {-1, -1, -1, -1} when the read fails.
inline std::array<int, 4> canvasPixel(OvGraphics::OvCanvas& canvas, int x, int y)
{
  OvGraphics::OvImage* image = snapShot(canvas, OvFoundation::OvRect<int>(x, y, 1, 1),
                                        OvGraphics::OvCanvasSection::eColorUnit, OvGraphics::eRead);
  if (image == nullptr)
    return {-1, -1, -1, -1};
  const OvFoundation::OvColor color = image->getPixelColor(0, 0, 0);
  image->destroy(true);
  const auto byte = [](float value) { return static_cast<int>(value * 255.0f + 0.5f); };
  return {byte(color.getRed()), byte(color.getGreen()), byte(color.getBlue()), byte(color.getAlpha())};
}

} // namespace Testing
} // namespace OvApplication
