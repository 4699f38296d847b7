#pragma once

#include "OvApplicationExport.h"

namespace OvApplication {

// Save and restore the fixed-function OpenGL state around engine rendering done inside Qt's
// painting (between QPainter::beginNativePainting and endNativePainting): the texture,
// projection and model-view matrices, every server and client attribute group, the generic
// vertex attribute arrays (disabled) and the pack and unpack row lengths (0). Called in pairs
// with the same compatibility context current; the end leaves the matrix mode at
// GL_MODELVIEW and no array or element buffer bound.
OV_APPLICATION_API void beginMixOrvelinQtRendering();
OV_APPLICATION_API void endMixOrvelinQtRendering();

} // namespace OvApplication

namespace OvApplication {
namespace Detail {

// After the engine drew the background of a mixed scene: clears the depth buffer, so that
// Qt's items are not hidden by the engine's depth, and sets the viewport to the scene's size.
OV_APPLICATION_API void finishMixedBackground(int sceneWidth, int sceneHeight);

} // namespace Detail
} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::beginMixOrvelinQtRendering;
using OvApplication::endMixOrvelinQtRendering;
} // namespace OvGraphics
