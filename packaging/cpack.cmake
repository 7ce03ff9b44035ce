# The Debian packages (cpack -G DEB, see scripts/package.sh), one per
# component. Dependencies on shared libraries come from dpkg-shlibdeps.

# Paths written into the packaged files (the monitor's Exec, the user unit,
# the desktop entry) are fixed when the build is configured, so packages come
# only from a build configured for the prefix they install into.
set(SNAPSRC_PACKAGE_PREFIX /usr)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snapsrc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "snapsrc")
# SNAPSRC_MAINTAINER: the signature of the changelog's newest entry.
set(CPACK_PACKAGE_CONTACT "${SNAPSRC_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${SNAPSRC_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${SNAPSRC_PACKAGE_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# Every ELF file is stripped before packing, the modules the build installs
# as plain files included (see CPACK_PRE_BUILD_SCRIPTS below).
set(CPACK_STRIP_FILES OFF)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL twain sane plugwatch simcam common)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Summary line, then the long description in plain lines: cpack indents them
# by one space, as the control file wants (a line already indented would show
# verbatim).
set(CPACK_COMPONENT_TWAIN_DESCRIPTION "TWAIN data source and launcher for the KX3300 toy camera
SNAPSRC.ds downloads the photos and clips of the KX3300 camera in its own
window, saves them as JPEG, BMP and AVI files, and hands them to any TWAIN
application. snapgrab is the camera's launcher (with a menu entry) and a
small TWAIN application; a minimal TWAIN Data Source Manager comes with it.")
set(CPACK_COMPONENT_SANE_DESCRIPTION "SANE backend for the KX3300 toy camera
Lets scanimage, Simple Scan, XSane and every other SANE program take the
photos and clips off the KX3300 camera, as devices snapsrc:<name>.")
set(CPACK_COMPONENT_PLUGWATCH_DESCRIPTION "camera monitor that starts the KX3300 launcher
plugwatch watches the USB devices and starts the camera's launcher each time
the KX3300 camera is plugged in; a systemd user unit starts it with the
graphical session.")
set(CPACK_COMPONENT_SIMCAM_DESCRIPTION "virtual KX3300 camera
simcam serves a simulated KX3300 camera (and its driver) with pictures of its
own or from a folder, so that the TWAIN source and the SANE backend can be
used and tried without the camera.")
set(CPACK_COMPONENT_COMMON_DESCRIPTION "KX3300 camera access for the desktop user
A udev rule that gives the person at the computer the KX3300 camera, and the
device directory /run/snapsrc where the camera's driver serves it.")

set(CPACK_DEBIAN_TWAIN_PACKAGE_NAME snapsrc)
set(CPACK_DEBIAN_SANE_PACKAGE_NAME snapsrc-sane)
set(CPACK_DEBIAN_PLUGWATCH_PACKAGE_NAME snapsrc-plugwatch)
set(CPACK_DEBIAN_SIMCAM_PACKAGE_NAME snapsrc-simcam)
set(CPACK_DEBIAN_COMMON_PACKAGE_NAME snapsrc-common)
set(CPACK_DEBIAN_COMMON_PACKAGE_ARCHITECTURE all)

set(CPACK_DEBIAN_TWAIN_PACKAGE_DEPENDS "snapsrc-common (= ${PROJECT_VERSION})")
# Qt's own dialogs and buttons in the windows' language.
set(CPACK_DEBIAN_TWAIN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wqy-microhei")
set(CPACK_DEBIAN_TWAIN_PACKAGE_SUGGESTS "snapsrc-plugwatch, snapsrc-simcam")
set(CPACK_DEBIAN_SANE_PACKAGE_DEPENDS "snapsrc-common (= ${PROJECT_VERSION}), libsane1")
set(CPACK_DEBIAN_SANE_PACKAGE_RECOMMENDS "sane-utils")
set(CPACK_DEBIAN_PLUGWATCH_PACKAGE_RECOMMENDS "snapsrc")
set(CPACK_DEBIAN_SIMCAM_PACKAGE_SUGGESTS "snapsrc, snapsrc-sane")

# Files under /etc are the administrator's: kept on upgrade, removed on purge.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/deb/plugwatch/conffiles "${SNAPSRC_SYSCONF_DIR}/plugwatch.ini\n")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/deb/sane/conffiles
  "${SNAPSRC_SANE_CONFIG_DIR}/snapsrc.conf\n${SNAPSRC_SANE_CONFIG_DIR}/dll.d/snapsrc\n")
set(CPACK_DEBIAN_PLUGWATCH_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/deb/plugwatch/conffiles)
set(CPACK_DEBIAN_SANE_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/deb/sane/conffiles)
# The only maintainer script: the device directory at once, not at the next boot.
file(COPY linux/postinst.tmpfiles DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/deb/common)
file(RENAME ${CMAKE_CURRENT_BINARY_DIR}/deb/common/postinst.tmpfiles ${CMAKE_CURRENT_BINARY_DIR}/deb/common/postinst)
set(CPACK_DEBIAN_COMMON_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/deb/common/postinst)

# Stripping with debug information apart (-dbgsym packages), and no
# ldconfig for the private DSM: packaging/debian/*.cmake.
find_program(SNAPSRC_READELF NAMES readelf REQUIRED)
set(SNAPSRC_DEB_COMPONENTS ${CPACK_COMPONENTS_ALL})
configure_file(debian/strip_and_dbgsym.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/strip_and_dbgsym.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/strip_and_dbgsym.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/debian/drop_ldconfig.cmake)

# cpack refuses a build configured for another prefix (see above).
set(SNAPSRC_CONFIGURED_PREFIX ${CMAKE_INSTALL_PREFIX})
configure_file(cpack_check.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/cpack_check.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_check.cmake)

include(CPack)
