#pragma once

#include "OvSceneExport.h"
#include "AnimationPackage/OvActivationState.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureSemanticManager.h"

#include <cstdint>

namespace OvGraphics {

class OvBufferObject;
class OvCanvas;
class OvGraphicsObject;
class OvImage;
class OvImageSet;
class OvTextureSection;
class OvTextureTransformer;
class OvTextureUnitState;

// One OpenGL texture unit of a device. Applies texture unit states, sending a call only where
// the driver does not already hold the value: a state applied again with unchanged versions
// sends nothing. Binds textures and creates and uploads their device objects on first use.
// Owns none of the objects it points to. Used on the thread of the device's context.
class OV_SCENE_API OvAPITextureUnit
{
public:
  // Internal format, transfer format and transfer type of a device pixel format; 0 in the
  // internal or the transfer format: no valid format.
  struct OvDevicePixelFormatDescriptor
  {
    uint32_t internalFormat;
    uint32_t format;
    uint32_t type;
  };

  // Application settings read by the upload: a non-zero "mipmap" lets the driver regenerate
  // 2D mipmaps (GL_GENERATE_MIPMAP); "proxyTextures" 0 makes the size trials define the real
  // level instead of a proxy.
  static const char* const scMipmapState;
  static const char* const scProxyTexturesState;

  OvAPITextureUnit(OvTextureSection& section, unsigned int index);
  virtual ~OvAPITextureUnit();

  // Binds the state's texture. The unit's OpenGL target is enabled only for a state that
  // takes part in the fixed pipe (isFixedPipeActivation): a state for programs only, such as
  // the one behind a program's texture parameter, is sampled through its binding, so turning
  // the unit off and on again between draws sends nothing and the texture stays bound.
  void setState(const OvTextureUnitState& state);
  // Null before the first state (or after its removal).
  const OvTextureUnitState* getState() const { return mState; }
  // Forgets everything known, sends the defaults and re-applies the state applied before.
  void synchronizeState();
  // Marks the unit disabled and takes the section's default state as applied; sends nothing.
  void removeState();

  void setEnabled(bool enabled);
  bool isEnabled() const { return mEnabled; }
  void enableAPI(OvTexture::OvTextureType type);
  void disableAPI();
  void setPassStateBlenderEnabled(bool enabled);

  int getTextureChannel() const { return mTextureChannel; }
  OvTextureSemantic getTextureSemantic() const { return mTextureSemantic; }
  unsigned int getIndex() const { return mIndex; }
  // The texture last bound; null when none.
  const OvTexture* getCurrentTexture() const { return mCurrentTexture; }
  // The OpenGL target enabled: a texture type, -1 when none, -2 while unknown.
  int32_t getEnabledTarget() const { return mEnabledTarget; }

  // Sends the texture's changes (its device object created first when missing) through this
  // unit and binds back the texture it held; false with a report when the texture still has
  // no device object.
  bool uploadData(const OvTexture& texture);
  // Builds the levels of the texture on the device from its first level; false without a
  // call when the driver lacks framebuffer objects or the type is invalid.
  bool generateMipmap(const OvTexture& texture);
  // Uploads the texture when needed and reads its levels back from the device into its own
  // image sets (face and level 0xFFFFFFFF: every face, every level); false with a report when
  // nothing could be read. Binds back the texture the unit held.
  bool downloadData(const OvTexture& texture, unsigned int face, unsigned int level);
  // The same, reading the source's levels into the destination's image sets.
  bool copyData(const OvTexture& source, unsigned int sourceFace, unsigned int sourceLevel, OvTexture& destination,
                unsigned int destinationFace, unsigned int destinationLevel);

