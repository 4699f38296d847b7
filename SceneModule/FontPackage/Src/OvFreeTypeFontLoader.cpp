/*
 * Loads fonts through FreeType: finds a face file for a font, walks the requested character codes
 * and hands each glyph to a styled loader chosen by the rendering mode. Class initialization
 * creates one shared loader and registers it with the font manager, but with the default starter
 * FreeType is not touched until loadFont or loadFontFormat calls addDrivers. From then on mLibrary
 * holds the library on which both open faces, and the destructor gives it back. Neither does any
 * work before initialize has succeeded.
 */
#include "FontPackage/OvFreeTypeFontLoader.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "FontPackage/OvFontFileLookup.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "OvStyledFontLoader.h"
#include "OvFreeTypeFunctions.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <ft2build.h>
#include FT_MODULE_H

#include <cstdlib>
#include <memory>

namespace OvGraphics::Codecs {

using OvGraphics::OvFont;
using OvGraphics::OvFontFormat;

OvFreeTypeFontLoader* OvFreeTypeFontLoader::msInstance = nullptr;
// Compared by address in initialize: this default delays the start, another starter runs at once,
// and null makes initialize fail. A replacement has to be in place before registerCodec runs.
OvFreeTypeFontLoader::OvLibraryStarter OvFreeTypeFontLoader::msLibraryStarter = &OvFreeTypeFontLoader::startFreeType;

namespace {

bool existLocalFile(const std::string& path)
{
  return OvFoundation::OvResource::existFile(OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath));
}

// FreeType's own memory functions, on the process's allocator: the record is freed through
// them by FT_Done_FreeType, as the one FT_Init_FreeType makes.
void* allocateBlock(FT_Memory, long size)
{
  return std::malloc(std::size_t(size));
}

void freeBlock(FT_Memory, void* block)
{
  std::free(block);
}

void* reallocateBlock(FT_Memory, long, long size, void* block)
{
  return std::realloc(block, std::size_t(size));
}

} // namespace

OvFreeTypeFontLoader::OvFreeTypeFontLoader()
  : mLibrary(nullptr)
  , mStartWaits(false)
{
}

