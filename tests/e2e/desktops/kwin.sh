# Desktop driver: KDE's KWin 5.27 (kwin_wayland), headless, with Xwayland.
# Sourced by a test that has sourced lib.sh (E2E_WORK) and runs in its own
# mount and network namespace with a private /tmp.
#
# Input goes through KWin's org_kde_kwin_fake_input protocol (a small client,
# kwin_fake_input.c, built here at start), so that KWin's own focus and
# stacking rules see every event. Screenshots come from KWin itself over D-Bus
# (org.kde.KWin.ScreenShot2), frames and all, written as PNG.
#
# Debian packages: kwin-wayland kwin-style-breeze xwayland dbus
# plasma-wayland-protocols libwayland-dev gcc (cc) libc6-dev python3-dbus
# x11-utils xdotool

# shellcheck disable=SC2034  # read by the test that sources this
DESK_NAME="KDE Plasma (KWin 5.27)"
# shellcheck disable=SC2034
DESK_FRAMES=yes  # Breeze frames, drawn by KWin (not X windows)
# KWin ignores the Motif hints' minimise and maximise ("maximizing is
# basically just resizing") and offers both on every normal resizable window.
# shellcheck disable=SC2034
DESK_OWN_BUTTONS=yes
KWIN_DIR=${E2E_WORK:?}/kwin
KWIN_PID=
KWIN_BUS_PID=
KWIN_INPUT_PID=
KWIN_INPUT_TO=
KWIN_INPUT_FROM=
KWIN_BUS=
KWIN_SOCKET=cdstart-kwin
KWIN_PROTOCOL=/usr/share/plasma-wayland-protocols/fake-input.xml
KWIN_PYTHON=/usr/bin/python3  # Debian's, which has python3-dbus
# The output's scale (1 or 2; set before desk_start). At 2 Xwayland is
# told to scale too ([Xwayland] Scale=2), as KDE Plasma's setting for X11
# programs that scale themselves does: its root then has the output's
# device pixels and X windows are shown 1:1. KWin sets no Xft.dpi.
DESK_SCALE=1
# What the desktop's settings daemon announces in Xft.dpi at scale 2
# (here the test announces it in its stead).
# shellcheck disable=SC2034
DESK_XFT_DPI_AT_2=192
# X pixels to a point on the desktop: as many as the output's scale, where
# Xwayland is told to scale too.
DESK_X_PER_POINT=1

desk_available() {
  local missing=() command
  for command in kwin_wayland Xwayland dbus-daemon wayland-scanner cc xdotool xdpyinfo xprop; do
    command -v "$command" >/dev/null 2>&1 || missing+=("$command")
  done
  [ -f "$KWIN_PROTOCOL" ] || missing+=(fake-input.xml)
  "$KWIN_PYTHON" -c 'import dbus' 2>/dev/null || missing+=(python3-dbus)
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "missing ${missing[*]}; Debian packages: kwin-wayland kwin-style-breeze xwayland dbus" \
    "plasma-wayland-protocols libwayland-dev gcc libc6-dev python3-dbus x11-utils xdotool"
  return 1
}

