/*
 * Turns a family name plus bold and italic flags into the path of a font file, in one of two ways.
 * The directory lookup only composes a file name and does not touch the disk. The installed lookup
 * asks fontconfig, which is loaded at run time through a table of function pointers, and accepts
 * the answer only if it is the requested family or one the configuration ties to it. Both return
 * an empty string when they have no path to offer.
 */
#include "FontPackage/OvFontFileLookup.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace OvGraphics::Codecs {

namespace {

// Keeps the family to a single path component: "a/b" and ".." are refused, while "a..b" passes.
// The length 3 is needed because the set itself contains a NUL, at which the string constructor
// would otherwise stop.
bool isSafeFileName(const std::string& family)
{
  if (family.empty() || family == "." || family == "..")
    return false;
  return family.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// fontconfig (and expat, which it links) is loaded on the first installed font looked up,
// not when the library starts.
const char cFontconfigLibraryName[] = "libfontconfig.so.1";

// The one list of functions used. It is expanded once to declare the pointers and once to resolve
// them, so a new fontconfig call needs its name added here and nowhere else.
#define OV_FONTCONFIG_FUNCTIONS(X)                                                                                     \
  X(FcConfigSubstitute)                                                                                                \
  X(FcDefaultSubstitute)                                                                                               \
  X(FcFontMatch)                                                                                                       \
  X(FcInit)                                                                                                            \
  X(FcPatternAddInteger)                                                                                               \
  X(FcPatternAddString)                                                                                                \
  X(FcPatternCreate)                                                                                                   \
  X(FcPatternDestroy)                                                                                                  \
  X(FcPatternGetString)                                                                                                \
  X(FcPatternGetWithBinding)                                                                                           \
  X(FcStrCmpIgnoreCase)

struct OvFontconfigFunctions
{
// Each pointer takes its type from the fontconfig header. decltype does not evaluate its operand,
// so this creates no link-time need for the library; the leading :: names the global function, not
// the member being declared.
#define OV_FONTCONFIG_POINTER(name) decltype(&::name) name = nullptr;
  OV_FONTCONFIG_FUNCTIONS(OV_FONTCONFIG_POINTER)
#undef OV_FONTCONFIG_POINTER
  bool loaded = false;
};

OvFontconfigFunctions loadFontconfig()
{
  OvFontconfigFunctions functions;
  std::string reason;
  OvFoundation::Platform::OvLibraryHandle handle =
      OvFoundation::Platform::loadSystemLibrary(cFontconfigLibraryName, reason);
  if (handle == nullptr) {
    OvFoundation::OvException::create(std::string("The font configuration library ") + cFontconfigLibraryName +
                                      " cannot be loaded: " + reason + "; no installed font is found.");
    return functions;
  }
  bool complete = true;
// The call stands before && complete so that it still runs after an earlier failure; swapped, the
// first missing function would stop the rest from being tried.
#define OV_FONTCONFIG_RESOLVE(name)                                                                                    \
  complete = OvFoundation::Platform::resolveLibraryFunction(handle, #name, functions.name) && complete;
  OV_FONTCONFIG_FUNCTIONS(OV_FONTCONFIG_RESOLVE)
#undef OV_FONTCONFIG_RESOLVE
  if (!complete) {
    OvFoundation::OvException::create(std::string("The font configuration library ") + cFontconfigLibraryName +
                                      " lacks functions the font lookup uses; no installed font is found.");
    // A fresh table is returned so that no partly filled one gets out: its pointers are all null
    // and loaded is false.
    return OvFontconfigFunctions();
  }
  functions.loaded = true;
  return functions;
}

// Loaded once for the process and never unloaded; null when it cannot be (reported once).
const OvFontconfigFunctions* fontconfig()
{
  // Initialisation of a local static runs once even if several threads arrive together. A failed
  // load is kept too, so it is not tried again in this process.
  static const OvFontconfigFunctions functions = loadFontconfig();
  return functions.loaded ? &functions : nullptr;
}

} // namespace

// For directory "/fonts", family "Foo" and both flags set, the result is "/fonts/Foo Bold
// Italic.ttf". The caller has to find out whether that file exists.
std::string findFontFileInDirectory(const std::string& directory, const std::string& family, bool bold, bool italic)
{
  if (!isSafeFileName(family))
    return std::string();
  std::string path = directory;
  if (path.empty() || path.back() != '/')
    path += '/';
  path += family;
  if (bold)
    path += " Bold";
  if (italic)
    path += " Italic";
  path += ".ttf";
  return path;
}

std::string findInstalledFontFile(const std::string& family, bool bold, bool italic)
{
  // The name is passed on as a C string, so an embedded NUL would cut it short and look up another
  // family.
  if (family.empty() || family.find('\0') != std::string::npos)
    return std::string();
  const OvFontconfigFunctions* fc = fontconfig();
  // The process's current configuration, loaded once.
  if (fc == nullptr || !fc->FcInit())
    return std::string();
  // Null stands for fontconfig's current configuration in the calls below.
  FcConfig* config = nullptr;
  FcPattern* pattern = fc->FcPatternCreate();
  fc->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  fc->FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc->FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must come before the match: the first applies the configuration's rules,
  // which may add families to the pattern, and the second fills in properties still unset.
  fc->FcConfigSubstitute(config, pattern, FcMatchPattern);
  fc->FcDefaultSubstitute(pattern);

  // The family and the faces the configuration binds to it (metric twins such as Liberation
  // Sans for Arial); the weakly bound rest is the configuration's default face for any family.
  std::vector<std::string> accepted;
  FcValue value;
  FcValueBinding binding = FcValueBindingStrong;
  // Must run after the substitution, which adds the bound families, and before the pattern is
  // destroyed, since value points into it; the names are therefore copied.
  for (int i = 0; fc->FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
    if (binding == FcValueBindingWeak)
      break;
    if (value.type == FcTypeString)
      accepted.emplace_back(reinterpret_cast<const char*>(value.u.s));
  }

  std::string path;
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc->FcFontMatch(config, pattern, &result);
  if (match != nullptr) {
    FcChar8* matched = nullptr;
    FcChar8* file = nullptr;
    if (fc->FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
        fc->FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      // FcFontMatch returns the closest face, even for a family that is not installed. If a
      // request for "Foo" comes back as "DejaVu Sans" through a weak binding, that name is not in
      // accepted and path stays empty. Weight and slant steer the match but are not compared here.
      for (const std::string& candidate : accepted)
        if (fc->FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(candidate.c_str())) == 0) {
          // file points into match, so the path is copied before match is destroyed.
          path = reinterpret_cast<const char*>(file);
          break;
        }
    }
    fc->FcPatternDestroy(match);
  }
  fc->FcPatternDestroy(pattern);
  return path;
}

} // namespace OvGraphics::Codecs
