#!/bin/bash
# The one Linux program on the Debian releases a buyer may have, from the
# oldest one it is built for on. Each is a minimal root holding only the
# libraries that every desktop has; the program runs chrooted into it,
# against this test's own X server. On a release without any X libraries it
# still starts the installer directly, and says in one line why it cannot
# show the menu. On each, the menu at 100 and 200 % (Xft.dpi 96 and 192) is
# drawn at that scale with the release's own X libraries and fonts. On the
# oldest release, with the D-Bus library a desktop has, a screen reader's
# library finds the menu on the accessibility bus.
# Usage: distros_e2e.sh CDSTART TOOL-FOLDER (holding xpixel)
CDSTART=$1
TOOLS=$2
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/scale_lib.sh"
. "$(dirname "$0")/accessibility_lib.sh"

DEBIAN_ROOT=$(cd "$(dirname "$0")/../../tools" && pwd)/debian_root.sh
X_LIBRARIES="libx11-6 libxext6 libxrender1 libfontconfig1 libfreetype6"
# label, suite, packages: one font family each, DejaVu or Liberation, as
# desktops have one or the other or both.
ROOTS=(
  "Debian 11|bullseye|$X_LIBRARIES fonts-dejavu-core libdbus-1-3"
  "Debian 12|bookworm|$X_LIBRARIES fonts-liberation"
  "Debian 13|trixie|$X_LIBRARIES fonts-liberation"
  "Debian 11 without X|bullseye|"
)
FACE=D4D0C8           # the button face
INSTALL="193 38"      # "Programm installieren"
PICTURE_SPOT="375 100"  # where only the picture shows; a right click opens the context menu
# Places of buttons that a medium with only a manual lacks: the picture shows there.
PICTURE_POINTS="$PICTURE_SPOT 26 81 156 176"
AT=/media/cdstart-test  # where a run's work folder appears inside a root

skip() { echo "SKIPPED: $1"; }
# await SECONDS COMMAND...: polls until the command succeeds; generous, as
# a chroot on a busy machine starts slowly.
await() {
  local tries=$(($1 * 10)); shift
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    tries=$((tries - 1))
    sleep 0.1
  done
  return 1
}
running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }
# stop PID: waits for the program to end, and ends it if it will not;
# sets EXIT_CODE.
stop() {
  if await 60 ended "$1"; then wait "$1"; EXIT_CODE=$?; return; fi
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  EXIT_CODE=running
}

