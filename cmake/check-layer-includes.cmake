# The layer rule: the libraries form a one-way chain (see the top
# CMakeLists.txt), and the includes must keep to it.
#
# 1. Base/System/ (the engine) includes nothing from Base/Platform/, from the
#    program entry (files directly in Base/) or from effects/: they build on
#    it, never the reverse.
# 2. No two source units include each other, directly or around a circle. A
#    unit is a header with its source file (x.h and x.cpp). Inside
#    Base/System/ the design has four pairs that need each other, and only
#    these may stay circles: the file layer and the archive, the display and
#    the renderer device, the memory manager and the messages, the TGA loader
#    and the resource manager.
#
# Runs at configure time (included from the top CMakeLists.txt) and as the
# ctest check layer_includes (cmake -DLUMORA_SOURCE_DIR=... -P this file).
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)
if(NOT LUMORA_SOURCE_DIR)
  set(LUMORA_SOURCE_DIR ${CMAKE_SOURCE_DIR})
endif()

# Each allowed circle: its units, separated by commas.
set(layer_allowed_circles
    "Base/System/File,Base/System/bigfile"
    "Base/System/FlatEngine/flatrenderer,Base/System/layer"
    "Base/System/memory,Base/System/utils"
    "Base/System/ResourceLoader/tgaloader,Base/System/resource")

file(GLOB_RECURSE layer_sources RELATIVE ${LUMORA_SOURCE_DIR}
     ${LUMORA_SOURCE_DIR}/Base/*.cpp ${LUMORA_SOURCE_DIR}/Base/*.h
     ${LUMORA_SOURCE_DIR}/effects/*.cpp ${LUMORA_SOURCE_DIR}/effects/*.h
     ${LUMORA_SOURCE_DIR}/tools/*.cpp ${LUMORA_SOURCE_DIR}/tools/*.h)

# The include graph between units: layer_edges_<unit id> lists the units a
# unit includes (project includes only: "Base/...", "effects/...", "tools/...").
set(layer_units "")
set(layer_offenders "")
foreach(source ${layer_sources})
  string(REGEX REPLACE "\\.(cpp|h)$" "" unit ${source})
  string(MAKE_C_IDENTIFIER ${unit} id)
  list(APPEND layer_units ${unit})
  file(STRINGS ${LUMORA_SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(source MATCHES "^Base/System/" AND
       (included MATCHES "^Base/Platform/" OR included MATCHES "^Base/[^/]+$" OR included MATCHES "^effects/"))
      list(APPEND layer_offenders "${source} includes ${included}")
    endif()
    string(REGEX REPLACE "\\.(cpp|h)$" "" target ${included})
    if(NOT target STREQUAL unit)
      list(APPEND layer_edges_${id} ${target})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES layer_units)
if(layer_offenders)
  list(JOIN layer_offenders "\n  " listed)
  message(FATAL_ERROR "Base/System/ may not include from Base/Platform/, the program entry (Base/) "
                      "or effects/; they build on it:\n  ${listed}")
endif()

# Every unit's reach: the units it includes, directly or through others.
foreach(unit ${layer_units})
  string(MAKE_C_IDENTIFIER ${unit} id)
  set(reached "")
  set(pending ${layer_edges_${id}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST reached)
      list(APPEND reached ${next})
      string(MAKE_C_IDENTIFIER ${next} next_id)
      list(APPEND pending ${layer_edges_${next_id}})
    endif()
  endwhile()
  set(layer_reach_${id} ${reached})
endforeach()

# A circle: the units that reach a unit and are reached by it. Each is
# reported once, with its units in order.
set(layer_circles "")
foreach(unit ${layer_units})
  string(MAKE_C_IDENTIFIER ${unit} id)
  set(circle ${unit})
  foreach(other ${layer_reach_${id}})
    string(MAKE_C_IDENTIFIER ${other} other_id)
    if(NOT other STREQUAL unit AND unit IN_LIST layer_reach_${other_id})
      list(APPEND circle ${other})
    endif()
  endforeach()
  list(LENGTH circle size)
  if(size GREATER 1)
    list(SORT circle)
    list(JOIN circle "," joined)
    list(APPEND layer_circles ${joined})
  endif()
endforeach()
list(REMOVE_DUPLICATES layer_circles)

set(layer_offenders "")
foreach(circle ${layer_circles})
  if(NOT circle IN_LIST layer_allowed_circles)
    string(REPLACE "," ", " shown "${circle}")
    list(APPEND layer_offenders "${shown}")
  endif()
endforeach()
if(layer_offenders)
  list(JOIN layer_offenders "\n  " listed)
  message(FATAL_ERROR "Each line lists files (x.h with x.cpp) that include each other, directly "
                      "or around a circle; make one of them stop:\n  ${listed}")
endif()
cmake_policy(POP)
