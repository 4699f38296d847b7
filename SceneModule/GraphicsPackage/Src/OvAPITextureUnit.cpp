#include "GraphicsPackage/OvAPITextureUnit.h"

#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace OvGraphics;
using OvFoundation::OvActivationState;

const uint32_t OvAPITextureUnit::msTextureTypeTable[4] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D,
                                                          GL_TEXTURE_CUBE_MAP};
const uint32_t OvAPITextureUnit::msCubeTextureFaceTable[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
const uint32_t OvAPITextureUnit::msTextureMinifyFilterTable[6] = {GL_NEAREST,
                                                                  GL_LINEAR,
                                                                  GL_NEAREST_MIPMAP_NEAREST,
                                                                  GL_NEAREST_MIPMAP_LINEAR,
                                                                  GL_LINEAR_MIPMAP_NEAREST,
                                                                  GL_LINEAR_MIPMAP_LINEAR};
const uint32_t OvAPITextureUnit::msTextureMagnifyFilterTable[2] = {GL_NEAREST, GL_LINEAR};
uint32_t OvAPITextureUnit::msTextureWrapModeTable[5] = {GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER,
                                                        GL_MIRRORED_REPEAT};
const uint32_t OvAPITextureUnit::msDepthCompareFunctionTable[3] = {GL_LEQUAL, GL_LEQUAL, GL_GEQUAL};
const uint32_t OvAPITextureUnit::msTextureCoordinatesTable[4] = {GL_S, GL_T, GL_R, GL_Q};
const uint32_t OvAPITextureUnit::msTextureGenCoordinatesTable[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                                                                    GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
const uint32_t OvAPITextureUnit::msCoordGenModeTable[5] = {GL_NORMAL_MAP, GL_REFLECTION_MAP, GL_SPHERE_MAP,
                                                           GL_OBJECT_LINEAR, GL_EYE_LINEAR};
const uint32_t OvAPITextureUnit::msPlaneNameTable[5] = {0, 0, 0, GL_OBJECT_PLANE, GL_EYE_PLANE};

namespace {

void warn(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eWarning, message, OvGraphicsError::eTexture, nullptr);
}

void reportNormal(const std::string& message)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture,
                          manager != nullptr ? manager->editCurrent() : nullptr);
}

const OvGraphicsDeviceCapabilities* currentCapabilities(const OvTextureSection& section)
{
  const OvGraphicsDevice* device = section.getGraphicsDevice();
  if (device == nullptr || device->getBoard() == nullptr)
    return nullptr;
  return &device->getBoard()->getCapabilities();
}

// The OpenGL transfer of one uncompressed device pixel format: internal format, format, type.
struct OvGLTransfer
{
  const char* name;
  GLint internalFormat;
  GLenum format;
  GLenum type;
};

