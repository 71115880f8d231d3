# Desktop driver: sway 1.7 (wlroots 0.15), headless, with Xwayland.
# Sourced by a test that has sourced ../lib.sh (E2E_WORK) and runs in its own
# mount and network namespace with a private /tmp.
#
# sway runs with its built-in behaviour: window placement, floating rules,
# focus_follows_mouse and borders are its defaults. The configuration holds
# only the output size; it leaves out the Debian stock file's bar (nothing to
# show it on), wallpaper, session hooks (systemd, D-Bus) and key bindings
# (all on the Super key), none of which changes how windows are handled.
#
# Input goes through the compositor: the pointer through the
# zwlr_virtual_pointer_v1 protocol (wlr_virtual_pointer.c beside this file,
# built here, runs for the whole session and takes commands on a pipe), keys
# through wtype (zwp_virtual_keyboard_v1).
#
# Debian packages: sway xwayland grim wtype x11-xserver-utils (xhost)
# x11-utils (xdpyinfo) xdotool libwayland-dev (wayland-client.h) gcc
# libc6-dev util-linux (setpriv) procps (pgrep).

DESK_NAME="wlroots: sway 1.7"
# sway draws a title bar (no buttons) and a border round a floating X window,
# but as a Wayland surface X knows nothing of: no frame window, no
# _NET_FRAME_EXTENTS, no _NET_WM_ALLOWED_ACTIONS.
DESK_FRAMES=no

DESK_WIDTH=1024 DESK_HEIGHT=768  # the output's size on the desktop
# The output's scale (1 or 2; set before desk_start): at 2 the output has
# twice the pixels each way, Xwayland's root the desktop's size, and sway
# pixel-doubles every X window. It sets no Xft.dpi.
DESK_SCALE=1
# What the desktop announces in Xft.dpi at scale 2: nothing.
# shellcheck disable=SC2034
DESK_XFT_DPI_AT_2=
# X pixels to a point of the desktop, at any scale.
DESK_X_PER_POINT=1
DESK_USER=65534  # nobody: sway will not run as root
DESK_DIR= DESK_PID= DESK_XWAYLAND_PID= DESK_POINTER= DESK_WAYLAND=
DESK_SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

desk_available() {
  local tool missing=
  for tool in sway Xwayland grim wtype xhost xdpyinfo xdotool setpriv pgrep cc; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
  done
  [ -f /usr/include/wayland-client.h ] || missing="$missing wayland-client.h"
  if [ "$(id -u)" != 0 ]; then
    echo "sway: needs root, to run sway as an unprivileged user (it refuses root)"
    return 1
  fi
  if [ -n "$missing" ]; then
    echo "sway: missing$missing (Debian: sway xwayland grim wtype x11-xserver-utils x11-utils xdotool libwayland-dev gcc libc6-dev)"
    return 1
  fi
}

# Runs a command as sway's user.
desk_as_user() { setpriv --reuid=$DESK_USER --regid=$DESK_USER --clear-groups "$@"; }

# The environment for root's Wayland clients (wtype, grim, the pointer).
desk_wayland() { XDG_RUNTIME_DIR=$DESK_DIR/run WAYLAND_DISPLAY=$DESK_WAYLAND "$@"; }

