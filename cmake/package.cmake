# `cpack -G DEB` in the app build: torvel_<version>_<arch>.deb, from the install rules.
set(CPACK_PACKAGE_NAME torvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "torvel maintainers <maintainers@torvel.example.org>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "concordance and reader for the four Gospels (King James text)")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/dist/package-description)
# The Debian description as the file has it: CPack's own reading of the file above escapes
# it for XML generators, so that "Strong's" reached the package as "Strong&apos;s".
file(READ ${CMAKE_SOURCE_DIR}/dist/package-description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/package-description)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the libraries the binary is linked against (dpkg-shlibdeps), and from
# those it loads when the screen program starts (cmake/curses.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TORVEL_CURSES_LOADED)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/package_depends.cmake.in ${CMAKE_BINARY_DIR}/package_depends.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package_depends.cmake)
endif()
# Terminal descriptions beyond the common ones, tmux's among them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ncurses-term)
include(CPack)
