#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvResourceLoaderItem.h"

#include "StreamPackage/OvCodec.h"
#include "ObjectPackage/OvURL.h"

namespace OvGraphics {

// Reads any object from a URL through a given codec, on a loader thread or at once. Not an
// item of the resource manager: its users create it, push it into a loader pool and take the
// result object, which is theirs once read.
class OV_SCENE_API OvObjectLoaderItem : public OvResourceLoaderItem
{
public:
  OvObjectLoaderItem() = default;
  explicit OvObjectLoaderItem(const OvFoundation::OvURL& url)
    : mURL(url)
  {
  }

  void setAttributes(const OvFoundation::OvCodec::OvLoadAttribute& attributes) { mAttributes = attributes; }
  const OvFoundation::OvCodec::OvLoadAttribute& getAttributes() const { return mAttributes; }
  // The codec is not owned; it must outlive the read.
  void setCodec(const OvFoundation::OvCodec* codec) { mCodec = codec; }
  const OvFoundation::OvCodec* getCodec() const { return mCodec; }
  void setURL(const OvFoundation::OvURL& url) override { mURL = url; }
  OvFoundation::OvURL getResourceURL() const override { return mURL; }

  // The first object the read gave, null before (or without) one. The object becomes the
  // caller's: the item never ends it.
  OvFoundation::OvObject* getObject() const;

  OV_CLASS_REGISTRATION(OvObjectLoaderItem)

protected:
  ~OvObjectLoaderItem() override = default;

  // Fails without a codec or with an empty URL; otherwise the codec's direct load decides.
  // Every object after the first is destroyed.
  bool loadDataFromStorageVirtual() override;

private:
  OvFoundation::OvCodec::OvLoadAttribute mAttributes;
  const OvFoundation::OvCodec* mCodec = nullptr;
  OvFoundation::OvURL mURL;
  OvFoundation::OvObject* mObject = nullptr;
};

} // namespace OvGraphics
