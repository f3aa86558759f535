# What an install puts where, and the Debian package CPack makes of it: the
# two programs, the element files, the manual pages (filled in with the data
# folder and gzipped at build time), the bash completion of tilvane-maps, the
# copyright file, the changelog, and the README and the internals that the
# editor's --help sends the user to.
#   cmake -DCMAKE_INSTALL_PREFIX=/usr ...; cmake --build ...; cpack -G DEB

set(TILVANE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TILVANE_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(TILVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tilvane)
set(TILVANE_FULL_DOC_DIR ${CMAKE_INSTALL_FULL_DATADIR}/doc/tilvane/)

# Manual pages and the changelog, compressed as Debian wants them: the
# highest compression and no name or time stamp in the gzip header.
set(TILVANE_GZIPPED)
function(tilvane_gzip source target)
  add_custom_command(
    OUTPUT ${target}
    COMMAND gzip -9nc ${source} > ${target}
    DEPENDS ${source}
    COMMENT "Compressing ${target}")
  set(TILVANE_GZIPPED ${TILVANE_GZIPPED} ${target} PARENT_SCOPE)
endfunction()
foreach(page tilvane.6 tilvane-maps.1)
  configure_file(${TILVANE_PACKAGING_DIR}/${page}.in ${TILVANE_MAN_DIR}/${page} @ONLY)
  tilvane_gzip(${TILVANE_MAN_DIR}/${page} ${TILVANE_MAN_DIR}/${page}.gz)
endforeach()
tilvane_gzip(${TILVANE_PACKAGING_DIR}/changelog ${TILVANE_MAN_DIR}/changelog.gz)
tilvane_gzip(${CMAKE_CURRENT_SOURCE_DIR}/README.md ${TILVANE_MAN_DIR}/README.md.gz)
tilvane_gzip(${CMAKE_CURRENT_SOURCE_DIR}/docs/INTERNALS.md ${TILVANE_MAN_DIR}/INTERNALS.md.gz)
add_custom_target(compressed_docs ALL DEPENDS ${TILVANE_GZIPPED})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS tilvane tilvane-maps RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/mapdata.sod data/objdata.sod DESTINATION ${CMAKE_INSTALL_DATADIR}/tilvane)
install(FILES ${TILVANE_MAN_DIR}/tilvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TILVANE_MAN_DIR}/tilvane-maps.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TILVANE_PACKAGING_DIR}/tilvane-maps.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tilvane-maps)
install(FILES ${TILVANE_PACKAGING_DIR}/copyright ${TILVANE_MAN_DIR}/changelog.gz
        ${TILVANE_MAN_DIR}/README.md.gz ${TILVANE_MAN_DIR}/INTERNALS.md.gz
        DESTINATION ${TILVANE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tilvane developers")
set(CPACK_PACKAGE_CONTACT "The Tilvane developers <developers@tilvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level editor for the map set of Spear of Destiny")
set(CPACK_PACKAGE_DESCRIPTION
    "Tilvane is a full-screen, mouse-driven editor for the levels of the DOS game
Spear of Destiny. Started in the game's folder, it shows one 64x64 level at a
time in a 16-colour window, paints walls, doors, floor codes and objects,
fills rooms, filters the view, counts objects against the engine's limits and
writes the map set back in the game's own compressed format.
.
tilvane-maps, its command-line companion, draws levels as PNG pictures, lists
their statistics, checks a map set against what the game engine requires and
moves levels in and out of floor files.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
