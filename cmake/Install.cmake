# Install rules and the Debian package (cpack -G DEB; scripts/package.sh builds and checks it).
# Lays out Debian's places for a game: the binary in /usr/games, the content in
# /usr/share/games/tarvolin, the desktop entry, hicolor icons, AppStream metadata and the man page.
set(TARVOLIN_APP_ID "com.example.tarvolin")   # reverse-DNS of the store pages' host (content/config.json)
set(TARVOLIN_RELEASE_DATE "2027-01-02")        # the date of this version, for the metadata

install(TARGETS tarvolin RUNTIME DESTINATION ${TARVOLIN_INSTALL_BINDIR})
install(DIRECTORY content/ DESTINATION ${TARVOLIN_INSTALL_CONTENTDIR} PATTERN "*.md" EXCLUDE)

set(dist_out ${CMAKE_BINARY_DIR}/dist)
configure_file(dist/tarvolin.desktop.in ${dist_out}/${TARVOLIN_APP_ID}.desktop @ONLY)
configure_file(dist/tarvolin.metainfo.xml.in ${dist_out}/${TARVOLIN_APP_ID}.metainfo.xml @ONLY)
configure_file(dist/tarvolin.6.in ${dist_out}/tarvolin.6 @ONLY)
configure_file(dist/copyright ${dist_out}/copyright COPYONLY)
configure_file(dist/changelog.in ${dist_out}/changelog @ONLY)

# Debian keeps manuals and changelogs gzipped, without a time stamp (-n) so builds repeat.
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(doc tarvolin.6 changelog)
  add_custom_command(OUTPUT ${dist_out}/${doc}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${dist_out}/${doc} > ${dist_out}/${doc}.gz
    DEPENDS ${dist_out}/${doc} VERBATIM)
  list(APPEND dist_docs ${dist_out}/${doc}.gz)
endforeach()
add_custom_target(dist_docs ALL DEPENDS ${dist_docs})

install(FILES ${dist_out}/${TARVOLIN_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${dist_out}/${TARVOLIN_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${dist_out}/tarvolin.6.gz DESTINATION share/man/man6)
install(FILES ${dist_out}/copyright DESTINATION share/doc/tarvolin)
install(FILES ${dist_out}/changelog.gz DESTINATION share/doc/tarvolin)
install(DIRECTORY dist/icons/ DESTINATION share/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarvolin developers <games@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.com/tarvolin/game")
# The dependencies come from the shared libraries the binary really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "backhoe loader game of thirteen construction-site jobs")
set(CPACK_PACKAGE_DESCRIPTION "Tarvolin is a single-player 3D game: you drive a wheeled backhoe
loader, with its rear digging arm, front loader, stabiliser legs and cab,
through thirteen construction-site jobs: dig and dump, trench and pipes,
stones, rock drilling, crumbling walls, a car lift, forklift loads, traffic
cars and trees. The on-screen touch controls also work with mouse, keyboard
and a game controller, and your progress is saved.")
include(CPack)
