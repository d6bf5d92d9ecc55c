# Checks the layers of the program's sources on their include lines ("..." includes are ours):
#   records/               include only the records: nothing stands below them;
#   models/ElementKinds.h  includes only the records, so that the readers can use the kinds
#                          without the laws;
#   case/                  sees the records, its own files, the element kinds and the platform
#                          layers, never the laws (models/Models.h) nor the solver;
#   models/                sees the records, its own files and the platform layers, never a case
#                          file nor the solver;
#   platform/              sees only its own files and the records.
# solver/ owns the run and may include any of them. Every folder must show include lines, so that
# a pattern that no longer matches cannot pass unseen.
# Variables: SOURCE_DIR.
set(layers records case models platform)
set(allowed_records "^records/")
set(allowed_case "^(records/|case/|platform/|models/ElementKinds\\.h$)")
set(allowed_models "^(records/|models/|platform/)")
set(allowed_platform "^(platform/|records/)")
set(allowed_kinds "^records/")

set(faults "")
foreach(layer IN LISTS layers)
  file(GLOB sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  set(seen 0)
  foreach(source IN LISTS sources)
    set(allowed "${allowed_${layer}}")
    if(source STREQUAL "models/ElementKinds.h")
      set(allowed "${allowed_kinds}")
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
      math(EXPR seen "${seen} + 1")
      if(NOT included MATCHES "${allowed}")
        string(APPEND faults "\n  ${source} includes ${included} (allowed: ${allowed})")
      endif()
    endforeach()
  endforeach()
  if(seen EQUAL 0)
    string(APPEND faults "\n  no include line found in ${layer}/")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "the sources break their layers:${faults}")
endif()
