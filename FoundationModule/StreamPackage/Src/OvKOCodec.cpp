/*
 * Loads and saves object files by looking up the URL's extension in a table whose records pair a
 * header string with a stream factory. registerCodec fills that table in the one registered
 * instance and announces a resource type for each record to the MIME manager; unregisterCodec
 * takes it all down again. A load or save resolves its URL, makes the file's directory the thread
 * directory, opens the resource's buffer and hands it to a stream from the matching factory. The
 * stream is ended before its buffer is closed. An unknown extension makes the call return false.
 */
#include "StreamPackage/OvKOCodec.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceInformation.h"
#include "SystemPackage/OvResourceType.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <memory>

using namespace OvFoundation;

// Null while no codec is registered; registerCodec and unregisterCodec both test it, which makes a
// repeated call harmless.
OvKOCodec* OvKOCodec::msInstance = nullptr;

const std::string OvKOCodec::msK3BExtension = "k3b";
const std::string OvKOCodec::msK3AExtension = "k3a";
const std::string OvKOCodec::msOVBExtension = "ovb";
const std::string OvKOCodec::msOVAExtension = "ova";
const std::string OvKOCodec::msKOBExtension = "kob";
const std::string OvKOCodec::msKOAExtension = "koa";
// The header does not tell binary from text: k3b and k3a share this one and differ in their stream
// factory.
const std::string OvKOCodec::msK3HeaderField = "K3A_File_1.0";
const std::string OvKOCodec::msK4HeaderField = "K4A_File_1.0";
const std::string OvKOCodec::msKOBHeaderField = "KOB_File_1.0";
const std::string OvKOCodec::msKOAHeaderField = "KOA_File_1.0";

namespace {

// Joined with the extension to form the MIME type: "model/" and "k3b" give "model/k3b".
const char* const cMIMEPrefix = "model/";

// The three factories return a new stream that the caller owns; loading and saving wrap it in a
// unique_ptr at once.
OvStream* createK3TextStream(std::streambuf* buffer)
{
  return new OvK3TextStream(buffer);
}

OvStream* createK3BinaryStream(std::streambuf* buffer)
{
  return new OvK3BinaryStream(buffer);
}

OvStream* createK4TextStream(std::streambuf* buffer)
{
  return new OvK4TextStream(buffer);
}

// Pops the thread directory pushed at construction on every way out.
class OvThreadDirectoryScope
{
public:
  explicit OvThreadDirectoryScope(const OvURL& directory) { OvResource::pushThreadDirectory(directory); }
  ~OvThreadDirectoryScope() { OvResource::popThreadDirectory(); }
  // A copy would pop the same directory a second time and unbalance the stack.
  OvThreadDirectoryScope(const OvThreadDirectoryScope&) = delete;
  OvThreadDirectoryScope& operator=(const OvThreadDirectoryScope&) = delete;
};

} // namespace

// The extension table starts empty. registerCodec fills that of msInstance only, so an object made
// by factory() finds no record and answers false to a load or save until extensions are added to
// it.
OvKOCodec::OvKOCodec()
  : OvCodec("Orvelin Object Codec", true, true, 1)
{
  mStreamLoadCapability = true;
}

// Copies the pointers, so both codecs refer to the same records and resource types;
// removeExtension is where these are deleted.
OvKOCodec::OvKOCodec(const OvKOCodec& other)
  : OvCodec(other)
  , mExtensions(other.mExtensions)
  , mResourceTypes(other.mResourceTypes)
{
}

OvKOCodec& OvKOCodec::operator=(const OvKOCodec& other)
{
  if (this == &other)
    return *this;
  OvCodec::operator=(other);
  mExtensions = other.mExtensions;
  mResourceTypes = other.mResourceTypes;
  return *this;
}

// The records and resource types are gone by now (unregisterCodec), or belong to the
// codec this one was copied from.
OvKOCodec::~OvKOCodec() = default;