desk_start() {
  local i display='' ready=''
  rm -rf "$KWIN_DIR"  # pipes, sockets and the bus address of an earlier start
  mkdir -p "$KWIN_DIR/home" "$KWIN_DIR/runtime"
  chmod 700 "$KWIN_DIR/runtime"  # Qt and Wayland insist on a private runtime folder
  # Xwayland's socket goes there; a fresh /tmp does not have it yet.
  [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix

  # The input client, from the protocol as installed here.
  if ! { wayland-scanner client-header "$KWIN_PROTOCOL" "$KWIN_DIR/fake-input-client-protocol.h" &&
    wayland-scanner private-code "$KWIN_PROTOCOL" "$KWIN_DIR/fake-input-protocol.c" &&
    cc -O -o "$KWIN_DIR/fake_input" -I "$KWIN_DIR" "$(dirname "${BASH_SOURCE[0]}")/kwin_fake_input.c" \
      "$KWIN_DIR/fake-input-protocol.c" -lwayland-client; }; then
    echo "cannot build the fake input client" >&2
    return 1
  fi

  # A session bus of our own: KWin serves its screenshot interface there.
  # (dbus-run-session would keep it from us.)
  # It stays our child (no --fork), so that desk_stop can reap it.
  dbus-daemon --session --nofork --nopidfile --print-address=3 \
    3>"$KWIN_DIR/bus-address" >"$KWIN_DIR/dbus.log" 2>&1 &
  KWIN_BUS_PID=$!
  for i in $(seq 100); do
    KWIN_BUS=$(head -1 "$KWIN_DIR/bus-address" 2>/dev/null)
    [ -n "$KWIN_BUS" ] && break
    sleep 0.05
  done
  [ -n "$KWIN_BUS" ] || { echo "cannot start dbus-daemon: $(cat "$KWIN_DIR/dbus.log")" >&2; desk_stop; return 1; }

  # The packaged kwin_wayland carries file capabilities, which a container may
  # refuse to execute; a plain copy runs. It must keep its name: KWin's own
  # Qt platform plugin loads only into a program called kwin_wayland.
  cp /usr/bin/kwin_wayland "$KWIN_DIR/kwin_wayland"
  # KWin starts the program it is given once Xwayland is up, with DISPLAY
  # (whichever number it took) in its environment.
  cat >"$KWIN_DIR/report-display" <<SCRIPT
#!/bin/sh
echo "\$DISPLAY" >"$KWIN_DIR/display.tmp" && mv "$KWIN_DIR/display.tmp" "$KWIN_DIR/display"
SCRIPT
  chmod +x "$KWIN_DIR/report-display"
  if [ "$DESK_SCALE" != 1 ]; then
    mkdir -p "$KWIN_DIR/home/config"
    printf '[Xwayland]\nScale=%s\n' "$DESK_SCALE" >"$KWIN_DIR/home/config/kwinrc"
  fi
  DESK_X_PER_POINT=$DESK_SCALE
  # Breeze's settings and caches go to a home of its own, not the user's.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    HOME="$KWIN_DIR/home" XDG_CONFIG_HOME="$KWIN_DIR/home/config" \
    XDG_CACHE_HOME="$KWIN_DIR/home/cache" XDG_DATA_HOME="$KWIN_DIR/home/data" \
    XDG_RUNTIME_DIR="$KWIN_DIR/runtime" DBUS_SESSION_BUS_ADDRESS="$KWIN_BUS" \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    "$KWIN_DIR/kwin_wayland" --virtual --width 1024 --height 768 --scale "$DESK_SCALE" --xwayland \
    --socket "$KWIN_SOCKET" "$KWIN_DIR/report-display" >"$KWIN_DIR/kwin.log" 2>&1 &
  KWIN_PID=$!

  for i in $(seq 300); do
    [ -s "$KWIN_DIR/display" ] && display=$(cat "$KWIN_DIR/display") && break
    kill -0 "$KWIN_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$display" ]; then
    echo "KWin started no Xwayland: $(tail -n 5 "$KWIN_DIR/kwin.log")" >&2
    desk_stop
    return 1
  fi
  export DISPLAY=$display
  # Xwayland here takes local clients without a cookie.
  unset XAUTHORITY
  # Ready when X clients get through and KWin manages the screen.
  for i in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && ready=yes && break
    sleep 0.05
  done
  if [ -z "$ready" ]; then
    echo "Xwayland on $DISPLAY takes no clients" >&2
    desk_stop
    return 1
  fi

  # The input client stays connected (see kwin_fake_input.c); we talk to it
  # through two pipes held open on file descriptors of this shell.
  mkfifo "$KWIN_DIR/input.in" "$KWIN_DIR/input.out"
  WAYLAND_DISPLAY=$KWIN_SOCKET XDG_RUNTIME_DIR="$KWIN_DIR/runtime" \
    "$KWIN_DIR/fake_input" <"$KWIN_DIR/input.in" >"$KWIN_DIR/input.out" 2>"$KWIN_DIR/input.log" &
  KWIN_INPUT_PID=$!
  exec {KWIN_INPUT_TO}>"$KWIN_DIR/input.in" {KWIN_INPUT_FROM}<"$KWIN_DIR/input.out"
  kwin_input move 512 384 && return 0  # (where KWin starts it anyway)
  echo "KWin takes no fake input: $(cat "$KWIN_DIR/input.log")" >&2
  desk_stop
  return 1
}

# Hands one command to the input client; returns once KWin has handled it.
kwin_input() {
  local reply=
  [ -n "$KWIN_INPUT_TO" ] || return 1
  echo "$*" >&"$KWIN_INPUT_TO" && read -r -t 10 -u "$KWIN_INPUT_FROM" reply
  [ "$reply" = ok ] || { echo "kwin input: $* failed: $reply" >&2; return 1; }
}

