# Font families are found through fontconfig, in place of the Windows font registry; it is
# loaded on the first installed font looked up (FontPackage/Src/OvFontFileLookup.cpp), the
# library takes its headers only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_include_directories(OvScene SYSTEM PRIVATE $<TARGET_PROPERTY:PkgConfig::OV_FONTCONFIG,INTERFACE_INCLUDE_DIRECTORIES>)
# Glyphs are read from TrueType files with FreeType, loaded when a font loader opens its first
# face (FontPackage/Src/OvFreeTypeFunctions.cpp): the library takes its headers only.
pkg_check_modules(OV_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_include_directories(OvScene SYSTEM PRIVATE $<TARGET_PROPERTY:PkgConfig::OV_FREETYPE,INTERFACE_INCLUDE_DIRECTORIES>)
# The font tests and benchmarks compare with FreeType's own results.
ov_link_programs(PkgConfig::OV_FREETYPE OvScene_FontPackage_Tests OvScene_FontPackage_Benchmarks)
