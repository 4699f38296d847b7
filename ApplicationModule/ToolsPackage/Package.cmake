# The debug tools, board and effect editors. Their forms (*.ui beside the headers) are
# compiled by uic into the headers theirs include (ov_add_packages); the icons are compiled in from
# ToolsPackage.qrc. The texts of the effect editors and debug tools are translated in Translations/ (one .ts file
# per language, named OvToolsPackage_<language>.ts); lrelease builds them into
# <build>/bin/Translations/ with the library, beside the program's own translation modules.
# Nothing to link beyond the library's own dependencies.
find_package(Qt5LinguistTools 5.15 REQUIRED)
file(GLOB OV_TOOLS_PACKAGE_TS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ToolsPackage/Translations/OvToolsPackage_*.ts)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin/Translations)
set_source_files_properties(${OV_TOOLS_PACKAGE_TS} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/bin/Translations)
qt5_add_translation(OV_TOOLS_PACKAGE_QM ${OV_TOOLS_PACKAGE_TS})
add_custom_target(OvToolsPackage_translations DEPENDS ${OV_TOOLS_PACKAGE_QM})
add_dependencies(OvApplication OvToolsPackage_translations)
function(ov_point_tools_tests_at_translations)
  if(TARGET OvApplication_ToolsPackage_Tests)
    add_dependencies(OvApplication_ToolsPackage_Tests OvToolsPackage_translations)
    target_compile_definitions(OvApplication_ToolsPackage_Tests PRIVATE
      OV_TOOLS_TRANSLATIONS_DIR="${CMAKE_BINARY_DIR}/bin/Translations/"
      OV_TOOLS_TS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/ToolsPackage/Translations/")
  endif()
endfunction()
cmake_language(DEFER CALL ov_point_tools_tests_at_translations)
