/*
 * Runs a load or save through the codec's internal methods and turns the outcome into an id, a
 * success flag and a vector of objects. A load sets the thread's directory, calls internalLoad,
 * passes the result through the post-processes held by the attribute, then settles the vector so
 * that repeats are nulled and a failure leaves nothing behind. The loading id is shared by all
 * codecs and tags the progress signal, which is static as well. The nested attribute classes wrap
 * the load and save attributes so that a codec gets a usable object even when the caller gave a
 * null pointer.
 */
#include "StreamPackage/OvCodec.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvCodecPostProcess.h"
#include "StreamPackage/OvStream.h"
#include "StreamPackage/Src/OvLoadedRoots.h"
#include "SystemPackage/OvAsynchronous.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceInformation.h"
#include "SystemPackage/OvThread.h"
#include "ObjectPackage/OvURL.h"

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

using namespace OvFoundation;

// Starts at -1 so that the first load's increment gives 0, leaving -1 free to mean failure. The id
// counts loads under way rather than numbering them for good: a load started inside load 0 gets 1,
// and once both end the counter is back at -1 and the next load is 0 again.
std::atomic<int> OvCodec::msCurrentLoadingId(-1);
OvCodec::OvProgressSignal OvCodec::ovsignal_progressLoading;

// ---------------------------------------------------------------------------------------
// Attribute holders

OvCodec::OvLoadAttribute::OvLoadAttribute()
  : mAttribute(::OvFoundation::OvLoadAttribute::null().clone())
{
}

// A null pointer is replaced by a clone of the null attribute, so code that reads the held
// attribute, such as applyPostProcess, needs no null test.
OvCodec::OvLoadAttribute::OvLoadAttribute(::OvFoundation::OvLoadAttribute* attribute)
  : mAttribute(attribute != nullptr ? attribute : ::OvFoundation::OvLoadAttribute::null().clone())
{
}

OvCodec::OvLoadAttribute::OvLoadAttribute(const OvLoadAttribute& other) = default;

OvCodec::OvLoadAttribute::~OvLoadAttribute() = default;

OvCodec::OvLoadAttribute& OvCodec::OvLoadAttribute::operator=(const OvLoadAttribute& other)
{
  mAttribute = other.mAttribute;
  return *this;
}

// Built on the first call rather than at program start, because its constructor clones another
// class's null attribute, which has to exist by then.
const OvCodec::OvLoadAttribute& OvCodec::OvLoadAttribute::null()
{
  static const OvLoadAttribute sNull;
  return sNull;
}

OvCodec::OvSaveAttribute::OvSaveAttribute()
  : mAttribute(::OvFoundation::OvSaveAttribute::null().clone())
{
}

// Same rule as for loading: null becomes a clone of the null save attribute.
OvCodec::OvSaveAttribute::OvSaveAttribute(::OvFoundation::OvSaveAttribute* attribute)
  : mAttribute(attribute != nullptr ? attribute : ::OvFoundation::OvSaveAttribute::null().clone())
{
}

OvCodec::OvSaveAttribute::OvSaveAttribute(const OvSaveAttribute& other) = default;

OvCodec::OvSaveAttribute::~OvSaveAttribute() = default;

OvCodec::OvSaveAttribute& OvCodec::OvSaveAttribute::operator=(const OvSaveAttribute& other)
{
  mAttribute = other.mAttribute;
  return *this;
}

const OvCodec::OvSaveAttribute& OvCodec::OvSaveAttribute::null()
{
  static const OvSaveAttribute sNull;
  return sNull;
}

// ---------------------------------------------------------------------------------------
// Codec

OvCodec::OvCodec(const std::string& name, bool loadCapability, bool saveCapability, unsigned version)
  : mVersion(version)
  , mLoadCapability(loadCapability)
  , mStreamLoadCapability(false)
  , mSaveCapability(saveCapability)
{
  setName(name);
}

