# OpenGL entry points through libepoxy, which dispatches for GLX and EGL contexts alike.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_EPOXY REQUIRED IMPORTED_TARGET epoxy)
target_link_libraries(OvScene PUBLIC PkgConfig::OV_EPOXY)
