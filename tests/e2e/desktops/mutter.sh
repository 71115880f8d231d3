# GNOME's window manager, mutter 43, headless with a 1024x768 virtual
# monitor (2048x1536 at scale 2) and Xwayland, for the end-to-end tests under real desktops.
# Sourced after tests/e2e/lib.sh (E2E_WORK must exist).
#
# Input goes through mutter itself: its org.gnome.Mutter.RemoteDesktop
# D-Bus interface, the one GNOME's remote desktop uses. A remote desktop
# session lives only as long as the D-Bus connection that made it, so a
# small python3-gi helper holds one open and takes commands on a pipe, one
# line each, answering "ok" once mutter has taken the event.
#
# Screenshots: bare mutter has no screenshot service (that is
# gnome-shell's), and the screen-cast route needs PipeWire. Since mutter
# draws its frames into X windows of their own, desk_screenshot builds the
# picture from the visible top-level X windows, frames and all, pasted in
# their stacking order onto mutter's black background. Mutter's shadows
# and the pointer are not in it. The compositor's own picture, where it
# must be mutter's (at scale 2: how it shows X windows), comes from a screen
# cast of the monitor through PipeWire (desk_output_picture, in
# mutter_display.sh).
#
# Debian packages: mutter xwayland dbus-daemon python3-gi xdotool xinput
# x11-utils imagemagick; for the screen cast pipewire wireplumber
# gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base
# gstreamer1.0-plugins-good

DESK_NAME="GNOME (mutter 43)"
DESK_FRAMES=yes
# The monitor's scale (1 or 2; set before desk_start), as GNOME's display
# settings keep it (the interface's scaling-factor): at 2 a monitor of
# twice the pixels each way, in mutter's default physical layout, where X
# windows are shown 1:1 and X11 programs scale themselves by Xft.dpi, which
# GNOME's settings daemon sets (here the test does).
DESK_SCALE=1
# What the desktop's settings daemon announces in Xft.dpi at scale 2
# (here the test announces it in its stead).
# shellcheck disable=SC2034
DESK_XFT_DPI_AT_2=192
# X pixels to a point of the desktop, at any scale.
DESK_X_PER_POINT=1

DESK_DIR=$E2E_WORK/mutter
DESK_PYTHON=/usr/bin/python3  # Debian's, the one that has python3-gi
DESK_BUS= DESK_BUS_PID= DESK_MUTTER_PID= DESK_XWAYLAND_PID= DESK_INPUT_PID=
DESK_PIPEWIRE_PID= DESK_WIREPLUMBER_PID=  # for mutter's screen casts
DESK_TO= DESK_FROM=  # the pipe to the input helper and the one back

# desk_monitor_scale, desk_output_picture and what it needs
# shellcheck source=tests/e2e/desktops/mutter_display.sh
. "$(dirname "${BASH_SOURCE[0]}")/mutter_display.sh"

desk_available() {
  local tool missing=
  for tool in mutter:mutter Xwayland:xwayland dbus-daemon:dbus-daemon xdotool:xdotool \
      xinput:xinput xdpyinfo:x11-utils xwininfo:x11-utils convert:imagemagick; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool#*:}"
  done
  "$DESK_PYTHON" -c 'import gi; gi.require_version("Gio", "2.0")' 2>/dev/null ||
    missing="$missing python3-gi"
  [ -z "$missing" ] && return 0
  echo "mutter needs the Debian packages:$missing"
  return 1
}

