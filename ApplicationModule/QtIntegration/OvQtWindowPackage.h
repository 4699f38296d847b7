#pragma once

#include "OvApplicationExport.h"

namespace OvApplication {

// The Qt window package. The initialiser must run before Qt loads its OpenGL library (before
// the first OpenGL widget or context): it sets "QT_XCB_GL_INTEGRATION" to "xcb_glx" when the
// variable is unset, so that Qt's contexts on xcb are GLX contexts the engine's devices can
// adopt, and registers the run-time types of the Qt windows. The finaliser deletes those
// types; the variable stays set, and the OvWindow type is left to the graphics library.
OV_APPLICATION_API void initializeQtWindowPackage();
OV_APPLICATION_API void finalizeQtWindowPackage();

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::finalizeQtWindowPackage;
using OvApplication::initializeQtWindowPackage;
} // namespace OvGraphics
