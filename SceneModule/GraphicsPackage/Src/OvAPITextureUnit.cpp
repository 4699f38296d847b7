/*
 * Applies a texture unit state to one OpenGL texture unit: the texture with its parameters, the
 * fixed-function target, the blender, the texture matrix and the coordinate generation. Everything
 * starts at setState, which compares the state and its parts with the versions recorded last and
 * passes only possible changes on to the stage setters. The records stand for what OpenGL holds,
 * so resetRecord or synchronizeState must run once other code has changed the context; otherwise
 * needed calls are left out. The constructor picks function pointers for the enable, disable and
 * blender paths that suit the device. Textures, states and viewpoints are referenced without
 * ownership, and the remove methods clear those references before an address can be used again.
 */
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/Src/OvAPITextureUnitFormats.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvColorCanvasUnit.h"
#include "GraphicsPackage/OvDepthCanvasUnit.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvBufferObject.h"
#include "ObjectPackage/OvURL.h"
#include "GraphicsPackage/OvFrameBufferCanvasUnit.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "MathPackage/OvMathUtils.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvActivationState;
using namespace OvGraphics::Detail;

// Indexed by texture type. setTexture turns away an invalid type before it reads this table, so a
// new type needs an entry here as well as in the switch of enableTargets.
const uint32_t OvAPITextureUnit::msTextureTypeTable[4] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D,
                                                          GL_TEXTURE_CUBE_MAP};
const uint32_t OvAPITextureUnit::msProxyTextureTypeTable[4] = {GL_PROXY_TEXTURE_1D, GL_PROXY_TEXTURE_2D,
                                                               GL_PROXY_TEXTURE_3D, GL_PROXY_TEXTURE_CUBE_MAP};
