#pragma once

#include "OvSceneExport.h"

#include "GraphicsPackage/OvCanvasSection.h"
#include "MathPackage/OvRect.h"
#include "ResourcePackage/OvAccessMode.h"

#include <string>

namespace OvGraphics {

class OvCanvas;
class OvImage;

// Renders the canvas once (without swapping its buffers; its auto-swap setting is kept) and
// returns a new image holding the rectangle of the given canvas unit, row 0 being the bottom
// row of the rectangle. Null when the texture lock or the copy fails (the copy reports). The
// caller owns the image. Thread of the canvas's device.
OV_SCENE_API OvImage* snapShot(OvCanvas& canvas, const OvFoundation::OvRect<int>& rectangle,
                               OvCanvasSection::OvCanvasUnitId unit, OvAccessMode mode);
// The whole canvas.
OV_SCENE_API OvImage* snapShot(OvCanvas& canvas, OvCanvasSection::OvCanvasUnitId unit, OvAccessMode mode);

// Renders the canvas three times into an off-screen frame buffer of the rectangle's size (its
// origin is not used) and returns a new "R8G8B8A8" (alpha) or "R8G8B8" image of what it drew.
// The canvas's output frame buffer and size are put back. Null when the image cannot be made,
// or when the image lock or the read-back fails (the image is destroyed then). The mode and
// flag arguments have no effect. The caller owns the image.
OV_SCENE_API OvImage* offscreenSnapShot(OvCanvas& canvas, const OvFoundation::OvRect<int>& rectangle,
                                        OvCanvasSection::OvCanvasUnitId unit, OvAccessMode mode, bool flag, bool alpha);
OV_SCENE_API OvImage* offscreenSnapShot(OvCanvas& canvas, unsigned width, unsigned height, bool flag, bool alpha);

// ASCII portable grey map ("P2") of an "L8" or "L8A8" image, grey values only, top row
// (the image's last row) first, as every reader of the format takes it.
// False, touching no file, for another format; false when the file cannot be opened, written
// or closed.
OV_SCENE_API bool savePGM(const std::string& fileName, const OvImage& image);
// ASCII portable pixel map ("P3") of an "R8G8B8" or "R8G8B8A8" image (alpha is not written);
// failures as savePGM.
OV_SCENE_API bool savePPM(const std::string& fileName, const OvImage& image);

} // namespace OvGraphics
