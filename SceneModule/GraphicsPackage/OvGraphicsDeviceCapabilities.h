/*
 * Carries a set of driver limits and feature flags from the graphics board, which writes them, to
 * callers, who get read-only access through const getters. Each getter returns its field as
 * stored, with no OpenGL call, so it needs no current context. Until the board has filled the
 * fields, the getters answer the initial values below, and nothing here tells a caller which of
 * the two it got. Vertex and fragment limits share one struct type, held once for each stage.
 */
#pragma once

#include "OvSceneExport.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

// What the OpenGL implementation behind the contexts can do, read once by OvGraphicsBoard.
class OV_SCENE_API OvGraphicsDeviceCapabilities
{
  // The class has no setters: the board writes the protected fields directly and needs this
  // friendship to do so.
  friend class OvGraphicsBoard;

public:
  // Limits of one assembly-program profile; all 0 until read.
  struct OvProfile
  {
    // Stays "INVALID" until a profile is filled in, which makes it a clearer sign of an unread
    // profile than the flag below.
    std::string name = "INVALID";
    // Starts true, so a true answer alone does not show that a profile was read.
    bool standard = true;
    uint32_t envParameters = 0;
    uint32_t localParameters = 0;
    uint32_t instructions = 0;
    uint32_t aluInstructions = 0;
    uint32_t textureInstructions = 0;
    uint32_t textureIndirections = 0;
    uint32_t temporaries = 0;
    uint32_t parameters = 0;
    uint32_t attributes = 0;
    uint32_t uniformComponents = 0;
  };

  virtual ~OvGraphicsDeviceCapabilities() = default;

  // The five counts are 8 bits wide: a value above 255 wraps when stored, so 256 would read back
  // as 0. Streamed as text, a uint8_t prints as a character unless it is cast first.
  uint8_t getNbClipPlanes() const { return mNbClipPlanes; }
  uint8_t getNbLightUnits() const { return mNbLightUnits; }
  uint8_t getNbTextureCoords() const { return mNbTextureCoords; }
  uint8_t getNbTextureUnits() const { return mNbTextureUnits; }
  uint8_t getNbFixedTextureUnits() const { return mNbFixedTextureUnits; }
  uint32_t getMaximumVaryingFloats() const { return mMaximumVaryingFloats; }
  uint32_t getMaximumTextureWidth() const { return mMaximumTextureWidth; }
  uint32_t getMaximumTextureHeight() const { return mMaximumTextureHeight; }
  uint32_t getMaximumTextureDepth() const { return mMaximumTextureDepth; }
  float getMaximumAnisotropyDegree() const { return mMaximumAnisotropyDegree; }
  // Signed, unlike the other limits; cast before comparing it with an unsigned count.
  int32_t getMRTCount() const { return mMRTCount; }

