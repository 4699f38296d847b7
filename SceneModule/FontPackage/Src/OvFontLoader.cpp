/*
 * Gives the loader interface's destructor its one definition here.
 */
#include "FontPackage/OvFontLoader.h"

namespace OvGraphics {

OvFontLoader::~OvFontLoader() = default;

} // namespace OvGraphics
