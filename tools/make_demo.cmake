# The demo game folder: the sample map set goes in only when the folder holds
# no map set of its own, whatever the case of its names, so a set the user
# saved there is never replaced.
#   cmake -DSAMPLE_DIR=... -DDEMO_DIR=... -P make_demo.cmake
file(GLOB entries RELATIVE ${DEMO_DIR} ${DEMO_DIR}/*)
foreach(entry ${entries})
  string(TOLOWER ${entry} lower)
  if(lower STREQUAL "maphead.sod" OR lower STREQUAL "gamemaps.sod")
    message(STATUS "${DEMO_DIR} keeps its map set (rm -rf ${DEMO_DIR} to start afresh)")
    return()
  endif()
endforeach()
file(COPY ${SAMPLE_DIR}/maphead.sod ${SAMPLE_DIR}/gamemaps.sod DESTINATION ${DEMO_DIR})
message(STATUS "The sample map set is in ${DEMO_DIR}")
