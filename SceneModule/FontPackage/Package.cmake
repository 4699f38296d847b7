# Font families are found through fontconfig, in place of the Windows font registry.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(OvScene PRIVATE PkgConfig::OV_FONTCONFIG)
# Glyphs are read from TrueType files with FreeType.
pkg_check_modules(OV_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(OvScene PRIVATE PkgConfig::OV_FREETYPE)
# The font tests and benchmarks compare with FreeType's own results.
function(ov_font_tests_link_freetype)
  foreach(program OvScene_FontPackage_Tests OvScene_FontPackage_Benchmarks)
    if(TARGET ${program})
      target_link_libraries(${program} PRIVATE PkgConfig::OV_FREETYPE)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL ov_font_tests_link_freetype)
