/*
 * Picks codecs for a URL and hands loading or saving to them, and publishes the property methods
 * of the load and save attribute classes for calls by name. A load resolves the URL against the
 * thread directory, gathers the claiming codecs newest first, reorders them by the caller's
 * preferences and tries them in turn until one gives a result other than -1. A save gathers codecs
 * the same way but runs just one. The default instance and the published methods exist between
 * initializeClass and finalizeClass, which share one flag.
 */
#include "StreamPackage/OvIOManager.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvCodec.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvProtocolManager.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <typeinfo>

using namespace OvFoundation;

OvIOManager* OvIOManager::msDefaultInstance = nullptr;
bool OvIOManager::msIsClassInitialized = false;

namespace {

const char* const cHasProperty = "hasProperty";
const char* const cSetPropertyValue = "setPropertyValue";
const char* const cGetPropertyValue = "getPropertyValue";

// The options part of an attribute object of class T, or null for an object of another class.
template <class T> OvHasProperties* getProperties(OvObject* object)
{
  // The template parameter is needed because the conversion to OvHasProperties must start from the
  // concrete attribute class, which the OvObject pointer alone does not give.
  T* attribute = T::cast(object);
  return attribute != nullptr ? static_cast<OvHasProperties*>(attribute) : nullptr;
}

bool holdsName(const std::vector<OvField>& arguments)
{
  // The emptiness test must come first, as it guards the access to the first argument.
  return !arguments.empty() && arguments[0].isOfType<std::string>();
}

template <class T>
bool invokeHasProperty(const OvMethod*, OvObject* object, OvField& result, const std::vector<OvField>& arguments)
{
  OvHasProperties* properties = getProperties<T>(object);
  // False means the call could not be made and leaves the result untouched. A property that does
  // not exist is a different outcome: true is returned and the result holds false.
  if (properties == nullptr || !holdsName(arguments))
    return false;
  result = OvField(properties->hasProperty(arguments[0].getValue<std::string>()));
  return true;
}

template <class T>
bool invokeSetPropertyValue(const OvMethod*, OvObject* object, OvField&, const std::vector<OvField>& arguments)
{
  OvHasProperties* properties = getProperties<T>(object);
  // Both a name and a value are required. The value's own type is not checked here, and arguments
  // after the second are ignored.
  if (properties == nullptr || !holdsName(arguments) || arguments.size() < 2)
    return false;
  properties->setPropertyValue(arguments[0].getValue<std::string>(), arguments[1]);
  return true;
}

template <class T>
bool invokeGetPropertyValue(const OvMethod*, OvObject* object, OvField& result, const std::vector<OvField>& arguments)
{
  OvHasProperties* properties = getProperties<T>(object);
  if (properties == nullptr || !holdsName(arguments))
    return false;
  result = properties->getPropertyValue(arguments[0].getValue<std::string>());
  return true;
}

// Describes the signature by index: -1 is the return value, 0 the first argument, and an index
// outside the signature gives void. The answers must agree with what the matching invoke function
// reads and returns.
const std::type_info& hasPropertyParameter(int32_t index)
{
  return index == -1 ? typeid(bool) : index == 0 ? typeid(std::string) : typeid(void);
}

const std::type_info& setPropertyValueParameter(int32_t index)
{
  // Index -1 falls through to void here, which is right for a setter: it returns nothing.
  return index == 0 ? typeid(std::string) : index == 1 ? typeid(OvField) : typeid(void);
}

const std::type_info& getPropertyValueParameter(int32_t index)
{
  return index == -1 ? typeid(OvField) : index == 0 ? typeid(std::string) : typeid(void);
}

const OvType* noReflectedParameter(int32_t)
{
  return nullptr;
}

template <class T> void publishPropertyMethods(OvType& type)
{
  // The kinds are static, so they outlive the methods built from them, and each attribute class T
  // gets its own set. The leading number matches the arguments the invoker asks for: 1 for a name,
  // 2 for a name and a value.
  static constexpr OvMethod::OvKind cHasKind{1, &invokeHasProperty<T>, nullptr, &hasPropertyParameter,
                                             &noReflectedParameter};
  static constexpr OvMethod::OvKind cSetKind{2, &invokeSetPropertyValue<T>, nullptr, &setPropertyValueParameter,
                                             &noReflectedParameter};
  static constexpr OvMethod::OvKind cGetKind{1, &invokeGetPropertyValue<T>, nullptr, &getPropertyValueParameter,
                                             &noReflectedParameter};
  type.pushMethod(cHasProperty, new OvMethod(cHasKind));
  type.pushMethod(cSetPropertyValue, new OvMethod(cSetKind));
  type.pushMethod(cGetPropertyValue, new OvMethod(cGetKind));
}

// Must pop the same three names that publishPropertyMethods pushes; a method added there needs its
// line here. A null type is accepted because publishing is skipped for it too.
void removePropertyMethods(OvType* type)
{
  if (type == nullptr)
    return;
  type->popMethod(cHasProperty);
  type->popMethod(cSetPropertyValue);
  type->popMethod(cGetPropertyValue);
}

OvURL resolveAgainstThreadDirectory(const OvURL& url)
{
  // The thread directory is read at each call, so one relative URL can resolve differently after
  // that directory changes.
  return url.getAbsoluteURL(OvResource::getThreadDirectory());
}

// The first codec result other than -1, else -1.
int tryCodecs(const std::vector<OvCodec*>& codecs, const OvURL& url, std::vector<OvObject*>& objects,
              const OvCodec::OvLoadAttribute& attribute)
{
  int result = -1;
  for (OvCodec* codec : codecs) {
    result = codec->load(url, objects, attribute);
    // Only -1 passes the turn to the next codec. A result of 0 counts as success and ends the
    // search.
    if (result != -1)
      break;
  }
  return result;
}

} // namespace