const OvGLTransfer cTransfers[] = {
    {"R8G8B8A8", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {"RGBA8", GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {"B8G8R8A8", GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {"R8G8B8", GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {"RGB8", GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {"B8G8R8", GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE},
    {"L8", GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {"A8", GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE},
    {"L8A8", GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {"LA8", GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {"R16G16B16A16", GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT},
    {"R32G32B32A32", GL_RGBA32F, GL_RGBA, GL_FLOAT},
};

const OvGLTransfer* findTransfer(const OvPixelFormat& format)
{
  const int32_t device = format.getTransferDevicePixelFormat();
  if (device < 0 || device >= OvPixelFormat::cNbDevicePixelFormats)
    return nullptr;
  const char* name = gDevicePixelFormatNames[device];
  for (const OvGLTransfer& transfer : cTransfers)
    if (std::strcmp(transfer.name, name) == 0)
      return &transfer;
  return nullptr;
}

// Uploads one image as a level of the bound target. False (nothing sent) when its format has
// no transfer or the image cannot be locked for reading.
bool uploadImage(const OvImage& image, GLenum target, GLint level, OvTexture::OvTextureType type)
{
  const OvGLTransfer* transfer = findTransfer(image.getPixelFormat());
  if (transfer == nullptr || image.getWidth() == 0)
    return false;
  OvImage& locked = const_cast<OvImage&>(image);
  if (!locked.lock(OvImage::OvLockContext(eRead)))
    return false;
  const unsigned char* pixels = image.getData();
  // Bytes per pixel (the block size counts bits).
  const uint32_t blockSize = image.getPixelFormat().getBlockSize() / 8;
  const uint64_t lineBytes = image.getLineSizeInBytes();
  const bool tight = blockSize != 0 && lineBytes == uint64_t(image.getWidth()) * blockSize;
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!tight && blockSize != 0)
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(lineBytes / blockSize));
  const GLsizei width = GLsizei(image.getWidth());
  const GLsizei height = GLsizei(std::max<uint32_t>(image.getHeight(), 1));
  if (type == OvTexture::eTexture1D)
    glTexImage1D(target, level, transfer->internalFormat, width, 0, transfer->format, transfer->type, pixels);
  else
    glTexImage2D(target, level, transfer->internalFormat, width, height, 0, transfer->format, transfer->type, pixels);
  if (!tight && blockSize != 0)
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  locked.unlock();
  return true;
}

} // namespace

OvAPITextureUnit::OvAPITextureUnit(OvTextureSection& section, unsigned int index)
  : mSection(section)
  , mState(nullptr)
  , mStateVersion(0)
  , mTextureVersion(0)
  , mBlenderVersion(0)
  , mTransformerVersion(0)
  , mCoordinateGeneratorVersion(0)
  , mCurrentTexture(nullptr)
  , mCurrentTextureVersion(0)
  , mBlenderActivation(-1)
  , mBlenderKnown(false)
  , mTransformerActivation(-1)
  , mCoordinateGeneratorActivation(-1)
  , mCoordinateGeneratorKnown(false)
  , mViewpointDependent(false)
  , mViewpoint(nullptr)
  , mViewpointVersion(0)
  , mGenerationSwitches{-1, -1, -1, -1}
  , mGenerationModes{-1, -1, -1, -1}
  , mEnabledTarget(-2)
  , mTextureSemantic(0)
  , mTextureChannel(-1)
  , mIndex(index)
  , mEnabled(false)
  , mPassStateBlender(false)
  , mTargetLevel(13)
{
  resetRecord();
  const OvOpenGL::OvSupportedExtensions& ext = OvOpenGL::getSupportedExtensions();
  const bool first = section.getNbAPITextureUnits() == 0;
  if (ext.OpenGL13) {
    mTargetLevel = 13;
  } else if (!ext.OpenGL12) {
    mTargetLevel = 11;
    if (first)
      warn("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support cube map and 3D texture.");
  } else if (ext.ARB_texture_cube_map) {
    mTargetLevel = 13;
  } else {
    mTargetLevel = 12;
    if (first)
      warn("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support cube map.");
  }
  if (first && !(ext.ARB_texture_env_combine && ext.ARB_texture_env_add && ext.ARB_texture_env_dot3))
    warn("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support advanced texture blender.");
  msTextureWrapModeTable[OvTexture::eMirrorOnce] = ext.ARB_texture_mirrored_repeat ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

OvAPITextureUnit::~OvAPITextureUnit()
{
  mState = nullptr;
  mCurrentTexture = nullptr;
}

void OvAPITextureUnit::resetRecord()
{
  mState = nullptr;
  mCurrentTexture = nullptr;
  mViewpointDependent = false;
  mViewpoint = nullptr;
  mViewpointVersion = 0;
  mBlenderActivation = -1;
  mTransformerActivation = -1;
  mCoordinateGeneratorActivation = -1;
  // The copies are marked unknown: they never compare equal to a real stage.
  mBlenderKnown = false;
  mCurrentBlender.incrementVersion();
  mCoordinateGeneratorKnown = false;
  mCurrentCoordinateGenerator.incrementVersion();
  for (int i = 0; i < 4; ++i) {
    mGenerationSwitches[i] = -1;
    mGenerationModes[i] = -1;
  }
  mEnabledTarget = -2;
}

void OvAPITextureUnit::recordApplied(const OvTextureUnitState& state)
{
  mState = &state;
  mStateVersion = state.getVersion();
  mTextureVersion =
      state.getTexture() != nullptr ? state.getTexture()->getVersion() : OvGraphicsObject::cInvalidVersion;
  mBlenderVersion = state.getTextureBlender().getVersion();
  mTransformerVersion = state.getTextureTransformer().getVersion();
  mCoordinateGeneratorVersion = state.getTextureCoordinateGenerator().getVersion();
}

void OvAPITextureUnit::activate() const
{
  mSection.activateAPITextureUnit(static_cast<unsigned char>(mIndex));
}

bool OvAPITextureUnit::hasFixedUnit() const
{
  const OvGraphicsDeviceCapabilities* capabilities = currentCapabilities(mSection);
  return capabilities != nullptr && mIndex < capabilities->getNbFixedTextureUnits();
}

bool OvAPITextureUnit::hasTextureCoords() const
{
  const OvGraphicsDeviceCapabilities* capabilities = currentCapabilities(mSection);
  return capabilities != nullptr && mIndex < capabilities->getNbTextureCoords();
}

const OvTexture* OvAPITextureUnit::getValidTexture(const OvTextureUnitState& state)
{
  const OvTexture* texture = state.getTexture();
  return texture != nullptr && texture->getTextureType() != OvTexture::eInvalid ? texture : nullptr;
}

OvTexture::OvTextureType OvAPITextureUnit::getSupportedTextureType(const OvTexture& texture)
{
  const OvTexture::OvTextureType type = texture.getTextureType();
  if (!texture.isDeviceResizedAllowed() && !OvOpenGL::getSupportedExtensions().ARB_texture_non_power_of_two &&
      type != OvTexture::eTexture2D) {
    OvGraphicsError::create(OvFoundation::OvError::eFatal,
                            "OvAPITextureUnit::getSupportedTextureType() : None power of two textures are only "
                            "supported on 2D Texture.",
                            OvGraphicsError::eTexture, nullptr);
    return OvTexture::eInvalid;
  }
  return type;
}

bool OvAPITextureUnit::isTextureSupported(const OvTexture& texture)
{
  const OvOpenGL::OvSupportedExtensions& ext = OvOpenGL::getSupportedExtensions();
  const OvTexture::OvTextureType type = texture.getTextureType();
  if (type == OvTexture::eCubeTexture && !ext.ARB_texture_cube_map) {
    warn("OvAPITextureUnit::isTextureSupported() : The API doesn't support cube map.");
    return false;
  }
  if (type == OvTexture::eTexture3D && !ext.OpenGL12) {
    warn("OvAPITextureUnit::isTextureSupported() : The API doesn't support 3D texture.");
    return false;
  }
  if (type == OvTexture::eTexture2D && !texture.isDeviceResizedAllowed() && !ext.textureRectangle &&
      !ext.ARB_texture_non_power_of_two) {
    warn("OvAPITextureUnit::isTextureSupported() : The API doesn't support texture rectangle.");
    return false;
  }
  const OvImage* image = texture.getImageSet(OvTexture::ePositiveX).getImage(0);
  if (image == nullptr)
    return true;
  const OvPixelFormat& format = image->getPixelFormat();
  const OvPixelFormat& device = image->getDevicePixelFormat();
  if (format.getTransferDevicePixelFormat() == -1) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : Invalid pixel format.");
    return false;
  }
  if (format.getResidentDevicePixelFormat() == -1) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : Invalid device pixel format.");
    return false;
  }
  if (device.isCompressed() && !ext.ARB_texture_compression) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : The API doesn't support compressed format.");
    return false;
  }
  const bool deviceDepth = device.getNbComponents() > 0 && device.getComponentType(0) == OvPixelFormat::eDepth;
  const bool formatDepth = format.getNbComponents() > 0 && format.getComponentType(0) == OvPixelFormat::eDepth;
  if (deviceDepth && !formatDepth) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : Wrong set of pixel formats -  Use depth component in "
                 "pixel format.");
    return false;
  }
  if ((deviceDepth || formatDepth) && !ext.ARB_depth_texture) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : The API doesn't support depth texture format.");
    return false;
  }
  return true;
}

