# The Linux accessibility bus for end-to-end tests, sourced after lib.sh:
# the bus's launcher on a private session bus, and the checks that read the
# menu from the bus through pyatspi (atspi_checks.py).
A11Y_LAUNCHER=/usr/libexec/at-spi-bus-launcher
# The system's own Python: pyatspi is a Debian package, and another python3
# may come first in PATH.
A11Y_PYTHON=/usr/bin/python3
A11Y_CHECKS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/atspi_checks.py
A11Y_PID=
A11Y_SESSION=

# Why the accessibility bus cannot be tried here; nothing where it can.
accessibility_missing() {
  if ! command -v dbus-run-session >/dev/null; then echo "dbus-run-session is not installed (dbus)"
  elif [ ! -x "$A11Y_LAUNCHER" ]; then echo "at-spi2-core is not installed"
  elif ! "$A11Y_PYTHON" -c 'import pyatspi, dbus' 2>/dev/null; then
    echo "python3-pyatspi or python3-dbus is not installed"
  fi
}

# The address the root window names, or nothing.
accessibility_bus_address() {
  xprop -root AT_SPI_BUS 2>/dev/null | sed -n 's/^AT_SPI_BUS(STRING) = "\(.*\)"$/\1/p'
}

# Starts the launcher, which starts the accessibility bus and names it on
# the root window (which is why the X server must run with -noreset: the
# launcher's X connection is short), on the session bus this shell has, or
# where it has none, on a private one of its own (dbus-run-session); sets
# A11Y_PID. The bus's socket goes into XDG_RUNTIME_DIR, which is to be the
# test's own.
start_accessibility_bus() {
  local i
  A11Y_SESSION=
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    "$A11Y_LAUNCHER" --launch-immediately >"$E2E_WORK/launcher.log" 2>&1 &
    A11Y_PID=$!
  else
    dbus-run-session -- "$A11Y_LAUNCHER" --launch-immediately >"$E2E_WORK/launcher.log" 2>&1 &
    A11Y_SESSION=$!
  fi
  for i in $(seq 400); do
    [ -n "$A11Y_SESSION" ] && [ -z "$A11Y_PID" ] &&
      A11Y_PID=$(ps -o pid= --ppid "$A11Y_SESSION" | head -1 | tr -d ' ')
    [ -n "$A11Y_PID" ] && [ -n "$(accessibility_bus_address)" ] && return 0
    kill -0 "${A11Y_SESSION:-$A11Y_PID}" 2>/dev/null || break
    sleep 0.05
  done
  echo "the accessibility bus did not start: $(cat "$E2E_WORK/launcher.log")" >&2
  return 1
}

# Ends the launcher, which ends its bus (and dbus-run-session its session
# bus); the root window's name for it goes.
stop_accessibility_bus() {
  local started=${A11Y_SESSION:-$A11Y_PID}
  [ -n "$started" ] || return 0
  kill "${A11Y_PID:-$A11Y_SESSION}" 2>/dev/null
  wait "$started" 2>/dev/null
  A11Y_PID= A11Y_SESSION=
  xprop -root -remove AT_SPI_BUS 2>/dev/null
}

# Runs atspi_checks.py with the given arguments; each line it prints counts
# as a pass or a failure here. (Its own GTK stays off the bus.)
accessibility_checks() {
  local line name
  while IFS= read -r line; do
    case $line in
      "ok   "*) pass "${line#ok   }" ;;
      "FAIL "*)
        line=${line#FAIL }
        name=${line%%: *}
        if [ "$name" = "$line" ]; then fail "$name"; else fail "$name" "${line#*: }"; fi ;;
      *) echo "     $line" ;;
    esac
  done < <(NO_AT_BRIDGE=1 "$A11Y_PYTHON" "$A11Y_CHECKS" "$@" 2>"$E2E_WORK/checks.err")
  # What pyatspi said on the side, where something failed.
  if [ "$E2E_FAILED" -ne 0 ] && [ -s "$E2E_WORK/checks.err" ]; then
    echo "--- pyatspi's messages:"
    tail -n 15 "$E2E_WORK/checks.err"
  fi
}
