/*
 * Builds pixel formats from names such as R5G6B5 and keeps them in a registry, so that equal
 * requests share one format. A name is checked against a pattern, then parsed into components, a
 * compression and a position in the device format table. The registry is a map guarded by a mutex;
 * both exist between initializeStaticMembers and finalizeStaticMembers, and outside that time
 * look-ups and creation give null. The registry owns its formats and deletes them at the end,
 * while a format destroyed earlier takes itself out.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"

#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvMutex.h"

#include <cstddef>
#include <cstring>
#include <map>

using namespace OvGraphics;
using OvFoundation::OvStream;

namespace OvGraphics {

// The position of a name is its device pixel format number, and getTransferPixelFormat splits the
// table at cNbTransferDevicePixelFormats. Inserting or moving a name shifts the numbers and breaks
// the transfer table below.
const char* gDevicePixelFormatNames[OvPixelFormat::cNbDevicePixelFormats] = {
    "D16",          "D32",        "R8",          "R16",          "R32",         "G8",           "G16",
    "G32",          "B8",         "B16",         "B32",          "A8",          "A16",          "A32",
    "L8",           "L16",        "L32",         "P8",           "P16",         "P32",          "L8A8",
    "L16A16",       "L32A32",     "R8G8B8",      "R16G16B16",    "R32G32B32",   "R8G8B8A8",     "R16G16B16A16",
    "R32G32B32A32", "R3G3B2",     "B2G3R3",      "R5G6B5",       "B5G6R5",      "B8G8R8",       "R4G4B4A4",
    "B4G4R4A4",     "A4B4G4R4",   "A4R4G4B4",    "R5G5B5A1",     "B5G5R5A1",    "A1B5G5R5",     "A1R5G5B5",
    "B8G8R8A8",     "A8B8G8R8",   "A8R8G8B8",    "R10G10B10A2",  "B10G10R10A2", "A2B10G10R10",  "A2R10G10B10",
    "C1R8G8B8",     "C1R8G8B8A8", "C3R8G8B8A8",  "C5R8G8B8A8",   "D24Z",        "D32F",         "A16F",
    "A32F",         "L16F",       "L32F",        "LA8",          "LA16",        "LA16F",        "LA32",
    "LA32F",        "RGB8",       "RGB16",       "RGB16F",       "RGB32",       "RGB32F",       "RGBA8",
    "RGBA16",       "RGBA16F",    "RGBA32",      "RGBA32F",      "D24",         "A4S4",         "A12S4",
    "L4S4",         "L12S4",      "L4A4",        "L6A2",         "L12A4",       "L12A12",       "R2G2B2S2",
    "R4G4B4S4",     "R5G5B5S1",   "R10G10B10S2", "R12G12B12S12", "R2G2B2A2",    "R12G12B12A12", "P1",
    "P2",           "P4",         "P12"};

const char* gCompressedFormatNames[4] = {"None", "S3TC_DXT1", "S3TC_DXT3", "S3TC_DXT5"};

} // namespace OvGraphics

namespace {

// The transfer format of each resident-only device format, from position 74 on.
const int32_t gResidentTransfers[OvPixelFormat::cNbDevicePixelFormats - OvPixelFormat::cNbTransferDevicePixelFormats] =
    {1, 11, 12, 14, 15, 20, 20, 21, 21, 23, 23, 23, 24, 24, 23, 27, 17, 17, 17, 18};

// Several formats may bear one name, each with its own colour table, hence a multimap. The
// pointers are plain: a format removes its entry when it ends.
typedef std::multimap<std::string, OvPixelFormat*> OvPixelFormatMap;
OvPixelFormatMap* gPixelFormats = nullptr;
OvFoundation::OvMutex* gPixelFormatsMutex = nullptr;

bool isDigit(char c)
{
  return c >= '0' && c <= '9';
}

bool isNameLetter(char c)
{
  switch (c) {
  case 'R':
  case 'G':
  case 'B':
  case 'A':
  case 'L':
  case 'P':
  case 'C':
  case 'D':
    return true;
  default:
    return false;
  }
}

// The whole name against ([RGBALPCD]+[0-9]+)+F*, read left to right: the letters, the digits
// and F are three disjoint sets, so a run of letters always closes with its digits.
bool matchesNamePattern(const std::string& name)
{
  // For R5G6B5 the loop closes three groups and stops at the end of the name. For RGB8FR8 it
  // closes one, skips the F and stops at the second R, short of the end, so the name is refused.
  size_t i = 0;
  unsigned groups = 0;
  while (i < name.size() && isNameLetter(name[i])) {
    while (i < name.size() && isNameLetter(name[i]))
      ++i;
    const size_t digits = i;
    while (i < name.size() && isDigit(name[i]))
      ++i;
    // Letters without digits after them, as in RGBA, refuse the whole name.
    if (i == digits)
      return false;
    ++groups;
  }
  while (i < name.size() && name[i] == 'F')
    ++i;
  return groups > 0 && i == name.size();
}

// The first run of digits at or after `from`: false when there is none.
bool findDigits(const std::string& name, size_t from, size_t& begin, size_t& end)
{
  // The result is the half-open range from begin to end. When there is no digit, begin is left at
  // the end of the name and end is not written.
  begin = from;
  while (begin < name.size() && !isDigit(name[begin]))
    ++begin;
  if (begin >= name.size())
    return false;
  end = begin;
  while (end < name.size() && isDigit(name[end]))
    ++end;
  return true;
}

int componentOfLetter(char letter)
{
  // The position of a letter is cast to OvComponentType by createFormat, so the order must follow
  // that enum. C is absent because it names a compression, not a component.
  static const char cLetters[] = "RGBALPSD";
  // strchr also finds the closing zero of the string, so a zero letter is turned away first;
  // otherwise it would count as position 8.
  const char* found = letter != '\0' ? std::strchr(cLetters, letter) : nullptr;
  return found != nullptr ? static_cast<int>(found - cLetters) : -1;
}

// The decimal digits as a number, kept in 8 bits.
uint8_t digitsValue(std::string::const_iterator begin, std::string::const_iterator end)
{
  unsigned value = 0;
  // Masking at each step gives the same result as masking once at the end and cannot overflow on
  // long runs: 264 goes 2, 26, then 264 & 255 = 8.
  for (std::string::const_iterator it = begin; it != end; ++it)
    value = (value * 10u + static_cast<unsigned>(*it - '0')) & 0xFFu;
  return static_cast<uint8_t>(value);
}

// The first registered format of the name with that colour table (any table when null).
// The caller holds the registry lock.
OvPixelFormat* findLocked(const std::string& name, const OvGraphicsObject* colorTable)
{
  if (gPixelFormats == nullptr)
    return nullptr;
  const auto range = gPixelFormats->equal_range(name);
  // With a null colour table the first format of the name wins, whatever table it has.
  for (auto it = range.first; it != range.second; ++it)
    if (colorTable == nullptr || it->second->getColorTable() == colorTable)
      return it->second;
  return nullptr;
}

void reportError(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture, nullptr);
}

} // namespace

OvPixelFormat::OvPixelFormat()
  : mBlockSize(0)
  , mCompressedFormat(eNotCompressed)
  , mResidentDevicePixelFormat(eNoDevicePixelFormat)
  , mTransferDevicePixelFormat(eNoDevicePixelFormat)
  , mInterleaved(true)
  , mRegistered(false)
{
}

// After finalize() has run, the registry step does nothing, because mRegistered is already false.
OvPixelFormat::~OvPixelFormat()
{
  leaveRegistry();
  releaseColorTable(true);
}

void OvPixelFormat::finalize(bool flag)
{
  leaveRegistry();
  releaseColorTable(flag);
}

void OvPixelFormat::leaveRegistry()
{
  // A format that lost the race in create(), or one made by the type's factory, was not registered
  // and has nothing to remove.
  if (!mRegistered || gPixelFormatsMutex == nullptr)
    return;
  OvFoundation::OvLock lock(*gPixelFormatsMutex);
  mRegistered = false;
  if (gPixelFormats == nullptr)
    return;
  // Only this format leaves: the other formats of its name keep their registration.
  const auto range = gPixelFormats->equal_range(mFormatName);
  // The name may have other entries, so the pointer is compared and the loop stops right after the
  // erase, which invalidates the iterator.
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == this) {
      gPixelFormats->erase(it);
      return;
    }
}

void OvPixelFormat::releaseColorTable(bool destroyIt)
{
  if (destroyIt) {
    mColorTable.reset();
    return;
  }
  // Without destroy the table is only let go of; its other holder keeps it.
  mColorTable.handOver();
}

bool OvPixelFormat::isNameValid(const std::string& name)
{
  return matchesNamePattern(name);
}

OvPixelFormat* OvPixelFormat::findByName(const std::string& name)
{
  if (gPixelFormatsMutex == nullptr)
    return nullptr;
  OvFoundation::OvLock lock(*gPixelFormatsMutex);
  return findLocked(name, nullptr);
}

OvPixelFormat* OvPixelFormat::findByNameAndColorTable(const std::string& name, const OvGraphicsObject* colorTable)
{
  if (gPixelFormatsMutex == nullptr)
    return nullptr;
  OvFoundation::OvLock lock(*gPixelFormatsMutex);
  return findLocked(name, colorTable);
}

OvPixelFormat* OvPixelFormat::create(const std::string& name, OvGraphicsObject* colorTable)
{
  // The check comes before any look-up or allocation, so a refused name leaves nothing behind.
  if (!isNameValid(name)) {
    reportError("OvPixelFormat::create() : The PixelFormat name '" + name + "' is not valid.");
    return nullptr;
  }
  if (gPixelFormatsMutex == nullptr)
    return nullptr;
  {
    OvFoundation::OvLock lock(*gPixelFormatsMutex);
    // The caller gets the shared format, and the colour table passed in is not taken over.
    if (OvPixelFormat* found = findLocked(name, colorTable))
      return found;
  }
  // A new format is made outside the registry's lock: referencing its colour table takes the
  // resource manager's lock, which a loader thread holds while it creates images, and so
  // formats.
  OvPixelFormat* format = new OvPixelFormat;
  // createObjectInfo discards any existing record, so it has to come before setName, which stores
  // the name in one.
  OvGraphicsObjectManager::createObjectInfo(*format);
  format->createFormat(name);
  if (!format->setupColorTable(colorTable)) {
    reportError("OvPixelFormat::create() : The new PixelFormat '" + name +
                "' is paletted and couldn't be created properly with the parametred color table. The Format is "
                "destroyed and return NULL.");
    delete format;
    return nullptr;
  }
  format->setName(name);
  OvPixelFormat* found = nullptr;
  {
    // Look-up and registration under one lock: one name, one format, whatever the threads.
    OvFoundation::OvLock lock(*gPixelFormatsMutex);
    // The look-up is repeated because the lock was let go while the format was being built, and
    // another thread may have registered the same name and table.
    found = findLocked(name, colorTable);
    if (found == nullptr) {
      gPixelFormats->emplace(name, format);
      format->mRegistered = true;
    }
  }
  if (found != nullptr) {
    // Another thread registered the name meanwhile: its format is the one; the colour table
    // stays the caller's.
    format->releaseColorTable(false);
    delete format;
    return found;
  }
  return format;
}

OvPixelFormat* OvPixelFormat::cast(OvFoundation::OvObject* object)
{
  // msType is tested because a cast may be asked for while the class is not registered; the answer
  // is then null.
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvPixelFormat*>(object) : nullptr;
}

const OvPixelFormat* OvPixelFormat::cast(const OvFoundation::OvObject* object)
{
  return cast(const_cast<OvFoundation::OvObject*>(object));
}

OvPixelFormat* OvPixelFormat::getTransferPixelFormat(int32_t devicePixelFormat)
{
  if (devicePixelFormat < 0 || devicePixelFormat >= cNbDevicePixelFormats)
    return nullptr;
  int32_t transfer = devicePixelFormat;
  // Formats past the transferable ones are exchanged for one that can be transferred: D24 is at
  // 74, so entry 0 gives 1, which is D32.
  if (transfer >= cNbTransferDevicePixelFormats)
    transfer = gResidentTransfers[transfer - cNbTransferDevicePixelFormats];
  const std::string name = gDevicePixelFormatNames[transfer];
  // A palette format needs a colour table that nobody gave.
  if (!name.empty() && name[0] == 'P')
    return nullptr;
  return create(name, nullptr);
}

bool OvPixelFormat::hasComponentType(OvComponentType type) const
{
  for (const OvComponent& component : mComponents)
    if (component.type == type)
      return true;
  return false;
}

// Walks the name from left to right, giving every letter of a run the digits that close it.
// C5RGBA8 reads C with 5, setting DXT5, then the run RGBA with 8, adding four components of 8
// bits. The block size is computed after the loop because it sums those components.
void OvPixelFormat::createFormat(const std::string& name)
{
  mFormatName = name;
  mComponents.clear();
  mCompressedFormat = eNotCompressed;
  size_t position = 0;
  while (position < name.size()) {
    const char letter = name[position];
    const bool isComponent = componentOfLetter(letter) >= 0;
    // Letters such as the closing F carry no component and are stepped over.
    if (!isComponent && letter != 'C') {
      ++position;
      continue;
    }
    size_t digitsBegin = 0;
    size_t digitsEnd = 0;
    if (!findDigits(name, position, digitsBegin, digitsEnd)) {
      ++position;
      continue;
    }
    const uint8_t value =
        digitsValue(name.begin() + std::ptrdiff_t(digitsBegin), name.begin() + std::ptrdiff_t(digitsEnd));
    if (letter == 'C') {
      // Only the digits right after the letter name a compression.
      if (digitsBegin != position + 1) {
        ++position;
        continue;
      }
      mCompressedFormat =
          value == 1 ? eS3TC_DXT1 : (value == 3 ? eS3TC_DXT3 : (value == 5 ? eS3TC_DXT5 : eNotCompressed));
    } else {
      // Characters of the run that name no component add nothing.
      for (size_t i = position; i < digitsBegin; ++i) {
        const int type = componentOfLetter(name[i]);
        if (type >= 0)
          mComponents.push_back(OvComponent{static_cast<OvComponentType>(type), value});
      }
    }
    // Jumping past the digits keeps the letters of this run from being read twice.
    position = digitsEnd;
  }
  evaluateBlockSize();
  setupDevicePixelFormat(name);
}

void OvPixelFormat::evaluateBlockSize()
{
  mBlockSize = 0;
  // The size is in bits for one pixel: R5G6B5 gives 5 + 6 + 5 = 16.
  for (const OvComponent& component : mComponents)
    mBlockSize += component.size;
}

void OvPixelFormat::setupDevicePixelFormat(const std::string& name)
{
  // The whole name must match. RGBA8 is found at 69, while L8A16 is a valid name without an entry
  // and keeps eNoDevicePixelFormat.
  mResidentDevicePixelFormat = eNoDevicePixelFormat;
  for (int32_t i = 0; i < cNbDevicePixelFormats; ++i)
    if (name == gDevicePixelFormatNames[i]) {
      mResidentDevicePixelFormat = i;
      break;
    }
  mTransferDevicePixelFormat = mResidentDevicePixelFormat;
}

OvStream& OvPixelFormat::write(OvStream& stream) const
{
  // Components, sizes and compression are not written, since createFormat derives them from the
  // name.
  stream.writeTypeVersion(*msType);
  stream.beginField("name");
  stream << getName();
  stream.endField();
  stream.beginField("colorTable");
  stream.writeObject(mColorTable.get());
  stream.endField();
  return stream;
}

void OvPixelFormat::initializeStaticMembers()
{
  // Both tests let the method be called again without losing registered formats.
  if (gPixelFormatsMutex == nullptr)
    gPixelFormatsMutex = new OvFoundation::OvMutex(false);
  if (gPixelFormats == nullptr)
    gPixelFormats = new OvPixelFormatMap;
}

void OvPixelFormat::finalizeStaticMembers()
{
  OvPixelFormatMap* formats = nullptr;
  if (gPixelFormatsMutex != nullptr) {
    OvFoundation::OvLock lock(*gPixelFormatsMutex);
    formats = gPixelFormats;
    // The map is detached under the lock, so other threads find no registry from here on, and the
    // formats can be deleted without holding the mutex.
    gPixelFormats = nullptr;
  }
  if (formats != nullptr) {
    // The registry ends with the library: its formats go with it.
    for (auto& entry : *formats) {
      // Cleared first so that the destructor skips leaveRegistry's work. The deletion does not
      // look at the reference count, so pointers to these formats end here.
      entry.second->mRegistered = false;
      delete entry.second;
    }
    delete formats;
  }
  // The mutex goes last, because detaching the map above needs it.
  delete gPixelFormatsMutex;
  gPixelFormatsMutex = nullptr;
}

void OvPixelFormat::initializeClass()
{
  // Stops here when the class state cannot be entered, so the type and the registry are not set up
  // again.
  if (!enterClassState())
    return;
  initializeType();
  initializeStaticMembers();
}

OV_CLASS_TYPE_DEFINITION(OvPixelFormat, "OvPixelFormat", OvGraphicsObject, 0)
{
  // Objects made here are outside the registry and have no components until a name is given to
  // them.
  block.setFactory([]() -> OvFoundation::OvObject* {
    OvPixelFormat* format = new OvPixelFormat;
    OvGraphicsObjectManager::createObjectInfo(*format);
    return format;
  });
  block.constructor("create", &OvPixelFormat::create);
}

void OvPixelFormat::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The reverse order of initializeClass: the formats are deleted while their type still exists.
  finalizeStaticMembers();
  finalizeType();
}
