# The Debian package: `cpack -G DEB` in the build folder makes mascot_<version>_<arch>.deb from
# the install rules, with the shared-library dependencies dpkg-shlibdeps finds in the programs.
set(CPACK_PACKAGE_NAME mascot)
set(CPACK_PACKAGE_VENDOR "The Mascot developers")
set(CPACK_PACKAGE_CONTACT "The Mascot developers <mascot@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "little characters that live on top of your windows")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A toy for the X desktop rather than a game: nothing goes to /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Qt finds its X11 platform plugin at run time, and the programs load SDL only for their first
# sound; nothing links either, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libsdl2-2.0-0")
# The long description only: CPack puts the summary above it and indents every line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"A desktop mascot sits on the top edge of the window you are working in and
moves along with it. It blinks, naps, makes little sounds when it is patted,
and some tell the time. The package holds two characters, a cat (mascot) and
a sparrow (mascot-suzume), each with a menu entry and an autostart switch;
mascotctl, which lists the running mascots and sends them commands (such as
closing all of them); and kqtool, which builds and checks characters.")
# Files in /usr belong to root whoever builds the package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