  // Copies the canvas region (its lock context's rectangle, else the whole canvas) into the
  // texture's image at the face and level: through the image when the memory space or the
  // creation policy asks for it or the driver cannot copy that buffer into the texture's
  // format, else on the device (glCopyTexSubImage). With resize, the image is first made large
  // enough; with useTextureLock, region offset and memory space come from the texture's lock
  // context, else from the image's. False when the level holds no image.
  bool copyData(const OvCanvas& source, OvTexture& destination, OvTexture::OvTextureFace face, unsigned int level,
                bool resize, bool useTextureLock);
  // By the buffer's lock context: eDeviceWrite reads the canvas region into the buffer's
  // device memory (at least 4 bytes a pixel); eRead maps that memory, or unmaps it when the
  // buffer is reading. The buffer must have its device object.
  bool copyData(const OvCanvas& source, OvBufferObject& destination);
  // Reads the canvas region into the image (1D and 2D), at the image's origin and row length;
  // false with a report when the image cannot hold it.
  static bool copyData(const OvCanvas& source, OvImage& destination);
  // Draws the image at the canvas region's origin with the states that alter pixels switched
  // off on the canvas's device (they stay off); false with a report for an image that does
  // not hold its pixels or has no transfer format.
  static bool copyData(const OvImage& source, OvCanvas& destination);
  // Makes the texture's image at the level large enough for the canvas region placed at the
  // box's offset, or appends the level when it is the next one; false past that.
  static bool resizeImageFromCanvas(const OvCanvas& canvas, const OvFoundation::OvRect<int>& region, OvTexture& texture,
                                    OvTexture::OvTextureFace face, unsigned int level,
                                    const OvFoundation::OvBox<int>& box, unsigned memorySpace);
  // The transfer format for reading the canvas buffer (1 colour, 2 depth, 4 stencil).
  static void updateTransferFormatFromCanvasBuffer(unsigned int& format, unsigned int source);

  // Forget the object when it is the current texture, the applied state or the viewpoint.
  bool removeTextureObject(const OvGraphicsObject& object);
  bool removeTextureUnitStateObject(const OvGraphicsObject& object);
  bool removeViewpointObject(const OvGraphicsObject& object);

  // The levels of a full mipmap chain of the image: log2 of its largest dimension (each
  // rounded up to a power of two, borders taken off) plus one; 0 for an empty image.
  static unsigned getFullChainLevelCount(const OvImage& image);

  // Whether the current device can hold the texture; false with a report when not.
  static bool isTextureSupported(const OvTexture& texture);

  // OpenGL values by enumerator order.
  static const uint32_t msTextureTypeTable[4];
  static const uint32_t msProxyTextureTypeTable[4];
  static const uint32_t msCubeTextureFaceTable[6];
  static const uint32_t msTextureMinifyFilterTable[6];
  static const uint32_t msTextureMagnifyFilterTable[2];
  // The last entry is GL_MIRRORED_REPEAT when supported, GL_REPEAT otherwise.
  static uint32_t msTextureWrapModeTable[5];
  static const uint32_t msDepthCompareFunctionTable[3];
  static const uint32_t msTextureCoordinatesTable[4];
  static const uint32_t msTextureGenCoordinatesTable[4];
  static const uint32_t msCoordGenModeTable[5];
  static const uint32_t msPlaneNameTable[5];
  // The combiner source of each blend argument.
  static const uint32_t msTextureBlendUsageTable[4];

protected:
  // The state's texture when it is set and not of the invalid type; null otherwise.
  static const OvTexture* getValidTexture(const OvTextureUnitState& state);

private:
  OvAPITextureUnit(const OvAPITextureUnit&) = delete;
  OvAPITextureUnit& operator=(const OvAPITextureUnit&) = delete;

  // The type used for the texture; eInvalid (with a report) for a texture the device cannot
  // hold at its size.
  static OvTexture::OvTextureType getSupportedTextureType(const OvTexture& texture);

  void resetRecord();
  void recordApplied(const OvTextureUnitState& state);
  void activate() const;
  bool hasFixedUnit() const;
  bool hasTextureCoords() const;
  // True when a reset of the unit sends nothing: no fixed-function stage, no coordinate set,
  // and a default blender the combiner takes without a report.
  bool resetsSilently(const OvTextureBlender& blender) const;