# "${IN_ROOT[@]}" ROOT WORK "$AT" COMMAND...: runs COMMAND chrooted in ROOT, with
# a clean environment, in a mount namespace of its own: the root read-only,
# /proc, /dev and this test's X socket bound in, a tmpfs for /tmp and the
# folder WORK at $AT; and where IN_ROOT_BUS names one, the folder of the
# accessibility bus's socket at its own path. Nothing is written into the root, which later runs
# share, and nothing stays mounted once the command ends, however it ends.
# Every step execs the next, so the command keeps the process id that $!
# names (which a shell function, run in the background, would not).
IN_ROOT=(unshare --mount --propagation private -- /bin/sh -c '
  root=$1 work=$2 at=$3 socket=X${DISPLAY#:}; shift 3
  mount --bind "$root" "$root" && mount -o remount,bind,ro "$root" &&
    mount --bind /proc "$root/proc" && mount --bind /dev "$root/dev" &&
    mount -t tmpfs -o mode=1777 cdstart-test "$root/tmp" &&
    mkdir "$root/tmp/.X11-unix" && : >"$root/tmp/.X11-unix/$socket" &&
    mount --bind "/tmp/.X11-unix/$socket" "$root/tmp/.X11-unix/$socket" &&
    mount -t tmpfs cdstart-test "$root/media" && mkdir "$root$at" &&
    mount --bind "$work" "$root$at" || exit 125
  if [ -n "${IN_ROOT_BUS:-}" ]; then
    mkdir -p "$root$IN_ROOT_BUS" && mount --bind "$IN_ROOT_BUS" "$root$IN_ROOT_BUS" || exit 125
  fi
  exec chroot "$root" /usr/bin/env -i DISPLAY="$DISPLAY" HOME="$at/home" LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin "$@"' in_root)

# medium WORK NAME [FILE...]: a medium folder in WORK (at $AT/NAME inside the
# root) holding the program, the given files and an INST.EXE that records
# its working folder and arguments in WORK/NAME-records.
medium() {
  local work=$1 name=$2 file; shift 2
  mkdir -p "$work/$name" "$work/$name-records"
  cp "$CDSTART" "$work/$name/cdstart"
  for file in "$@"; do echo "%PDF-1.4" >"$work/$name/$file"; done
  cat >"$work/$name/INST.EXE" <<SCRIPT
#!/bin/sh
out=\$(mktemp "$AT/$name-records/start-XXXXXX")
{ pwd; for a in "\$0" "\$@"; do printf 'arg=%s\n' "\$a"; done; } >"\$out"
SCRIPT
  chmod +x "$work/$name/INST.EXE"
}
recorded() { test -s "$(ls -d "$1/$2-records"/start-* 2>/dev/null | head -1)"; }
# started_in WORK NAME: INST.EXE has run once, in the medium's folder.
started_in() {
  await 30 recorded "$1" "$2" &&
    [ "$(ls "$1/$2-records" | wc -l)" -eq 1 ] &&
    [ "$(head -1 "$1/$2-records"/start-*)" = "$AT/$2" ]
}
# The first line the program wrote, to say why a case failed.
said() { head -1 "$1" 2>/dev/null; }

# The direct start: only INST.EXE there, so no display is touched.
direct_mode() {  # direct_mode LABEL ROOT WORK
  medium "$3" direct
  "${IN_ROOT[@]}" "$2" "$3" "$AT" "$AT/direct/cdstart" >"$3/direct.out" 2>&1
  local code=$?
  if [ "$code" -eq 0 ]; then
    pass "$1: direct mode ends with 0"
    check "$1: direct mode starts INST.EXE in the medium's folder" started_in "$3" direct
  else
    fail "$1: direct mode ends with 0" "exit code $code, $(said "$3/direct.out")"
    # The run has failed already: no waiting for a record, only a look.
    check "$1: direct mode starts INST.EXE in the medium's folder" \
      test "$(ls "$3/direct-records" | wc -l)" -eq 1
  fi
}

window_of() { xdotool search --all --pid "$1" --onlyvisible --name "^$2\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_of "$@")" ] || ! running "$1"; }
windows_are() { [ "$(xdotool search --all --pid "$2" --onlyvisible 2>/dev/null | wc -l)" -eq "$1" ]; }
about_shows() { [ -n "$(window_of "$1" About)" ]; }
face_shows() { [ "$(pixel "$WIN" 26 16)" = "$FACE" ]; }
picture_shows() {  # as on this host, or where that is unknown, as no button
  local seen
  seen=$(pixel "$WIN" $PICTURE_POINTS | paste -sd ' ')
  if [ -n "$REFERENCE" ]; then [ "$seen" = "$REFERENCE" ]; return; fi
  [[ $seen =~ ^([0-9A-F]{6}\ ){2}[0-9A-F]{6}$ ]] && [[ $seen != *$FACE* ]]
}

# The menu: it shows, painted; its install button and its About box work.
menu_mode() {  # menu_mode LABEL ROOT WORK
  local label=$1 root=$2 work=$3 pid
  medium "$work" menu Handbuch.pdf
  "${IN_ROOT[@]}" "$root" "$work" "$AT" "$AT/menu/cdstart" 2>"$work/menu.err" &
  pid=$!
  await 60 has_window "$pid" "CD-ROM Tarvolin"
  WIN=$(window_of "$pid" "CD-ROM Tarvolin")
  if [ -z "$WIN" ]; then
    local why="no window"
    running "$pid" || why="it ended: $(said "$work/menu.err")"
    fail "$label: the menu shows" "$why"
    fail "$label: the menu's install button starts INST.EXE" "no menu"
    fail "$label: Info in the context menu opens the About box" "no menu"
    stop "$pid"
    return
  fi
  check "$label: the menu shows, its buttons painted" await 30 face_shows
  check "$label: the menu's picture shows as on this host" await 30 picture_shows
  xdotool mousemove --window "$WIN" $INSTALL click 1
  check "$label: the menu's install button starts INST.EXE" started_in "$work" menu
  # The context menu, once no tooltip of the install button is left; "Info"
  # is its first entry.
  xdotool mousemove --window "$WIN" $PICTURE_SPOT
  await 30 windows_are 1 "$pid"
  xdotool click 3
  await 30 windows_are 2 "$pid" && xdotool key Down Return
  check "$label: Info in the context menu opens the About box" \
    await 30 about_shows "$pid"
  kill "$pid" 2>/dev/null
  stop "$pid"
}

# The menu at a display's scale, as a desktop announces it (Xft.dpi), read
# through the release's own libX11: the client area and every button at its
# scaled edges, its glyph the rendering for that scale, its caption inside
# it (in the release's fonts, whose widths this host does not know).
declare -A CLIENT=([96]="385 218" [192]="770 436")
scaled_mode() {  # scaled_mode LABEL ROOT WORK DPI
  local label="$1: at $(($4 * 100 / 96)) %" root=$2 work=$3 dpi=$4 pid shot=$3/scaled.ppm
  medium "$work" "scaled-$dpi" NetClient.EXE Handbuch.pdf Prospekt.pdf
  set_xft_dpi "$dpi"
  "${IN_ROOT[@]}" "$root" "$work" "$AT" "$AT/scaled-$dpi/cdstart" 2>"$work/scaled.err" &
  pid=$!
  await 60 has_window "$pid" "CD-ROM Tarvolin"
  WIN=$(window_of "$pid" "CD-ROM Tarvolin")
  if [ -z "$WIN" ] || ! await 30 scaled_face_shows "$dpi"; then
    fail "$label: the menu shows, painted at its scale" "$(said "$work/scaled.err")"
  else
    client_of "$WIN"
    check "$label: the client area is ${CLIENT[$dpi]/ / x }" test "$CW $CH" = "${CLIENT[$dpi]}"
    # Clear of the buttons: no tooltip.
    xdotool mousemove 1020 760 sleep 0.3
    x_screenshot "$shot"
    SCALE_LABEL=$label scaled_buttons "$shot" "$CX" "$CY" "$dpi" - "${SCALE_BUTTONS[@]}"
  fi
  xrdb -remove
  kill "$pid" 2>/dev/null
  stop "$pid"
}
scaled_face_shows() { [ "$(pixel "$WIN" "$(edge 26 "$1")" "$(edge 16 "$1")")" = "$FACE" ]; }
# The menu on the accessibility bus, from a root with the D-Bus library:
# pyatspi on this host finds it there, with its buttons, and clicks one.
accessible_mode() {  # accessible_mode LABEL ROOT WORK
  local label=$1 root=$2 work=$3 missing address
  missing=$(accessibility_missing)
  if [ -n "$missing" ]; then
    skip "$label: the menu on the accessibility bus: $missing"
    return
  fi
  mkdir -p -m 700 "$E2E_WORK/runtime"
  if ! XDG_RUNTIME_DIR=$E2E_WORK/runtime start_accessibility_bus; then
    fail "$label: the accessibility bus starts"
    stop_accessibility_bus
    return
  fi
  medium "$work" accessible Handbuch.pdf
  echo "     $label: on the accessibility bus:"
  IN_ROOT_BUS=$E2E_WORK/runtime/at-spi accessibility_checks registered "$work/accessible" \
    "$work/accessible-records" -- "${IN_ROOT[@]}" "$root" "$work" "$AT" "$AT/accessible/cdstart"
  stop_accessibility_bus
}

# Without X libraries: no menu, and one line that says so.
no_menu() {  # no_menu LABEL ROOT WORK
  local label=$1 root=$2 work=$3 pid
  medium "$work" menu Handbuch.pdf
  "${IN_ROOT[@]}" "$root" "$work" "$AT" "$AT/menu/cdstart" 2>"$work/menu.err" &
  pid=$!
  stop "$pid"
  check "$label: the menu ends with 1" test "$EXIT_CODE" = 1
  echo "     $label: it said:"
  sed 's/^/       /' "$work/menu.err"
  check "$label: ... and says why in one line" \
    test "$(wc -l <"$work/menu.err")" -eq 1 -a "$(grep -c '^cdstart: ' "$work/menu.err")" -eq 1
  check "$label: ... and starts nothing" test "$(ls "$work/menu-records" | wc -l)" -eq 0
}

# --- Where the roots cannot be made or entered, nothing here can be tried.
cannot=
if [ "$(id -u)" -ne 0 ]; then
  cannot="needs root (debootstrap, chroot, mount namespaces)"
elif ! command -v debootstrap >/dev/null; then
  cannot="debootstrap is not installed"
elif ! unshare --mount --propagation private true 2>/dev/null; then
  cannot="cannot make a private mount namespace here"
fi
if [ -n "$cannot" ]; then
  for entry in "${ROOTS[@]}"; do skip "the program on ${entry%%|*}: $cannot"; done
  finish
  exit
fi

# The roots first: the first time, each takes a minute or more.
declare -A ROOT_OF=()
for entry in "${ROOTS[@]}"; do
  IFS='|' read -r label suite packages <<<"$entry"
  # shellcheck disable=SC2086  # one package a word
  if root=$("$DEBIAN_ROOT" "$suite" $packages 2>"$E2E_WORK/root.err"); then
    ROOT_OF[$label]=$root
  else
    # Its last line says why: debootstrap's own error, or what is missing.
    skip "the program on $label: cannot make its root: $(grep . "$E2E_WORK/root.err" |
      tail -1 | sed "s|^$DEBIAN_ROOT: ||")"
  fi
