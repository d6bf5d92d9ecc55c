# Installs the build into a fresh prefix, checks that the prefix holds the program as bin/QUELM
# and nothing else, and solves an example with the installed program in a folder of its own:
# it converges and writes the recorded output files.
# Variables: BUILD_DIR, PREFIX, EXAMPLES_DIR, RECORDED_DIR.
set(example orifice_network)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${log}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
if(NOT installed STREQUAL "bin/QUELM")
  message(FATAL_ERROR "the prefix should hold bin/QUELM alone, it holds: ${installed}")
endif()

set(run "${PREFIX}-run")
file(REMOVE_RECURSE "${run}")
file(COPY "${EXAMPLES_DIR}/${example}.inp" "${EXAMPLES_DIR}/${example}.mtl" DESTINATION "${run}")
execute_process(COMMAND "${PREFIX}/bin/QUELM" ${example} 0 2 0 WORKING_DIRECTORY "${run}"
  RESULT_VARIABLE status OUTPUT_VARIABLE console ERROR_VARIABLE console)
if(NOT status EQUAL 0 OR NOT console MATCHES "Convergent!\n")
  message(FATAL_ERROR "the installed QUELM ended with status ${status}:\n${console}")
endif()
foreach(extension .out .rst .txy)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
    "${run}/${example}${extension}" "${RECORDED_DIR}/${example}${extension}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${example}${extension} of the installed QUELM differs from the recorded file")
  endif()
endforeach()