OvKOCodec* OvKOCodec::cast(OvObject* object)
{
  return dynamic_cast<OvKOCodec*>(object);
}

// Compares exactly, case included: "K3B" does not find the record for "k3b". Gives null when
// nothing matches, which callers must test.
OvKOCodec::OvKOExtension* OvKOCodec::getKOExtension(const std::string& extension) const
{
  for (OvKOExtension* record : mExtensions)
    if (record->mExtension == extension)
      return record;
  return nullptr;
}

// The first registration of an extension wins; a later one with the same extension is dropped,
// even with another header or factory.
void OvKOCodec::addExtension(const std::string& mimeType, const std::string& extension, const std::string& headerField,
                             bool /*text*/, OvStreamFactory factory)
{
  if (getKOExtension(extension) != nullptr)
    return;
  OvKOExtension* record = new OvKOExtension{extension, headerField, factory};
  mExtensions.push_back(record);
  OvResourceType* type = new OvResourceType(mimeType, extension, std::string(), OvRegexp(std::string()));
  // Keyed by the record's address, so removeExtension can find the type that goes with it.
  mResourceTypes[record] = type;
  // Without an IO manager the record is still added and can be looked up, but no MIME manager
  // learns of the type.
  if (OvIOManager::msDefaultInstance != nullptr)
    OvIOManager::get().editMIMEManager().registerCodec(*this, *type);
}

// Undoes addExtension; an unknown extension is ignored. The record goes last because its address
// is the key to its resource type.
void OvKOCodec::removeExtension(const std::string& extension)
{
  OvKOExtension* record = getKOExtension(extension);
  if (record == nullptr)
    return;
  // The find cannot miss, since getKOExtension took the record from this same vector.
  mExtensions.erase(std::find(mExtensions.begin(), mExtensions.end(), record));
  const auto found = mResourceTypes.find(record);
  if (found != mResourceTypes.end()) {
    // The MIME manager is told while the type still exists, as it is passed the object itself.
    if (OvIOManager::msDefaultInstance != nullptr)
      OvIOManager::get().editMIMEManager().unregisterResourceType(*this, *found->second);
    delete found->second;
    mResourceTypes.erase(found);
  }
  delete record;
}

// Picks the stream by the URL's extension and lets it fill the objects. The buffer stays the
// caller's to close; the stream ends on return, so internalLoad closes the buffer after the stream
// is gone.
bool OvKOCodec::internalStreamLoad(const OvURL& url, std::streambuf* buffer, std::vector<OvObject*>& objects,
                                   const OvLoadAttribute& attribute)
{
  const OvKOExtension* record = getKOExtension(url.getExtension());
  if (record == nullptr || record->mStreamFactory == nullptr)
    return false;
  std::unique_ptr<OvStream> stream(record->mStreamFactory(buffer));
  if (!stream)
    return false;
  connectStreamProgress(*stream);
  return stream->load(record->mHeaderField, objects, &attribute.getAttribute());
}

bool OvKOCodec::internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute)
{
  return internalLoad(url, objects, attribute, nullptr);
}

bool OvKOCodec::internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute,
                             OvLoadingCallback* /*callback*/)
{
  // Resolved before the scope below changes the thread directory, as a relative name must be read
  // against the caller's directory and not the file's own.
  const OvURL resolved = url.getAbsoluteURL(OvResource::getThreadDirectory());
  // While the file loads, relative names resolved against the thread directory start from the
  // file's own directory.
  const OvThreadDirectoryScope directory(getFileDirectory(resolved));
  OvResource resource(resolved);
  std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
  if (buffer == nullptr) {
    OvException::create("OvKOCodec plugin: Cannot open buffer of '" + url.getFileName(true) + "' file.");
    return false;
  }
  // The result is kept so that the buffer is closed after a failed load as well as a good one.
  const bool result = internalStreamLoad(url, buffer, objects, attribute);
  resource.closeStreamBuffer();
  return result;
}

