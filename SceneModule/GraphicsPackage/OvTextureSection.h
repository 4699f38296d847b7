#pragma once

#include "AnimationPackage/OvActivationState.h"
#include "GraphicsPackage/OvGraphicsDeviceSection.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ObjectPackage/OvAssert.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvAPITextureUnit;
class OvBufferObject;
class OvCanvas;
class OvGraphicsObject;
class OvImage;
class OvTexture;
class OvTextureUnitState;

// The device section that owns a device's texture units: one API unit per usable hardware
// unit, the default unit state "DefaultTextureUnitState" units fall back to, the active unit
// (glActiveTexture only on a change), the unit serving each built-in texture semantic, and
// two texture-memory counters in kilobytes. Used on the thread of the device's context.
class OV_SCENE_API OvTextureSection : public OvGraphicsDeviceSection
{
public:
  // Bytes to kilobytes.
  static constexpr double cConstantKo = 1.0 / 1024.0;

  OvTextureSection();
  ~OvTextureSection() override;

  void initialize() override;
  void finalize() override;
  void removeState() override;
  void synchronizeState() override;
  void registerTypeManager() override;

  unsigned getNbTextureUnits() const { return static_cast<unsigned>(mUnits.size()); }
  unsigned getNbAPITextureUnits() const { return static_cast<unsigned>(mUnits.size()); }
  // The index must be below the count (asserted).
  const OvAPITextureUnit& getTextureUnit(unsigned index) const
  {
    OV_ASSERT(index < mUnits.size(), "OvTextureSection::getTextureUnit: the index must be below the count");
    return *mUnits[index];
  }
  OvAPITextureUnit& editTextureUnit(unsigned index)
  {
    OV_ASSERT(index < mUnits.size(), "OvTextureSection::editTextureUnit: the index must be below the count");
    return *mUnits[index];
  }
  unsigned getNbEnabledTextureUnits() const { return mNbEnabledUnits; }
  void increaseNbEnabledTextureUnits() { ++mNbEnabledUnits; }
  void decreaseNbEnabledTextureUnits()
  {
    if (mNbEnabledUnits > 0)
      --mNbEnabledUnits;
  }

  // glActiveTexture only when another unit is active.
  void activateAPITextureUnit(unsigned char unit);
  void invalidateCache() { mActiveUnit = 0xFFFFFFFFu; }
  uint32_t getActiveAPITextureUnit() const { return mActiveUnit; }

  bool isEnabled() const { return mEnabled; }
  void enable() { mEnabled = true; }
  void disable() { setEnabled(false); }
  // Disabling switches every enabled unit off; enabling only sets the flag.
  void setEnabled(bool enabled);
  OvFoundation::OvActivationState getDefaultActivation() const { return mDefaultActivation; }
  // "DefaultActivation" is ignored.
  void setDefaultActivation(OvFoundation::OvActivationState activation);
  bool isCheckEnabled() const { return mCheckEnabled; }
  void enableCheck() { mCheckEnabled = true; }
  void disableCheck() { mCheckEnabled = false; }

  const OvTextureUnitState* getDefaultTextureUnitState() const { return mDefaultState.get(); }
  // A unit state for binding one texture for a moment (the canvas's texture after a frame):
  // its user sets the texture, applies it and clears it again. Null while uninitialised.
  OvTextureUnitState* editScratchTextureUnitState() { return mScratchState.get(); }
  // The enabled unit serving the semantic with a texture that can be sampled; null otherwise
  // and for semantics past the built-in ones.
  OvAPITextureUnit* hasTextureSemantic(OvTextureSemantic semantic) const;
  // The semantic table the units keep; semantics past the built-in ones are not recorded.
  void setSemanticUnit(OvTextureSemantic semantic, OvAPITextureUnit* unit);
  OvAPITextureUnit* getSemanticUnit(OvTextureSemantic semantic) const;

  uint32_t getTextureMemoryBound() const { return mMemoryBound; }
  void increaseTextureMemoryBound(unsigned kb) { mMemoryBound += kb; }
  void decreaseTextureMemoryBound(unsigned kb) { mMemoryBound -= kb; }
  uint32_t getTextureMemoryUsed() const { return mMemoryUsed; }
  void increaseTextureMemoryUsed(unsigned kb) { mMemoryUsed += kb; }
  void decreaseTextureMemoryUsed(unsigned kb) { mMemoryUsed -= kb; }

  // Through unit 0; false with an exception report when the section has no unit.
  bool uploadData(const OvTexture& texture);
  // Through unit 0; a texture not set to manual generation is reported first, then handled.
  bool generateMipmap(const OvTexture& texture, uint32_t face);
  // Through unit 0: reads the texture's levels back into its own images (face and level
  // 0xFFFFFFFF: all), or into another texture's; false with a report when nothing was read.
  bool downloadData(const OvTexture& texture, uint32_t face, uint32_t level);
  bool copyData(const OvTexture& source, uint32_t sourceFace, uint32_t sourceLevel, OvTexture& destination,
                uint32_t destinationFace, uint32_t destinationLevel);
  // The canvas into a texture level, through unit 0 (see OvAPITextureUnit::copyData).
  bool copyData(const OvCanvas& source, OvTexture& destination, uint32_t face, uint32_t level, bool resize,
                bool useTextureLock);
  // The canvas into an image in application memory; needs no unit.
  static bool copyData(const OvCanvas& source, OvImage& destination);
  // The canvas into a pixel buffer object's device memory, through unit 0.
  bool copyData(const OvCanvas& source, OvBufferObject& destination);

  // Device-object and removal callbacks of the device object and graphics object managers.
  static void createTextureDeviceObject(const OvGraphicsObject& texture, OvGraphicsDevice* device);
  static void destroyTextureDeviceObject(const OvGraphicsObject& texture, OvGraphicsDevice* device);
  static void destroyBufferObjectDeviceObject(const OvGraphicsObject& buffer, OvGraphicsDevice* device);
  static void removeTextureObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeTextureUnitStateObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeViewpointObject(const OvGraphicsObject& object, OvGraphicsDevice* device);

protected:
  void disableAllAPITextureUnits();

private:
  OvTextureSection(const OvTextureSection&) = delete;
  OvTextureSection& operator=(const OvTextureSection&) = delete;

  void deleteUnits();

  std::vector<OvAPITextureUnit*> mUnits;
  OvAPITextureUnit* mSemanticTable[OvTextureSemanticManager::cNbBuiltInSemantics];
  uint32_t mActiveUnit;
  OvFoundation::OvActivationState mDefaultActivation;
  bool mEnabled;
  uint8_t mNbEnabledUnits;
  OvGraphicsObjectPointer<OvTextureUnitState> mDefaultState;
  OvGraphicsObjectPointer<OvTextureUnitState> mScratchState;
  uint32_t mMemoryBound;
  uint32_t mMemoryUsed;
  bool mCheckEnabled;
};

} // namespace OvGraphics