OvIOManager::OvIOManager()
  : mMIMEManager(OvMIMEManager::create())
  , mProtocolManager(OvProtocolManager::create())
{
}

OvIOManager::~OvIOManager()
{
  // The MIME manager ends first.
  mMIMEManager.reset();
  mProtocolManager.reset();
}

OvIOManager* OvIOManager::create()
{
  return new OvIOManager();
}

void OvIOManager::destroy()
{
  // The managers are released here in the destructor's order; the resets in the destructor then
  // find nothing left to release.
  mMIMEManager.reset();
  mProtocolManager.reset();
  delete this;
}

// Appends to the caller's vector, then sorts and counts the whole of it, so entries already there
// are included. Both callers here pass an empty one.
unsigned OvIOManager::getCompliantCodecs(const OvURL& url, const OvType* type, std::vector<OvCodec*>& codecs)
{
  std::vector<OvCodec*> claiming;
  mMIMEManager->getCompliantCodecs(url, claiming);
  const std::vector<OvCodec*> byProtocol = mProtocolManager->getCompliantCodecsByProtocol(url.getScheme());
  // MIME matches go before protocol matches, and the stable sort below keeps that order between
  // codecs of equal version.
  claiming.insert(claiming.end(), byProtocol.begin(), byProtocol.end());

  for (OvCodec* codec : claiming) {
    if (codec == nullptr || !codec->hasLoadCapability())
      continue;
    const OvCodec::OvTypeVector& supported = codec->getSupportedTypes();
    // With no requested type, or a codec that lists no types, the codec is accepted without a type
    // test.
    bool matches = type == nullptr || supported.empty();
    for (auto it = supported.begin(); !matches && it != supported.end(); ++it)
      matches = *it != nullptr && (*it)->isA(*type);
    if (matches)
      codecs.push_back(codec);
  }
  // Codecs of one version keep the order in which they were found (registration order), so
  // that the choice among them is the same on every run.
  std::stable_sort(codecs.begin(), codecs.end(),
                   [](const OvCodec* a, const OvCodec* b) { return a->getVersion() > b->getVersion(); });
  return static_cast<unsigned>(codecs.size());
}

// Moves the named codecs to the front, in the order of the names. With codecs A, B, C and names
// matching C then A, the result is C, A, B, or C, A when only named ones are allowed. An empty
// name list with onlyNamed set leaves no codec at all.
void OvIOManager::filterCodecs(const std::list<std::string>& names, bool onlyNamed, std::vector<OvCodec*>& codecs)
{
  if (names.empty() && !onlyNamed)
    return;
  std::vector<OvCodec*> result;
  std::vector<OvCodec*> remaining = codecs;
  for (const std::string& name : names) {
    std::vector<OvCodec*> unmatched;
    for (OvCodec* codec : remaining) {
      if (codec->isA(name))
        result.push_back(codec);
      else
        unmatched.push_back(codec);
    }
    // A codec leaves the pool at its first matching name, so a second name that also fits cannot
    // add it twice.
    remaining.swap(unmatched);
  }
  if (!onlyNamed)
    result.insert(result.end(), remaining.begin(), remaining.end());
  codecs.swap(result);
}

void OvIOManager::getCandidateURLs(const OvURL& url, std::vector<OvURL>& candidates) const
{
  mMIMEManager->getCandidateURLs(url, candidates);
}

