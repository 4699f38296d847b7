#pragma once

#include "OvSceneExport.h"
#include "GraphicsPackage/OvGraphicsDeviceSection.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

namespace OvGraphics {

class OvText;
class OvTransform;

// The device's section that draws texts in 3D: it builds each font slot's glyph geometry into
// the text once per change of string or font, then draws it, with the font's decorations,
// through the transform, primitive and program sections. It sends nothing to OpenGL itself.
class OV_SCENE_API OvTextSection : public OvGraphicsDeviceSection
{
public:
  OvTextSection() = default;
  ~OvTextSection() override;
  // A copy refers to the same device and takes its own reference on the scratch transform.
  OvTextSection(const OvTextSection& other);
  OvTextSection& operator=(const OvTextSection& other);

  // Draws with the device's current transform, which is restored afterwards.
  void drawText(const OvText& text);

  void initialize() override;
  void finalize() override;
  void removeState() override {}
  void synchronizeState() override {}
  void registerTypeManager() override {}

private:
  void buildTextBatchPrimitive(const OvText& text, unsigned slot);
  void setScratchTransform(OvTransform* transform);

  OvGraphicsObjectPointer<OvTransform> mTransform;
};

} // namespace OvGraphics