// ---- Targets.

void OvAPITextureUnit::enableAPI(OvTexture::OvTextureType type)
{
  if (mEnabledTarget == static_cast<int32_t>(type))
    return;
  const int32_t previous = mEnabledTarget;
  mEnabledTarget = static_cast<int32_t>(type);
  const bool send = hasFixedUnit();
  if (send)
    activate();
  auto enableTarget = [send](GLenum target) {
    if (send)
      glEnable(target);
  };
  auto disableTarget = [send, previous](GLenum target) {
    if (send && previous != -1)
      glDisable(target);
  };
  switch (type) {
  case OvTexture::eTexture1D:
    if (mTargetLevel >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    if (mTargetLevel >= 12)
      disableTarget(GL_TEXTURE_3D);
    disableTarget(GL_TEXTURE_2D);
    enableTarget(GL_TEXTURE_1D);
    break;
  case OvTexture::eTexture2D:
    if (mTargetLevel >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    if (mTargetLevel >= 12)
      disableTarget(GL_TEXTURE_3D);
    enableTarget(GL_TEXTURE_2D);
    break;
  case OvTexture::eTexture3D:
    if (mTargetLevel == 11) {
      warn("OvAPITextureUnit::internalEnableAPIGL11() : The API doesn't support 3D texture.");
      break;
    }
    if (mTargetLevel >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    enableTarget(GL_TEXTURE_3D);
    break;
  case OvTexture::eCubeTexture:
    if (mTargetLevel == 11) {
      warn("OvAPITextureUnit::internalEnableAPIGL11() : The API doesn't support cube map.");
      break;
    }
    if (mTargetLevel == 12) {
      warn("OvAPITextureUnit::internalEnableAPIGL12() : The API doesn't support cube map.");
      break;
    }
    enableTarget(GL_TEXTURE_CUBE_MAP);
    break;
  default:
    disableTarget(GL_TEXTURE_1D);
    disableTarget(GL_TEXTURE_2D);
    if (mTargetLevel >= 12)
      disableTarget(GL_TEXTURE_3D);
    if (mTargetLevel >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    break;
  }
}

void OvAPITextureUnit::disableAPI()
{
  if (mEnabledTarget == -1)
    return;
  const int32_t previous = mEnabledTarget;
  mEnabledTarget = -1;
  const bool send = hasFixedUnit();
  if (send)
    activate();
  auto disableTarget = [send](GLenum target) {
    if (send)
      glDisable(target);
  };
  if (previous == OvTexture::eTexture1D) {
    disableTarget(GL_TEXTURE_1D);
    return;
  }
  if (previous == OvTexture::eTexture2D) {
    disableTarget(GL_TEXTURE_2D);
    disableTarget(GL_TEXTURE_1D);
    return;
  }
  if (previous == OvTexture::eTexture3D && mTargetLevel == 11)
    warn("OvAPITextureUnit::internalDisableAPIGL11() : The API doesn't support 3d texture.");
  if (previous == OvTexture::eCubeTexture && mTargetLevel == 11)
    warn("OvAPITextureUnit::internalDisableAPIGL11() : The API doesn't support cube map.");
  if (previous == OvTexture::eCubeTexture && mTargetLevel == 12)
    warn("OvAPITextureUnit::internalDisableAPIGL12() : The API doesn't support cube map.");
  // 3D: from the 3D target down; cube or unknown: every target of the level.
  if (mTargetLevel >= 13 && previous != OvTexture::eTexture3D)
    disableTarget(GL_TEXTURE_CUBE_MAP);
  if (mTargetLevel >= 12)
    disableTarget(GL_TEXTURE_3D);
  disableTarget(GL_TEXTURE_2D);
  disableTarget(GL_TEXTURE_1D);
}

// ---- States.

template <class Apply> void OvAPITextureUnit::applyStage(OvActivationState activation, int32_t& recorded, Apply&& apply)
{
  if (static_cast<int32_t>(activation) == recorded && activation != OvFoundation::eEnabled)
    return;
  apply(activation);
  recorded = static_cast<int32_t>(activation);
}

void OvAPITextureUnit::setState(const OvTextureUnitState& state)
{
  if (mSection.getSemanticUnit(mTextureSemantic) == this)
    mSection.setSemanticUnit(mTextureSemantic, nullptr);
  mTextureSemantic = state.getTextureSemantic();
  mSection.setSemanticUnit(mTextureSemantic, this);
  mTextureChannel = state.getTextureChannel();

  const OvGraphicsDevice* device = mSection.getGraphicsDevice();
  const OvGraphicsObject* viewpoint = device != nullptr ? device->getViewpoint() : nullptr;
  if (&state == mState && state.getVersion() == mStateVersion &&
      (state.getTexture() != nullptr ? state.getTexture()->getVersion() : OvGraphicsObject::cInvalidVersion) ==
          mTextureVersion &&
      state.getTextureBlender().getVersion() == mBlenderVersion &&
      state.getTextureTransformer().getVersion() == mTransformerVersion &&
      state.getTextureCoordinateGenerator().getVersion() == mCoordinateGeneratorVersion) {
    if (!mViewpointDependent)
      return;
    if (viewpoint == mViewpoint && (viewpoint == nullptr || viewpoint->getVersion() == mViewpointVersion))
      return;
  }

  if (const OvTexture* texture = getValidTexture(state)) {
    if (mEnabled)
      enableAPI(getSupportedTextureType(*texture));
    else
      disableAPI();
    setTexture(*texture);
  } else {
    disableAPI();
  }

  const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState();
  applyStage(state.getTextureBlenderActivation(), mBlenderActivation, [&](OvActivationState activation) {
    if (activation == OvFoundation::eEnabled)
      setTextureBlender(state.getTextureBlender());
    else if (activation == OvFoundation::eDisabled && defaults != nullptr)
      setTextureBlender(defaults->getTextureBlender());
  });
  applyStage(state.getTextureTransformerActivation(), mTransformerActivation, [&](OvActivationState activation) {
    if (activation == OvFoundation::eEnabled)
      setTextureTransformer(state.getTextureTransformer());
    else if (activation == OvFoundation::eDisabled)
      resetTextureTransformer();
  });
  if (hasTextureCoords())
    applyStage(state.getTextureCoordinateGeneratorActivation(), mCoordinateGeneratorActivation,
               [&](OvActivationState activation) {
                 if (activation == OvFoundation::eEnabled)
                   setTextureCoordinateGenerator(state.getTextureCoordinateGenerator());
                 else if (activation == OvFoundation::eDisabled)
                   resetTextureCoordinateGenerator();
               });
  recordApplied(state);
}

void OvAPITextureUnit::setTexture(const OvTexture& texture)
{
  // A texture whose type the device cannot use never reaches a bind or parameter call.
  const OvTexture::OvTextureType type = getSupportedTextureType(texture);
  if (type == OvTexture::eInvalid || type >= OvTexture::eNbTextureTypes - 1)
    return;
  if (&texture == mCurrentTexture && texture.getVersion() == mCurrentTextureVersion)
    return;
  const GLenum target = msTextureTypeTable[type];
  OvCreationPolicy policy = texture.getCreationPolicy();
  if (policy == eDefaultCreation && OvGraphicsObjectManager::get() != nullptr)
    policy = OvGraphicsObjectManager::get()->getDefaultCreationPolicy();
  OvGraphicsDevice* device = mSection.editGraphicsDevice();
  if (texture.isUsageModified() && texture.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject &&
      policy != eUserManaged)
    OvTextureSection::destroyTextureDeviceObject(texture, device);

  activate();
  bool sendAll = false;
  if (texture.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    if (policy == eNever || policy == eUserManaged || !isTextureSupported(texture)) {
      glBindTexture(target, 0);
    } else {
      sendAll = createDeviceTexture(texture, target, type);
    }
  } else {
    if (&texture != mCurrentTexture) {
      glBindTexture(target, texture.getDeviceObject());
      mSection.increaseTextureMemoryBound(unsigned(texture.getDeviceObjectSize() * OvTextureSection::cConstantKo));
    }
    sendAll = texture.isParameterModified();
    // Changed images are sent again whole; sub-image updates are not sent separately.
    if (texture.isDataModified()) {
      const OvImageSet& set = texture.getImageSet(OvTexture::ePositiveX);
      for (unsigned i = 0; i < set.getNbImages(); ++i)
        if (const OvImage* image = set.getImage(i))
          uploadImage(*image, target, GLint(i), type);
    }
  }
  if (sendAll)
    sendParameters(texture, target, type);
  mCurrentTexture = &texture;
  mCurrentTextureVersion = texture.getVersion();
  OvTexture& edited = const_cast<OvTexture&>(texture);
  edited.resetParameterModified();
  edited.resetDataModified();
}

bool OvAPITextureUnit::createDeviceTexture(const OvTexture& texture, uint32_t target, OvTexture::OvTextureType type)
{
  GLuint name = 0;
  glGenTextures(1, &name);
  unsigned size = 0;
  bool created = false;
  if (name == 0) {
    warn("OvAPITextureUnit::setTexture() : Cannot create the device object.");
    glBindTexture(target, 0);
  } else {
    OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(texture, name);
    glBindTexture(target, name);
    const OvImageSet& set = texture.getImageSet(OvTexture::ePositiveX);
    bool uploaded = set.getNbImages() > 0;
    for (unsigned i = 0; i < set.getNbImages(); ++i) {
      const OvImage* image = set.getImage(i);
      uploaded = image != nullptr && uploadImage(*image, target, GLint(i), type) && uploaded;
    }
    size = set.getSize();
    mSection.increaseTextureMemoryBound(unsigned(size * OvTextureSection::cConstantKo));
    // The application copy goes only when every image reached the device.
    if (uploaded && texture.getUsedMemoryPolicy() == eShared)
      const_cast<OvTexture&>(texture).freeApplicationData();
    created = true;
  }
  const_cast<OvTexture&>(texture).setDeviceObjectSize(size);
  mSection.increaseTextureMemoryUsed(unsigned(size * OvTextureSection::cConstantKo));
  return created;
}

void OvAPITextureUnit::sendParameters(const OvTexture& texture, uint32_t target, OvTexture::OvTextureType type)
{
  const OvOpenGL::OvSupportedExtensions& ext = OvOpenGL::getSupportedExtensions();
  const OvImageSet& set = texture.getImageSet(OvTexture::ePositiveX);
  if (ext.OpenGL12) {
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, GLint(texture.getBaseLevel()));
    const unsigned images = set.getNbImages();
    const unsigned maximum =
        images == 1 ? texture.getMaximumLevel() : std::min(texture.getMaximumLevel(), images == 0 ? 0u : images - 1);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(maximum));
    glTexParameterf(target, GL_TEXTURE_LOD_BIAS, texture.getBiasLOD());
    glTexParameterf(target, GL_TEXTURE_MIN_LOD, texture.getMinimumLOD());
    glTexParameterf(target, GL_TEXTURE_MAX_LOD, texture.getMaximumLOD());
  }
  const unsigned minify = static_cast<unsigned>(texture.getMinifyFilter());
  const unsigned magnify = static_cast<unsigned>(texture.getMagnifyFilter());
  if (minify < 6)
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(msTextureMinifyFilterTable[minify]));
  if (magnify < 2)
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(msTextureMagnifyFilterTable[magnify]));
  if (ext.EXT_texture_filter_anisotropic)
    glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, texture.getMaximumAnisotropyDegree());
  if (ext.ARB_shadow) {
    const unsigned mode = static_cast<unsigned>(texture.getDepthCompareMode());
    if (mode == 0 || mode >= 3) {
      glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    } else {
      glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
      glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GLint(msDepthCompareFunctionTable[mode]));
    }
  }
  auto wrap = [target](GLenum parameter, OvTexture::OvWrap value) {
    const unsigned index = static_cast<unsigned>(value);
    if (index < 5)
      glTexParameteri(target, parameter, GLint(msTextureWrapModeTable[index]));
  };
  if (type == OvTexture::eTexture3D || type == OvTexture::eCubeTexture)
    wrap(GL_TEXTURE_WRAP_R, texture.getWrapR());
  if (type != OvTexture::eTexture1D)
    wrap(GL_TEXTURE_WRAP_T, texture.getWrapT());
  wrap(GL_TEXTURE_WRAP_S, texture.getWrapS());
  const OvFoundation::OvColor& border = texture.getBorderColor();
  const GLfloat color[4] = {border.getRed(), border.getGreen(), border.getBlue(), border.getAlpha()};
  glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, color);
}

