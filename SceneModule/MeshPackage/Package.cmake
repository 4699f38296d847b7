# The GLU polygon tessellator serves the GLU triangulator.
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
target_link_libraries(OvScene PRIVATE OpenGL::GLU)