// Five members and the base are carried over by hand here and again in operator=; a member added
// to the class has to be added to both.
OvCodec::OvCodec(const OvCodec& other)
  : OvDynamicObject(other)
  , mVersion(other.mVersion)
  , mLoadCapability(other.mLoadCapability)
  , mStreamLoadCapability(other.mStreamLoadCapability)
  , mSaveCapability(other.mSaveCapability)
  , mConfigurationFieldSet(other.mConfigurationFieldSet)
  , mSupportedTypes(other.mSupportedTypes)
{
}

OvCodec& OvCodec::operator=(const OvCodec& other)
{
  if (this == &other)
    return *this;
  OvDynamicObject::operator=(other);
  mVersion = other.mVersion;
  mLoadCapability = other.mLoadCapability;
  mStreamLoadCapability = other.mStreamLoadCapability;
  mSaveCapability = other.mSaveCapability;
  mConfigurationFieldSet = other.mConfigurationFieldSet;
  mSupportedTypes = other.mSupportedTypes;
  return *this;
}

OvCodec::~OvCodec() = default;

OvCodec* OvCodec::cast(OvObject* object)
{
  // Gives null both for a null pointer and for an object of another class.
  return dynamic_cast<OvCodec*>(object);
}

// Gives the folder that relative URLs inside the file are resolved against; load pushes it as the
// thread's directory.
OvURL OvCodec::getFileDirectory(const OvURL& url)
{
  // A file URL goes through its local path: made absolute, cut to its directory, then turned back
  // into a URL.
  if (OvResource::checkSchemeType(url, OvURL::eFile)) {
    const OvURL resolved = url.getAbsoluteURL(OvResource::getThreadDirectory());
    std::string directory;
    OvResourceInformation(resolved).getLocalDirectory(directory);
    OvURL result;
    result.fromLocalPath(directory);
    return result;
  }
  // For other schemes only the path of the copy is replaced, so the remaining parts of the URL
  // stay as given.
  OvURL result(url);
  result.setPath(url.getDirectory());
  return result;
}

namespace {

// The caller owns each object handed back once: a root that a file names again (or saved
// twice) is null in its later places. After a failed load the objects it made are ended, each
// once, and the vector is as it was, so that a failed load hands nothing back and the next
// codec starts afresh.
void settleLoadedObjects(std::vector<OvObject*>& objects, std::size_t first, bool failed)
{
  // With first = 1, the vector [P, A, B, A] becomes [P, A, B, null]. Entries before first belong
  // to the caller already and are not looked at.
  std::unordered_set<const OvObject*> seen;
  for (std::size_t i = first; i < objects.size(); ++i)
    if (objects[i] != nullptr && !seen.insert(objects[i]).second)
      objects[i] = nullptr;
  if (!failed)
    return;
  // Repeats have been nulled by now, so the copied range names an object once at most; no object
  // is spared, hence the null second argument.
  LoadedRoots::endAllBut(std::vector<OvObject*>(objects.begin() + std::ptrdiff_t(first), objects.end()), nullptr);
  objects.resize(first);
}

} // namespace

// Returns the load's id, 0 or more, or -1 on failure. New objects are appended after those already
// in the vector.
int OvCodec::load(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute)
{
  // Resolved before the file's own folder goes on the stack: a relative URL resolved
  // against that folder would name the folder twice.
  const OvURL resolved = url.getAbsoluteURL(OvResource::getThreadDirectory());
  // The push and the increment below are undone at the end on success and failure alike; an early
  // return added between them would leave the folder and the counter changed for later loads.
  OvResource::pushThreadDirectory(getFileDirectory(resolved));
  const int id = ++msCurrentLoadingId;
  int result = -1;
  const std::size_t first = objects.size();
  // Post-processes run only when internalLoad succeeded, and one that refuses fails the whole
  // load, so its objects are ended as well.
  if (internalLoad(resolved, objects, attribute) && applyPostProcess(attribute, objects))
    result = id;
  settleLoadedObjects(objects, first, result == -1);
  --msCurrentLoadingId;
  OvResource::popThreadDirectory();
  return result;
}