desk_move() {  # desk_move X Y: absolute screen coordinates (points of the desktop)
  local i x='?' y='?' where to_x=$(($1 * DESK_X_PER_POINT)) to_y=$(($2 * DESK_X_PER_POINT))
  kwin_input move "$1" "$2" || return 1
  # Xwayland learns the position from KWin a moment later, and only over one
  # of its own windows (a bare desktop spot is no X window's).
  for i in $(seq 60); do
    where=$(xdotool getmouselocation 2>/dev/null)  # x:512 y:384 screen:0 window:...
    x=${where#x:} x=${x%% *} y=${where#* y:} y=${y%% *}
    if [[ $x =~ ^[0-9]+$ && $y =~ ^[0-9]+$ ]] &&
      ((x - to_x <= DESK_X_PER_POINT && to_x - x <= DESK_X_PER_POINT &&
        y - to_y <= DESK_X_PER_POINT && to_y - y <= DESK_X_PER_POINT)); then
      return 0
    fi
    sleep 0.05
  done
  echo "desk_move: the X pointer stays at $x,$y, not $to_x,$to_y" >&2
  return 1
}

desk_click() {  # desk_click 1|3
  case $1 in
    1) kwin_input button 0x110 ;;  # BTN_LEFT
    3) kwin_input button 0x111 ;;  # BTN_RIGHT
    *) echo "desk_click: no button $1" >&2; return 1 ;;
  esac
}

desk_key() {  # desk_key NAME: an X keysym name; evdev codes for KWin
  local code
  case $1 in
    Return) code=28 ;; Escape) code=1 ;; Tab) code=15 ;; space) code=57 ;;
    Down) code=108 ;; Up) code=103 ;; Left) code=105 ;; Right) code=106 ;;
    BackSpace) code=14 ;;
    *) echo "desk_key: no key $1" >&2; return 1 ;;
  esac
  kwin_input key "$code"
}

# KWin's picture of the whole output, as PNG. KWin writes the raw pixels
# into a pipe we hand it over D-Bus and tells the size in the reply.
desk_screenshot() {  # desk_screenshot FILE
  [ -n "$KWIN_BUS" ] || return 1
  DBUS_SESSION_BUS_ADDRESS=$KWIN_BUS "$KWIN_PYTHON" - "$1" <<'PYTHON'
import os, struct, sys, zlib
import dbus

bus = dbus.SessionBus()
shot = bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
read_end, write_end = os.pipe()
reply = shot.CaptureWorkspace({"include-cursor": False, "native-resolution": True},
                              dbus.types.UnixFd(write_end),
                              dbus_interface="org.kde.KWin.ScreenShot2")
os.close(write_end)  # KWin holds its own copy; EOF once it has written all
data = b""
with os.fdopen(read_end, "rb") as pipe:
    data = pipe.read()
width, height, stride = int(reply["width"]), int(reply["height"]), int(reply["stride"])
if len(data) < stride * height:
    sys.exit("screenshot: %d bytes, %d expected" % (len(data), stride * height))
rows = bytearray()
for y in range(height):
    row = data[y * stride:y * stride + width * 4]  # QImage ARGB32: B G R A in memory
    rgb = bytearray(width * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
    rows += b"\0" + rgb
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))
PYTHON
}

desk_stop() {
  if [ -n "$KWIN_INPUT_TO" ]; then
    exec {KWIN_INPUT_TO}>&- {KWIN_INPUT_FROM}<&-
    KWIN_INPUT_TO='' KWIN_INPUT_FROM=''
  fi
  if [ -n "$KWIN_INPUT_PID" ]; then
    kill "$KWIN_INPUT_PID" 2>/dev/null
    wait "$KWIN_INPUT_PID" 2>/dev/null
    KWIN_INPUT_PID=
  fi
  # KWin takes its Xwayland along.
  if [ -n "$KWIN_PID" ]; then
    kill "$KWIN_PID" 2>/dev/null
    wait "$KWIN_PID" 2>/dev/null
    KWIN_PID=
  fi
  if [ -n "$KWIN_BUS_PID" ]; then
    kill "$KWIN_BUS_PID" 2>/dev/null
    wait "$KWIN_BUS_PID" 2>/dev/null
    KWIN_BUS_PID=''
  fi
  KWIN_BUS=''
  return 0
}
