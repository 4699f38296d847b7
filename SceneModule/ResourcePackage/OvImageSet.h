#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>
#include <vector>

namespace OvFoundation {
class OvURL;
}

namespace OvGraphics {

class OvImage;
class OvTexture;

// The ordered levels of one texture face: image 0 is the base level, each further image the
// next mip level. The set holds one reference on each image and, while a texture owns it, is
// the owner of each image, so that a change of an image reaches the texture. Images of a set
// should agree in type and device format; a disagreement is reported and accepted.
class OV_SCENE_API OvImageSet : public OvGraphicsObject
{
  friend class OvTexture;
  friend class OvCubeTexture;

public:
  static constexpr uint32_t cNoLevel = 0xFFFFFFFFu;

  OvImageSet();
  explicit OvImageSet(const OvImage& image);
  OvImageSet(const OvImageSet& other);
  ~OvImageSet() override;

  // Shares the other set's images; the owner stays this set's.
  OvImageSet& operator=(const OvImageSet& other);

  unsigned getNbImages() const { return static_cast<unsigned>(mImages.size()); }
  // Null for an index past the last image.
  const OvImage* getImage(unsigned i) const { return i < mImages.size() ? mImages[i].get() : nullptr; }
  OvImage* editImage(unsigned i) { return i < mImages.size() ? mImages[i].get() : nullptr; }
  // The position of that very image, cNoLevel when the set does not hold it.
  uint32_t getLevel(const OvImage& image) const;
  const OvTexture* getOwner() const { return mOwner; }
  OvTexture* editOwner() const { return mOwner; }

  // The sum of the images' sizes in bytes, exact in 64 bits (a set of large images passes
  // 4 GiB), and always that of the images as they are now.
  uint64_t getSize() const;
  // At least one image and no invalid one; cached until the list changes.
  bool isValid() const;

  void push(const OvImage& image);
  // The removed image, or null for an empty set; it lives on only while the caller holds a
  // reference of its own.
  OvImage* pop();
  // Replaces image `level`; an index past the last image changes nothing.
  void setImage(const OvImage& image, unsigned level);

  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;

  static OvImageSet* cast(OvFoundation::OvObject* object);
  static const OvImageSet* cast(const OvFoundation::OvObject* object);
  // A set holding the image loaded from the URL (the set already holding it, if any); null
  // when nothing was loaded.
  static OvImageSet* create(const OvFoundation::OvURL& url);
  static OvImageSet* createAsync(const OvFoundation::OvURL& url);
  static OvImageSet* create();

  OV_CLASS_REGISTRATION(OvImageSet)

  // A shared empty set, between class start-up and shut-down.
  static const OvImageSet* null;

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  void clear();
  void invalidateSize() { mSize = cSizeToCompute; }
  void invalidateValidityFlag() { mValidityToRecompute = true; }
  void setOwner(OvTexture* texture);

private:
  // The cached size that is still to be computed.
  static constexpr uint64_t cSizeToCompute = ~uint64_t(0);

  static OvImageSet* wrapLoaded(OvImage* image);
  void propagateOwner(OvImageSet* set);

  std::vector<OvGraphicsObjectPointer<OvImage>> mImages;
  mutable uint64_t mSize;
  mutable bool mValidity;
  mutable bool mValidityToRecompute;
  OvTexture* mOwner;
};

} // namespace OvGraphics