// The texture environment belongs to the blending functions; the unit keeps the copy of the
// blender it was given so that an equal blender is recognised.
void OvAPITextureUnit::setTextureBlender(const OvTextureBlender& blender)
{
  if (mBlenderKnown && blender == mCurrentBlender)
    return;
  mCurrentBlender = blender;
  mBlenderKnown = true;
}

void OvAPITextureUnit::setPassStateBlenderEnabled(bool enabled)
{
  mPassStateBlender = enabled;
  const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState();
  if (!enabled && mBlenderActivation == OvFoundation::eEnabled && mState != nullptr)
    setTextureBlender(mState->getTextureBlender());
  else if (enabled && mBlenderActivation != OvFoundation::eDisabled && defaults != nullptr)
    setTextureBlender(defaults->getTextureBlender());
}

void OvAPITextureUnit::setTextureTransformer(const OvTextureTransformer& transformer)
{
  if (!hasTextureCoords())
    return;
  activate();
  mSection.editGraphicsDevice()->editTransformSection().setFrameSpace(OvTransformSection::eTextureSpace);
  glLoadMatrixf(transformer.getMatrix().getValue());
}

void OvAPITextureUnit::resetTextureTransformer()
{
  if (!hasTextureCoords())
    return;
  activate();
  mSection.editGraphicsDevice()->editTransformSection().setFrameSpace(OvTransformSection::eTextureSpace);
  glLoadIdentity();
}

