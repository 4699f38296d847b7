# The window-system layer of the graphics device: GLX under X11, EGL off screen. OpenGL entry
# points come through libepoxy for both.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(X11 REQUIRED)
target_link_libraries(OvScene PUBLIC PkgConfig::OV_EPOXY)
# Xlib is loaded with the first display opened (GraphicsPlatformPackage/Src/OvGraphicsDevice_glx.cpp):
# the library takes its headers only, and so do the programs linking it: one that calls Xlib
# itself links X11::X11 of its own.
target_include_directories(OvScene SYSTEM PRIVATE $<TARGET_PROPERTY:X11::X11,INTERFACE_INCLUDE_DIRECTORIES>)

# The device, window and canvas tests and the pipe view benchmark open X windows of their own.
ov_link_programs(X11::X11 OvScene_GraphicsPackage_Tests OvScene_ViewPackage_Tests OvScene_ViewPackage_Benchmarks)
