# SPDX-License-Identifier: MIT
# Repaints every picture into OUTPUT and compares each, byte for byte, with the
# committed one; a committed picture the generator no longer paints, or a new one
# nobody committed, fails too.
#
#   cmake -DGENERATOR=<draw-artwork> -DSOURCE_DIR=<repository> -DOUTPUT=<folder> -P CheckArtwork.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable GENERATOR SOURCE_DIR OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" "${SOURCE_DIR}/data/BASE.dat" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "draw-artwork failed: ${status}")
endif()

set(patterns resources/icons/*.bmp resources/banner.jpg resources/app-icon/* data/images/*.bmp)
set(committed "")
set(painted "")
foreach(pattern IN LISTS patterns)
  file(GLOB found RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false "${SOURCE_DIR}/${pattern}")
  list(APPEND committed ${found})
  file(GLOB found RELATIVE "${OUTPUT}" LIST_DIRECTORIES false "${OUTPUT}/${pattern}")
  list(APPEND painted ${found})
endforeach()

set(problems "")
foreach(file IN LISTS committed)
  if(NOT file IN_LIST painted)
    string(APPEND problems "\n  committed but no longer painted: ${file}")
  endif()
endforeach()
foreach(file IN LISTS painted)
  if(NOT file IN_LIST committed)
    string(APPEND problems "\n  painted but not committed: ${file}")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/${file}" "${OUTPUT}/${file}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      string(APPEND problems "\n  differs: ${file}")
    endif()
  endif()
endforeach()

list(LENGTH painted count)
if(count EQUAL 0)
  message(FATAL_ERROR "draw-artwork painted nothing into ${OUTPUT}")
endif()
if(problems)
  message(FATAL_ERROR "The committed pictures are not what draw-artwork paints:${problems}\n"
                      "Repaint them with the repaint-artwork target and commit the result. The reference is "
                      "Debian 12 with tools/install-deps.sh: other versions of Qt, FreeType, libjpeg or zlib "
                      "may paint or encode differently. The fresh pictures are in ${OUTPUT}.")
endif()
message(STATUS "${count} pictures repainted identically")
