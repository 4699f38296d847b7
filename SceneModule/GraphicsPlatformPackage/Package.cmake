# The window-system layer of the graphics device: GLX under X11, EGL off screen. Their entry
# points come through libepoxy for both, loaded as OpenGL's are (GraphicsPackage/Package.cmake).
find_package(X11 REQUIRED)
# Xlib is loaded with the first display opened (GraphicsPlatformPackage/Src/OvGraphicsDevice_glx.cpp):
# the library takes its headers only, and so do the programs linking it: one that calls Xlib
# itself links X11::X11 of its own.
target_include_directories(OvScene SYSTEM PRIVATE $<TARGET_PROPERTY:X11::X11,INTERFACE_INCLUDE_DIRECTORIES>)

# The device, window and canvas tests and the pipe view benchmark open X windows of their own.
ov_link_programs(X11::X11 OvScene_GraphicsPackage_Tests OvScene_ViewPackage_Tests OvScene_ViewPackage_Benchmarks)
