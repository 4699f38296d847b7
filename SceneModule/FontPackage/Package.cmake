# Font families are found through fontconfig, in place of the Windows font registry.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(OvScene PRIVATE PkgConfig::OV_FONTCONFIG)
