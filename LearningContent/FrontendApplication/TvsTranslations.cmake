# tvs_add_translations(<target> MODULE <module> [OUTPUT_DIR <folder>] TS <file.ts>...)
#   Builds the .ts files of a translation module into <build>/bin/Translations/<name>.qm (or
#   into OUTPUT_DIR: the tests' own modules, which the program never ships) with
#   lrelease whenever <target> is built, and adds the target <module>_lupdate, which refreshes
#   the .ts files from the sources of <target> with lupdate (translations already made stay).
#   lupdate reads the headers through the include root LearningContent/, as the compiler does,
#   so that the namespaces of the classes stay in the translation contexts.
#   The .qm files are named as the language manager loads them: <module>_<display name>.qm.
find_package(Qt5LinguistTools 5.15 REQUIRED)

# One folder for every module's files, as the program's "LanguageFilesFolder" names it.
set(TVS_TRANSLATIONS_DIR ${CMAKE_BINARY_DIR}/bin/Translations CACHE INTERNAL "")

function(tvs_add_translations target)
  cmake_parse_arguments(ARG "" "MODULE;OUTPUT_DIR" "TS" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${TVS_TRANSLATIONS_DIR})
  endif()
  file(MAKE_DIRECTORY ${ARG_OUTPUT_DIR})
  set_source_files_properties(${ARG_TS} PROPERTIES OUTPUT_LOCATION ${ARG_OUTPUT_DIR})
  qt5_add_translation(qm_files ${ARG_TS})
  add_custom_target(${ARG_MODULE}_translations DEPENDS ${qm_files})
  add_dependencies(${target} ${ARG_MODULE}_translations)
  get_target_property(sources ${target} SOURCES)
  # The forms (Src/*.ui) are among the target's sources, and the headers uic builds from them,
  # which hold the forms' texts again; private headers beside the sources may hold texts too.
  list(FILTER sources EXCLUDE REGEX "_forms/ui_[^/]*\\.h$")
  file(GLOB private_headers ${CMAKE_CURRENT_SOURCE_DIR}/Src/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*/Src/*.h)
  add_custom_target(${ARG_MODULE}_lupdate
    COMMAND Qt5::lupdate -no-obsolete -locations none -I${CMAKE_CURRENT_SOURCE_DIR}/..
            -I${CMAKE_CURRENT_SOURCE_DIR} ${sources} ${private_headers} -ts ${ARG_TS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    VERBATIM)
endfunction()
