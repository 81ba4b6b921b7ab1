# The manual page, and the Debian package: `cpack -G DEB` in the build folder makes
# lorvane_VERSION_ARCH.deb. Its library dependencies are computed by dpkg-shlibdeps; the Qt
# plugins the program loads at run time (the X11 platform, SVG icons) are named here, as no
# library link shows them.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
# The version has no Debian revision: a native package, whose changelog is changelog.gz.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
# Compressed without a name or time stamp inside, so the package is the same on every build.
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(lorvane_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(manpage ${CMAKE_CURRENT_BINARY_DIR}/lorvane.1.gz)
add_custom_command(OUTPUT ${manpage}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/lorvane.1 > ${manpage}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lorvane.1 VERBATIM)
add_custom_target(lorvane_manpage ALL DEPENDS ${manpage})
install(FILES ${manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VENDOR "The Lorvane developers")
set(CPACK_PACKAGE_CONTACT "The Lorvane developers <developers@lorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop teleprompter")
set(CPACK_PACKAGE_DESCRIPTION
    "Lorvane shows a script (plain text, RTF or its own rich script format)\n"
    "as large text that scrolls at a speed changed live, for a speaker reading\n"
    "from a screen or from the glass of a camera rig. It mirrors and turns the\n"
    "text per display, drives a second remote display in step, and steps\n"
    "through a queue of scripts during a show.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lorvane.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
