# Run by `cmake --install`: writes the desktop file and the settings template with the paths
# of the prefix being installed to (CMAKE_INSTALL_PREFIX is the --prefix given then). A
# "config.ini" already beside the program is kept: it holds the deployment's servers.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(root "$ENV{DESTDIR}${prefix}")
set(CWB_DATA_DIR "${prefix}/share/ContentWorkbench")
set(CWB_PROGRAM "${prefix}/bin/ContentWorkbench")
configure_file("${CWB_INSTALL_SOURCE}/config.ini.in" "${root}/share/ContentWorkbench/config.ini" @ONLY)
if(NOT EXISTS "${root}/bin/config.ini")
  configure_file("${CWB_INSTALL_SOURCE}/config.ini.in" "${root}/bin/config.ini" @ONLY)
  message(STATUS "Installing: ${root}/bin/config.ini")
else()
  message(STATUS "Up-to-date: ${root}/bin/config.ini (kept)")
endif()
configure_file("${CWB_INSTALL_SOURCE}/talvessacwb.desktop.in" "${root}/share/applications/talvessacwb.desktop" @ONLY)
message(STATUS "Installing: ${root}/share/applications/talvessacwb.desktop")
