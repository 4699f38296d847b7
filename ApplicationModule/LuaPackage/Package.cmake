# Lua 5.2 (the luabind of Debian is built against it; under Lua 5.1 it aborts at open) and
# luabind 0.9.1. Boost's any is header-only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_LUA REQUIRED IMPORTED_TARGET lua5.2)
find_library(OV_LUABIND_LIBRARY NAMES luabind REQUIRED)
target_link_libraries(OvApplication PUBLIC PkgConfig::OV_LUA ${OV_LUABIND_LIBRARY})
# The platform's luabind is built for C++11 and later (owning pointers are unique_ptr).
target_compile_definitions(OvApplication PUBLIC LUABIND_USE_CXX11 BOOST_BIND_GLOBAL_PLACEHOLDERS)
# The Qt binding for scripts: forms loaded at run time (UiTools).
find_package(Qt5 5.15 REQUIRED COMPONENTS UiTools Xml)
# Private: no public header of the library includes theirs.
target_link_libraries(OvApplication PRIVATE Qt5::UiTools)
# Web views (WebKitWidgets) come with a module of their own beside the library, which the first
# script naming QWebView loads by its full path: OvApplication does not link QtWebKit and
# the twenty-odd libraries behind it, so that programs running no script never load them.
find_package(Qt5WebKitWidgets REQUIRED)
add_library(OvApplicationWebKit MODULE ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/WebKitModule/OvQtLuaWebView.cpp)
target_link_libraries(OvApplicationWebKit PRIVATE Orvelin::OvApplication Qt5::WebKitWidgets)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvQtLuaBinding.cpp
                            PROPERTIES COMPILE_DEFINITIONS OV_APPLICATION_INSTALL_LIBRARY_FOLDER="${CMAKE_INSTALL_PREFIX}/lib")
# The module links the library, so the library cannot wait for it: the programs that bind the
# Qt classes into scripts do.
function(ov_lua_programs_need_webkit_module)
  foreach(program OvApplication_LuaPackage_Tests OvApplication_LuaPackage_Benchmarks OvApplication_ToolsPackage_Tests)
    if(TARGET ${program})
      add_dependencies(${program} OvApplicationWebKit)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL ov_lua_programs_need_webkit_module)
# The documentation index reads Doxygen's XML through the DOM; no public header includes it.
target_link_libraries(OvApplication PRIVATE Qt5::Xml)

# luabind's instance record asks for 16-byte alignment, which Lua 5.2's userdata (8 bytes)
# never gives; the platform's two libraries are built so. The sanitized build checks
# alignment everywhere except in the sources that instantiate luabind's templates, which then
# compile on their own (a source with options of its own joins no batch). Without the
# alignment check (OV_SANITIZE_NULL_AND_ALIGNMENT=OFF, a small machine) they are batched with
# the others, as in the main build: each of them alone parsed luabind's, Boost's and Qt's
# headers, half of its compile time.
if(OV_BUILD_FUZZERS AND OV_SANITIZE_NULL_AND_ALIGNMENT)
  set(OV_LUABIND_SOURCES
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvScriptEngineBind1.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvScriptEngineBind2.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvScriptEngineBind3.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvScriptEngineBind4.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvLuaConverters.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvLuaValueTypes.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvScriptEngine.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvLuaGlobals.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvQtLuaBinding.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvQtLuaBindingValues.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvQtLuaBindingWidgets.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Src/OvQtLuaWrappers.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/WebKitModule/OvQtLuaWebView.cpp
      # Pushes a type descriptor to Lua through luabind itself.
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Tests/OvLuaValueTypesTest.cpp
      # Reads Qt objects from Lua values through luabind.
      ${CMAKE_CURRENT_SOURCE_DIR}/LuaPackage/Tests/OvQtLuaBindingTest.cpp)
  set_source_files_properties(${OV_LUABIND_SOURCES} PROPERTIES COMPILE_OPTIONS -fno-sanitize=alignment
                                                               SKIP_UNITY_BUILD_INCLUSION ON)
endif()