void OvAPITextureUnit::setTextureCoordinateGenerator(const OvTextureCoordinateGenerator& generator)
{
  if (!hasTextureCoords())
    return;
  const OvGraphicsObject* viewpoint = mSection.getGraphicsDevice()->getViewpoint();
  if (mCoordinateGeneratorKnown && generator == mCurrentCoordinateGenerator) {
    if (!mViewpointDependent)
      return;
    if (viewpoint == mViewpoint && (viewpoint == nullptr || viewpoint->getVersion() == mViewpointVersion))
      return;
  }
  mViewpointDependent = false;
  for (unsigned c = 0; c < 4; ++c)
    mViewpointDependent = mViewpointDependent || generator.getMode(c) == OvTextureCoordinateGenerator::eEyeLinear;
  activate();
  // Eye planes are given under the model-view matrix the transform section holds.
  for (unsigned c = 0; c < 4; ++c) {
    if (generator.isCoordinateGenerationEnabled(c)) {
      if (mGenerationSwitches[c] != 1) {
        glEnable(msTextureGenCoordinatesTable[c]);
        mGenerationSwitches[c] = 1;
      }
      const unsigned mode = static_cast<unsigned>(generator.getMode(c));
      if (mode >= OvTextureCoordinateGenerator::eNbTexGenModes)
        continue;
      if (mGenerationModes[c] != int32_t(mode)) {
        glTexGeni(msTextureCoordinatesTable[c], GL_TEXTURE_GEN_MODE, GLint(msCoordGenModeTable[mode]));
        mGenerationModes[c] = int32_t(mode);
      }
      if (mode == OvTextureCoordinateGenerator::eObjectLinear || mode == OvTextureCoordinateGenerator::eEyeLinear) {
        const OvFoundation::OvPlane<float>& plane = generator.getPlane(c);
        const GLfloat terms[4] = {plane[0], plane[1], plane[2], plane[3]};
        glTexGenfv(msTextureCoordinatesTable[c], msPlaneNameTable[mode], terms);
      }
    } else if (mGenerationSwitches[c] != 0) {
      glDisable(msTextureGenCoordinatesTable[c]);
      mGenerationSwitches[c] = 0;
    }
  }
  if (mViewpointDependent) {
    mViewpoint = viewpoint;
    mViewpointVersion = viewpoint != nullptr ? viewpoint->getVersion() : 0;
  }
  mCurrentCoordinateGenerator = generator;
  mCurrentCoordinateGenerator.incrementVersion();
  mCoordinateGeneratorKnown = true;
}