  void setTexture(const OvTexture& texture) { setTexture(texture, nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu); }
  // Binds the texture; a changed texture sends only the region (null: whole levels) of the
  // face and level given (0xFFFFFFFF: every face, every level).
  void setTexture(const OvTexture& texture, const OvFoundation::OvBox<int>* box, unsigned int face, unsigned int level);
  // Sends the changed images of the bound texture; false when nothing could be sent (the
  // first image is locked elsewhere), so that the change stays pending.
  bool setSubImageSet(const OvTexture& texture, OvTexture::OvTextureType type, const OvFoundation::OvBox<int>* box,
                      unsigned int face, unsigned int level);
  void setSub1DImageSet(const OvTexture& texture, const OvImageSet& set, uint32_t target,
                        const OvFoundation::OvBox<int>* box, unsigned int level);
  void setSub2DImageSet(const OvTexture& texture, const OvImageSet& set, uint32_t target,
                        const OvFoundation::OvBox<int>* box, unsigned int level);
  void setSub3DImageSet(const OvTexture& texture, const OvImageSet& set, uint32_t target,
                        const OvFoundation::OvBox<int>* box, unsigned int level);
  // Reads levels of the bound source into the destination's image sets.
  bool getImageSet(const OvTexture& source, unsigned int sourceFace, unsigned int sourceLevel, OvTexture& destination,
                   unsigned int destinationFace, unsigned int destinationLevel) const;
  bool getImageSet(const OvTexture& source, unsigned int sourceLevel, uint32_t target, OvTexture& destination,
                   OvTexture::OvTextureFace destinationFace, unsigned int destinationLevel) const;
  // Creates the device object and uploads the images; false when nothing was created.
  bool createDeviceTexture(const OvTexture& texture, uint32_t target, OvTexture::OvTextureType type);
  // Defines every level of every face of the bound texture; false when nothing was defined.
  bool setImageSet(const OvTexture& texture, OvTexture::OvTextureType type);
  // One image set into one target; a level whose size the checks cannot make acceptable is
  // skipped with its report.
  bool set1DImageSet(const OvTexture& texture, const OvImageSet& set, uint32_t target, uint32_t proxy);
  bool set2DImageSet(const OvTexture& texture, const OvImageSet& set, uint32_t target, uint32_t proxy);
  bool set3DImageSet(const OvTexture& texture, const OvImageSet& set, uint32_t target, uint32_t proxy);
  // Whether the level can be uploaded at its size; the 2D checks may first put a rescaled
  // image in its place. Textures that do not allow resizing pass only with non-power-of-two
  // support.
  static bool checkAndAdjust1DImageSetSize(const OvTexture& texture, OvImageSet& set, unsigned level, uint32_t target,
                                           uint32_t proxy, const OvDevicePixelFormatDescriptor& descriptor);
  static bool checkAndAdjust2DImageSetSize(const OvTexture& texture, OvImageSet& set, unsigned level, uint32_t target,
                                           uint32_t proxy, const OvDevicePixelFormatDescriptor& descriptor);
  static bool checkAndAdjust2DImageSetSizePROXYOFF(const OvTexture& texture, OvImageSet& set, unsigned level,
                                                   uint32_t target, uint32_t proxy,
                                                   const OvDevicePixelFormatDescriptor& descriptor);
  static bool checkAndAdjust3DImageSetSize(const OvTexture& texture, OvImageSet& set, unsigned level, uint32_t target,
                                           uint32_t proxy, const OvDevicePixelFormatDescriptor& descriptor);
  static bool fitAndRescale2DImage(const OvTexture& texture, OvImageSet& set, unsigned level, uint32_t trial,
                                   const OvDevicePixelFormatDescriptor& descriptor);
  // Makes the unit active and binds the texture for a transfer (sending its pending changes
  // as setTexture does); returns the texture the unit held, for bindBack.
  const OvTexture* bindForTransfer(const OvTexture& texture, const OvFoundation::OvBox<int>* box, unsigned int face,
                                   unsigned int level);
  // Binds the remembered texture again unless it is null or the texture of the transfer.
  void bindBack(const OvTexture* remembered, const OvTexture& texture);
  void buildChain(uint32_t target, uint32_t internalFormat, uint32_t format, uint32_t type, const OvImage& image,
                  uint32_t texel, unsigned levels);
  void sendParameters(const OvTexture& texture, uint32_t target, OvTexture::OvTextureType type);
  // Sends the texture environment of the blender unless it equals the one the unit holds.
  // The target switches of each OpenGL level: the type's target enabled, the others of the
  // level disabled (those known to be off only when the unit's target is unset), with the
  // level's warning for a target it lacks.
  typedef void (*OvEnableFunction)(OvTexture::OvTextureType type, OvAPITextureUnit& unit);
  typedef void (*OvDisableFunction)(OvAPITextureUnit& unit);
  static void internalEnableAPIGL11(OvTexture::OvTextureType type, OvAPITextureUnit& unit);
  static void internalEnableAPIGL12(OvTexture::OvTextureType type, OvAPITextureUnit& unit);
  static void internalEnableAPIGL13(OvTexture::OvTextureType type, OvAPITextureUnit& unit);
  static void internalDisableAPIGL11(OvAPITextureUnit& unit);
  static void internalDisableAPIGL12(OvAPITextureUnit& unit);
  static void internalDisableAPIGL13(OvAPITextureUnit& unit);
  void enableTargets(OvTexture::OvTextureType type, int level);
  void disableTargets(int level);
  void setTextureBlender(const OvTextureBlender& blender);
  // Sends the blender of the section's default state (nothing without one).
  void resetTextureBlender();
  // The translations of a blender: the OpenGL 1.3 combiner when the combiner extensions are
  // all supported, the classic environment modes otherwise. Operations of 15 or more and
  // arguments of 4 or more send nothing; no call is sent above the fixed-pipeline units.
  typedef void (*OvBlenderFunction)(const OvTextureBlender& blender, OvAPITextureUnit& unit);
  typedef void (*OvBlendingFunction)(uint8_t operation, uint8_t first, uint8_t second,
                                     const OvFoundation::OvColor& constant, OvAPITextureUnit& unit);
  static void internalSetTextureBlenderGL13(const OvTextureBlender& blender, OvAPITextureUnit& unit);
  static void internalSetTextureColorBlendingGL13(uint8_t operation, uint8_t first, uint8_t second,
                                                  const OvFoundation::OvColor& constant, OvAPITextureUnit& unit);
  static void internalSetTextureAlphaBlendingGL13(uint8_t operation, uint8_t first, uint8_t second,
                                                  const OvFoundation::OvColor& constant, OvAPITextureUnit& unit);
  static void internalSetTextureBlenderGL11(const OvTextureBlender& blender, OvAPITextureUnit& unit);
  static void internalSetTextureColorBlendingGL11(uint8_t operation, uint8_t first, uint8_t second,
                                                  const OvFoundation::OvColor& constant, OvAPITextureUnit& unit);
  static void internalSetTextureAlphaBlendingGL11(uint8_t operation, uint8_t first, uint8_t second,
                                                  const OvFoundation::OvColor& constant, OvAPITextureUnit& unit);
  void setTextureTransformer(const OvTextureTransformer& transformer);
  void resetTextureTransformer();
  void setTextureCoordinateGenerator(const OvTextureCoordinateGenerator& generator);
  void resetTextureCoordinateGenerator();
  // Applies one stage by its activation unless it equals the recorded one (and is not
  // "Enabled"); records the activation.
  template <class Apply> void applyStage(OvFoundation::OvActivationState activation, int32_t& recorded, Apply&& apply);