desk_start() {
  local i lock number=
  DESK_POINTER=$E2E_WORK/wlr_virtual_pointer
  cc -O -o "$DESK_POINTER" "$DESK_SOURCE_DIR/wlr_virtual_pointer.c" -lwayland-client ||
    { echo "sway: cannot build the virtual pointer client" >&2; return 1; }

  # sway's user cannot enter E2E_WORK (mode 700): a folder of its own, with
  # the runtime folder (sockets, mode 700 as Wayland requires) and a home.
  DESK_DIR=$(mktemp -d "${TMPDIR:-/tmp}/sway-XXXXXX")
  mkdir -m 700 "$DESK_DIR/run" && mkdir "$DESK_DIR/home"
  echo "output * mode $((DESK_WIDTH * DESK_SCALE))x$((DESK_HEIGHT * DESK_SCALE))" >"$DESK_DIR/config"
  [ "$DESK_SCALE" = 1 ] || echo "output HEADLESS-1 scale $DESK_SCALE" >>"$DESK_DIR/config"
  chown -R $DESK_USER:$DESK_USER "$DESK_DIR"
  [[ " ${E2E_CLEANUP[*]} " == *" desk_stop "* ]] || E2E_CLEANUP+=(desk_stop)

  # A clean environment: none of the caller's DISPLAY or WAYLAND_DISPLAY,
  # which would make sway nest into another server.
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$DESK_DIR/home" \
    XDG_RUNTIME_DIR="$DESK_DIR/run" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    setpriv --reuid=$DESK_USER --regid=$DESK_USER --clear-groups \
    sway --debug --config "$DESK_DIR/config" >"$E2E_WORK/sway.log" 2>&1 &
  DESK_PID=$!

  # Ready for Wayland clients once it names its socket; by then wlroots has
  # also taken an X display for Xwayland, and its lock file holds sway's pid.
  for i in $(seq 200); do
    DESK_WAYLAND=$(sed -n "s/.*Running compositor on wayland display '\(.*\)'.*/\1/p" "$E2E_WORK/sway.log")
    for lock in /tmp/.X*-lock; do
      [ -f "$lock" ] && [ "$(tr -cd 0-9 <"$lock")" = "$DESK_PID" ] &&
        number=${lock#/tmp/.X} number=${number%-lock}
    done
    [ -n "$DESK_WAYLAND" ] && [ -n "$number" ] && break
    kill -0 "$DESK_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$DESK_WAYLAND" ] || [ -z "$number" ]; then
    echo "cannot start sway: $(tail -n 5 "$E2E_WORK/sway.log")" >&2
    desk_stop
    return 1
  fi
  # Only DISPLAY: the program under test must not find a Wayland display.
  # Xwayland here has no cookies; it lets in by user (xhost, below).
  export DISPLAY=":$number"
  unset XAUTHORITY

  # sway starts Xwayland on the first X connection, and Xwayland lets in
  # only sway's user: that user's xhost both starts it and lets root in.
  if ! desk_as_user xhost +si:localuser:root >"$DESK_DIR/xhost.log" 2>&1; then
    echo "sway: Xwayland did not start: $(cat "$DESK_DIR/xhost.log")" >&2
    desk_stop
    return 1
  fi
  for i in $(seq 200); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "sway: Xwayland on $DISPLAY takes no clients from root" >&2
    desk_stop
    return 1
  fi
  # wlroots forks Xwayland off (twice): should sway die, nothing ends it. It
  # is the Xwayland with sway's runtime folder in its environment.
  local pid
  for pid in $(pgrep -u $DESK_USER -x Xwayland); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qx "XDG_RUNTIME_DIR=$DESK_DIR/run" &&
      DESK_XWAYLAND_PID=$pid
  done

  local reply=
  coproc DESK_PTR {
    XDG_RUNTIME_DIR=$DESK_DIR/run WAYLAND_DISPLAY=$DESK_WAYLAND exec "$DESK_POINTER" 2>>"$E2E_WORK/sway.log"
  }
  read -r -t 5 reply <&"${DESK_PTR[0]}"
  if [ "$reply" != ok ]; then
    echo "sway: the virtual pointer does not start: $(tail -n 1 "$E2E_WORK/sway.log")" >&2
    desk_stop
    return 1
  fi
}

# Sends a command to the pointer client and waits for its answer.
desk_pointer() {
  local reply=
  [ -n "${DESK_PTR[1]:-}" ] || { echo "sway: no virtual pointer" >&2; return 1; }
  echo "$*" >&"${DESK_PTR[1]}" && read -r -t 5 reply <&"${DESK_PTR[0]}"
  [ "$reply" = ok ] || { echo "sway: pointer: ${reply:-no answer}" >&2; return 1; }
}

# Xwayland hears of the pointer only while it is over one of its windows;
# elsewhere the X pointer stays where it last was, and this fails.
desk_move() {
  local i x y X Y
  desk_pointer move "$1" "$2" $DESK_WIDTH $DESK_HEIGHT || return 1
  for i in $(seq 60); do
    eval "$(xdotool getmouselocation --shell 2>/dev/null | grep -E '^[XY]=')"
    x=${X:-0} y=${Y:-0}
    [ $((x - $1)) -ge -1 ] && [ $((x - $1)) -le 1 ] &&
      [ $((y - $2)) -ge -1 ] && [ $((y - $2)) -le 1 ] && return 0
    sleep 0.05
  done
  echo "sway: the X pointer is at $x,$y, not at $1,$2 (not over an X window?)" >&2
  return 1
}

desk_click() { desk_pointer click "$1"; }

# A key that comes within a few milliseconds of a window mapping is lost
# (even with the X focus already on the window); wtype's pause before the
# key (-s, in ms) covers that, as a person's reaction time would.
desk_key() { desk_wayland wtype -s 200 -k "$1"; }

# The whole output as sway composes it, title bars and borders included: PNG.
desk_screenshot() { desk_wayland grim -t png "$1"; }

# Whether a process runs (a zombie does not: Xwayland's parent is init,
# which may take its time to reap it).
desk_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${state#Z}" = "$state" ]
}

# Ends a process of ours and waits for it (up to 5 s, then kills it).
desk_end() {
  local i
  kill "$1" 2>/dev/null || return 0
  for i in $(seq 100); do
    desk_alive "$1" || break
    sleep 0.05
  done
  desk_alive "$1" && kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 0
}

desk_stop() {
  # sway first: the pointer leaving before it would switch the seat's
  # capabilities (see wlr_virtual_pointer.c).
  [ -n "$DESK_PID" ] && desk_end "$DESK_PID"
  [ -n "${DESK_PTR_PID:-}" ] && desk_end "$DESK_PTR_PID"
  # (sway ends its Xwayland itself, unless it crashed.)
  [ -n "$DESK_XWAYLAND_PID" ] && desk_end "$DESK_XWAYLAND_PID"
  DESK_PID= DESK_XWAYLAND_PID=
  [ -n "$DESK_DIR" ] && rm -rf "$DESK_DIR"
  DESK_DIR=
  return 0
}
