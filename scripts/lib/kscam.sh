# Shell functions that put the Windows build's camera doubles (outside/kscam)
# into the Wine prefix that `wine-run` chooses from the caller's environment
# (SNAPSRC_WINE_PREFIX, SNAPSRC_WINE_WINDOWS), and take them out again.
# Sourced.

# kscam_install WINE_RUN BIN SYS PORT [NAME]: the driver (SYS, the .sys of the
# prefix's own width) pointed at the camera on loopback PORT, and one video
# input device named NAME (default "KX3300A Digital Camera") whose filter is
# BIN's kscam_filter.dll. Wine stops the driver when the prefix's server
# ends: install again after a pause of more than a minute.
kscam_install() {
  local wine_run=$1 bin=$2 sys=$3 port=$4 name=${5:-KX3300A Digital Camera}
  "$wine_run" "$bin/kscam_setup.exe" devices-clear &&
    "$wine_run" "$bin/kscam_setup.exe" driver-start "Z:$sys" "$port" &&
    "$wine_run" "$bin/kscam_setup.exe" device-add "$name"
}

# kscam_remove WINE_RUN BIN: every video input device, the filter's classes
# and the driver's service, gone from the prefix.
kscam_remove() {
  local wine_run=$1 bin=$2
  "$wine_run" "$bin/kscam_setup.exe" devices-clear
  "$wine_run" "$bin/kscam_setup.exe" driver-remove
}
