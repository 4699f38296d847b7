/*
 * Keeps user credentials for URLs in memory, filed first by location (scheme, host and port) and
 * then by folder. The stored texts are sealed with a random key that belongs to the instance, and
 * getUserPassword opens one just long enough to split it into user and password. Lookups and
 * registrations share one table under mMutex. The single static instance is made by
 * initializeClass and destroyed by finalizeClass.
 */
#include "QtIntegration/OvNetworkPasswordManager.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvEncryption.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvLock.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace OvApplication {

using OvFoundation::OvLock;
using OvFoundation::OvSignal;
using OvFoundation::OvURL;

OvNetworkPasswordManager* OvNetworkPasswordManager::msInstance = nullptr;

namespace {

// Random bytes put before each sealed text, so that equal credentials never seal alike.
const size_t cPasswordSaltLength = 8;
const size_t cPasswordSealKeyLength = 16;

// Overwrites the text's bytes before it is released.
void wipePasswordText(std::string& text)
{
  // The writes go through a volatile pointer because a compiler may drop plain writes to a buffer
  // that is cleared right afterwards. An empty text has no first byte to point at, hence the null,
  // and the loop then does not run.
  volatile char* bytes = text.empty() ? nullptr : &text[0];
  for (size_t i = 0; i < text.size(); ++i)
    bytes[i] = 0;
  text.clear();
}

std::string randomPasswordBytes(size_t count)
{
  std::random_device device;
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) {
    // Never 0: the cipher drops a trailing zero of odd-length texts.
    bytes[i] = static_cast<char>(1 + device() % 255);
  }
  return bytes;
}

std::string lowerPasswordText(std::string text)
{
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The text with every "%" and two hexadecimal digits replaced by the byte they name; a "%"
// without them stays as written.
std::string percentDecodedPasswordText(const std::string& text)
{
  auto hexValue = [](char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  };
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In "a%3Ab" the "%" at index 1 gives high 3 and low 10, so byte 58, a ":", is added and i
    // skips the two digits. The bound i + 2 keeps both digits inside the text, so "%4" at the end
    // is copied as written.
    const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

} // namespace

// The key is drawn anew for every instance, so a sealed text can be opened only by the manager
// that sealed it.
OvNetworkPasswordManager::OvNetworkPasswordManager()
  : mSealKey(randomPasswordBytes(cPasswordSealKeyLength))
{
}

OvNetworkPasswordManager::~OvNetworkPasswordManager()
{
  for (auto& location : mLocations) {
    for (auto& folder : location.second)
      wipePasswordText(folder.second);
  }
  mLocations.clear();
  wipePasswordText(mSealKey);
}

OvNetworkPasswordManager* OvNetworkPasswordManager::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<OvNetworkPasswordManager*>(object);
}

std::string OvNetworkPasswordManager::getLocationKey(const OvURL& url)
{
  OvURL origin(url);
  // The port is read from this copy, whose scheme is already in lower case, so "HTTP" and "http"
  // lead to the same key.
  origin.setScheme(lowerPasswordText(url.getScheme()));
  return origin.getScheme() + "://" + lowerPasswordText(url.getHost()) + ":" + std::to_string(origin.getPort());
}

std::string OvNetworkPasswordManager::getFolderKey(const OvURL& url)
{
  // Drops the last character of a directory longer than one: "/docs/" is filed as "/docs", while
  // "/" stays whole.
  std::string folder = url.getDirectory();
  if (folder.size() > 1)
    folder.pop_back();
  return folder;
}

std::string OvNetworkPasswordManager::seal(const std::string& text) const
{
  std::string salted = randomPasswordBytes(cPasswordSaltLength) + text;
  std::string sealed = OvFoundation::OvEncryption::encryptString(salted, mSealKey);
  wipePasswordText(salted);
  return sealed;
}

