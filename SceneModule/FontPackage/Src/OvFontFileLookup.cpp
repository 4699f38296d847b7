#include "FontPackage/OvFontFileLookup.h"

#include <fontconfig/fontconfig.h>

#include <vector>

namespace OvCodecs {

namespace {

bool isSafeFileName(const std::string& family)
{
  if (family.empty() || family == "." || family == "..")
    return false;
  return family.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

} // namespace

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
  if (family.empty() || family.find('\0') != std::string::npos)
    return std::string();
  // The process's current configuration, loaded once.
  if (!FcInit())
    return std::string();
  FcConfig* config = nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  // The family and the faces the configuration binds to it (metric twins such as Liberation
  // Sans for Arial); the weakly bound rest is the configuration's default face for any family.
  std::vector<std::string> accepted;
  FcValue value;
  FcValueBinding binding = FcValueBindingStrong;
  for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
    if (binding == FcValueBindingWeak)
      break;
    if (value.type == FcTypeString)
      accepted.emplace_back(reinterpret_cast<const char*>(value.u.s));
  }

  std::string path;
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  if (match != nullptr) {
    FcChar8* matched = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      for (const std::string& candidate : accepted)
        if (FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(candidate.c_str())) == 0) {
          path = reinterpret_cast<const char*>(file);
          break;
        }
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

} // namespace OvCodecs
