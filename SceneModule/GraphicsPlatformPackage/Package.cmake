# The window-system layer of the graphics device: GLX under X11, EGL off screen. OpenGL entry
# points come through libepoxy for both.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(X11 REQUIRED)
target_link_libraries(OvScene PUBLIC PkgConfig::OV_EPOXY X11::X11)
