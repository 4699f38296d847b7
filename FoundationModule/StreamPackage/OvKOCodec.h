#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "StreamPackage/OvCodec.h"

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace OvFoundation {

class OvLoadingCallback;
class OvResourceType;
class OvStream;

// The engine's own object files, version 3 and version 4, text and binary: the encoding is
// chosen by the file's extension alone (the binary form stores no header tag).
class OV_FOUNDATION_API OvKOCodec : public OvCodec
{
  // The library start-up and shut-down call the protected type set-up.
  friend class OvFoundationLibrary;

public:
  // A new stream over the buffer, owned by the caller; null when the form cannot be read.
  typedef OvStream* (*OvStreamFactory)(std::streambuf* buffer);

  struct OvKOExtension
  {
    // Without the dot, lower case: URLs give their extension in lower case.
    std::string mExtension;
    // The tag handed to the stream's load and save.
    std::string mHeaderField;
    OvStreamFactory mStreamFactory;
  };

  typedef std::vector<OvKOExtension*> OvKOExtensionVector;
  typedef std::map<const OvKOExtension*, OvResourceType*> OvResourceTypeMap;

  // Shares the records and resource types of the source; a copy is registered nowhere.
  OvKOCodec(const OvKOCodec& other);
  OvKOCodec& operator=(const OvKOCodec& other);

  static OvKOCodec& get() { return *msInstance; }
  static OvKOCodec* getInstance() { return msInstance; }

  static OvKOCodec* cast(OvObject* object);

  // text tells the text forms from the binary ones at the call sites and is not kept. An
  // extension already registered keeps its first record.
  void addExtension(const std::string& mimeType, const std::string& extension, const std::string& headerField,
                    bool text, OvStreamFactory factory);
  void removeExtension(const std::string& extension);
  bool supportExtension(const std::string& extension) const { return getKOExtension(extension) != nullptr; }
  unsigned getNbSupportedExtensions() const { return static_cast<unsigned>(mExtensions.size()); }

protected:
  bool internalStreamLoad(const OvURL& url, std::streambuf* buffer, std::vector<OvObject*>& objects,
                          const OvLoadAttribute& attribute) override;
  bool internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute) override;
  bool internalSave(const OvURL& url, const std::vector<const OvObject*>& objects,
                    const OvSaveAttribute& attribute) override;
  // The callback is not used.
  virtual bool internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute,
                            OvLoadingCallback* callback);

public:
  OV_CLASS_REGISTRATION(OvKOCodec)

  static const std::string msK3BExtension;
  static const std::string msK3AExtension;
  static const std::string msOVBExtension;
  static const std::string msOVAExtension;
  static const std::string msKOBExtension;
  static const std::string msKOAExtension;
  static const std::string msK3HeaderField;
  static const std::string msK4HeaderField;
  static const std::string msKOBHeaderField;
  static const std::string msKOAHeaderField;

protected:
  OvKOCodec();
  ~OvKOCodec() override;

  // The first record of exactly that extension, or null.
  OvKOExtension* getKOExtension(const std::string& extension) const;

  OvKOExtensionVector mExtensions;
  OvResourceTypeMap mResourceTypes;

private:
  static void registerCodec();
  static void unregisterCodec();
  static OvObject* factory();

  static OvKOCodec* msInstance;
};

} // namespace OvFoundation