OvFreeTypeFontLoader::~OvFreeTypeFontLoader()
{
  // mLibrary is still null when the start was put off and no face was ever asked for; testing it
  // first keeps FreeType from being loaded only to close nothing.
  if (mLibrary != nullptr && loadFreeType() != nullptr)
    freeType().FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

// Makes a bare library: FT_New_Library registers no font drivers, so addDrivers has to add them
// before a face can be opened.
bool OvFreeTypeFontLoader::startFreeType(void** library)
{
  if (loadFreeType() == nullptr)
    return false;
  FT_Memory memory = static_cast<FT_Memory>(std::malloc(sizeof(FT_MemoryRec_)));
  if (memory == nullptr)
    return false;
  memory->user = nullptr;
  memory->alloc = &allocateBlock;
  memory->free = &freeBlock;
  memory->realloc = &reallocateBlock;
  FT_Library started = nullptr;
  // On failure no library exists to take the record over, so it is freed here.
  if (freeType().FT_New_Library(memory, &started) != 0) {
    std::free(memory);
    return false;
  }
  *library = started;
  return true;
}

// Completes the library on the first call and tells whether it can be used. The once flag is spent
// even when the start fails, so a failure is final for this loader and later calls only report it
// again. Concurrent first callers wait for the block to end, so none sees a library without its
// drivers.
bool OvFreeTypeFontLoader::addDrivers() const
{
  std::call_once(mDriversAdded, [this] {
    if (loadFreeType() == nullptr)
      return;
    if (mStartWaits) {
      void* started = nullptr;
      if (!startFreeType(&started) || started == nullptr)
        return;
      mLibrary = started;
    }
    FT_Library library = static_cast<FT_Library>(mLibrary);
    // A library that a replacing starter made whole keeps the drivers it has.
    if (freeType().FT_Get_Module(library, "truetype") != nullptr)
      return;
    freeType().FT_Add_Default_Modules(library);
    freeType().FT_Set_Default_Properties(library);
  });
  if (mLibrary != nullptr && loadFreeType() != nullptr)
    return true;
  OvFoundation::OvException::create("OvFontLoaderPlugin: Cannot initialize FreeType library.");
  return false;
}

// With the default starter this returns true although nothing has started yet; a failure of that
// start shows later, as a false from addDrivers.
bool OvFreeTypeFontLoader::initialize()
{
  if (mLibrary != nullptr || mStartWaits)
    return true;
  // The default start is made with the first face (addDrivers).
  if (msLibraryStarter == &startFreeType) {
    mStartWaits = true;
    return true;
  }
  void* library = nullptr;
  if (msLibraryStarter == nullptr || !msLibraryStarter(&library) || library == nullptr) {
    OvFoundation::OvException::create("OvFontLoaderPlugin: Cannot initialize FreeType library.");
    return false;
  }
  mLibrary = library;
  return true;
}

std::string OvFreeTypeFontLoader::findFontFile(const std::string& directory, const OvFont* font) const
{
  const OvFontFormat& format = font->getFormat();
  if (!directory.empty())
    return findFontFileInDirectory(directory, format.getFamily(), format.isBold(), format.isItalic());
  return findInstalledFontFile(format.getFamily(), format.isBold(), format.isItalic());
}

// Tries three sources in turn for a face: the font's own URL, the font manager's search
// directories, then the installed fonts. The first file FreeType opens wins, so one that exists
// but is no readable font only moves the search on. The styled loader then gets the whole code
// range once per set.
bool OvFreeTypeFontLoader::loadFont(OvFont* font, const OvFont::OvFontParameter& parameter) const
{
  if (font == nullptr) {
    OvFoundation::OvException::create("OvFreeTypeFontLoader : NULL font.");
    return false;
  }
  // The start check comes before addDrivers: a loader that was never initialized would otherwise
  // spend the once flag with no library.
  if ((!mStartWaits && mLibrary == nullptr) || font->getFontFormat() == nullptr || !addDrivers())
    return false;
  FT_Library library = static_cast<FT_Library>(mLibrary);
  FT_Face face = nullptr;
  bool found = false;
  if (!font->getURL().isEmpty())
    found = freeType().FT_New_Face(library, font->getURL().getLocalPath().c_str(), 0, &face) == 0;
  if (!found && OvGraphics::OvFontManager::exists())
    for (const OvFoundation::OvURL& directory : OvGraphics::OvFontManager::get().getSearchDirectories()) {
      const std::string path = findFontFile(directory.getLocalPath(), font);
      if (!path.empty() && existLocalFile(path) && freeType().FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        found = true;
        break;
      }
    }
  if (!found) {
    const std::string path = findFontFile(std::string(), font);
    found = !path.empty() && existLocalFile(path) && freeType().FT_New_Face(library, path.c_str(), 0, &face) == 0;
  }
  if (!found) {
    OvFoundation::OvException::create("OvFreeTypeFontLoader : Cannot find '" + font->getFormat().getFamily() +
                                      "' font file. This file is necessary for loading requested OvFont.");
    return false;
  }
  std::unique_ptr<OvStyledFontLoader> styled;
  switch (font->getFormat().getRenderingMode()) {
  case OvFontFormat::eTextured:
    styled.reset(new OvTexturedFontLoader(font, face, parameter));
    break;
  case OvFontFormat::eOutlined:
    styled.reset(new OvOutlinedFontLoader(font, face, true, false));
    break;
  case OvFontFormat::eOutlinedFilled:
    styled.reset(new OvOutlinedFontLoader(font, face, false, true));
    break;
  case OvFontFormat::eOutlinedAndOutlinedFilled:
    styled.reset(new OvOutlinedFontLoader(font, face, true, true));
    break;
  case OvFontFormat::eExtruded:
    styled.reset(new OvExtrudedFontLoader);
    break;
  default:
    freeType().FT_Done_Face(face);
    return false;
  }
  bool result = false;
  if (!styled->initialize()) {
    OvFoundation::OvException::create("OvFreeTypeFontLoader : Unable to load glyph #");
  } else {
    styled->prepareFont(font);
    bool loaded = true;
    for (unsigned set = 0; loaded && set < getNbSets(font); ++set) {
      styled->setCurrentSet(set);
      // The glyph slot keeps the glyph last loaded: a run of codes of one glyph (the codes the
      // face lacks, all its glyph 0) loads it once.
      bool slotLoaded = false;
      FT_UInt slotIndex = 0;
      // The end code is included. The 64-bit counter can step past an end of 0xFFFFFFFF, where a
      // 32-bit one would wrap to 0 and never finish.
      for (uint64_t code = parameter.mStartIndex; code <= parameter.mEndIndex; ++code) {
        const FT_UInt index = freeType().FT_Get_Char_Index(face, FT_ULong(code));
        // Example: for codes 65, 66 and 67 in a face that has a glyph for 65 alone, FT_Load_Glyph
        // runs twice, but the styled loader is still called three times, once per code.
        if (slotLoaded && index == slotIndex) {
          styled->loadGlyph(unsigned(code), font, parameter);
          continue;
        }
        slotLoaded = false;
        if (freeType().FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
          OvFoundation::OvException::create("OvFontLoaderPlugin: Unable to load glyph #" + std::to_string(code));
          loaded = false;
          break;
        }
        slotLoaded = true;
        slotIndex = index;
        styled->loadGlyph(unsigned(code), font, parameter);
      }
    }
    result = loaded && styled->loadFont(font, parameter);
  }
  // The outlined loader holds the face pointer, so the styled loader is dropped while the face is
  // still open.
  styled.reset();
  freeType().FT_Done_Face(face);
  return result;
}

// Takes family, italic and bold from the file at the font's URL and carries size and rendering
// mode over from the current format. Unlike loadFont it looks nowhere else for the file.
bool OvFreeTypeFontLoader::loadFontFormat(OvFont* font) const
{
  if (font == nullptr || (!mStartWaits && mLibrary == nullptr) || font->getFontFormat() == nullptr || !addDrivers())
    return false;
  const std::string path = font->getURL().getLocalPath();
  FT_Face face = nullptr;
  if (freeType().FT_New_Face(static_cast<FT_Library>(mLibrary), path.c_str(), 0, &face) != 0) {
    OvFoundation::OvException::create("OvFreeTypeFontLoader: Cannot find '" + path +
                                      "' file. This file is necessary for loading requested OvFontFormat.");
    return false;
  }
  // family_name may be null and belongs to the face, so it is copied before FT_Done_Face frees it.
  const std::string family = face->family_name != nullptr ? face->family_name : "";
  const bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  freeType().FT_Done_Face(face);
  const OvFontFormat& current = font->getFormat();
  OvFontFormat* format = OvFontFormat::create(family, current.getSize(), current.getRenderingMode(), italic, bold);
  if (format == nullptr)
    return false;
  font->changeFontFormat(format);
  return true;
}

OvFreeTypeFontLoader* OvFreeTypeFontLoader::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvFreeTypeFontLoader*>(object)
                                                                        : nullptr;
}