  OvTextureSection& mSection;
  const OvTextureUnitState* mState;
  uint32_t mStateVersion;
  uint32_t mTextureVersion;
  uint32_t mBlenderVersion;
  uint32_t mTransformerVersion;
  uint32_t mCoordinateGeneratorVersion;
  const OvTexture* mCurrentTexture;
  uint32_t mCurrentTextureVersion;
  int32_t mBlenderActivation;
  OvTextureBlender mCurrentBlender;
  bool mBlenderKnown;
  // GL_TEXTURE_ENV_MODE holds GL_COMBINE on this unit.
  bool mCombineModeSet;
  OvBlenderFunction mBlenderFunction;
  OvBlendingFunction mColorBlendingFunction;
  OvBlendingFunction mAlphaBlendingFunction;
  int32_t mTransformerActivation;
  int32_t mCoordinateGeneratorActivation;
  OvTextureCoordinateGenerator mCurrentCoordinateGenerator;
  bool mCoordinateGeneratorKnown;
  bool mViewpointDependent;
  const OvGraphicsObject* mViewpoint;
  uint32_t mViewpointVersion;
  int32_t mGenerationSwitches[4];
  int32_t mGenerationModes[4];
  int32_t mEnabledTarget;
  OvTextureSemantic mTextureSemantic;
  int mTextureChannel;
  unsigned int mIndex;
  bool mEnabled;
  bool mPassStateBlender;
  // The last bind created no device texture: the applied record must not filter a retry.
  bool mRetryTexture;
  // The enable and disable functions of the OpenGL level the driver offers (1.1 has no 3D
  // and no cube target, 1.2 no cube target), chosen at construction.
  OvEnableFunction mEnableFunction;
  OvDisableFunction mDisableFunction;
};

} // namespace OvGraphics
