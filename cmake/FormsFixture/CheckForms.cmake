# The forms' rules' own test: builds cmake/FormsFixture (SOURCE) in WORK with Ninja, then changes
# each form's text in turn and builds once: the objects that include its header (the library's
# for the form in Src/, the client's for the form beside the headers) are compiled again in that
# build, and the next build has nothing to do. PROJECT is the tree whose cmake/OvBuild.cmake the
# fixture includes; COMPILER the build's.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/" DESTINATION "${WORK}/source")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run("configuring the fixture" ${CMAKE_COMMAND} -S "${WORK}/source" -B "${WORK}/build" -G Ninja
    "-DOV_PROJECT_DIR=${PROJECT}" "-DCMAKE_CXX_COMPILER=${COMPILER}" -DCMAKE_BUILD_TYPE=Release
    -DOV_PRECOMPILE_LIBRARY_HEADERS=OFF)
run("the first build" ${CMAKE_COMMAND} --build "${WORK}/build")

# The form, and a pattern of an object that includes its header.
set(cases "Forms/Src/OvPrivateProbe.ui|OvFormsProbe\\.dir/Unity/" "Forms/OvPublicProbe.ui|OvFormsClient\\.dir/Client\\.cpp")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 form)
  list(GET case 1 object)
  file(READ "${WORK}/source/${form}" content)
  string(REPLACE "<string>first</string>" "<string>first, changed</string>" content "${content}")
  file(WRITE "${WORK}/source/${form}" "${content}")
  run("the build after ${form} changed" ${CMAKE_COMMAND} --build "${WORK}/build")
  string(REGEX MATCH "Building CXX object [^\n]*${object}" compiled "${output}")
  if(NOT compiled)
    message(FATAL_ERROR "the build after ${form} changed compiled nothing of ${object}:\n${output}")
  endif()
  run("the build after" ${CMAKE_COMMAND} --build "${WORK}/build")
  string(FIND "${output}" "no work to do" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${form}: the build after the first had work left:\n${output}")
  endif()
endforeach()