// Refuses an empty list or an unknown extension before it touches the file, then writes through
// the matching stream. The outcome decides whether the buffer is closed or abandoned.
bool OvKOCodec::internalSave(const OvURL& url, const std::vector<const OvObject*>& objects,
                             const OvSaveAttribute& /*attribute*/)
{
  if (objects.empty())
    return false;
  const OvURL resolved = url.getAbsoluteURL(OvResource::getThreadDirectory());
  const OvResourceInformation information(resolved);
  std::string extension;
  information.getExtension(extension);
  // Looked up before the file is opened for writing: opening it would empty a file that
  // this codec then cannot write.
  const OvKOExtension* record = getKOExtension(extension);
  if (record == nullptr || record->mStreamFactory == nullptr)
    return false;

  const OvThreadDirectoryScope directory(getFileDirectory(resolved));
  OvResource resource(resolved);
  std::streambuf* buffer = resource.openStreamBuffer(OvResource::eWrite);
  if (buffer == nullptr) {
    OvException::create("OvKOCodec plugin: Cannot open buffer of '" + url.getLocalPath() + "' file.");
    return false;
  }
  // Stays false when the factory gives no stream, which sends that case down the abandon path too.
  bool result = false;
  {
    // The inner block ends the stream while the buffer it was given is still open.
    std::unique_ptr<OvStream> stream(record->mStreamFactory(buffer));
    if (stream)
      result = stream->save(record->mHeaderField, objects);
  }
  // A save that failed part-way leaves the file it would have replaced as it was.
  if (!result) {
    resource.abandonStreamBuffer();
    return false;
  }
  // The result of closing is the result of the save, so a failure at this last step is reported as
  // well.
  return resource.closeStreamBuffer();
}

// ---------------------------------------------------------------------------------------
// Registration and reflection

void OvKOCodec::registerCodec()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvKOCodec();
  struct Entry
  {
    // References are enough here: they name static members, which outlive this local table.
    const std::string& mExtension;
    const std::string& mHeaderField;
    bool mText;
    OvStreamFactory mFactory;
  };
  // Each row ties an extension to its header and factory. For example, "ova" becomes "model/ova"
  // with msK4HeaderField and the K4 text stream, while "ovb" has the same header but uses the K3
  // binary stream.
  const Entry entries[] = {
      {msK3BExtension, msK3HeaderField, false, &createK3BinaryStream},
      {msK3AExtension, msK3HeaderField, true, &createK3TextStream},
      {msOVBExtension, msK4HeaderField, false, &createK3BinaryStream},
      {msOVAExtension, msK4HeaderField, true, &createK4TextStream},
      {msKOBExtension, msKOBHeaderField, false, &createK3BinaryStream},
      {msKOAExtension, msKOAHeaderField, true, &createK3TextStream},
  };
  for (const Entry& entry : entries)
    msInstance->addExtension(cMIMEPrefix + entry.mExtension, entry.mExtension, entry.mHeaderField, entry.mText,
                             entry.mFactory);
}

// Empties the table before ending the instance, because the destructor frees neither records nor
// resource types.
void OvKOCodec::unregisterCodec()
{
  if (msInstance == nullptr)
    return;
  // The extension is copied because removeExtension takes a reference and deletes the record that
  // holds the string.
  while (!msInstance->mExtensions.empty())
    msInstance->removeExtension(std::string(msInstance->mExtensions.front()->mExtension));
  msInstance->destroy();
  msInstance = nullptr;
}

OvObject* OvKOCodec::factory()
{
  return new OvKOCodec();
}

// Sets up the type before the codec; finalizeClass undoes the two in reverse order. A false
// enterClassState skips both steps.
void OvKOCodec::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerCodec();
}

void OvKOCodec::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterCodec();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvKOCodec, "OvKOCodec", OvCodec, 0)
{
  msType->setObjectFactoryMethod(&OvKOCodec::factory);
}
