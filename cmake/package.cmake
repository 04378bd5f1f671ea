# The Debian package, made by CPack's DEB generator from the install rules.
# scripts/build-deb.sh configures a build for it (prefix /usr, the game in
# /usr/games, its data in /usr/share/games/varnastelle, Debian's hardening
# flags) and runs `cpack -G DEB`, which gives varnastelle_VERSION_amd64.deb,
# or varnastelle_VERSION_arm64.deb from the arm64 cross build (Linux is the
# one system a package is made for).
#
# Besides what every installation gets (the programs, the data, the desktop
# entry, the icons, the manual pages), the package carries the AppStream
# metainfo and, in /usr/share/doc/varnastelle, the changelog and the
# copyright file from packaging/.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()

# The project has no home page or domain yet. Its AppStream id is therefore
# no reverse DNS of a domain: its first part, "varnastelle", is no top-level
# domain, so it claims no one's name (appstreamcli notes only that it does
# not know that TLD). Once the game has a home, the id becomes its reverse
# DNS (the metainfo then names this one in <replaces>), and VARNA_HOMEPAGE
# gives the package's Homepage and the metainfo's home page and screenshot.
set(VARNA_APPSTREAM_ID "varnastelle.game.varnastelle" CACHE STRING
  "The game's AppStream id, also the metainfo file's name")
set(VARNA_HOMEPAGE "" CACHE STRING
  "The game's home page, ending in /, where the web bundle is served (it holds screenshots/play.png); none when empty")
# Who packages this build: "Name <address>", as Debian's Maintainer field
# wants it. scripts/build-deb.sh sets it from the packager's DEBFULLNAME and
# DEBEMAIL (or git's identity); the changelog's signature takes its address.
set(VARNA_DEB_MAINTAINER "" CACHE STRING "Maintainer field of the Debian package: the packager's name and address")

# The changelog's first entry gives the release's date and notes; it must be
# the version's own.
set(varna_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${varna_changelog})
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

# The home page and the screenshot shown there, when there is a home.
set(varna_metainfo_website "")
if(VARNA_HOMEPAGE)
  string(CONCAT varna_metainfo_website
    "  <url type=\"homepage\">${VARNA_HOMEPAGE}</url>\n"
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>A level in play, with the limit bars and the logo beside the board</caption>\n"
    "      <image>${VARNA_HOMEPAGE}screenshots/play.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
set(varna_metainfo ${CMAKE_BINARY_DIR}/${VARNA_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/hosts/sdl/varnastelle.metainfo.xml.in ${varna_metainfo} @ONLY)
install(FILES ${varna_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The changelog's entries are signed by the developers, who have no mail
# address of their own: packaging/changelog leaves the signature's <> empty,
# and the package's changelog gets the packager's address there (Debian's
# changelog format and lintian want one).
string(REGEX MATCH "<([^<>]+)>" _ "${VARNA_DEB_MAINTAINER}")
set(varna_packager_address "${CMAKE_MATCH_1}")
file(READ ${varna_changelog} varna_changelog_text)
if(varna_packager_address)
  string(REGEX REPLACE "(\n -- [^\n<]*)<>" "\\1<${varna_packager_address}>" varna_changelog_text
    "${varna_changelog_text}")
endif()
set(varna_changelog_signed ${CMAKE_BINARY_DIR}/doc/changelog)
file(WRITE ${varna_changelog_signed}.new "${varna_changelog_text}")
configure_file(${varna_changelog_signed}.new ${varna_changelog_signed} COPYONLY)
set(varna_changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${varna_changelog_gz}
  COMMAND sh -c "'${VARNA_GZIP}' -9n -c '${varna_changelog_signed}' > '${varna_changelog_gz}'"
  DEPENDS ${varna_changelog_signed}
  VERBATIM)
add_custom_target(varna_changelog ALL DEPENDS ${varna_changelog_gz})
install(FILES ${varna_changelog_gz} ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnastelle)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnastelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Varnastelle developers")
set(CPACK_PACKAGE_CONTACT "${VARNA_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour puzzle: fill the board with one colour by making corners")
set(CPACK_PACKAGE_DESCRIPTION
  "Varnastelle is a colour puzzle on a board of 8 by 8 coloured cells. You steer a
small cursor block of a random colour over the board and plant it into a
cell; after every planting each cell takes the colour of any corner of its
own whose three other cells all share one colour. Fill the whole board with
one colour to win the level. Sixteen levels, each named after a colour,
played in a window with the keyboard or a gamepad, with the sound of a PC
speaker. Colour marks (F12) show every cell's colour as a number, for
players who cannot tell the colours apart. A game can be recorded as it is
played and watched again at its own pace.
.
The package also holds varnastelle-headless, which plays the game from a
script or replays a recording, varnastelle-levels, the level maker's
tool, and the game as a libretro core, for RetroArch and the other
libretro frontends.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(VARNA_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VARNA_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY varnastelle)
include(CPack)
