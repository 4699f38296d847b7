#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"
#include "ResourcePackage/OvAccessMode.h"
#include "ResourcePackage/OvImageSet.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>

namespace OvFoundation {
class OvURL;
}

namespace OvGraphics {

class OvImage;
class OvPixelFormat;

// One texture: the images it samples (an image set it owns), its sampling parameters and the
// two change flags through which the texture section knows what to send to the device
// again: parameters (sampling state) and data (the images). A change of one of its images
// (a resize, a write unlock) sets the data flag through the image's set. Main thread only.
class OV_SCENE_API OvTexture : public OvDeviceDataObject
{
public:
  enum OvTextureType : int32_t
  {
    eTexture1D = 0,
    eTexture2D = 1,
    eTexture3D = 2,
    eCubeTexture = 3,
    eInvalid = 4,
    eNbTextureTypes = 5
  };
  enum OvTextureFace : int32_t
  {
    ePositiveX = 0,
    eNegativeX = 1,
    ePositiveY = 2,
    eNegativeY = 3,
    ePositiveZ = 4,
    eNegativeZ = 5,
    eNbTextureFaces = 6
  };
  enum OvWrap : int32_t
  {
    eRepeat = 0,
    eClamp = 1,
    eClampEdge = 2,
    eBorder = 3,
    eMirrorOnce = 4,
    eNbWraps = 5
  };
  enum OvMagnifyFilter : int32_t
  {
    eMagNearest = 0,
    eMagLinear = 1,
    eNbMagnifyFilters = 2
  };
  enum OvMinifyFilter : int32_t
  {
    eMinNearest = 0,
    eMinLinear = 1,
    eMinNearestMipmapNearest = 2,
    eMinNearestMipmapLinear = 3,
    eMinLinearMipmapNearest = 4,
    eMinLinearMipmapLinear = 5,
    eNbMinifyFilters = 6
  };
  enum OvDepthCompareMode : int32_t
  {
    eNone = 0,
    eLessEqual = 1,
    eGreaterEqual = 2,
    eNbDepthCompareModes = 3
  };

  class OV_SCENE_API OvLockContext
  {
  public:
    explicit OvLockContext(OvAccessMode mode = eRead)
      : mAccessMode(mode)
      , mHasRegion(false)
    {
    }
    OvLockContext(const OvFoundation::OvBox<int>& region, OvAccessMode mode)
      : mAccessMode(mode)
      , mRegion(region)
      , mHasRegion(true)
    {
    }
    OvLockContext(const OvFoundation::OvRect<int>& rectangle, OvAccessMode mode);

    OvAccessMode getAccessMode() const { return mAccessMode; }
    const OvFoundation::OvBox<int>& getRegion() const { return mRegion; }
    bool hasRegion() const { return mHasRegion; }

  private:
    OvAccessMode mAccessMode;
    OvFoundation::OvBox<int> mRegion;
    bool mHasRegion;
  };

  static OvTexture* create();
  static OvTexture* create(const OvImageSet& set);
  // One image of that size (every byte 255 when allocated); both change flags clear. Null
  // for a width of 0.
  static OvTexture* create(const OvPixelFormat& format, unsigned width, unsigned height, bool allocate);
  // Wraps a device texture the application owns (creation policy "UserManaged").
  static OvTexture* create(OvTextureType type, unsigned deviceObject, unsigned size);
  static OvTexture* create(const OvFoundation::OvURL& url);
  // Textures are shared per loaded image set: a set that already has a texture gives it.
  static OvTexture* createAsync(const OvFoundation::OvURL& url);
  static OvTexture* cast(OvFoundation::OvObject* object);
  static const OvTexture* cast(const OvFoundation::OvObject* object);

  // Copies the set into the texture's own set; the type follows the set's first image.
  virtual bool setImageSet(const OvImageSet& set, OvTextureFace face);
  virtual const OvImageSet& getImageSet(OvTextureFace face) const;
  virtual uint8_t getNbTextureFaces() const { return 1; }
  // The first face whose set is that very object; 0xFFFFFFFF when none.
  uint32_t getTextureFace(const OvImageSet& set) const;

  void setURL(const OvFoundation::OvURL& url) override;
  using OvGraphicsObject::getURL;
  const OvFoundation::OvURL& getImageURL() const;
  OvFoundation::OvURL getReferenceImageURL() const;
  // Drops the application copy of the pixels of every image of face 0.
  void freeApplicationData();
  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;