# The input helper: holds the remote desktop session and tracks where it
# has put the pointer. Mutter takes only relative motion without a screen
# cast stream, so the helper first pushes the pointer into the top left
# corner, where mutter stops it, and from then on moves by differences.
desk_write_helper() {
  cat >"$DESK_DIR/input.py" <<'PYTHON'
import sys
from gi.repository import Gio, GLib

NAME = "org.gnome.Mutter.RemoteDesktop"
WIDTH, HEIGHT, SCALE = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

def call(path, interface, method, signature=None, *args):
    parameters = GLib.Variant(signature, args) if signature else None
    return bus.call_sync(NAME, path, interface, method, parameters, None,
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()

def notify(method, signature, *args):
    call(session, NAME + ".Session", "Notify" + method, signature, *args)

session = call("/org/gnome/Mutter/RemoteDesktop", NAME, "CreateSession")[0]
call(session, NAME + ".Session", "Start")
def home():
    global x, y
    notify("PointerMotionRelative", "(dd)", -100000.0, -100000.0)
    x = y = 0
home()
print("ready", flush=True)

for line in sys.stdin:
    words = line.split()
    try:
        if words[0] == "home":
            home()
        elif words[0] == "move":
            # (mutter keeps the pointer on the monitor)
            to_x = min(max(int(words[1]), 0), WIDTH - 1)
            to_y = min(max(int(words[2]), 0), HEIGHT - 1)
            # (relative motion comes in the monitor's logical pixels)
            notify("PointerMotionRelative", "(dd)", (to_x - x) / SCALE, (to_y - y) / SCALE)
            x, y = to_x, to_y
        elif words[0] == "button":  # evdev code, 1 pressed / 0 released
            notify("PointerButton", "(ib)", int(words[1], 0), words[2] == "1")
        elif words[0] == "keysym":
            notify("KeyboardKeysym", "(ub)", int(words[1], 0), words[2] == "1")
        print("ok", flush=True)
    except (GLib.Error, IndexError, ValueError) as error:
        print("error", error, flush=True)
PYTHON
}

# Sends one command to the input helper and waits for its answer.
desk_input() {
  local reply
  [ -n "$DESK_TO" ] || { echo "mutter: not started" >&2; return 1; }
  echo "$*" >&"$DESK_TO" && read -r -t 5 -u "$DESK_FROM" reply
  [ "${reply:-}" = ok ] && return 0
  echo "mutter input: $* -> ${reply:-no answer}" >&2
  return 1
}

desk_start() {
  local i run="$DESK_DIR/run" bus="$DESK_DIR/bus" log="$DESK_DIR/mutter.log" reply
  rm -rf "$DESK_DIR"
  mkdir -p "$DESK_DIR/home" && mkdir -m 700 "$run" || return 1
  DESK_SIZE=$((1024 * DESK_SCALE))x$((768 * DESK_SCALE))
  local settings=()
  if [ "$DESK_SCALE" != 1 ]; then
    # GSettings from a key file of our own (there is no dconf here).
    mkdir -p "$DESK_DIR/home/config/glib-2.0/settings"
    printf '[org/gnome/desktop/interface]\nscaling-factor=uint32 %s\n' "$DESK_SCALE" \
      >"$DESK_DIR/home/config/glib-2.0/settings/keyfile"
    settings=(GSETTINGS_BACKEND=keyfile)
  fi
  # Mutter makes the X socket folder itself, but with the umask's mode,
  # and then refuses it as not writable.
  mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
  # A session bus of our own (started directly rather than through
  # dbus-run-session, so that its address and process id are ours).
  dbus-daemon --session --nofork --address="unix:path=$bus" >"$DESK_DIR/dbus.log" 2>&1 &
  DESK_BUS_PID=$!
  for i in $(seq 100); do [ -S "$bus" ] && break; sleep 0.02; done
  DESK_BUS="unix:path=$bus"
  # PipeWire, where it is installed, for mutter's screen casts: the
  # compositor's own picture of its monitor (desk_output_picture).
  if [ -z "$(desk_output_picture_missing)" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$DESK_DIR/home" XDG_RUNTIME_DIR="$run" \
      XDG_CONFIG_HOME="$DESK_DIR/home/config" DBUS_SESSION_BUS_ADDRESS="$DESK_BUS" \
      pipewire >"$DESK_DIR/pipewire.log" 2>&1 &
    DESK_PIPEWIRE_PID=$!
    for i in $(seq 100); do [ -S "$run/pipewire-0" ] && break; sleep 0.02; done
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$DESK_DIR/home" XDG_RUNTIME_DIR="$run" \
      XDG_CONFIG_HOME="$DESK_DIR/home/config" DBUS_SESSION_BUS_ADDRESS="$DESK_BUS" \
      wireplumber >"$DESK_DIR/wireplumber.log" 2>&1 &
    DESK_WIREPLUMBER_PID=$!
  fi
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$DESK_DIR/home" XDG_RUNTIME_DIR="$run" \
      XDG_CONFIG_HOME="$DESK_DIR/home/config" DBUS_SESSION_BUS_ADDRESS="$DESK_BUS" "${settings[@]}" \
    mutter --wayland --headless --virtual-monitor "$DESK_SIZE" --wayland-display wayland-e2e \
      >"$log" 2>&1 &
  DESK_MUTTER_PID=$!
  # Mutter names its X display in the log once Xwayland is on its way,
  # with the cookie file Xwayland checks clients against.
  for i in $(seq 200); do
    grep -q 'Using public X11 display' "$log" 2>/dev/null && break
    kill -0 "$DESK_MUTTER_PID" 2>/dev/null || break
    sleep 0.05
  done
  DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -1)
  XAUTHORITY=$(ls "$run"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
  if [ -z "$DISPLAY" ] || [ -z "$XAUTHORITY" ]; then
    echo "mutter did not start Xwayland: $(tail -n 5 "$log")" >&2
    return 1
  fi
  export DISPLAY XAUTHORITY
  for i in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "Xwayland on $DISPLAY takes no clients: $(tail -n 5 "$log")" >&2
    return 1
  fi
  DESK_XWAYLAND_PID=$(ps -o pid=,comm= --ppid "$DESK_MUTTER_PID" | awk '$2 == "Xwayland" {print $1; exit}')
  # Ready for windows once mutter manages the X screen.
  for i in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05
  done

  desk_write_helper
  mkfifo "$DESK_DIR/to-input" "$DESK_DIR/from-input" || return 1
  DBUS_SESSION_BUS_ADDRESS="$DESK_BUS" "$DESK_PYTHON" "$DESK_DIR/input.py" "${DESK_SIZE%x*}" "${DESK_SIZE#*x}" "$DESK_SCALE" \
    <"$DESK_DIR/to-input" >"$DESK_DIR/from-input" 2>"$DESK_DIR/input.log" &
  DESK_INPUT_PID=$!
  # (Opened in the order the helper opens them, or both sides block.)
  exec {DESK_TO}>"$DESK_DIR/to-input" {DESK_FROM}<"$DESK_DIR/from-input"
  if ! read -r -t 10 -u "$DESK_FROM" reply || [ "$reply" != ready ]; then
    echo "mutter's remote desktop session did not start: $(cat "$DESK_DIR/input.log")" >&2
    return 1
  fi
  # Xwayland plugs in its keyboard only on the session's first key, and
  # loses that key: a Shift tap first, then wait for the device.
  desk_input keysym 0xffe1 1 && desk_input keysym 0xffe1 0 || return 1
  for i in $(seq 100); do
    xinput list --name-only 2>/dev/null | grep -q '^xwayland-keyboard' && return 0
    sleep 0.02
  done
  echo "Xwayland got no keyboard from mutter" >&2
  return 1
}

# The X server's pointer position, as "X Y".
desk_pointer() { xdotool getmouselocation 2>/dev/null | sed -n 's/^x:\([0-9-]*\) y:\([0-9-]*\) .*/\1 \2/p'; }
desk_near() {  # desk_near X Y: the X pointer is within a pixel of X Y
  local px= py=
  read -r px py < <(desk_pointer)
  [ -n "$px" ] && px=$((px - $1)) py=$((py - $2)) && [ "${px#-}" -le 1 ] && [ "${py#-}" -le 1 ]
}

desk_move() {
  local i try
  # Xwayland learns of the pointer only over its own windows, so the target
  # should lie on one. Should the helper's idea of the position ever be
  # off, the second try starts again from the corner.
  for try in 1 2; do
    [ "$try" = 2 ] && { desk_input home || return 1; }
    desk_input move "$1" "$2" || return 1
    for i in $(seq 40); do
      desk_near "$1" "$2" && return 0
      sleep 0.05
    done
  done
  echo "mutter: the X pointer is at $(desk_pointer), not at $1 $2" >&2
  return 1
}

desk_click() {
  local code
  case $1 in
    1) code=0x110 ;;  # evdev's BTN_LEFT
    3) code=0x111 ;;  # BTN_RIGHT
    *) echo "desk_click: no button $1" >&2; return 1 ;;
  esac
  desk_input button "$code" 1 && desk_input button "$code" 0
}

