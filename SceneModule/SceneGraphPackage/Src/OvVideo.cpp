/*
 * Holds what a video needs whatever decodes it: target mode, playback rate, and a texture with its
 * image. createTextureUnitState() wraps the texture for drawing and adds a matrix where the
 * coordinates need scaling. OvFFmpegVideo derives from it, fills the buffers and raises the
 * signals registered here. OvVideoLoadAttribute carries two values of its own through copying,
 * assignment and cloning.
 */
#include "SceneGraphPackage/OvVideo.h"

#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "StreamPackage/OvCodecPostProcess.h"

#include <cmath>

namespace OvScene {

// OvFFmpegVideo fills the buffers from a playback thread while other threads may read them, hence
// one mutex for each buffer.
OvVideo::OvVideo()
  : mDataBufferMutex(true)
  , mAudioBufferMutex(true)
{
}

OvVideo::~OvVideo()
{
  // The texture first: the image may be the texture's own.
  mTexture.reset();
  mImage.reset();
}

void OvVideo::setTargetMode(OvTargetMode mode)
{
  if (mode == mTargetMode)
    return;
  // Called while mTargetMode still holds the old mode, so that the change can be judged against
  // it.
  changeTargetMode(mode);
  mTargetMode = mode;
}

void OvVideo::setPlaybackRate(double rate)
{
  if (rate != mPlaybackRate)
    mPlaybackRate = rate;
}

OvGraphics::OvTextureUnitState* OvVideo::createTextureUnitState() const
{
  // The caller must be ready for null when there is no texture. A texture without an image gives a
  // state without a matrix, as there is no size to scale by.
  if (mTexture == nullptr)
    return nullptr;
  OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
  state->setTexture(mTexture.get());
  const OvGraphics::OvImage* image = mTexture->getImageSet(OvGraphics::OvTexture::ePositiveX).getImage(0);
  if (image == nullptr)
    return state;
  const float imageWidth = float(image->getWidth());
  const float imageHeight = float(image->getHeight());
  OvGraphics::OvGraphicsDeviceManager* manager = OvGraphics::OvGraphicsDeviceManager::get();
  if (manager != nullptr && manager->getNbGraphicsBoard() > 0) {
    const OvGraphics::OvGraphicsDeviceCapabilities& capabilities = manager->editGraphicsBoard(0)->getCapabilities();
    // Rectangle textures are addressed in texels.
    if (capabilities.isLimitedNonPowerOfTwoTextureSupported() && !capabilities.isNonPowerOfTwoTextureSupported()) {
      OvFoundation::OvMat4<float> matrix;
      // Coordinates from 0 to 1 are stretched to the image size: 0.5 on an image 640 wide becomes
      // texel 320.
      matrix(0, 0) = imageWidth;
      matrix(1, 1) = imageHeight;
      state->editTextureTransformer().setMatrix(matrix);
      state->enableTextureTransformer();
    }
  }
  if (mTexture->isDeviceResizedAllowed() && imageWidth > 0.0f && imageHeight > 0.0f) {
    OvFoundation::OvMat4<float> matrix;
    // The image may be larger than the video's frame: 640 pixels in an image 1024 wide give 0.625,
    // so that coordinate 1 falls on the frame's edge and not on the unused part. The test above
    // keeps the division from meeting a zero size.
    matrix(0, 0) = float(mWidth) / imageWidth;
    matrix(1, 1) = float(mHeight) / imageHeight;
    state->editTextureTransformer().setMatrix(matrix);
    state->enableTextureTransformer();
  }
  return state;
}

void OvVideo::initializeClass()
{
  if (!enterClassState())
    return;
  // The base type comes first, as this type is defined on top of it.
  OvMedia::initializeClass();
  initializeType();
}

void OvVideo::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvVideo, "OvVideo", OvMedia, 0)
{
  // Connectable and emittable by name, as the media's own signal.
  block.signal("updated", &OvVideo::mUpdatedSignal, OvFoundation::eAccessReadWrite);
  block.signal("dataBufferUpdated", &OvVideo::mDataBufferUpdatedSignal, OvFoundation::eAccessReadWrite);
  block.signal("audioBufferUpdated", &OvVideo::mAudioBufferUpdatedSignal, OvFoundation::eAccessReadWrite);
}

// ---------------------------------------------------------------------------------------
// Load attribute

OvVideoLoadAttribute::OvVideoLoadAttribute(const OvVideoLoadAttribute& other)
  : OvFoundation::OvLoadAttribute(other)
  , mValue0(other.mValue0)
  , mValue1(other.mValue1)
{
}

OvVideoLoadAttribute& OvVideoLoadAttribute::operator=(const OvVideoLoadAttribute& other)
{
  OvFoundation::OvLoadAttribute::operator=(other);
  mValue0 = other.mValue0;
  mValue1 = other.mValue1;
  return *this;
}

OvFoundation::OvLoadAttribute& OvVideoLoadAttribute::operator=(const OvFoundation::OvLoadAttribute& other)
{
  // Assigning through a base reference copies the two values only when the other object is a video
  // attribute too; otherwise they stay as they were.
  if (const OvVideoLoadAttribute* video = dynamic_cast<const OvVideoLoadAttribute*>(&other))
    return *this = *video;
  return OvFoundation::OvLoadAttribute::operator=(other);
}

OvFoundation::OvLoadAttribute* OvVideoLoadAttribute::clone() const
{
  OvVideoLoadAttribute* copy = new OvVideoLoadAttribute;
  *copy = *this;
  // The copy's post-processes are its own clones, as the base class makes them.
  copy->clearPostProcess();
  // The list was emptied just before, so the clones end up in the same number and order as here.
  for (unsigned i = 0; i < getNbPostProcess(); ++i)
    copy->pushPostProcess(OvPostProcessPointer(getPostProcess(i)->clone()));
  return copy;
}

} // namespace OvScene