  OvWrap getWrapS() const { return mWrapS; }
  void setWrapS(OvWrap wrap) { changeParameter(mWrapS, wrap); }
  OvWrap getWrapT() const { return mWrapT; }
  void setWrapT(OvWrap wrap) { changeParameter(mWrapT, wrap); }
  OvWrap getWrapR() const { return mWrapR; }
  void setWrapR(OvWrap wrap) { changeParameter(mWrapR, wrap); }
  OvMinifyFilter getMinifyFilter() const { return mMinifyFilter; }
  void setMinifyFilter(OvMinifyFilter filter);
  OvMagnifyFilter getMagnifyFilter() const { return mMagnifyFilter; }
  void setMagnifyFilter(OvMagnifyFilter filter) { changeParameter(mMagnifyFilter, filter); }
  float getMaximumAnisotropyDegree() const { return mMaximumAnisotropyDegree; }
  void setMaximumAnisotropyDegree(float degree) { changeParameter(mMaximumAnisotropyDegree, degree); }
  unsigned getBaseLevel() const { return mBaseLevel; }
  void setBaseLevel(unsigned level) { changeParameter(mBaseLevel, level); }
  unsigned getMaximumLevel() const { return mMaximumLevel; }
  void setMaximumLevel(unsigned level) { changeParameter(mMaximumLevel, level); }
  float getMinimumLOD() const { return mMinimumLOD; }
  void setMinimumLOD(float lod) { changeParameter(mMinimumLOD, lod); }
  float getMaximumLOD() const { return mMaximumLOD; }
  void setMaximumLOD(float lod) { changeParameter(mMaximumLOD, lod); }
  float getBiasLOD() const { return mBiasLOD; }
  void setBiasLOD(float bias) { changeParameter(mBiasLOD, bias); }
  const OvFoundation::OvColor& getBorderColor() const { return mBorderColor; }
  // Always counts as a change.
  void setBorderColor(const OvFoundation::OvColor& color);
  OvDepthCompareMode getDepthCompareMode() const { return mDepthCompareMode; }
  void setDepthCompareMode(OvDepthCompareMode mode) { changeParameter(mDepthCompareMode, mode); }
  bool isManualMipmapGeneration() const { return mManualMipmapGeneration; }
  void setManualMipmapGeneration(bool manual) { changeParameter(mManualMipmapGeneration, manual); }
  bool isDeviceResizedAllowed() const { return mAllowDeviceResize; }
  void setAllowDeviceResize(bool allow);
  OvTextureType getTextureType() const { return mTextureType; }
  // Bytes: a device texture may hold 4 GiB and more.
  uint64_t getDeviceObjectSize() const { return mDeviceObjectSize; }
  void setDeviceObjectSize(uint64_t size) { mDeviceObjectSize = size; }
  bool isValid() const { return mTextureType != eInvalid; }

  bool isParameterModified() const { return mParameterModified; }
  void setParameterModified();
  void resetParameterModified() { mParameterModified = false; }
  bool isDataModified() const { return mDataModified; }
  void setDataModified();
  void resetDataModified() { mDataModified = false; }
  void deviceUsageModified() { mDeviceUsage.setModified(true); }

  // Only for a user-managed texture: stores the handle and size, clears both flags.
  bool updateTextureHandle(unsigned deviceObject, unsigned size);

  const OvLockContext& getLockContext() const { return mLockContext; }
  // False with a report for a write-capable context with a region.
  bool lock(const OvLockContext& context);
  bool unlock();

  OvMemoryPolicy getMemoryPolicy() const override { return mDeviceUsage.getMemoryPolicy(); }
  void setMemoryPolicy(OvMemoryPolicy policy) override { changeUsageMemoryPolicy(mDeviceUsage, policy); }
  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;

  OV_CLASS_REGISTRATION(OvTexture)

  // The shared built-in textures, between class start-up and shut-down.
  static OvTexture* msTransparent;
  static OvTexture* msWhite;
  static OvTexture* msBayer16x16;
  static OvTexture* msRGB;
  // The 16 x 16 ordered-dither matrix of msBayer16x16, row after row.
  static void buildBayerMatrix(unsigned char matrix[256]);

  OvTexture();
  ~OvTexture() override;

protected:
  OvTexture(const OvTexture& other);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  static OvFoundation::OvObject* createObject(OvFoundation::OvStream& stream, const OvFoundation::OvType* type);

  // The owner recorded while reading when the read images already belong to a texture.
  OvTexture* mReadOwner = nullptr;

private:
  template <class T> void changeParameter(T& member, const T& value)
  {
    if (member == value)
      return;
    mParameterModified = true;
    incrementVersion();
    member = value;
  }
  // True when the read set is left for the caller to dispose of.
  bool resolveReadImageSet(OvImageSet* set);
  static void createSharedTextures();
  static void releaseSharedTextures();

  uint64_t mDeviceObjectSize;
  OvWrap mWrapS;
  OvWrap mWrapT;
  OvWrap mWrapR;
  OvFoundation::OvColor mBorderColor;
  float mMinimumLOD;
  float mMaximumLOD;
  unsigned mBaseLevel;
  unsigned mMaximumLevel;
  float mBiasLOD;
  OvMinifyFilter mMinifyFilter;
  OvMagnifyFilter mMagnifyFilter;
  OvDepthCompareMode mDepthCompareMode;
  float mMaximumAnisotropyDegree;

protected:
  OvImageSet mImageSet;
  OvTextureType mTextureType;

private:
  OvLockContext mLockContext;
  bool mAllowDeviceResize;
  bool mManualMipmapGeneration;
  bool mParameterModified;
  bool mDataModified;

  friend class OvCubeTexture;
};

// A texture of six faces, one image set each (face 0 is the inherited set).
class OV_SCENE_API OvCubeTexture : public OvTexture
{
public:
  static OvCubeTexture* create();
  static OvCubeTexture* create(const OvFoundation::OvURL& url);
  static OvCubeTexture* create(const OvImageSet& set0, const OvImageSet& set1, const OvImageSet& set2,
                               const OvImageSet& set3, const OvImageSet& set4, const OvImageSet& set5);
  // Six images of that size, each face filled with its own colour.
  static OvCubeTexture* create(const OvPixelFormat& format, unsigned width, unsigned height);
  static OvCubeTexture* cast(OvFoundation::OvObject* object);

  bool setImageSet(const OvImageSet& set, OvTextureFace face) override;
  const OvImageSet& getImageSet(OvTextureFace face) const override;
  uint8_t getNbTextureFaces() const override { return 6; }
  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;

  OV_CLASS_REGISTRATION(OvCubeTexture)

  OvCubeTexture();
  ~OvCubeTexture() override;

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvImageSet mFaces[5];
};

OV_SCENE_API extern const char* gTextureTypeNames[6];
OV_SCENE_API extern const char* gWrapNames[6];
OV_SCENE_API extern const char* gMagnifyFilterNames[3];
OV_SCENE_API extern const char* gMinifyFilterNames[7];

} // namespace OvGraphics
