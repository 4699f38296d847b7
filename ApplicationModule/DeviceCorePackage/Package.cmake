# The tests' example joystick driver reads evdev devices through libevdev; the library itself
# needs nothing beyond the kernel's headers. The test program exists only at the end of this
# folder's processing.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OV_EVDEV IMPORTED_TARGET libevdev)
function(ov_link_evdev_to_device_tests)
  # The recorded hidraw tree is read where it lies in the sources.
  if(TARGET OvApplication_DeviceCorePackage_Tests)
    target_compile_definitions(OvApplication_DeviceCorePackage_Tests
      PRIVATE OV_DEVICE_CORE_TEST_RESOURCES="${CMAKE_CURRENT_SOURCE_DIR}/DeviceCorePackage/Tests/Resources")
  endif()
  if(TARGET OvApplication_DeviceCorePackage_Tests AND TARGET PkgConfig::OV_EVDEV)
    target_link_libraries(OvApplication_DeviceCorePackage_Tests PRIVATE PkgConfig::OV_EVDEV)
    target_compile_definitions(OvApplication_DeviceCorePackage_Tests PRIVATE OV_HAS_LIBEVDEV)
  endif()
endfunction()
cmake_language(DEFER CALL ov_link_evdev_to_device_tests)