done
if [ ${#ROOT_OF[@]} -eq 0 ]; then finish; exit; fi

start_x || exit 1
if [ ! -S "/tmp/.X11-unix/X${DISPLAY#:}" ]; then
  echo "the X server on $DISPLAY has no socket in /tmp/.X11-unix to bind into a root" >&2
  exit 1
fi

# The picture as the program paints it here, to compare with.
REFERENCE=
host_medium=$(new_medium)
touch "$host_medium/Handbuch.pdf"
if start_menu "$host_medium" && await 30 picture_shows; then
  REFERENCE=$(pixel "$WIN" $PICTURE_POINTS | paste -sd ' ')
  pass "on this host: the menu shows, to compare its picture with"
else
  fail "on this host: the menu shows, to compare its picture with"
fi
stop_menu

for entry in "${ROOTS[@]}"; do
  label=${entry%%|*}
  root=${ROOT_OF[$label]:-}
  [ -n "$root" ] || continue
  work="$E2E_WORK/${root##*/}"
  mkdir -p "$work/home"
  if ! "${IN_ROOT[@]}" "$root" "$work" "$AT" /bin/true 2>"$work/enter.err"; then
    skip "the program on $label: cannot enter its root: $(said "$work/enter.err")"
    continue
  fi
  direct_mode "$label" "$root" "$work"
  case $label in
    *without\ X) no_menu "$label" "$root" "$work" ;;
    *)
      menu_mode "$label" "$root" "$work"
      scaled_mode "$label" "$root" "$work" 96
      scaled_mode "$label" "$root" "$work" 192
      ;;
  esac
  [ -e "$root/usr/lib/x86_64-linux-gnu/libdbus-1.so.3" ] && accessible_mode "$label" "$root" "$work"
done

finish
