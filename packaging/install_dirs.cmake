# Where an installation puts things. Everything follows CMAKE_INSTALL_PREFIX
# (GNUInstallDirs) except what another program's own search decides: SANE's
# dll backend looks only in its own library and configuration folders.
include(GNUInstallDirs)

# The public TWAIN DSM looks in <prefix>/lib/twain/<folder>/, never in a
# multiarch library folder.
set(SNAPSRC_TWAIN_SOURCE_DIR lib/twain/snapsrc CACHE STRING "Folder of SNAPSRC.ds, relative to the prefix")
# Our own DSM, kept apart from the library folders where a distribution's DSM
# of the same name belongs; snapgrab looks for it at ../lib/snapsrc.
set(SNAPSRC_PRIVATE_LIB_DIR lib/snapsrc CACHE STRING "Folder of the project's own DSM, relative to the prefix")

find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_get_variable(snapsrc_sane_libdir sane-backends libdir)
endif()
if(snapsrc_sane_libdir)
  set(snapsrc_sane_default_dir ${snapsrc_sane_libdir}/sane)
elseif(CMAKE_LIBRARY_ARCHITECTURE)
  set(snapsrc_sane_default_dir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/sane)
else()
  set(snapsrc_sane_default_dir /usr/lib/sane)
endif()
set(SNAPSRC_SANE_BACKEND_DIR ${snapsrc_sane_default_dir} CACHE PATH "SANE backend folder (where the dll backend loads from)")
set(SNAPSRC_SANE_CONFIG_DIR /etc/sane.d CACHE PATH "SANE configuration folder")

# systemd and udev read these under /usr/local as well as under /usr.
set(SNAPSRC_USER_UNIT_DIR lib/systemd/user CACHE STRING "systemd user units, relative to the prefix")
set(SNAPSRC_TMPFILES_DIR lib/tmpfiles.d CACHE STRING "tmpfiles.d entries, relative to the prefix")
set(SNAPSRC_SYSUSERS_DIR lib/sysusers.d CACHE STRING "sysusers.d entries, relative to the prefix")
set(SNAPSRC_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "udev rules, relative to the prefix")
# The monitor's system-wide plugwatch.ini, for when there is none beside it.
set(SNAPSRC_SYSCONF_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/snapsrc)