// Indexed by cube face, in the order +X, -X, +Y, -Y, +Z, -Z: face 3 is the negative Y image.
const uint32_t OvAPITextureUnit::msCubeTextureFaceTable[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
// Indexed by the minify filter's value. sendParameters tests the value against 6 first, so the
// length here and that bound must change together.
const uint32_t OvAPITextureUnit::msTextureMinifyFilterTable[6] = {GL_NEAREST,
                                                                  GL_LINEAR,
                                                                  GL_NEAREST_MIPMAP_NEAREST,
                                                                  GL_NEAREST_MIPMAP_LINEAR,
                                                                  GL_LINEAR_MIPMAP_NEAREST,
                                                                  GL_LINEAR_MIPMAP_LINEAR};
const uint32_t OvAPITextureUnit::msTextureMagnifyFilterTable[2] = {GL_NEAREST, GL_LINEAR};
// The one table here that is not const: the constructor rewrites its eMirrorOnce entry to suit the
// device. Being static, it is shared by every unit.
uint32_t OvAPITextureUnit::msTextureWrapModeTable[5] = {GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER,
                                                        GL_MIRRORED_REPEAT};
// Indexed by the depth compare mode. Entry 0 only fills the place, since sendParameters answers
// mode 0 with GL_NONE and reads the table for modes 1 (GL_LEQUAL) and 2 (GL_GEQUAL).
const uint32_t OvAPITextureUnit::msDepthCompareFunctionTable[3] = {GL_LEQUAL, GL_LEQUAL, GL_GEQUAL};
const uint32_t OvAPITextureUnit::msTextureCoordinatesTable[4] = {GL_S, GL_T, GL_R, GL_Q};
const uint32_t OvAPITextureUnit::msTextureGenCoordinatesTable[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                                                                    GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
// Parallel to msPlaneNameTable: entry 3 here, GL_OBJECT_LINEAR, goes with GL_OBJECT_PLANE there,
// and entry 4 with GL_EYE_PLANE. Both tables must keep the same order.
const uint32_t OvAPITextureUnit::msCoordGenModeTable[5] = {GL_NORMAL_MAP, GL_REFLECTION_MAP, GL_SPHERE_MAP,
                                                           GL_OBJECT_LINEAR, GL_EYE_LINEAR};
// The first three modes take no plane, so their entries are 0 and are not read:
// setTextureCoordinateGenerator looks up a plane name for the two linear modes only.
const uint32_t OvAPITextureUnit::msPlaneNameTable[5] = {0, 0, 0, GL_OBJECT_PLANE, GL_EYE_PLANE};
// Turns a blender argument into a combiner source. The combiner functions check both arguments
// against eNbBlendArgs before they index it.
const uint32_t OvAPITextureUnit::msTextureBlendUsageTable[4] = {GL_TEXTURE, GL_PREVIOUS, GL_PRIMARY_COLOR, GL_CONSTANT};

// Makes no OpenGL call that changes state: it marks the records unknown and chooses the functions
// that fit the extensions. The initial blender functions are the OpenGL 1.1 ones, which stay in
// place when the combiner extensions are not all there.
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
  , mCombineModeSet(false)
  , mBlenderFunction(&OvAPITextureUnit::internalSetTextureBlenderGL11)
  , mColorBlendingFunction(&OvAPITextureUnit::internalSetTextureColorBlendingGL11)
  , mAlphaBlendingFunction(&OvAPITextureUnit::internalSetTextureAlphaBlendingGL11)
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
  , mRetryTexture(false)
  , mEnableFunction(&OvAPITextureUnit::internalEnableAPIGL13)
  , mDisableFunction(&OvAPITextureUnit::internalDisableAPIGL13)
{
  resetRecord();
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
  // True while the section still counts no unit, which keeps the warnings below from being
  // repeated for later units.
  const bool first = section.getNbAPITextureUnits() == 0;
  // The order of the tests matters. OpenGL 1.3 has every target; without 1.2 only 1D and 2D
  // remain; a 1.2 device with the cube map extension can use the 1.3 functions; any other 1.2
  // device has 3D but no cube map.
  if (ext.OpenGL13) {
    mEnableFunction = &OvAPITextureUnit::internalEnableAPIGL13;
    mDisableFunction = &OvAPITextureUnit::internalDisableAPIGL13;
  } else if (!ext.OpenGL12) {
    mEnableFunction = &OvAPITextureUnit::internalEnableAPIGL11;
    mDisableFunction = &OvAPITextureUnit::internalDisableAPIGL11;
    if (first)
      warn("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support cube map and 3D texture.");
  } else if (ext.ARB_texture_cube_map) {
    mEnableFunction = &OvAPITextureUnit::internalEnableAPIGL13;
    mDisableFunction = &OvAPITextureUnit::internalDisableAPIGL13;
  } else {
    mEnableFunction = &OvAPITextureUnit::internalEnableAPIGL12;
    mDisableFunction = &OvAPITextureUnit::internalDisableAPIGL12;
    if (first)
      warn("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support cube map.");
  }
  // All three extensions are needed together, because the combined blender sends add and
  // dot-product functions besides the plain combine ones. With one of them absent the three
  // pointers stay on the OpenGL 1.1 set, so the setters never mix the two.
  if (ext.ARB_texture_env_combine && ext.ARB_texture_env_add && ext.ARB_texture_env_dot3) {
    mBlenderFunction = &OvAPITextureUnit::internalSetTextureBlenderGL13;
    mColorBlendingFunction = &OvAPITextureUnit::internalSetTextureColorBlendingGL13;
    mAlphaBlendingFunction = &OvAPITextureUnit::internalSetTextureAlphaBlendingGL13;
  } else if (first) {
    warn("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support advanced texture blender.");
  }
  // Without mirrored repeat the wrap mode falls back to plain repeat, a value that OpenGL accepts
  // everywhere.
  msTextureWrapModeTable[OvTexture::eMirrorOnce] = ext.ARB_texture_mirrored_repeat ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

// Releases nothing: the unit only refers to its state and its texture.
OvAPITextureUnit::~OvAPITextureUnit()
{
  mState = nullptr;
  mCurrentTexture = nullptr;
}

// Forgets what OpenGL is believed to hold, so that the next calls send their values instead of
// skipping them. It sends nothing itself and leaves mEnabled, the semantic and the channel alone.
// mCurrentTextureVersion can stay as it is, since setTexture compares the pointer first and that
// is now null.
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
  mCombineModeSet = false;
  mCoordinateGeneratorKnown = false;
  mCurrentCoordinateGenerator.incrementVersion();
  for (int i = 0; i < 4; ++i) {
    mGenerationSwitches[i] = -1;
    mGenerationModes[i] = -1;
  }
  // Here -2 means unknown, while -1 means known to be off. With -1 disableAPI would skip its
  // calls, although a target could still be on in OpenGL.
  mEnabledTarget = -2;
}

// Notes the state and the versions of its four parts as held by OpenGL. A state without a texture
// is noted with cInvalidVersion, the same value that setState computes for it, so such a state can
// compare equal too. Only the address is kept, which is why removeTextureUnitStateObject has to
// clear it.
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

// Must come before any call that acts on the active unit (binding, environment, generation,
// texture matrix). The index is narrowed to unsigned char, so it has to stay below 256.
void OvAPITextureUnit::activate() const
{
  mSection.activateAPITextureUnit(static_cast<unsigned char>(mIndex));
}

// Tells whether the unit has a fixed-function stage, which the target switches and the texture
// environment need. Binding does not ask for it: with 4 fixed units, unit 5 can still hold a
// texture for a program to sample. Without capabilities the answer is false.
bool OvAPITextureUnit::hasFixedUnit() const
{
  const OvGraphicsDeviceCapabilities* capabilities = currentCapabilities(mSection);
  return capabilities != nullptr && mIndex < capabilities->getNbFixedTextureUnits();
}

// A separate limit from hasFixedUnit: it covers the texture matrix and coordinate generation. With
// 4 fixed units and 8 coordinate sets, unit 6 takes a matrix but no environment.
bool OvAPITextureUnit::hasTextureCoords() const
{
  const OvGraphicsDeviceCapabilities* capabilities = currentCapabilities(mSection);
  return capabilities != nullptr && mIndex < capabilities->getNbTextureCoords();
}

// Treats a texture of type eInvalid like no texture at all, so callers need a single null test.
const OvTexture* OvAPITextureUnit::getValidTexture(const OvTextureUnitState& state)
{
  const OvTexture* texture = state.getTexture();
  return texture != nullptr && texture->getTextureType() != OvTexture::eInvalid ? texture : nullptr;
}

// Answers the texture's type, or eInvalid after an error report when device resizing is off, the
// non-power-of-two extension is absent and the type is not 2D. The sizes themselves are not looked
// at. A 2D texture passes here and meets the rectangle test in isTextureSupported instead.
OvTexture::OvTextureType OvAPITextureUnit::getSupportedTextureType(const OvTexture& texture)
{
  const OvTexture::OvTextureType type = texture.getTextureType();
  if (!texture.isDeviceResizedAllowed() && !OvGraphics::OpenGL::getSupportedExtensions().ARB_texture_non_power_of_two &&
      type != OvTexture::eTexture2D) {
    OvGraphicsError::create(OvFoundation::OvError::eFatal,
                            "OvAPITextureUnit::getSupportedTextureType() : None power of two textures are only "
                            "supported on 2D Texture.",
                            OvGraphicsError::eTexture, nullptr);
    return OvTexture::eInvalid;
  }
  return type;
}

// Asked by setTexture before it creates a device object; a false answer makes it bind texture 0
// instead. The target is checked first, then the pixel formats, and a refusal is reported with its
// reason.
bool OvAPITextureUnit::isTextureSupported(const OvTexture& texture)
{
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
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
  // The first image of the positive X set speaks for the whole texture. With no image there is no
  // format to refuse, so the answer is true and the upload decides.
  const OvImage* image = texture.getImageSet(OvTexture::ePositiveX).getImage(0);
  if (image == nullptr)
    return true;
  const OvPixelFormat& format = image->getPixelFormat();
  const OvPixelFormat& device = image->getDevicePixelFormat();
  // -1 marks a format with no OpenGL counterpart. It is tested for the transfer side (how the
  // pixels are read) and for the resident side (how the device stores them).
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
  // The first component alone decides whether a format counts as depth, and a format without
  // components does not.
  const bool deviceDepth = device.getNbComponents() > 0 && device.getComponentType(0) == OvPixelFormat::eDepth;
  const bool formatDepth = format.getNbComponents() > 0 && format.getComponentType(0) == OvPixelFormat::eDepth;
  // OpenGL cannot fill a depth texture from colour pixels, so a depth device format needs a depth
  // pixel format as well. The opposite pairing passes this test but still needs the depth texture
  // extension below.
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
  // Skips the switches when this target is already recorded as on. The unknown mark -2 matches no
  // type, so the first call after resetRecord goes through.
  if (mEnabledTarget != static_cast<int32_t>(type))
    mEnableFunction(type, *this);
}

void OvAPITextureUnit::disableAPI()
{
  if (mEnabledTarget != -1)
    mDisableFunction(*this);
}

void OvAPITextureUnit::internalEnableAPIGL11(OvTexture::OvTextureType type, OvAPITextureUnit& unit)
{
  // The six functions from here differ only in the level they pass: 11 covers 1D and 2D, 12 adds
  // 3D and 13 adds cube maps. As static functions taking the unit they can be stored in
  // mEnableFunction and mDisableFunction.
  unit.enableTargets(type, 11);
}

void OvAPITextureUnit::internalEnableAPIGL12(OvTexture::OvTextureType type, OvAPITextureUnit& unit)
{
  unit.enableTargets(type, 12);
}

void OvAPITextureUnit::internalEnableAPIGL13(OvTexture::OvTextureType type, OvAPITextureUnit& unit)
{
  unit.enableTargets(type, 13);
}

void OvAPITextureUnit::internalDisableAPIGL11(OvAPITextureUnit& unit)
{
  unit.disableTargets(11);
}

void OvAPITextureUnit::internalDisableAPIGL12(OvAPITextureUnit& unit)
{
  unit.disableTargets(12);
}

void OvAPITextureUnit::internalDisableAPIGL13(OvAPITextureUnit& unit)
{
  unit.disableTargets(13);
}

// Relies on the fixed-function precedence of OpenGL: cube map over 3D over 2D over 1D. Only the
// targets above the wanted one have to go off, and lower ones may stay on without effect. Going
// from 3D to 2D switches the cube map and 3D off and 2D on; going from 2D to 3D leaves 2D on
// underneath, which disableTargets takes into account.
void OvAPITextureUnit::enableTargets(OvTexture::OvTextureType type, int level)
{
  const int32_t previous = mEnabledTarget;
  // Recorded even when nothing is sent, so that a unit without a fixed stage does not come here
  // again for the same type.
  mEnabledTarget = static_cast<int32_t>(type);
  const bool send = hasFixedUnit();
  if (send)
    activate();
  auto enableTarget = [send](GLenum target) {
    if (send)
      glEnable(target);
  };
  // When the previous record is -1 all targets are known to be off and the disabling calls are
  // left out. With -2 they are sent, as OpenGL's state is not known.
  auto disableTarget = [send, previous](GLenum target) {
    if (send && previous != -1)
      glDisable(target);
  };
  switch (type) {
  case OvTexture::eTexture1D:
    if (level >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    if (level >= 12)
      disableTarget(GL_TEXTURE_3D);
    disableTarget(GL_TEXTURE_2D);
    enableTarget(GL_TEXTURE_1D);
    break;
  case OvTexture::eTexture2D:
    if (level >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    if (level >= 12)
      disableTarget(GL_TEXTURE_3D);
    enableTarget(GL_TEXTURE_2D);
    break;
  case OvTexture::eTexture3D:
    // Below the needed level only the warning is given and no switch is touched. The type is
    // already recorded, so applying the same type again does not repeat the warning.
    if (level == 11) {
      warn("OvAPITextureUnit::internalEnableAPIGL11() : The API doesn't support 3D texture.");
      break;
    }
    if (level >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    enableTarget(GL_TEXTURE_3D);
    break;
  case OvTexture::eCubeTexture:
    if (level == 11) {
      warn("OvAPITextureUnit::internalEnableAPIGL11() : The API doesn't support cube map.");
      break;
    }
    if (level == 12) {
      warn("OvAPITextureUnit::internalEnableAPIGL12() : The API doesn't support cube map.");
      break;
    }
    enableTarget(GL_TEXTURE_CUBE_MAP);
    break;
  // A type outside the four, such as eInvalid, switches off every target the level knows.
  default:
    disableTarget(GL_TEXTURE_1D);
    disableTarget(GL_TEXTURE_2D);
    if (level >= 12)
      disableTarget(GL_TEXTURE_3D);
    if (level >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    break;
  }
}

// Switches off the recorded target together with those that enableTargets may have left on beneath
// it. The record becomes -1 first, after the old value has been saved to choose the calls.
void OvAPITextureUnit::disableTargets(int level)
{
  const int32_t previous = mEnabledTarget;
  mEnabledTarget = -1;
  const bool send = hasFixedUnit();
  if (send)
    activate();
  auto disableTarget = [send](GLenum target) {
    if (send)
      glDisable(target);
  };
  // Enabling 1D switched the three higher targets off, so it is the only one left to disable. For
  // 2D, a 1D target may still be on underneath and goes too.
  if (previous == OvTexture::eTexture1D) {
    disableTarget(GL_TEXTURE_1D);
    return;
  }
  if (previous == OvTexture::eTexture2D) {
    disableTarget(GL_TEXTURE_2D);
    disableTarget(GL_TEXTURE_1D);
    return;
  }
  if (previous == OvTexture::eTexture3D && level == 11)
    warn("OvAPITextureUnit::internalDisableAPIGL11() : The API doesn't support 3d texture.");
  if (previous == OvTexture::eCubeTexture && level == 11)
    warn("OvAPITextureUnit::internalDisableAPIGL11() : The API doesn't support cube map.");
  if (previous == OvTexture::eCubeTexture && level == 12)
    warn("OvAPITextureUnit::internalDisableAPIGL12() : The API doesn't support cube map.");
  // 3D: from the 3D target down; cube or unknown: every target of the level.
  if (level >= 13 && previous != OvTexture::eTexture3D)
    disableTarget(GL_TEXTURE_CUBE_MAP);
  if (level >= 12)
    disableTarget(GL_TEXTURE_3D);
  disableTarget(GL_TEXTURE_2D);
  disableTarget(GL_TEXTURE_1D);
}

// ---- States.

template <class Apply> void OvAPITextureUnit::applyStage(OvActivationState activation, int32_t& recorded, Apply&& apply)
{
  // An enabled stage is applied every time, because its values can change while the activation
  // stays the same; the blender and generator setters then do their own comparison. Other
  // activations act only on a change: a stage disabled twice is reset once.
  if (static_cast<int32_t>(activation) == recorded && activation != OvFoundation::eEnabled)
    return;
  apply(activation);
  // For an activation that is neither enabled nor disabled the callback sends nothing and only
  // this record changes, so OpenGL keeps the values of that stage.
  recorded = static_cast<int32_t>(activation);
}

// Brings the unit to the given state. The steps run in order: semantic table, comparison with the
// records, target and texture, blender, matrix, coordinate generation, and the records last. The
// target follows mEnabled, so setEnabled and setState can come in either order.
void OvAPITextureUnit::setState(const OvTextureUnitState& state)
{
  // The old entry is cleared only if it still names this unit, since another unit may have taken
  // that semantic meanwhile. This runs before the comparison, so the table is right even when
  // nothing has to be sent.
  if (mSection.getSemanticUnit(mTextureSemantic) == this)
    mSection.setSemanticUnit(mTextureSemantic, nullptr);
  mTextureSemantic = state.getTextureSemantic();
  mSection.setSemanticUnit(mTextureSemantic, this);
  mTextureChannel = state.getTextureChannel();

  const OvGraphicsDevice* device = mSection.getGraphicsDevice();
  const OvGraphicsObject* viewpoint = device != nullptr ? device->getViewpoint() : nullptr;
  // The parts are compared one by one because the texture, the blender, the matrix and the
  // generator carry versions of their own, which can rise without the state's version doing so.
  if (&state == mState && state.getVersion() == mStateVersion &&
      (state.getTexture() != nullptr ? state.getTexture()->getVersion() : OvGraphicsObject::cInvalidVersion) ==
          mTextureVersion &&
      state.getTextureBlender().getVersion() == mBlenderVersion &&
      state.getTextureTransformer().getVersion() == mTransformerVersion &&
      state.getTextureCoordinateGenerator().getVersion() == mCoordinateGeneratorVersion) {
    // Eye planes are fixed in OpenGL under the viewpoint of the moment they were sent, so an
    // unchanged state still has work to do once the viewpoint changes. If version 7 was recorded
    // and the viewpoint is now at 8, the method goes on; the texture and an equal blender are then
    // skipped by their own tests while the planes are sent again.
    if (!mViewpointDependent)
      return;
    if (viewpoint == mViewpoint && (viewpoint == nullptr || viewpoint->getVersion() == mViewpointVersion))
      return;
  }

  if (const OvTexture* texture = getValidTexture(state)) {
    // The target is switched on only for an enabled unit that serves the fixed pipeline. The
    // texture is bound in either case, because a program samples it without any target being
    // enabled.
    if (mEnabled && state.isFixedPipeActivation())
      enableAPI(getSupportedTextureType(*texture));
    else
      disableAPI();
    setTexture(*texture);
  } else {
    // The earlier texture stays bound and recorded; only the fixed-function target goes off. If
    // the same unchanged texture comes back, setTexture has nothing to send.
    disableAPI();
  }

  applyStage(state.getTextureBlenderActivation(), mBlenderActivation, [&](OvActivationState activation) {
    if (activation == OvFoundation::eEnabled)
      setTextureBlender(state.getTextureBlender());
    else if (activation == OvFoundation::eDisabled)
      resetTextureBlender();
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
  // Has to follow recordApplied, which would otherwise overwrite the mark. The number differs from
  // the cInvalidVersion kept for a state without texture, so the comparison at the top fails next
  // time and setTexture is tried again even though the state has not changed.
  if (mRetryTexture) {
    mTextureVersion = OvGraphicsObject::cInvalidVersion - 1;
    mRetryTexture = false;
  }
}

// Binds the texture and sends what is out of date in it. Without a device object it creates one
// with all images and parameters; with one it binds and sends only what is flagged as modified.
// The box, face and level matter only when changed image data goes into an existing object.
void OvAPITextureUnit::setTexture(const OvTexture& texture, const OvFoundation::OvBox<int>* box, unsigned int face,
                                  unsigned int level)
{
  // A texture whose type the device cannot use never reaches a bind or parameter call.
  const OvTexture::OvTextureType type = getSupportedTextureType(texture);
  if (type == OvTexture::eInvalid || type >= OvTexture::eNbTextureTypes - 1)
    return;
  // Rests on mCurrentTexture being truly bound here, so code that binds another texture to this
  // unit has to clear or replace that record.
  if (&texture == mCurrentTexture && texture.getVersion() == mCurrentTextureVersion)
    return;
  const GLenum target = msTextureTypeTable[type];
  OvCreationPolicy policy = texture.getCreationPolicy();
  // Resolved before the tests below, which know only concrete policies. Without an object manager
  // the default policy stays as it is and counts as one that allows creation.
  if (policy == eDefaultCreation && OvGraphicsObjectManager::get() != nullptr)
    policy = OvGraphicsObjectManager::get()->getDefaultCreationPolicy();
  OvGraphicsDevice* device = mSection.editGraphicsDevice();
  // Comes ahead of the device-object test, which chooses between creating and updating. An object
  // managed by the user is not the section's to destroy and is kept.
  if (texture.isUsageModified() && texture.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject &&
      policy != eUserManaged)
    OvTextureSection::destroyTextureDeviceObject(texture, device);

  activate();
  bool sendAll = false;
  if (texture.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    // Texture 0 takes the place of a texture that may not or cannot be created. The texture is
    // still recorded as current further down, so the support test and its reports are not repeated
    // until its version changes.
    if (policy == eNever || policy == eUserManaged || !isTextureSupported(texture)) {
      glBindTexture(target, 0);
    } else if (!createDeviceTexture(texture, target, type)) {
      // Nothing reached the device: the next apply of the state tries again.
      mCurrentTexture = nullptr;
      mRetryTexture = true;
      return;
    } else {
      sendAll = true;
    }
  } else {
    // A texture that is already current is still bound and is not counted again. The counter takes
    // whole kilobytes: 349525 bytes times 1/1024 is 341.33 and adds 341.
    if (&texture != mCurrentTexture) {
      glBindTexture(target, texture.getDeviceObject());
      mSection.increaseTextureMemoryBound(unsigned(texture.getDeviceObjectSize() * OvTextureSection::cConstantKo));
    }
    // Parameters live in the OpenGL texture object, so an existing object needs them only after a
    // change, while a newly created one gets all of them.
    sendAll = texture.isParameterModified();
    if (texture.isDataModified() && !setSubImageSet(texture, type, box, face, level)) {
      // Nothing was sent: the change stays pending and the next bind sends it.
      if (sendAll)
        sendParameters(texture, target, type);
      const_cast<OvTexture&>(texture).resetParameterModified();
      mCurrentTexture = &texture;
      mCurrentTextureVersion = OvGraphicsObject::cInvalidVersion;
      mRetryTexture = true;
      return;
    }
  }
  if (sendAll)
    sendParameters(texture, target, type);
  mCurrentTexture = &texture;
  mCurrentTextureVersion = texture.getVersion();
  // The flags belong to the texture and not to the unit: another unit that binds it later finds
  // nothing pending. They are cleared only here, after the sending, so that a change is not lost
  // on the early returns.
  OvTexture& edited = const_cast<OvTexture&>(texture);
  edited.resetParameterModified();
  edited.resetDataModified();
}

// Expects this unit to be active. On success the new object stays bound and holds the images, and
// the caller sends the parameters. On failure texture 0 is bound and false tells setTexture to try
// again later.
bool OvAPITextureUnit::createDeviceTexture(const OvTexture& texture, uint32_t target, OvTexture::OvTextureType type)
{
  GLuint name = 0;
  glGenTextures(1, &name);
  // The name starts as 0, which OpenGL never hands out for a texture, so 0 after the call means
  // that none was made.
  if (name == 0) {
    warn("OvAPITextureUnit::setTexture() : Cannot create the device object.");
    glBindTexture(target, 0);
    const_cast<OvTexture&>(texture).setDeviceObjectSize(0);
    return false;
  }
  glBindTexture(target, name);
  if (!setImageSet(texture, type)) {
    // Not uploaded (its first image is locked elsewhere, or its format has no transfer): the
    // name goes again, so that the next bind tries anew instead of sampling an empty texture.
    glBindTexture(target, 0);
    glDeleteTextures(1, &name);
    return false;
  }
  // Registered only after the upload, so a failed attempt leaves the texture without a device
  // object and the next bind comes back to creation.
  OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(texture, name);
  // Read before freeApplicationData, because the image set may no longer hold its data afterwards.
  // The same figure serves the texture's own size and both memory counters.
  const uint64_t size = texture.getImageSet(OvTexture::ePositiveX).getSize();
  mSection.increaseTextureMemoryBound(unsigned(size * OvTextureSection::cConstantKo));
  if (texture.getUsedMemoryPolicy() == eShared)
    const_cast<OvTexture&>(texture).freeApplicationData();
  const_cast<OvTexture&>(texture).setDeviceObjectSize(size);
  mSection.increaseTextureMemoryUsed(unsigned(size * OvTextureSection::cConstantKo));
  return true;
}

// Sends the sampling parameters to the texture bound to this target on the active unit, so the
// caller binds first. Values outside a table's range are skipped and leave OpenGL's present value
// in place.
void OvAPITextureUnit::sendParameters(const OvTexture& texture, uint32_t target, OvTexture::OvTextureType type)
{
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
  const OvImageSet& set = texture.getImageSet(OvTexture::ePositiveX);
  if (ext.OpenGL12) {
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, GLint(texture.getBaseLevel()));
    // OpenGL treats a mipmapped texture as incomplete when levels up to the maximum are not there,
    // so the maximum is cut to the last image. A maximum of 1000 with 5 images gives 4, and with
    // no image 0. A single image leaves the texture's own maximum uncut.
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
    // Mode 0 and unknown modes switch comparison off, so the shader or the fixed pipeline reads
    // plain depth values. Only modes 1 and 2 reach the function table.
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
  // Only the coordinates the target has are set: R for 3D and cube maps, T for all but 1D, S for
  // every type.
  if (type == OvTexture::eTexture3D || type == OvTexture::eCubeTexture)
    wrap(GL_TEXTURE_WRAP_R, texture.getWrapR());
  if (type != OvTexture::eTexture1D)
    wrap(GL_TEXTURE_WRAP_T, texture.getWrapT());
  wrap(GL_TEXTURE_WRAP_S, texture.getWrapS());
  const OvFoundation::OvColor& border = texture.getBorderColor();
  const GLfloat color[4] = {border.getRed(), border.getGreen(), border.getBlue(), border.getAlpha()};
  glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, color);
}

// Sends the blender through the functions chosen at construction, in a fixed order: environment
// mode and constant colour, the colour side, the alpha side, and then the dot-product case, which
// replaces a value sent by the colour side.
void OvAPITextureUnit::setTextureBlender(const OvTextureBlender& blender)
{
  // The copy counts only while mBlenderKnown is set; after resetRecord even an equal blender is
  // sent.
  if (mBlenderKnown && blender == mCurrentBlender)
    return;
  const OvFoundation::OvColor& constant = blender.getConstantColor();
  mBlenderFunction(blender, *this);
  mColorBlendingFunction(static_cast<uint8_t>(blender.getColorOperation()),
                         static_cast<uint8_t>(blender.getFirstColorArgument()),
                         static_cast<uint8_t>(blender.getSecondColorArgument()), constant, *this);
  mAlphaBlendingFunction(static_cast<uint8_t>(blender.getAlphaOperation()),
                         static_cast<uint8_t>(blender.getFirstAlphaArgument()),
                         static_cast<uint8_t>(blender.getSecondAlphaArgument()), constant, *this);
  // A dot product on both sides writes its result into all four channels.
  if (mBlenderFunction == &OvAPITextureUnit::internalSetTextureBlenderGL13 &&
      blender.getColorOperation() == OvTextureBlender::eDot3 &&
      blender.getAlphaOperation() == OvTextureBlender::eDot3 && blender.getFirstColorArgument() >= 0 &&
      blender.getFirstColorArgument() < OvTextureBlender::eNbBlendArgs && blender.getSecondColorArgument() >= 0 &&
      blender.getSecondColorArgument() < OvTextureBlender::eNbBlendArgs && hasFixedUnit()) {
    activate();
    // Overrides the GL_DOT3_RGB that the colour side has just sent, so it has to come last. With
    // this function OpenGL ignores the alpha combiner's own result.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGBA);
  }
  mCurrentBlender = blender;
  mCurrentBlender.incrementVersion();
  mBlenderKnown = true;
}

namespace {

const OvFoundation::OvColor cOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);

void sendEnvironmentColor(const OvFoundation::OvColor& color)
{
  const GLfloat values[4] = {color.getRed(), color.getGreen(), color.getBlue(), color.getAlpha()};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, values);
}

// One side of the combiner: its combine function, up to three sources with their operands and
// its scale, sent in that order (the scale right after the function when `scaleFirst`).
struct OvCombinerSide
{
  GLenum combine;
  GLenum sources[3];
  GLenum operands[3];
  // How many entries of the two arrays are sent; those beyond it are fillers.
  unsigned nbSources;
  // OpenGL accepts only 1, 2 and 4 here.
  GLint scale;
  bool scaleFirst;
  // Asks for an opaque white environment colour, which a GL_CONSTANT source then reads.
  bool white;
};

// Acts on the active unit, which the caller has selected. The colour and alpha sides share the
// layout and differ only in the parameter names picked by the flag.
void sendCombinerSide(const OvCombinerSide& side, bool alpha)
{
  static const GLenum cSourceNames[3] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
  static const GLenum cOperandNames[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
  static const GLenum cAlphaSourceNames[3] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
  static const GLenum cAlphaOperandNames[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
  const GLenum scaleName = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
  if (side.white)
    sendEnvironmentColor(cOpaqueWhite);
  glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint(side.combine));
  if (side.scaleFirst)
    glTexEnvi(GL_TEXTURE_ENV, scaleName, side.scale);
  for (unsigned i = 0; i < side.nbSources; ++i) {
    glTexEnvi(GL_TEXTURE_ENV, alpha ? cAlphaSourceNames[i] : cSourceNames[i], GLint(side.sources[i]));
    glTexEnvi(GL_TEXTURE_ENV, alpha ? cAlphaOperandNames[i] : cOperandNames[i], GLint(side.operands[i]));
  }
  if (!side.scaleFirst)
    glTexEnvi(GL_TEXTURE_ENV, scaleName, side.scale);
}

// The operations the colour and the alpha combiner send alike, on arguments a1 and a2 with
// the side's operand; false for the others (select the first argument, the blends and the dot
// product, which differ between the two sides), with the side the plain modulation.
bool commonCombinerSide(uint8_t operation, GLenum a1, GLenum a2, GLenum operand, OvCombinerSide& side)
{
  const GLenum o = operand;
  // The starting point is a plain modulation with scale 1, and most cases change one or two fields
  // of it. The colour caller builds on this even after a false answer: for the dot product it
  // replaces only the function and the scale's place.
  side = {GL_MODULATE, {a1, a2, 0}, {o, o, o}, 2, 1, false, false};
  switch (operation) {
  case OvTextureBlender::eSelectArg2:
    side = {GL_REPLACE, {a2, 0, 0}, {o, o, o}, 1, 1, false, false};
    return true;
  case OvTextureBlender::eModulate:
    return true;
  case OvTextureBlender::eModulate2X:
    side.scale = 2;
    return true;
  // The scale applies after the product: 0.5 times 0.5 times 4 gives 1.0, and larger results are
  // clamped to 1.
  case OvTextureBlender::eModulate4X:
    side.scale = 4;
    return true;
  case OvTextureBlender::eAdd:
    side.combine = GL_ADD;
    return true;
  // OpenGL's signed add subtracts one half: 0.75 and 0.5 give 0.75. The 2X case doubles that to
  // 1.5, which is clamped to 1.
  case OvTextureBlender::eAddSigned:
    side.combine = GL_ADD_SIGNED;
    return true;
  case OvTextureBlender::eAddSigned2X:
    side.combine = GL_ADD_SIGNED;
    side.scale = 2;
    return true;
  // With both arguments at 0.5 the interpolation gives 1 * 0.5 + 0.5 * (1 - 0.5) = 0.75, the same
  // as 0.5 + 0.5 - 0.25.
  case OvTextureBlender::eAddSmooth:
    // a1 + a2 - a1 a2 as an interpolation of white and a1 by a2.
    side = {GL_INTERPOLATE, {GL_CONSTANT, a1, a2}, {o, o, o}, 3, 1, false, true};
    return true;
  case OvTextureBlender::eSubtract:
    side.combine = GL_SUBTRACT;
    return true;
  default:
    return false;
  }
}

// Indexed by the operation minus eBlendDiffuseAlpha, so the order must follow those four
// operations.
const char* const cRefusedAlphaMessages[4] = {"Operation eBlendDiffuseAlpha invalid for alpha texture blending",
                                              "Operation eBlendTextureAlpha invalid for alpha texture blending",
                                              "Operation eBlendPreviousAlpha invalid for alpha texture blending",
                                              "Operation eBlendConstantAlpha invalid for alpha texture blending"};

} // namespace

// Prepares the unit for the two combiner functions. The combine mode is sent once after a reset
// and then remembered. A unit without a fixed stage is only marked, as it has no environment to
// set.
void OvAPITextureUnit::internalSetTextureBlenderGL13(const OvTextureBlender& blender, OvAPITextureUnit& unit)
{
  const bool fixed = unit.hasFixedUnit();
  if (fixed)
    unit.activate();
  if (!unit.mCombineModeSet) {
    if (fixed)
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    unit.mCombineModeSet = true;
  }
  // The environment colour is sent only when an argument or the constant-alpha blend reads it;
  // other blenders leave the earlier colour in place.
  const bool constant = blender.getFirstColorArgument() == OvTextureBlender::eConstant ||
                        blender.getSecondColorArgument() == OvTextureBlender::eConstant ||
                        blender.getFirstAlphaArgument() == OvTextureBlender::eConstant ||
                        blender.getSecondAlphaArgument() == OvTextureBlender::eConstant ||
                        blender.getColorOperation() == OvTextureBlender::eBlendConstantAlpha;
  if (constant && fixed)
    sendEnvironmentColor(blender.getConstantColor());
}

void OvAPITextureUnit::internalSetTextureColorBlendingGL13(uint8_t operation, uint8_t first, uint8_t second,
                                                           const OvFoundation::OvColor&, OvAPITextureUnit& unit)
{
  // Checked ahead of the table lookups. A value out of range or a unit without a fixed stage
  // leaves the colour combiner as it was.
  if (operation >= OvTextureBlender::eNbBlendOps || first >= OvTextureBlender::eNbBlendArgs ||
      second >= OvTextureBlender::eNbBlendArgs || !unit.hasFixedUnit())
    return;
  const GLenum a1 = msTextureBlendUsageTable[first];
  const GLenum a2 = msTextureBlendUsageTable[second];
  const GLenum c = GL_SRC_COLOR;
  OvCombinerSide side;
  if (!commonCombinerSide(operation, a1, a2, c, side)) {
    switch (operation) {
    case OvTextureBlender::eSelectArg1:
      side = {GL_REPLACE, {a1, 0, 0}, {c, c, c}, 1, 1, false, false};
      break;
    case OvTextureBlender::eBlendDiffuseAlpha:
    case OvTextureBlender::eBlendTextureAlpha:
    case OvTextureBlender::eBlendPreviousAlpha:
    case OvTextureBlender::eBlendConstantAlpha: {
      // The weight is the alpha of the third source, picked by the operation's distance from
      // eBlendDiffuseAlpha. OpenGL computes a1 * w + a2 * (1 - w): 0.8 and 0.2 with a weight of
      // 0.25 give 0.35.
      static const GLenum cWeights[4] = {GL_PRIMARY_COLOR, GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
      side = {GL_INTERPOLATE,
              {a1, a2, cWeights[operation - OvTextureBlender::eBlendDiffuseAlpha]},
              {c, c, GL_SRC_ALPHA},
              3,
              1,
              false,
              false};
      break;
    }
    case OvTextureBlender::eDot3:
      side.combine = GL_DOT3_RGB;
      side.scaleFirst = true;
      break;
    }
  }
  unit.activate();
  sendCombinerSide(side, false);
}

void OvAPITextureUnit::internalSetTextureAlphaBlendingGL13(uint8_t operation, uint8_t first, uint8_t second,
                                                           const OvFoundation::OvColor&, OvAPITextureUnit& unit)
{
  // The four alpha-weighted blends are refused on this side: the message is reported and the alpha
  // combiner keeps its earlier setting. The report comes before the test for a fixed stage, so
  // units without one give it too, which resetsSilently has to allow for.
  if (operation >= OvTextureBlender::eBlendDiffuseAlpha && operation <= OvTextureBlender::eBlendConstantAlpha) {
    reportNormal(cRefusedAlphaMessages[operation - OvTextureBlender::eBlendDiffuseAlpha]);
    return;
  }
  if (operation >= OvTextureBlender::eNbBlendOps || first >= OvTextureBlender::eNbBlendArgs ||
      second >= OvTextureBlender::eNbBlendArgs || !unit.hasFixedUnit())
    return;
  const GLenum a1 = msTextureBlendUsageTable[first];
  const GLenum a2 = msTextureBlendUsageTable[second];
  const GLenum a = GL_SRC_ALPHA;
  OvCombinerSide side;
  if (!commonCombinerSide(operation, a1, a2, a, side) &&
      (operation == OvTextureBlender::eSelectArg1 || operation == OvTextureBlender::eDot3)) {
    // The alpha combiner has no dot product: alpha passes the first argument through (a dot
    // product on both sides is sent as one that fills alpha too).
    side = {GL_REPLACE, {a1, 0, 0}, {a, a, a}, 1, 1, false, false};
  }
  unit.activate();
  sendCombinerSide(side, true);
}

// The single environment modes take their constant only for the constant-alpha blend, so the
// colour is sent for that operation alone.
void OvAPITextureUnit::internalSetTextureBlenderGL11(const OvTextureBlender& blender, OvAPITextureUnit& unit)
{
  if (blender.getColorOperation() == OvTextureBlender::eBlendConstantAlpha && unit.hasFixedUnit()) {
    unit.activate();
    sendEnvironmentColor(blender.getConstantColor());
  }
}

void OvAPITextureUnit::internalSetTextureColorBlendingGL11(uint8_t operation, uint8_t, uint8_t,
                                                           const OvFoundation::OvColor&, OvAPITextureUnit& unit)
{
  // One environment mode for each blend operation, the nearest that a device without combiners has
  // to offer. The mode fixes its own sources, so the two arguments stay unused.
  static const GLenum cModes[OvTextureBlender::eNbBlendOps] = {
      GL_REPLACE,  GL_REPLACE, GL_MODULATE, GL_MODULATE, GL_MODULATE, GL_MODULATE, GL_MODULATE, GL_MODULATE,
      GL_MODULATE, GL_BLEND,   GL_DECAL,    GL_BLEND,    GL_BLEND,    GL_MODULATE, GL_MODULATE};
  if (operation >= OvTextureBlender::eNbBlendOps || !unit.hasFixedUnit())
    return;
  unit.activate();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(cModes[operation]));
}

// Does nothing, as the environment mode set by the colour side governs alpha too. It exists so
// that setTextureBlender can call all three pointers without a test.
void OvAPITextureUnit::internalSetTextureAlphaBlendingGL11(uint8_t, uint8_t, uint8_t, const OvFoundation::OvColor&,
                                                           OvAPITextureUnit&)
{
}

// While the flag is on the unit runs with the default blender; switching it off loads the state's
// own blender again. mBlenderActivation is left unchanged on purpose of that return: it still
// tells whether the state wanted its blender.
void OvAPITextureUnit::setPassStateBlenderEnabled(bool enabled)
{
  mPassStateBlender = enabled;
  if (!enabled && mBlenderActivation == OvFoundation::eEnabled && mState != nullptr)
    setTextureBlender(mState->getTextureBlender());
  else if (enabled && mBlenderActivation != OvFoundation::eDisabled)
    resetTextureBlender();
}

// Resetting means loading the default state's blender. It goes through the normal setter, so an
// equal blender that is already known costs no call, and without a default state nothing happens.
void OvAPITextureUnit::resetTextureBlender()
{
  if (const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState())
    setTextureBlender(defaults->getTextureBlender());
}

// Loads the matrix each time it is called, without comparing. The unit must be made active first,
// because the texture matrix stack belongs to the active unit. The frame space stays on texture
// afterwards, so code that loads another matrix has to select its own.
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

// Sends the switches, modes and planes of the four coordinates, leaving out switches and modes
// that OpenGL already has. An equal generator is skipped unless it has an eye-linear mode and the
// viewpoint has changed since.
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
  // One eye-linear mode is enough to tie the unit to the viewpoint. The mode is looked at even for
  // a coordinate whose generation is off.
  mViewpointDependent = false;
  for (unsigned c = 0; c < 4; ++c)
    mViewpointDependent = mViewpointDependent || generator.getMode(c) == OvTextureCoordinateGenerator::eEyeLinear;
  activate();
  // Eye planes are given in world space: they are sent under the viewpoint's own view
  // matrix, whatever model-view matrix the transform section holds at this moment.
  if (mViewpointDependent) {
    // The model-view stack must be selected before the push. Pushing and popping leaves the matrix
    // that the transform section believes to be loaded, so its own records stay true.
    mSection.editGraphicsDevice()->editTransformSection().setFrameSpace(OvTransformSection::eModelViewSpace);
    glPushMatrix();
    const OvViewpoint* current = mSection.getGraphicsDevice()->getViewpoint();
    const OvFoundation::OvMat4<float> view(current != nullptr ? current->getInverseMatrix()
                                                              : OvFoundation::OvMat4<double>::cIdentity);
    glLoadMatrixf(view.getValue());
  }
  for (unsigned c = 0; c < 4; ++c) {
    if (generator.isCoordinateGenerationEnabled(c)) {
      // The record is -1 for unknown, 0 for off and 1 for on; an unknown switch is therefore sent
      // in either direction.
      if (mGenerationSwitches[c] != 1) {
        glEnable(msTextureGenCoordinatesTable[c]);
        mGenerationSwitches[c] = 1;
      }
      const unsigned mode = static_cast<unsigned>(generator.getMode(c));
      // A mode outside the table leaves the coordinate enabled with the mode and plane it had
      // before.
      if (mode >= OvTextureCoordinateGenerator::eNbTexGenModes)
        continue;
      if (mGenerationModes[c] != int32_t(mode)) {
        glTexGeni(msTextureCoordinatesTable[c], GL_TEXTURE_GEN_MODE, GLint(msCoordGenModeTable[mode]));
        mGenerationModes[c] = int32_t(mode);
      }
      // Planes are sent without a comparison: an eye plane can need sending again with the same
      // terms, because the viewpoint it is transformed by has changed.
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
  // The loop above does not touch the frame space, so the pop meets the stack that was pushed. The
  // viewpoint and its version are noted for the tests here and in setState.
  if (mViewpointDependent) {
    glPopMatrix();
    mViewpoint = viewpoint;
    mViewpointVersion = viewpoint != nullptr ? viewpoint->getVersion() : 0;
  }
  mCurrentCoordinateGenerator = generator;
  mCurrentCoordinateGenerator.incrementVersion();
  mCoordinateGeneratorKnown = true;
}

// Switches generation off for the coordinates not known to be off. Their modes and planes stay in
// OpenGL, and the mode records stay valid with them.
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
  // An unknown copy is never compared (a frame's reset leaves it so): only a known one follows
  // the switches.
  if (!mCoordinateGeneratorKnown)
    return;
  for (unsigned c = 0; c < 4; ++c)
    mCurrentCoordinateGenerator.setCoordinateGenerationEnabled(false, c);
}

// Switches the unit on or off and keeps the section's count in step. The early return matters for
// that count: enabling twice adds one.
void OvAPITextureUnit::setEnabled(bool enabled)
{
  if (mEnabled == enabled)
    return;
  // The target can go on only if the recorded state has a usable texture and serves the fixed
  // pipeline. Otherwise the unit counts as enabled with its targets off, and a later setState
  // switches the target on.
  const OvTexture* texture = mState != nullptr ? getValidTexture(*mState) : nullptr;
  if (enabled && texture != nullptr && mState->isFixedPipeActivation())
    enableAPI(getSupportedTextureType(*texture));
  else
    disableAPI();
  if (enabled)
    mSection.increaseNbEnabledTextureUnits();
  else
    mSection.decreaseNbEnabledTextureUnits();
  mEnabled = enabled;
}

// Brings OpenGL and the records together again when the context's state is not known: the unit
// goes to the defaults, then the state it had is applied anew. The unit ends disabled and its user
// has to enable it again.
void OvAPITextureUnit::synchronizeState()
{
  if (mEnabled) {
    mEnabled = false;
    mSection.decreaseNbEnabledTextureUnits();
  }
  // Saved before resetRecord clears it. That call also clears the current texture, which makes
  // setState bind the texture again.
  const OvTextureUnitState* previous = mState;
  resetRecord();
  const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState();
  if (defaults != nullptr)
    recordApplied(*defaults);
  if (defaults != nullptr && resetsSilently(defaults->getTextureBlender())) {
    // Most units of a programmable board have neither a fixed-function stage nor coordinates:
    // nothing is sent for them, so the records take what the calls below would leave.
    mEnabledTarget = -1;
    mCombineModeSet = true;
    mCurrentBlender = defaults->getTextureBlender();
    mCurrentBlender.incrementVersion();
    mBlenderKnown = true;
    mBlenderActivation = OvFoundation::eDisabled;
    if (previous != nullptr && previous != defaults)
      setState(*previous);
    return;
  }
  // The target record is unknown at this point, so every target of the level is switched off.
  disableAPI();
  if (hasTextureCoords()) {
    resetTextureCoordinateGenerator();
    mCoordinateGeneratorActivation = OvFoundation::eDisabled;
    activate();
    mSection.editGraphicsDevice()->editTransformSection().setFrameSpace(OvTransformSection::eTextureSpace);
    glLoadIdentity();
    mTransformerActivation = OvFoundation::eDisabled;
  }
  resetTextureBlender();
  mBlenderActivation = OvFoundation::eDisabled;
  if (previous != nullptr && previous != defaults)
    setState(*previous);
}

// True when resetting this unit would neither call OpenGL nor report anything. With 4 fixed units
// and 8 coordinate sets, unit 20 qualifies and unit 6 does not. The combined blender is required
// because the records written by the shortcut are the ones that path leaves.
bool OvAPITextureUnit::resetsSilently(const OvTextureBlender& blender) const
{
  // The combined blender with a blend the alpha side refuses reports it on every reset.
  const OvTextureBlender::OvBlendOp alpha = blender.getAlphaOperation();
  const bool reported = alpha >= OvTextureBlender::eBlendDiffuseAlpha && alpha <= OvTextureBlender::eBlendConstantAlpha;
  const OvGraphicsDeviceCapabilities* capabilities = currentCapabilities(mSection);
  return capabilities != nullptr && mIndex >= capabilities->getNbFixedTextureUnits() &&
         mIndex >= capabilities->getNbTextureCoords() &&
         mBlenderFunction == &OvAPITextureUnit::internalSetTextureBlenderGL13 && !reported;
}

// Takes the defaults as applied without any OpenGL call. With the current texture cleared, the
// next texture is bound whatever it is.
void OvAPITextureUnit::removeState()
{
  mEnabled = false;
  if (const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState())
    recordApplied(*defaults);
  else
    mState = nullptr;
  mCurrentTexture = nullptr;
}

// The pointer is dropped so that a new texture created at the same address is not taken for the
// bound one. The answer tells whether this unit held it.
bool OvAPITextureUnit::removeTextureObject(const OvGraphicsObject& object)
{
  if (&object != mCurrentTexture)
    return false;
  mCurrentTexture = nullptr;
  return true;
}

// With the record gone the next setState cannot match and applies its state in full, and
// setEnabled finds no texture to switch a target on for.
bool OvAPITextureUnit::removeTextureUnitStateObject(const OvGraphicsObject& object)
{
  if (&object != mState)
    return false;
  mState = nullptr;
  return true;
}

// Forgets the viewpoint the eye planes were sent under. A unit that depends on it sends them again
// once setState finds another viewpoint current.
bool OvAPITextureUnit::removeViewpointObject(const OvGraphicsObject& object)
{
  if (&object != mViewpoint)
    return false;
  mViewpoint = nullptr;
  return true;
}