std::string OvNetworkPasswordManager::open(const std::string& sealed) const
{
  std::string salted = OvFoundation::OvEncryption::decryptString(sealed, mSealKey);
  // Cuts off the salt that seal() put in front. A result of eight bytes or fewer holds no text and
  // gives an empty string, which getUserPassword treats as no credentials.
  std::string text = salted.size() > cPasswordSaltLength ? salted.substr(cPasswordSaltLength) : std::string();
  wipePasswordText(salted);
  return text;
}

void OvNetworkPasswordManager::addProtectedUrl(const OvURL& url, const std::string& credentials)
{
  OvLock lock(mMutex);
  // The subscripts create the location and folder when they are new. For a folder already
  // registered, the old sealed text is wiped and replaced.
  std::string& entry = mLocations[getLocationKey(url)][getFolderKey(url)];
  wipePasswordText(entry);
  entry = seal(credentials);
}

// Takes no lock itself: the caller must hold mMutex. The pointer returned leads into the table, to
// a text that is still sealed.
std::string* OvNetworkPasswordManager::findEntry(const OvURL& url)
{
  auto location = mLocations.find(getLocationKey(url));
  if (location == mLocations.end())
    return nullptr;
  const std::string directory = url.getDirectory();
  OvFolderMap& folders = location->second;
  // The first key in byte order that begins the directory; else the first whose parent
  // folder does.
  for (auto& folder : folders) {
    if (directory.compare(0, folder.first.size(), folder.first) == 0)
      return &folder.second;
  }
  for (auto& folder : folders) {
    // A key "/docs/a" has the parent "/docs" and so also serves "/docs/b/". The parent of "/docs"
    // is empty and begins any directory.
    const std::size_t slash = folder.first.rfind('/');
    const std::string parent = slash == std::string::npos ? folder.first : folder.first.substr(0, slash);
    if (directory.compare(0, parent.size(), parent) == 0)
      return &folder.second;
  }
  return nullptr;
}

bool OvNetworkPasswordManager::isPasswordProtected(const OvURL& url, std::string*& credentials)
{
  OvLock lock(mMutex);
  std::string* entry = findEntry(url);
  if (entry == nullptr)
    return false;
  credentials = entry;
  return true;
}

bool OvNetworkPasswordManager::getUserPassword(const OvURL& url, std::string& user, std::string& password)
{
  // The URL writes its user information percent-encoded: a ":" or "@" of the name or the
  // password is written as an escape there, so the text is split first and each part decoded.
  // The table holds the text as it was registered.
  std::string credentials = url.getUserInformation();
  // Noted before the table is consulted, because afterwards both sources share the same variable
  // and only the URL's text needs decoding.
  const bool encoded = !credentials.empty();
  if (credentials.empty()) {
    OvLock lock(mMutex);
    if (std::string* entry = findEntry(url))
      credentials = open(*entry);
  }
  if (credentials.empty())
    return false;
  const std::size_t colon = credentials.find(':');
  std::string name = credentials.substr(0, colon);
  user = encoded ? percentDecodedPasswordText(name) : name;
  wipePasswordText(name);
  // The split is at the first colon, so "joe:a:b" gives "joe" and "a:b". Without a colon the whole
  // text is the user, and the caller's password is left as it was.
  if (colon != std::string::npos) {
    std::string secret = credentials.substr(colon + 1);
    wipePasswordText(password);
    password = encoded ? percentDecodedPasswordText(secret) : secret;
    wipePasswordText(secret);
  }
  wipePasswordText(credentials);
  return true;
}

void OvNetworkPasswordManager::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  if (msInstance == nullptr)
    msInstance = new OvNetworkPasswordManager;
}

void OvNetworkPasswordManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Undoes initializeClass in reverse order: the instance goes while its type is still registered.
  delete msInstance;
  msInstance = nullptr;
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvNetworkPasswordManager, "OvNetworkPasswordManager", OvObject, 0)
{
  block.signal("authenticationSignal", &OvNetworkPasswordManager::authenticationSignal, OvFoundation::eAccessReadWrite);
}

} // namespace OvApplication
