#pragma once

#include "OvSceneExport.h"

#include <string>

namespace OvGraphics::Codecs {

// Where the file of a font family is found: in a font folder by its file name, or among the
// installed fonts through fontconfig. Both give an empty path when there is no file; neither
// reports, the font loader reports the family it could not find. Any thread.

// `directory`, a "/" unless it ends with one, the family, " Bold" when bold, then " Italic"
// when italic, and ".ttf": for /fonts, Arial, bold and italic, /fonts/Arial Bold Italic.ttf.
// The file's existence is not tested. A family that could name a file outside the folder
// (empty, holding "/", "\" or a NUL character, or being "." or "..") gives an empty path.
OV_SCENE_API std::string findFontFileInDirectory(const std::string& directory, const std::string& family, bool bold,
                                                 bool italic);

// The installed file of the family with the weight and slant asked for, as fontconfig's
// configuration resolves it: the family itself or a face the configuration names for it
// ("Arial" gives Liberation Sans). A family fontconfig only replaces by its generic default
// face gives an empty path.
OV_SCENE_API std::string findInstalledFontFile(const std::string& family, bool bold, bool italic);

} // namespace OvGraphics::Codecs
