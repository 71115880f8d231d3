#!/bin/bash
# The menu on the Linux accessibility bus (AT-SPI), as a blind user's
# desktop finds it: read and driven through pyatspi, spoken by Orca, and
# working on whatever bus it meets: none, one reached through the session
# bus, a strange one, one that goes away while the menu is up. Everything
# on one private session bus (dbus-run-session), one accessibility bus,
# one X server under openbox, one Orca.
# Usage: atspi_e2e.sh CDSTART TOOL-FOLDER (holding xpixel)
CDSTART=$1
TOOLS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
CASES=("the menu without an accessibility bus" "the menu through pyatspi" "Orca reads the menu"
       "the menu on strange buses" "the menu when its bus goes away")

if [ -z "${CDSTART_PRIVATE_SESSION:-}" ]; then
  . "$HERE/accessibility_lib.sh"
  missing=$(accessibility_missing)
  [ -n "$missing" ] || command -v orca >/dev/null || missing="orca is not installed"
  if [ -n "$missing" ]; then
    for case in "${CASES[@]}"; do echo "SKIPPED: $case: $missing"; done
    echo "0 passed, 0 failed"
    exit 0
  fi
  exec env CDSTART_PRIVATE_SESSION=1 dbus-run-session -- "$0" "$@"
fi

. "$HERE/lib.sh"
. "$HERE/accessibility_lib.sh"
export TOOLS
# The accessibility bus's socket goes into the runtime folder; Orca keeps
# its settings in the home folder.
export XDG_RUNTIME_DIR=$E2E_WORK/runtime HOME=$E2E_WORK/home
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"
E2E_CLEANUP+=("stop_accessibility_bus")

start_x || exit 1
start_wm || exit 1
medium=$(new_medium)
touch "$medium/Handbuch.pdf"
record_target "$medium/INST.EXE" "$E2E_WORK/rec"
records() { ls "$E2E_WORK/rec" | wc -l; }
sockets() { ls -l "/proc/$1/fd" 2>/dev/null | grep -c 'socket:'; }
no_libdbus() { ! grep -q 'libdbus-1\.so' "/proc/$1/maps"; }
# Waits until the program has the given number of sockets open (or 20 s
# pass); prints the number.
wait_sockets() {
  local i
  for i in $(seq 400); do [ "$(sockets "$1")" -eq "$2" ] && break; sleep 0.05; done
  sockets "$1"
}
on_bus() {  # whether the process's application is on the accessibility bus
  "$A11Y_PYTHON" -c 'import pyatspi, sys
d = pyatspi.Registry.getDesktop(0)
sys.exit(0 if any(d[i] is not None and d[i].get_process_id() == int(sys.argv[1])
                  for i in range(d.childCount)) else 1)' "$1" 2>/dev/null
}
wait_on_bus() {
  local i
  for i in $(seq 60); do on_bus "$1" && return 0; sleep 0.25; done
  return 1
}
# The menu still does what it is there for: its install button starts
# INST.EXE, and Enter on Beenden, which has the focus, ends it with 0.
menu_still_works() {  # menu_still_works LABEL
  local before
  before=$(records)
  xdotool mousemove --window "$WIN" 193 38 click 1
  check "$1: its install button starts INST.EXE" test "$(wait_records "$E2E_WORK/rec" $((before + 1)))" -eq $((before + 1))
  xdotool key Tab Tab Return  # from Programm installieren past Handbuch lesen to Beenden
  wait_exit "$PID"
  check "$1: Beenden ends it with 0" test "$EXIT_CODE" = 0
}

# --- No accessibility bus at all: nothing of it is loaded.
echo "== ${CASES[0]}"
DBUS_SESSION_BUS_ADDRESS= start_menu "$medium"
sleep 1  # well past the first paint, when the bus would be looked for
check "without a bus the program does not load libdbus" no_libdbus "$PID"
check "... and opens no socket beside the X connection" test "$(sockets "$PID")" -eq 1
menu_still_works "without a bus"

start_accessibility_bus || exit 1
ADDRESS=$(accessibility_bus_address)

# --- pyatspi: the tree, focus, clicks, the About box, errors.
echo "== ${CASES[1]}"
accessibility_checks tree "$medium" "$E2E_WORK/rec"
accessibility_checks ende "$medium" "$E2E_WORK/rec"
accessibility_checks beenden "$medium" "$E2E_WORK/rec"
# Where the root window names no bus, the session bus's launcher does.
xprop -root -remove AT_SPI_BUS
echo "     (the root window names no bus: the session bus's launcher is asked)"
accessibility_checks registered "$medium" "$E2E_WORK/rec"
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$ADDRESS"