// Same loading and clean-up as load, but without resolving the URL, changing the thread's
// directory or taking an id: progress emitted meanwhile carries the id of an enclosing load, or
// -1.
bool OvCodec::directLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute)
{
  const std::size_t first = objects.size();
  const bool loaded = internalLoad(url, objects, attribute) && applyPostProcess(attribute, objects);
  settleLoadedObjects(objects, first, !loaded);
  return loaded;
}

bool OvCodec::save(const OvURL& url, const std::vector<const OvObject*>& objects, const OvSaveAttribute& attribute)
{
  return internalSave(url, objects, attribute);
}

// Runs the steps in the attribute's order and stops at the first that returns false; null entries
// are skipped. They get the whole vector, including objects the caller had before the load and
// repeats not yet nulled, since settleLoadedObjects runs afterwards.
bool OvCodec::applyPostProcess(const OvLoadAttribute& attribute, std::vector<OvObject*>& objects)
{
  const ::OvFoundation::OvLoadAttribute& held = attribute.getAttribute();
  for (unsigned i = 0; i < held.getNbPostProcess(); ++i) {
    ::OvFoundation::OvLoadAttribute::OvPostProcessPointer postProcess = held.getPostProcess(i);
    if (postProcess && !postProcess->process(objects))
      return false;
  }
  return true;
}

void OvCodec::progressLoading(int id, float value)
{
  ovsignal_progressLoading(id, value);
}

void OvCodec::progress(float value)
{
  // Reports under the shared counter's present value, so during nested loads the innermost one is
  // named.
  ovsignal_progressLoading(msCurrentLoadingId.load(), value);
}

void OvCodec::connectStreamProgress(OvStream& stream)
{
  // Background loads report nothing: the progress signal is emitted on the main thread only.
  if (OvThread::getMainThreadID() != OvThread::getCurrentThreadID())
    return;
  // A stream that is not asynchronous has no progress signal to connect to and is left alone.
  OvAsynchronous* asynchronous = dynamic_cast<OvAsynchronous*>(&stream);
  if (asynchronous == nullptr)
    return;
  // The stream's end removes the connection; the codec outlives its loads.
  asynchronous->editProgressSignal().connect(OvSlot1<OvCodec, float>(this, &OvCodec::progress));
}

// Default for a codec that cannot read from memory: null tells the caller that no object was made.
OvObject* OvCodec::loadFromBuffer(const void* /*data*/, unsigned /*size*/, const OvLoadAttribute& /*attribute*/)
{
  return nullptr;
}

bool OvCodec::saveToBuffer(const OvObject* /*object*/, std::vector<uint8_t>& /*bytes*/,
                           const OvSaveAttribute& /*attribute*/)
{
  return false;
}

void OvCodec::setConfigurationFields(const OvFieldSet& fieldSet)
{
  // Only fields the codec already has, with the same type, take the new value; others are skipped
  // silently, so a caller cannot add settings this way.
  mConfigurationFieldSet.setCompatibleValue(fieldSet);
}

bool OvCodec::internalStreamLoad(const OvURL& /*url*/, std::streambuf* /*buffer*/, std::vector<OvObject*>& /*objects*/,
                                 const OvLoadAttribute& /*attribute*/)
{
  return false;
}

// Default that fails without touching the vector, which makes load answer -1 and directLoad false.
bool OvCodec::internalLoad(const OvURL& /*url*/, std::vector<OvObject*>& /*objects*/,
                           const OvLoadAttribute& /*attribute*/)
{
  return false;
}

// ---------------------------------------------------------------------------------------
// Reflection

OV_CLASS_DEFINITION(OvCodec, "OvCodec", OvDynamicObject, 0)
{
  // Abstract: no factory.
  block.signal("progressLoading", &OvCodec::ovsignal_progressLoading, OvFoundation::eAccessReadWrite);
}