int OvIOManager::loadObjects(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute)
{
  const OvURL resolved = resolveAgainstThreadDirectory(url);
  std::vector<OvCodec*> codecs;
  getCompliantCodecs(resolved, attribute.mRequestedType, codecs);
  filterCodecs(attribute.mPreferredCodecs, attribute.mOnlyPreferredCodecs, codecs);
  if (codecs.empty()) {
    OvException::create("OvCodecIOManager::loadObject() : Cannot find a compliant codec for '" + url.getLocalPath() +
                        "' file.");
    return -1;
  }

  const OvCodec::OvLoadAttribute wrapped(attribute.clone());
  // An absolute URL goes to the codecs as given, without a search through candidate places.
  if (!url.isRelative()) {
    const int result = tryCodecs(codecs, url, objects, wrapped);
    if (result == -1)
      OvException::create("OvCodecIOManager::loadObjects() : Unable to load '" + url.toString() + "' file.");
    return result;
  }

  // The resolved URL stands first, so an existing file there wins over the other candidates.
  std::vector<OvURL> candidates{resolved};
  getCandidateURLs(resolved, candidates);
  // When no candidate exists, the codecs still get the URL as the caller wrote it.
  OvURL toLoad = url;
  for (const OvURL& candidate : candidates) {
    if (OvResource::existFile(candidate)) {
      toLoad = candidate;
      break;
    }
  }
  const int result = tryCodecs(codecs, toLoad, objects, wrapped);
  if (result != -1)
    return result;

  std::string directories;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string path = candidates[i].getLocalPath();
    const std::size_t nameLength = candidates[i].getFileName(true).size();
    // Cuts the file name off the end: "a/b/x.k" has 7 characters and its name 3, so the first 4,
    // "a/b/", remain. A bare file name leaves nothing and is reported as ".".
    std::string directory = path.size() >= nameLength ? path.substr(0, path.size() - nameLength) : std::string();
    if (directory.empty())
      directory = ".";
    if (i != 0)
      directories += ";";
    directories += directory;
  }
  OvException::create("OvCodecIOManager::loadObjects() : Unable to load '" + resolved.getFileName(true) +
                      "' file in '" + directories + "'.");
  return -1;
}

bool OvIOManager::saveObject(const OvURL& url, const OvObject* object, const OvSaveAttribute& attribute)
{
  return saveObjects(url, std::vector<const OvObject*>{object}, attribute);
}

bool OvIOManager::saveObjects(const OvURL& url, const std::vector<const OvObject*>& objects,
                              const OvSaveAttribute& attribute)
{
  const OvURL resolved = resolveAgainstThreadDirectory(url);
  std::vector<OvCodec*> codecs;
  // No type is passed, so the objects' types play no part in the choice.
  getCompliantCodecs(resolved, nullptr, codecs);
  OvCodec* chosen = nullptr;
  for (OvCodec* codec : codecs) {
    // The list is sorted newest first, and >= lets a later codec of equal version replace an
    // earlier one. For A, B, C with versions 3, 3, 2, B is chosen, whereas a load would try A
    // first.
    if (codec->hasSaveCapability() && (chosen == nullptr || codec->getVersion() >= chosen->getVersion()))
      chosen = codec;
  }
  // Unlike a load, this failure raises no exception; the return value is the sole sign of it.
  if (chosen == nullptr)
    return false;
  const OvCodec::OvSaveAttribute wrapped(attribute.clone());
  return chosen->internalSave(resolved, objects, wrapped);
}

void OvIOManager::initializeClass()
{
  if (msIsClassInitialized)
    return;
  // The flag is set before the work, so a nested call during initialization returns at once.
  msIsClassInitialized = true;
  initializeStaticMembers();
}

void OvIOManager::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeStaticMembers();
}

void OvIOManager::initializeStaticMembers()
{
  if (msDefaultInstance == nullptr)
    msDefaultInstance = create();
  // An attribute class whose type is still null is skipped, and later calls do not retry it until
  // finalizeClass has cleared the flag.
  if (OvLoadAttribute::msType != nullptr)
    publishPropertyMethods<OvLoadAttribute>(*OvLoadAttribute::msType);
  if (OvSaveAttribute::msType != nullptr)
    publishPropertyMethods<OvSaveAttribute>(*OvSaveAttribute::msType);
}

void OvIOManager::finalizeStaticMembers()
{
  removePropertyMethods(OvLoadAttribute::msType);
  removePropertyMethods(OvSaveAttribute::msType);
  if (msDefaultInstance != nullptr)
    msDefaultInstance->destroy();
  // Clearing the pointer lets a later initializeClass create a new instance instead of keeping a
  // destroyed one.
  msDefaultInstance = nullptr;
}