# --- Orca: what it says as Tab moves through the menu.
echo "== ${CASES[2]}"
ORCA_LOG=$E2E_WORK/orca.debug
orca -u "$E2E_WORK/orca-settings" -d speech --debug-file "$ORCA_LOG" >"$E2E_WORK/orca.out" 2>&1 &
ORCA=$!
orca_on_bus() {
  "$A11Y_PYTHON" -c 'import pyatspi, sys
d = pyatspi.Registry.getDesktop(0)
sys.exit(0 if any(d[i] is not None and d[i].name == "orca" for i in range(d.childCount)) else 1)' \
    2>/dev/null
}
for i in $(seq 120); do orca_on_bus && break; sleep 0.25; done
check "Orca is on the bus" orca_on_bus
if start_menu "$medium"; then
  sleep 2  # Orca hears of the new window and says it
  for i in 1 2 3; do
    xdotool key Tab
    sleep 1
  done
  sleep 2  # Orca may lag behind on a busy machine
else
  fail "the menu shows under Orca"
fi
# Orca writes its log out only as it ends. It handles the signal only once
# something wakes its event loop: the menu going away, then a key now and
# then.
kill -TERM "$ORCA"
stop_menu
for i in $(seq 300); do
  kill -0 "$ORCA" 2>/dev/null || break
  [ $((i % 20)) -eq 0 ] && xdotool key Shift_L
  sleep 0.1
done
if kill -0 "$ORCA" 2>/dev/null; then
  kill -KILL "$ORCA"
  fail "Orca ends on SIGTERM"
fi
wait "$ORCA" 2>/dev/null
# What Orca said, one utterance a line: its log quotes each, then may add
# the voice.
awk '{ at = index($0, "SPEECH OUTPUT: \047"); if (!at) next
       text = substr($0, at + 16); end = index(text, "\047{")
       if (!end) end = index(text, "\047 voice="); if (!end) end = length(text)
       print substr(text, 1, end - 1) }' "$ORCA_LOG" >"$E2E_WORK/spoken"
echo "     Orca said:"
sed 's/^/       /' "$E2E_WORK/spoken"
# The lines given, in this order, each after the one before.
said_in_order() {
  awk -v wanted="$(printf '%s\n' "$@")" 'BEGIN { n = split(wanted, w, "\n"); i = 1 }
    i <= n && $0 == w[i] { ++i } END { exit i <= n }' "$E2E_WORK/spoken"
}
check "Orca says the window: CD-ROM Tarvolin frame." said_in_order "CD-ROM Tarvolin frame."
check "... then each button Tab lands on, in Tab order" said_in_order "CD-ROM Tarvolin frame." \
  "Programm installieren push button." "Handbuch lesen push button." "Beenden push button."

# --- Strange buses: the menu works as without one.
echo "== ${CASES[3]}"
"$A11Y_PYTHON" - "$E2E_WORK/silent" "$E2E_WORK/nonsense" <<'PY' &
import os, socket, sys, time
# One socket that takes connections and never says a word, one that
# answers every connection with nonsense and hangs up.
silent, nonsense = socket.socket(socket.AF_UNIX), socket.socket(socket.AF_UNIX)
silent.bind(sys.argv[1]); silent.listen(8)
nonsense.bind(sys.argv[2]); nonsense.listen(8)
held = []
while True:
    for server in (silent, nonsense):
        server.settimeout(0.05)
        try:
            connection, _ = server.accept()
        except socket.timeout:
            continue
        if server is nonsense:
            connection.sendall(b"GARBAGE \xff\xfe\r\nREJECTED\r\n" * 64)
            connection.close()
        else:
            held.append(connection)
PY
STRANGE=$!
E2E_CLEANUP+=("kill $STRANGE 2>/dev/null")
for i in $(seq 100); do [ -S "$E2E_WORK/nonsense" ] && break; sleep 0.05; done
for strange in "silent:a bus that never answers" "nonsense:a bus that speaks nonsense" \
               "nowhere:a bus that is not there"; do
  xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "unix:path=$E2E_WORK/${strange%%:*}"
  if DBUS_SESSION_BUS_ADDRESS= start_menu "$medium"; then
    sleep 1
    menu_still_works "${strange#*:}"
  else
    fail "${strange#*:}: the menu shows"
    stop_menu
  fi
done
kill "$STRANGE" 2>/dev/null
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$ADDRESS"

# --- The bus goes away while the menu is up.
echo "== ${CASES[4]}"
start_menu "$medium"
check "the menu is on the bus" wait_on_bus "$PID"
check "... through one socket beside the X connection" test "$(sockets "$PID")" -eq 2
bus_daemon=$(ps -o pid=,comm= --ppid "$A11Y_PID" | awk '$2 == "dbus-daemon" { print $1 }')
if [ -n "$bus_daemon" ]; then
  kill "$bus_daemon"
  check "when the bus has gone, the program closes its socket" test "$(wait_sockets "$PID" 1)" -eq 1
  menu_still_works "after the bus has gone"
else
  fail "the accessibility bus's daemon is found" "$(ps -o pid=,args= --ppid "$A11Y_PID")"
  stop_menu
fi
stop_accessibility_bus

finish
