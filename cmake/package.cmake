# The Debian package, made by CPack's DEB generator from the install rules.
# scripts/build-deb.sh configures a build for it (prefix /usr, the game in
# /usr/games, its data in /usr/share/games/varnastelle, Debian's hardening
# flags) and runs `cpack -G DEB`, which gives varnastelle_VERSION_amd64.deb.
#
# Besides what every installation gets (the programs, the data, the desktop
# entry, the icons, the manual pages), the package carries the AppStream
# metainfo and, in /usr/share/doc/varnastelle, the changelog and the
# copyright file from packaging/.
if(CMAKE_CROSSCOMPILING OR NOT UNIX)
  return()
endif()

set(VARNA_APP_ID "org.example.varnastelle" CACHE STRING
  "The game's AppStream id (reverse DNS of its home), also the metainfo file's name")
set(VARNA_WEBSITE "https://example.org/varnastelle/" CACHE STRING
  "The game's home page, ending in /; the web bundle served there holds screenshots/play.png")
set(VARNA_PACKAGE_MAINTAINER "The Varnastelle team <varnastelle@example.org>" CACHE STRING
  "Maintainer field of the Debian package")

# The changelog's first entry gives the release's date and notes; it must be
# the version's own.
set(varna_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${varna_changelog} varna_changelog_lines)
list(GET varna_changelog_lines 0 varna_changelog_head)
string(REGEX MATCH "^varnastelle \\(([^)]+)\\)" _ "${varna_changelog_head}")
set(varna_changelog_version "${CMAKE_MATCH_1}")
set(varna_release_notes "")
set(varna_release_date "")
set(varna_item "")
foreach(line IN LISTS varna_changelog_lines)
  if(line MATCHES "^  \\* (.*)$")
    if(varna_item)
      string(APPEND varna_release_notes "${varna_item}</p><p>")
    endif()
    set(varna_item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    (.*)$" AND varna_item)
    string(APPEND varna_item " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*  [A-Za-z]+, ([0-9]+) ([A-Za-z]+) ([0-9]+) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    string(LENGTH "${day}" day_digits)
    if(day_digits EQUAL 1)
      set(day "0${day}")
    endif()
    if(month LESS 10)
      set(month "0${month}")
    endif()
    set(varna_release_date "${year}-${month}-${day}")
    break()
  endif()
endforeach()
string(APPEND varna_release_notes "${varna_item}")
string(REPLACE "&" "&amp;" varna_release_notes "${varna_release_notes}")
if(NOT varna_changelog_version STREQUAL PROJECT_VERSION OR NOT varna_release_date)
  message(WARNING "packaging/changelog begins with version '${varna_changelog_version}', not ${PROJECT_VERSION}: "
    "add an entry for ${PROJECT_VERSION} before making a package")
endif()

set(varna_metainfo ${CMAKE_BINARY_DIR}/${VARNA_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/hosts/sdl/varnastelle.metainfo.xml.in ${varna_metainfo} @ONLY)
install(FILES ${varna_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(varna_changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${varna_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND sh -c "'${VARNA_GZIP}' -9n -c '${varna_changelog}' > '${varna_changelog_gz}'"
  DEPENDS ${varna_changelog}
  VERBATIM)
add_custom_target(varna_changelog ALL DEPENDS ${varna_changelog_gz})
install(FILES ${varna_changelog_gz} ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnastelle)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnastelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Varnastelle team")
set(CPACK_PACKAGE_CONTACT "${VARNA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour puzzle: fill the board with one colour by making corners")
set(CPACK_PACKAGE_DESCRIPTION
  "Varnastelle is a colour puzzle on a board of 8 by 8 coloured cells. You steer a
small cursor block of a random colour over the board and plant it into a
cell; after every planting each cell takes the colour of any corner of its
own whose three other cells all share one colour. Fill the whole board with
one colour to win the level. Sixteen levels, each named after a colour,
played in a window with the keyboard, with the sound of a PC speaker.
.
The package also holds varnastelle-headless, which plays the game from a
script, and varnastelle-levels, the level maker's tool.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VARNA_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY varnastelle)
include(CPack)
