# Lua 5.2 (the luabind of Debian is built against it; under Lua 5.1 it aborts at open) and
# luabind 0.9.1. Boost's any is header-only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_LUA REQUIRED IMPORTED_TARGET lua5.2)
find_library(OV_LUABIND_LIBRARY NAMES luabind REQUIRED)
target_link_libraries(OvApplication PUBLIC PkgConfig::OV_LUA ${OV_LUABIND_LIBRARY})
# The platform's luabind is built for C++11 and later (owning pointers are unique_ptr).
target_compile_definitions(OvApplication PUBLIC LUABIND_USE_CXX11 BOOST_BIND_GLOBAL_PLACEHOLDERS)
