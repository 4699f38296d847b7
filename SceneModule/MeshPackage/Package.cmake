# The GLU polygon tessellator serves the GLU triangulator; GLU is loaded on first use
# (GraphicsPackage/Src/OvGLULibrary.h), only its headers are needed here.
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
target_include_directories(OvScene SYSTEM PRIVATE $<TARGET_PROPERTY:OpenGL::GLU,INTERFACE_INCLUDE_DIRECTORIES>)