// Creates the shared loader at most once. If initialize fails, msInstance stays set but
// unregistered, so another call returns early until unregisterCodec clears it.
void OvFreeTypeFontLoader::registerCodec()
{
  OvGraphics::OvFontManager::initializeClass();
  if (msInstance != nullptr)
    return;
  msInstance = new OvFreeTypeFontLoader;
  if (msInstance->initialize())
    OvGraphics::OvFontManager::get().registerFontLoader(*msInstance);
  else
    OvFoundation::OvException::create("OvFreeTypeFontLoader: Unable to initialize the codec.");
}

// The loader leaves the manager before it is deleted, so no pointer to a dead object stays
// registered. Resetting msInstance lets registerCodec make a new loader.
void OvFreeTypeFontLoader::unregisterCodec()
{
  if (OvGraphics::OvFontManager::exists())
    OvGraphics::OvFontManager::get().unregisterFontLoader(msInstance);
  delete msInstance;
  msInstance = nullptr;
}

void OvFreeTypeFontLoader::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  // A loader that cannot start leaves the type registered and installs nothing.
  registerCodec();
}

void OvFreeTypeFontLoader::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterCodec();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvFreeTypeFontLoader, "OvFreeTypeFontLoader", OvFoundation::OvObject, 0)
{
  // A loader made by name is not installed in the font manager; the class's own one is.
  block.setFactory();
}

} // namespace OvGraphics::Codecs
