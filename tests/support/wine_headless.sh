#!/bin/bash
# Runs a Windows program under Wine without any screen: in a Wine prefix
# whose display driver is Wine's null one, where windows are made, laid out
# and drawn into bitmaps (WM_PRINTCLIENT) but shown nowhere. For the tests
# of the Win32 backend, which need real windows but no X server.
# Usage: wine_headless.sh WINE-RUN ARCH PREFIX PROGRAM [ARGUMENTS...]
# WINE-RUN is tools/wine_run.sh; the prefix is made on first use and then
# switched to the null driver, which a Wine session takes when it starts.
set -uo pipefail
[ $# -ge 4 ] || { echo "usage: $0 WINE-RUN ARCH PREFIX PROGRAM [ARGUMENTS...]" >&2; exit 2; }
wine_run=$1 arch=$2 prefix=$3
shift 3
unset DISPLAY WAYLAND_DISPLAY

stamp=$prefix/.cdstart-null-driver
if [ ! -f "$stamp" ]; then
  mkdir -p "$(dirname "$prefix")" || exit 127
  exec {lock}>"$prefix.headless-lock" || exit 127
  flock "$lock"
  if [ ! -f "$stamp" ]; then
    "$wine_run" --arch "$arch" --prefix "$prefix" reg add 'HKCU\Software\Wine\Drivers' \
      /v Graphics /t REG_SZ /d null /f >/dev/null || exit 127
    # The session that set it still runs the driver it started with.
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    : >"$stamp"
  fi
  flock -u "$lock"
  exec {lock}>&-
fi
exec "$wine_run" --arch "$arch" --prefix "$prefix" "$@"