void OvAPITextureUnit::resetTextureCoordinateGenerator()
{
  if (!hasTextureCoords())
    return;
  for (unsigned c = 0; c < 4; ++c)
    if (mGenerationSwitches[c] != 0) {
      activate();
      glDisable(msTextureGenCoordinatesTable[c]);
      mGenerationSwitches[c] = 0;
    }
  for (unsigned c = 0; c < 4; ++c)
    mCurrentCoordinateGenerator.setCoordinateGenerationEnabled(false, c);
}

void OvAPITextureUnit::setEnabled(bool enabled)
{
  if (mEnabled == enabled)
    return;
  const OvTexture* texture = mState != nullptr ? getValidTexture(*mState) : nullptr;
  if (enabled && texture != nullptr)
    enableAPI(getSupportedTextureType(*texture));
  else
    disableAPI();
  if (enabled)
    mSection.increaseNbEnabledTextureUnits();
  else
    mSection.decreaseNbEnabledTextureUnits();
  mEnabled = enabled;
}

void OvAPITextureUnit::synchronizeState()
{
  if (mEnabled) {
    mEnabled = false;
    mSection.decreaseNbEnabledTextureUnits();
  }
  const OvTextureUnitState* previous = mState;
  resetRecord();
  const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState();
  if (defaults != nullptr)
    recordApplied(*defaults);
  disableAPI();
  if (hasTextureCoords()) {
    resetTextureCoordinateGenerator();
    mCoordinateGeneratorActivation = OvFoundation::eDisabled;
    activate();
    mSection.editGraphicsDevice()->editTransformSection().setFrameSpace(OvTransformSection::eTextureSpace);
    glLoadIdentity();
    mTransformerActivation = OvFoundation::eDisabled;
  }
  if (defaults != nullptr)
    setTextureBlender(defaults->getTextureBlender());
  mBlenderActivation = OvFoundation::eDisabled;
  if (previous != nullptr && previous != defaults)
    setState(*previous);
}

void OvAPITextureUnit::removeState()
{
  mEnabled = false;
  if (const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState())
    recordApplied(*defaults);
  else
    mState = nullptr;
  mCurrentTexture = nullptr;
}

bool OvAPITextureUnit::removeTextureObject(const OvGraphicsObject& object)
{
  if (&object != mCurrentTexture)
    return false;
  mCurrentTexture = nullptr;
  return true;
}

bool OvAPITextureUnit::removeTextureUnitStateObject(const OvGraphicsObject& object)
{
  if (&object != mState)
    return false;
  mState = nullptr;
  return true;
}

bool OvAPITextureUnit::removeViewpointObject(const OvGraphicsObject& object)
{
  if (&object != mViewpoint)
    return false;
  mViewpoint = nullptr;
  return true;
}