desk_key() {
  local sym
  case $1 in
    Return) sym=0xff0d ;; Escape) sym=0xff1b ;; Tab) sym=0xff09 ;;
    space) sym=0x20 ;; BackSpace) sym=0xff08 ;;
    Left) sym=0xff51 ;; Up) sym=0xff52 ;; Right) sym=0xff53 ;; Down) sym=0xff54 ;;
    [a-z0-9]) sym=$(printf '0x%x' "'$1") ;;  # Latin-1 keysyms are the code
    *) echo "desk_key: no key $1" >&2; return 1 ;;
  esac
  desk_input keysym "$sym" 1 && desk_input keysym "$sym" 0
}

# A PNG of the whole output (see the top of this file for how).
desk_screenshot() {
  local out=$1 id geometry parts=() n=0
  [ -n "$DESK_MUTTER_PID" ] || { echo "mutter: not started" >&2; return 1; }
  mkdir -p "$DESK_DIR/shot"
  # xwininfo lists the root's children from the top of the stack down, each
  # line ending in its geometry twice. Mutter's own helper windows are 1x1
  # or off the screen, its guard window lies below all and is never shown.
  while read -r id geometry; do
    [[ $geometry =~ ^([0-9]+)x([0-9]+)([-+][0-9]+)([-+][0-9]+)$ ]] || continue
    [ "${BASH_REMATCH[1]}" -gt 1 ] && [ "${BASH_REMATCH[2]}" -gt 1 ] || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    n=$((n + 1))
    import -window "$id" "$DESK_DIR/shot/$n.png" 2>/dev/null || continue
    parts+=("$DESK_DIR/shot/$n.png" -geometry "$(printf '%+d%+d' "${BASH_REMATCH[3]}" "${BASH_REMATCH[4]}")" -composite)
  done < <(xwininfo -root -children | grep '^ *0x' | grep -v '"mutter guard window"' |
             awk '{print $1, $(NF - 1)}' | tac)
  convert -size "$DESK_SIZE" xc:black "${parts[@]}" "png:$out" || return 1
  rm -f "$DESK_DIR"/shot/*.png
}

# Ends a process of ours: politely, then for good after 5 s.
desk_end() {
  local i
  kill "$1" 2>/dev/null || return 0
  for i in $(seq 100); do kill -0 "$1" 2>/dev/null && sleep 0.05; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 0
}

desk_stop() {
  local pid
  # (The helper ends at the end of its input.)
  [ -n "$DESK_TO" ] && exec {DESK_TO}>&- {DESK_FROM}<&-
  DESK_TO= DESK_FROM=
  # Mutter takes its Xwayland down with it; the bus goes last.
  for pid in "$DESK_INPUT_PID" "$DESK_MUTTER_PID" "$DESK_XWAYLAND_PID" "$DESK_WIREPLUMBER_PID" \
      "$DESK_PIPEWIRE_PID" "$DESK_BUS_PID"; do
    [ -n "$pid" ] && desk_end "$pid"
  done
  DESK_INPUT_PID= DESK_MUTTER_PID= DESK_XWAYLAND_PID= DESK_BUS_PID=
  DESK_PIPEWIRE_PID= DESK_WIREPLUMBER_PID=
  return 0
}
