# Installs the build in BUILD into a fresh folder and checks what a deployment relies on: the
# program finds every library of ours in the installed tree through its relative run path,
# the translations and the settings are there, and the desktop file names the installed
# program as the handler of "TalvessaCWB:" links.
set(prefix "${BUILD}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(file bin/ContentWorkbench bin/config.ini share/ContentWorkbench/config.ini
             share/ContentWorkbench/Translations/ContentWorkbench_French.qm
             share/ContentWorkbench/Style/ContentWorkbench.koa share/ContentWorkbench/Style/ContentWorkbench.qss
             share/applications/talvessacwb.desktop share/icons/hicolor/scalable/apps/talvessacwb.svg)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The tests' own translation modules stay in the build.
file(GLOB test_modules "${prefix}/share/ContentWorkbench/Translations/TvsLanguageTest*")
if(test_modules)
  message(FATAL_ERROR "test translation modules installed: ${test_modules}")
endif()

execute_process(COMMAND readelf -d "${prefix}/bin/ContentWorkbench" OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "RUNPATH\\)[^\n]*\\[\\$ORIGIN/\\.\\./lib\\]")
  message(FATAL_ERROR "the program's run path is not $ORIGIN/../lib:\n${dynamic}")
endif()
# Every library of ours resolves inside the installed tree, none from the build.
execute_process(COMMAND ldd "${prefix}/bin/ContentWorkbench" OUTPUT_VARIABLE libraries)
string(REGEX MATCHALL "lib(Ov|Tvs)[A-Za-z]*\\.so[.0-9]* => [^ ]*" ours "${libraries}")
if(NOT ours)
  message(FATAL_ERROR "no library of ours found:\n${libraries}")
endif()
foreach(line ${ours})
  if(NOT line MATCHES "=> ${prefix}/")
    message(FATAL_ERROR "resolved outside the installed tree: ${line}")
  endif()
endforeach()

file(READ "${prefix}/share/applications/talvessacwb.desktop" desktop)
foreach(expected "MimeType=x-scheme-handler/talvessacwb;" "Exec=\"${prefix}/bin/ContentWorkbench\" %u"
                 "Icon=talvessacwb")
  string(FIND "${desktop}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop file lacks ${expected}:\n${desktop}")
  endif()
endforeach()
file(READ "${prefix}/bin/config.ini" config)
foreach(expected "LanguageFilesFolder=${prefix}/share/ContentWorkbench/Translations/"
                 "StyleParamsFile=${prefix}/share/ContentWorkbench/Style/ContentWorkbench.koa"
                 "QssTemplateFile=${prefix}/share/ContentWorkbench/Style/ContentWorkbench.qss")
  string(FIND "${config}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "config.ini does not name ${expected}:\n${config}")
  endif()
endforeach()

# A config.ini the deployment edited stays as it is on the next install.
file(WRITE "${prefix}/bin/config.ini" "; edited\n")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}" OUTPUT_QUIET)
file(READ "${prefix}/bin/config.ini" config)
if(NOT config STREQUAL "; edited\n")
  message(FATAL_ERROR "an edited config.ini was replaced")
endif()
file(REMOVE_RECURSE "${prefix}")
