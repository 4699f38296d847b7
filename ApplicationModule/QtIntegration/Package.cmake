# Headers of the package include the code that uic generates from its forms
# (ResourceLoaderProgressBar.ui); whoever includes them finds it in the library's forms folder
# (ov_add_forms).
# The GL widget windows are QGLWidgets.
find_package(Qt5 REQUIRED COMPONENTS OpenGL)
target_link_libraries(OvApplication PUBLIC Qt5::OpenGL)
# The mixed rendering calls OpenGL through libepoxy, which the library and its programs link
# (the scene library loads it only when it first draws). libepoxy's OpenGL header cannot share
# a translation unit with Qt's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_EPOXY REQUIRED IMPORTED_TARGET epoxy)
target_link_libraries(OvApplication PUBLIC PkgConfig::OV_EPOXY)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/QtIntegration/Src/OvQtMixRendering.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The QML overlay pass renders Qt Quick through a render control; it adopts the engine's own
# GLX context through GLX, whose headers cannot share a translation unit with the others.
find_package(Qt5 REQUIRED COMPONENTS Quick)
find_package(OpenGL REQUIRED COMPONENTS GLX)
target_link_libraries(OvApplication PUBLIC Qt5::Quick PRIVATE OpenGL::GLX)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/QtIntegration/Src/OvQmlNativeContext.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