  // The reference points into this object: it must not outlive it, and it shows values written
  // later.
  const OvProfile& getVertexProgramProfile() const { return mVertexProfile; }
  const OvProfile& getFragmentProgramProfile() const { return mFragmentProfile; }
  bool isVertexProgramProfileStandard() const { return mVertexProfile.standard; }
  bool isFragmentProgramProfileStandard() const { return mFragmentProfile.standard; }
  // From here on, each getter forwards to one field of the profiles returned above, so both routes
  // give the same number.
  uint32_t getMaximumVertexProgramEnvParameters() const { return mVertexProfile.envParameters; }
  uint32_t getMaximumVertexProgramLocalParameters() const { return mVertexProfile.localParameters; }
  uint32_t getMaximumVertexProgramInstructions() const { return mVertexProfile.instructions; }
  uint32_t getMaximumVertexProgramALUInstructions() const { return mVertexProfile.aluInstructions; }
  uint32_t getMaximumVertexProgramTextureInstructions() const { return mVertexProfile.textureInstructions; }
  uint32_t getMaximumVertexProgramTextureIndirections() const { return mVertexProfile.textureIndirections; }
  uint32_t getMaximumVertexProgramTemporaries() const { return mVertexProfile.temporaries; }
  uint32_t getMaximumVertexProgramParameters() const { return mVertexProfile.parameters; }
  uint32_t getMaximumVertexProgramAttributes() const { return mVertexProfile.attributes; }
  uint32_t getMaximumVertexUniformComponents() const { return mVertexProfile.uniformComponents; }
  uint32_t getMaximumFragmentProgramEnvParameters() const { return mFragmentProfile.envParameters; }
  uint32_t getMaximumFragmentProgramLocalParameters() const { return mFragmentProfile.localParameters; }
  uint32_t getMaximumFragmentProgramInstructions() const { return mFragmentProfile.instructions; }
  uint32_t getMaximumFragmentProgramALUInstructions() const { return mFragmentProfile.aluInstructions; }
  uint32_t getMaximumFragmentProgramTextureInstructions() const { return mFragmentProfile.textureInstructions; }
  uint32_t getMaximumFragmentProgramTextureIndirections() const { return mFragmentProfile.textureIndirections; }
  uint32_t getMaximumFragmentProgramTemporaries() const { return mFragmentProfile.temporaries; }
  uint32_t getMaximumFragmentProgramParameters() const { return mFragmentProfile.parameters; }
  uint32_t getMaximumFragmentProgramAttributes() const { return mFragmentProfile.attributes; }
  uint32_t getMaximumFragmentUniformComponents() const { return mFragmentProfile.uniformComponents; }

  // This flag and the next are stored separately and neither implies the other here; a caller
  // content with either tests both.
  bool isLimitedNonPowerOfTwoTextureSupported() const { return mLimitedNonPowerOfTwoTexture; }
  bool isNonPowerOfTwoTextureSupported() const { return mNonPowerOfTwoTexture; }
  bool isDepthTextureSupported() const { return mDepthTexture; }
  bool isDepthTextureCompareModeSupported() const { return mDepthTextureCompareMode; }
  bool isTextureMirrorOnceSupported() const { return mTextureMirrorOnce; }
  bool isS3TCCompressionSupported() const { return mS3TCCompression; }
  bool isVertexBufferObjectSupported() const { return mVertexBufferObject; }
  bool isPointSpriteSupported() const { return mPointSprite; }
  bool isFrameBufferObjectSupported() const { return mFrameBufferObject; }
  bool isStereoSupported() const { return mStereo; }

protected:
  uint8_t mNbClipPlanes = 0;
  uint8_t mNbLightUnits = 0;
  // The three texture counts start at 1, while clip planes and lights start at 0: before the fill,
  // a loop over texture units runs once and a loop over lights not at all.
  uint8_t mNbTextureCoords = 1;
  uint8_t mNbTextureUnits = 1;
  uint8_t mNbFixedTextureUnits = 1;
  uint32_t mMaximumVaryingFloats = 0;
  // With the initial 0, a check such as width <= maximum refuses every real size: 256 <= 0 is
  // false.
  uint32_t mMaximumTextureWidth = 0;
  uint32_t mMaximumTextureHeight = 0;
  uint32_t mMaximumTextureDepth = 0;
  // 1.0 means plain isotropic filtering, so clamping a requested degree of 8 to the unread maximum
  // gives 1, a valid setting.
  float mMaximumAnisotropyDegree = 1.0f;
  int32_t mMRTCount = 0;
  OvProfile mVertexProfile;
  OvProfile mFragmentProfile;
  // All feature flags start false, so an unread feature looks the same as an unsupported one.
  bool mLimitedNonPowerOfTwoTexture = false;
  bool mNonPowerOfTwoTexture = false;
  bool mDepthTexture = false;
  bool mDepthTextureCompareMode = false;
  bool mTextureMirrorOnce = false;
  bool mS3TCCompression = false;
  bool mVertexBufferObject = false;
  bool mPointSprite = false;
  bool mFrameBufferObject = false;
  bool mStereo = false;
};

} // namespace OvGraphics
