#pragma once

#include "GraphicsPackage/OvGraphicsDeviceCapabilities.h"

#include <iosfwd>
#include <string>

namespace OvGraphics {

// The OpenGL implementation behind the contexts. Built while a context is current: the
// constructor reads the capabilities and the vendor, renderer and version strings at once.
class OV_SCENE_API OvGraphicsBoard
{
public:
  OvGraphicsBoard();
  virtual ~OvGraphicsBoard() = default;

  const std::string& getName() const { return mName; }
  const std::string& getVendor() const { return mVendor; }
  const std::string& getVersion() const { return mVersion; }
  const OvGraphicsDeviceCapabilities& getCapabilities() const { return mCapabilities; }

  // Writes the board to the standard output, one line per item.
  void displayInformations() const;
  void displayInformations(std::ostream& out) const;

protected:
  void checkCapabilities();

private:
  std::string mName;
  std::string mVendor;
  std::string mVersion;
  OvGraphicsDeviceCapabilities mCapabilities;
};

} // namespace OvGraphics
