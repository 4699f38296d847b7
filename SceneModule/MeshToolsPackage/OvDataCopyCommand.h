#pragma once

#include "OvSceneExport.h"

#include "GraphicsPackage/OvCanvasSection.h"
#include "ResourcePackage/OvTexture.h"
#include "ViewPackage/OvGraphicsCommand.h"

#include <cstdint>

namespace OvGraphics {

// A command that, rendered by the pipe, copies pixels on the device: a canvas unit of the
// device's canvas into a texture, a texture into a canvas unit, or a texture into another.
// It holds no references: the textures it names must outlive it. Its validity is cached until
// the next setter. Setters and render on the device's thread, not at the same time.
class OV_SCENE_API OvDataCopyCommand : public OvGraphicsCommand
{
public:
  OvDataCopyCommand();
  ~OvDataCopyCommand() override;

  void setSource(const OvTexture* texture, OvTexture::OvLockContext context, OvTexture::OvTextureFace face);
  void setSource(OvCanvasSection::OvCanvasUnitId unit);
  void setDestination(OvTexture* texture, OvTexture::OvLockContext context, OvTexture::OvTextureFace face);
  void setDestination(OvCanvasSection::OvCanvasUnitId unit);

  // A texture source read with a mode that writes (2) or stays on the device (8), a canvas
  // source not going into a texture, a texture destination locked for reading (1 or 4), no
  // destination, or a texture copied onto itself make the command invalid.
  bool isValid() const;
  // Reports an invalid command, or a texture or canvas that refuses its lock, and copies
  // nothing then.
  void render(OvGraphicsDevice& device) const override;

private:
  OvDataCopyCommand(const OvDataCopyCommand&) = delete;
  OvDataCopyCommand& operator=(const OvDataCopyCommand&) = delete;

  void testValid() const;
  void invalidate() { mValidity &= ~2u; }

  OvCanvasSection::OvCanvasUnitId mSourceUnit;
  OvCanvasSection::OvCanvasUnitId mDestinationUnit;
  OvTexture::OvLockContext mSourceContext;
  OvTexture::OvLockContext mDestinationContext;
  OvTexture::OvTextureFace mSourceFace;
  OvTexture::OvTextureFace mDestinationFace;
  const OvTexture* mSourceTexture;
  OvTexture* mDestinationTexture;
  // Bit 0: valid; bit 1: bit 0 computed.
  mutable uint8_t mValidity;
};

} // namespace OvGraphics
