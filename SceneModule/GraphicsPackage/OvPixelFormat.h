#pragma once

#include "OvSceneExport.h"

#include <string>

namespace OvGraphics {

// An engine pixel format of colour buffers, known by its name ("R8G8B8A8", "R5G6B5", ...).
// The formats are process-wide constants: create never allocates and nothing is released.
class OV_SCENE_API OvPixelFormat
{
public:
  // The format of that name; null when no format has it.
  static const OvPixelFormat* create(const std::string& name);

  const std::string& getName() const { return mName; }

  explicit OvPixelFormat(const char* name)
    : mName(name)
  {
  }

private:
  std::string mName;
};

} // namespace OvGraphics
