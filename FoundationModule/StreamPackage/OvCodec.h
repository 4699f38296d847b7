#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvSignal2.h"
#include "OvFoundationExport.h"

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>
#include <vector>

namespace OvFoundation {

class OvStream;
class OvType;
class OvURL;

// The base of every file codec: one family of files loaded as a list of objects from a URL
// and, where the codec can, saved back. Codecs register with the IO manager's MIME or
// protocol manager; the manager does not own them.
class OV_FOUNDATION_API OvCodec : public OvDynamicObject
{
  // The library start-up and shut-down call the protected type set-up.
  friend class OvFoundationLibrary;
  // Saving goes straight to the chosen codec's internalSave.
  friend class OvIOManager;

public:
  // The options of one load as the codecs receive them: one shared, reference-counted
  // attribute. Copies refer to the same attribute; nothing is cloned.
  class OV_FOUNDATION_API OvLoadAttribute
  {
  public:
    typedef OvRCPointer<::OvFoundation::OvLoadAttribute> OvPointer;

    // A clone of the attribute class's null().
    OvLoadAttribute();
    // Takes a reference; a null pointer holds a clone of the null attribute.
    explicit OvLoadAttribute(::OvFoundation::OvLoadAttribute* attribute);
    OvLoadAttribute(const OvLoadAttribute& other);
    virtual ~OvLoadAttribute();
    virtual OvLoadAttribute& operator=(const OvLoadAttribute& other);

    const ::OvFoundation::OvLoadAttribute& getAttribute() const { return *mAttribute; }
    ::OvFoundation::OvLoadAttribute& editAttribute() { return *mAttribute; }

    // One holder shared by every caller, made on first use and kept until the program ends.
    static const OvLoadAttribute& null();

    OvPointer mAttribute;
  };

  class OV_FOUNDATION_API OvSaveAttribute
  {
  public:
    typedef OvRCPointer<::OvFoundation::OvSaveAttribute> OvPointer;

    OvSaveAttribute();
    explicit OvSaveAttribute(::OvFoundation::OvSaveAttribute* attribute);
    OvSaveAttribute(const OvSaveAttribute& other);
    virtual ~OvSaveAttribute();
    virtual OvSaveAttribute& operator=(const OvSaveAttribute& other);

    const ::OvFoundation::OvSaveAttribute& getAttribute() const { return *mAttribute; }
    ::OvFoundation::OvSaveAttribute& editAttribute() { return *mAttribute; }

    static const OvSaveAttribute& null();

    OvPointer mAttribute;
  };

  typedef std::vector<const OvType*> OvTypeVector;
  typedef OvSignal2<int, float> OvProgressSignal;

  OvCodec(const OvCodec& other);
  OvCodec& operator=(const OvCodec& other);
  ~OvCodec() override;

  static OvCodec* cast(OvObject* object);

  // The loading identifier (0 for the outermost load, one more per nested load) or -1.
  int load(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute);
  // Neither a thread directory nor a loading identifier.
  bool directLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute);
  bool save(const OvURL& url, const std::vector<const OvObject*>& objects, const OvSaveAttribute& attribute);

  // False as soon as one post-process fails.
  static bool applyPostProcess(const OvLoadAttribute& attribute, std::vector<OvObject*>& objects);

  unsigned getVersion() const { return mVersion; }
  bool hasLoadCapability() const { return mLoadCapability; }
  bool hasStreamLoadCapability() const { return mStreamLoadCapability; }
  bool hasSaveCapability() const { return mSaveCapability; }
  // Empty: any type.
  const OvTypeVector& getSupportedTypes() const { return mSupportedTypes; }
  const OvFieldSet& getConfigurationFieldSet() const { return mConfigurationFieldSet; }
  OvFieldSet& editConfigurationFieldSet() { return mConfigurationFieldSet; }

  static void progressLoading(int id, float value);
  // The nesting level of the codec loads in progress; -1 when none runs.
  static int getCurrentLoadingId() { return msCurrentLoadingId.load(); }

  // The order of the virtual operations below is the order of their slots; append, never
  // reorder.
  virtual OvObject* loadFromBuffer(const void* data, unsigned size, const OvLoadAttribute& attribute);
  virtual bool saveToBuffer(const OvObject* object, std::vector<uint8_t>& bytes, const OvSaveAttribute& attribute);
  virtual void setConfigurationFields(const OvFieldSet& fieldSet);

protected:
  virtual bool internalStreamLoad(const OvURL& url, std::streambuf* buffer, std::vector<OvObject*>& objects,
                                  const OvLoadAttribute& attribute);
  virtual bool internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute);
  virtual bool internalSave(const OvURL& url, const std::vector<const OvObject*>& objects,
                            const OvSaveAttribute& attribute) = 0;

public:
  // Published as "progressLoading", after "modifiedSignal" (registration row).
  static OvProgressSignal ovsignal_progressLoading;
  OV_CLASS_REGISTRATION(OvCodec)
  OV_CLASS_SIGNALS(OvCodec)

protected:
  OvCodec(const std::string& name, bool loadCapability, bool saveCapability, unsigned version);

  // Only on the main thread, and only for a stream that reports progress.
  void connectStreamProgress(OvStream& stream);

  // The folder of the file url names, as pushed on the thread's directory stack while the
  // file is read or written: a local folder for "file" URLs, the URL's own directory else.
  static OvURL getFileDirectory(const OvURL& url);

  unsigned mVersion;
  bool mLoadCapability;
  bool mStreamLoadCapability;
  bool mSaveCapability;
  OvFieldSet mConfigurationFieldSet;
  OvTypeVector mSupportedTypes;

  // One counter for the process: it means nesting depth only while loads on different
  // threads do not overlap.
  static std::atomic<int> msCurrentLoadingId;

private:
  void progress(float value);
};

} // namespace OvFoundation
