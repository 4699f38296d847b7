/*
 * Finds pixel formats by name in a fixed table.
 */
#include "GraphicsPackage/OvPixelFormat.h"

using namespace OvGraphics;

namespace {

const OvPixelFormat gColorFormats[] = {
    OvPixelFormat("R5G5B5"),       OvPixelFormat("R5G5B5A1"),  OvPixelFormat("R5G6B5"),
    OvPixelFormat("R8G8B8"),       OvPixelFormat("R8G8B8A8"),  OvPixelFormat("R16G16B16"),
    OvPixelFormat("R16G16B16A16"), OvPixelFormat("R32G32B32"), OvPixelFormat("R32G32B32A32"),
};

} // namespace

// Despite the name nothing is allocated: the result points into the table and must not be deleted.
// The match is exact, so "r8g8b8" gives null.
const OvPixelFormat* OvPixelFormat::create(const std::string& name)
{
  for (const OvPixelFormat& format : gColorFormats)
    if (format.getName() == name)
      return &format;
  return nullptr;
}
