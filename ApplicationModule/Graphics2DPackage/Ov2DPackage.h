#pragma once

#include "OvApplicationExport.h"

namespace OvApplication {

// Registers the 2D classes' types, each after its parent, and the style's four enumeration
// field types; run by the application library's start-up as its last step. The SVG image is
// registered by its users (Ov2DSvgImage::initializeClass). finalize2DPackage removes the types,
// the SVG image's first when it exists, and keeps the field types; it is the first step of the
// library's finalisation. A second call makes no type twice and keeps the field types.
OV_APPLICATION_API void initialize2DPackage();
OV_APPLICATION_API void finalize2DPackage();

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::finalize2DPackage;
using OvApplication::initialize2DPackage;
} // namespace OvGraphics
