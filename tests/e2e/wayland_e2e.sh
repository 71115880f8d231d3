#!/bin/bash
# The menu on a Wayland desktop, where it runs through Xwayland: GNOME's
# mutter, KDE's KWin or wlroots' sway, headless at 1024x768. Every click
# and key goes through the compositor's own input (the drivers in
# desktops/), so that its focus and stacking rules meet the program as they
# meet a person; XTEST input would reach Xwayland directly and hide them.
# Then once more with the output at 200 %: where X windows are shown 1:1
# and the desktop announces Xft.dpi 192 (KWin with Xwayland scaling, mutter
# in its physical layout), the menu draws itself at 770 x 436, every
# button sharp on the compositor's picture; where the compositor doubles X
# windows itself and announces nothing (sway), it stays 385 x 218.
# Usage: wayland_e2e.sh mutter|kwin|sway CDSTART TOOL-FOLDER (xpixel, xstack)
# It runs as root in a mount and network namespace of its own with a
# private /tmp, so that no display number or socket meets another's.
DESKTOP=$1
CDSTART=$(realpath -m "$2")
TOOLS=$(realpath -m "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
case $DESKTOP in
  mutter | kwin | sway) ;;
  *) echo "usage: $0 mutter|kwin|sway CDSTART TOOL-FOLDER" >&2; exit 2 ;;
esac

cannot=
if [ -z "${WAYLAND_E2E_PRIVATE:-}" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    cannot="needs root (a private mount and network namespace)"
  elif ! unshare --mount --net --propagation private true 2>/dev/null; then
    cannot="cannot make a private mount and network namespace here"
  else
    # File descriptor 9 keeps the machine's own /tmp at hand under the
    # private one: for this script too, where the checkout lies in /tmp.
    exec env WAYLAND_E2E_PRIVATE=1 unshare --mount --net --propagation private -- /bin/bash -c \
      'exec 9</tmp && mount -t tmpfs -o mode=1777 wayland-e2e /tmp &&
       case $0 in /tmp/*) set -- "/proc/$$/fd/9/${0#/tmp/}" "$@" ;; *) set -- "$0" "$@" ;; esac &&
       exec /bin/bash "$@"' \
      "$0" "$@"
  fi
else
  HOST_TMP=/proc/$$/fd/9  # where failures' screenshots go, for a person to see
  case $CDSTART in /tmp/*) CDSTART=$HOST_TMP/${CDSTART#/tmp/} ;; esac
  case $TOOLS in /tmp/*) TOOLS=$HOST_TMP/${TOOLS#/tmp/} ;; esac
  # A sanitizer build's suppressions, where they lie in the machine's /tmp.
  [ -z "${LSAN_OPTIONS:-}" ] || export LSAN_OPTIONS=${LSAN_OPTIONS//=\/tmp\//=$HOST_TMP/}
  # A working folder in the machine's /tmp is hidden under the private one;
  # programs that look at theirs (pyenv's python3 does) would stop there.
  case $PWD in /tmp/*) cd / || exit 1 ;; esac
fi
. "$HERE/lib.sh"
# shellcheck source=desktops/mutter.sh
. "$HERE/desktops/$DESKTOP.sh"
. "$HERE/wayland_checks.sh"  # what is judged, and how
. "$HERE/scale_lib.sh"

FACE=D4D0C8  # the button face
# A right click here opens the context menu: the picture shows where the
# network driver's button would be (none on this medium), 93 px inside.
MENU_SPOT="200 93"
# The picture beside the buttons, left and right, which the About box,
# centred, leaves visible.
FREE_SPOTS=("375 100" "8 100" "375 150" "8 150" "375 40" "8 40")

N_CENTRED="the menu is centred on the screen, frame and all"
N_FRAME="its frame offers a close box and no maximize or minimize"
N_ENTER="Enter right after the window appears ends the program with 0"
N_ENTER_NOTHING="... and starts nothing"
N_MENU="a right click on the picture opens the context menu at the pointer"
N_ABOUT="Info shows the About box"
N_ABOUT_FOCUS="the About box has the input focus"
N_ABOUT_TOP="the About box lies above the main window"
N_ABOUT_SEEN="the screen shows the About box over the main window"
N_CLICK_TOP="after a click on the main window the About box stays above it"
N_CLICK_FOCUS="... and keeps the input focus"
N_CLOSE="Enter then closes the About box, the program runs on"
N_UNTOUCHED="the main window took no input: Beenden not pressed, nothing started"
N_END="a second Enter, on Beenden again, ends the program with 0"
CASES=("$N_CENTRED" "$N_FRAME" "$N_ENTER" "$N_ENTER_NOTHING" "$N_MENU" "$N_ABOUT" "$N_ABOUT_FOCUS"
       "$N_ABOUT_TOP" "$N_ABOUT_SEEN" "$N_CLICK_TOP" "$N_CLICK_FOCUS" "$N_CLOSE" "$N_UNTOUCHED" "$N_END")

# At 200 %.
if [ -n "$DESK_XFT_DPI_AT_2" ]; then
  N_ROOT="at 200 %: Xwayland's root has the output's 2048 x 1536 device pixels (X windows shown 1:1)"
  N_SCALED="at 200 % (Xft.dpi $DESK_XFT_DPI_AT_2): the menu's client area is 770 x 436"
  N_SHARP="at 200 %: every button sharp at its scaled edges on the compositor's picture"
else
  N_ROOT="at 200 %: Xwayland's root is the desktop's 1024 x 768 (the compositor doubles X windows)"
  N_SCALED="at 200 % (no Xft.dpi): the menu stays 385 x 218, never scaled twice"
  N_SHARP="at 200 %: the compositor's picture shows the menu doubled, at 770 x 436"
fi
SCALED_CASES=("$N_ROOT" "$N_SCALED" "$N_SHARP")

declare -A JUDGED=()
skip() { JUDGED[$1]=1; echo "SKIPPED: $DESK_NAME: $1: $2"; }
skip_all() {
  local name
  for name in "${CASES[@]}" "${SCALED_CASES[@]}"; do skip "$name" "$1"; done
  finish
  exit
}
# judge SLUG NAME COMMAND...: the command says in WHY what it found wrong.
# A failure keeps the last screenshot as /tmp/wayland-DESKTOP-SLUG.png.
WHY='' SHOT=''
judge() {
  local slug=$1 name=$2; shift 2
  JUDGED[$name]=1 WHY=''
  if "$@"; then pass "$DESK_NAME: $name"; return 0; fi
  fail "$DESK_NAME: $name" "$WHY"
  [ -n "$SHOT" ] && cp "$SHOT" "$HOST_TMP/wayland-$DESKTOP-$slug.png" &&
    echo "     screenshot: /tmp/wayland-$DESKTOP-$slug.png"
  return 1
}
# Fails the checks that a run did not get to, and goes on at 200 %.
give_up() {
  local name
  for name in "${CASES[@]}"; do [ -n "${JUDGED[$name]:-}" ] || fail "$DESK_NAME: $name" "not reached: $1"; done
  at_200_percent
  finish
  exit
}
shot() {  # shot NAME: the compositor's picture of the screen, in the work folder
  SHOT="$E2E_WORK/$1.png"
  if ! desk_screenshot "$SHOT" 2>/dev/null || [ ! -s "$SHOT" ]; then SHOT=''; return 1; fi
}

[ -z "$cannot" ] || skip_all "$cannot"
reason=$(desk_available) || skip_all "$reason"

# await SECONDS COMMAND...: polls until the command succeeds. Generous, as
# a compositor on a busy machine takes its time.
await() {
  local tries=$(($1 * 10)); shift
  until "$@"; do tries=$((tries - 1)); [ "$tries" -gt 0 ] || return 1; sleep 0.1; done
}
PID=''
running() { [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; }
ended() { ! running; }
# Sets EXIT_CODE once the program has ended by itself (30 s), or ends it.
collect() {
  if await 30 ended; then wait "$PID"; EXIT_CODE=$?; else stop_menu; EXIT_CODE=running; fi
  PID=''
}
E2E_CLEANUP+=(stop_menu desk_stop)

# launch MEDIUM [DPI]: starts the menu; sets PID, and WIN once its window
# is painted (the install button's face shows at its place, at the scale
# of DPI).
launch() { "$1/cdstart" & PID=$! WIN=''; await 60 painted "${2:-96}"; }
painted() {
  WIN=$(xdotool search --all --pid "$PID" --onlyvisible --name '^CD-ROM Tarvolin$' 2>/dev/null | head -1)
  [ -n "$WIN" ] && [ "$(pixel "$WIN" "$(edge 26 "$1")" "$(edge 16 "$1")")" = "$FACE" ]
}

# --- At 200 %: the desktop started anew with its output at scale 2, and
# the menu on it, as the desktop announces the scale to X11 programs.
root_size() { xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2; exit}'; }
# shot_pixel PPM X Y: the colour at X Y of a binary PPM, RRGGBB.
shot_pixel() {
  local header width
  header=$(head -c 40 "$1" | head -n 3)
  width=$(sed -n 2p <<<"$header" | cut -d' ' -f1)
  od -An -tx1 -j $((${#header} + 1 + ($3 * width + $2) * 3)) -N3 "$1" | tr -d ' \n' | tr a-f A-F
}
at_200_percent() {
  local name medium size scale missing ppm="$E2E_WORK/scaled.ppm" x0 x1 y
  stop_menu
  desk_stop
  DESK_SCALE=2
  if ! desk_start; then
    for name in "${SCALED_CASES[@]}"; do fail "$DESK_NAME: $name" "$DESK_NAME did not start at scale 2"; done
    return
  fi
  size=$(root_size)
  # Where the compositor says its output's scale, it says 2.
  scale=2
  declare -F desk_monitor_scale >/dev/null && scale=$(desk_monitor_scale 2>/dev/null)
  if [ -n "$DESK_XFT_DPI_AT_2" ]; then
    set_xft_dpi "$DESK_XFT_DPI_AT_2"
    judge scaled-root "$N_ROOT" eval 'WHY="the root is $size, the monitor at scale $scale"
      [ "$size" = 2048x1536 ] && [ "$scale" = 2 ]'
  else
    judge scaled-root "$N_ROOT" eval 'WHY="the root is $size"; [ "$size" = 1024x768 ]'
  fi
  medium=$(new_medium)
  touch "$medium/NetClient.EXE" "$medium/Handbuch.pdf" "$medium/Prospekt.pdf"
  if ! launch "$medium" "${DESK_XFT_DPI_AT_2:-96}"; then
    for name in "${SCALED_CASES[@]:1}"; do
      fail "$DESK_NAME: $name" "no menu painted at its scale within 60 s"
    done
    return
  fi
  settled "$WIN"
  client "$WIN"
  # The pointer onto the picture, off the buttons: no tooltip covers one.
  # (Xwayland puts its pointer in the middle of its screen at first, over
  # a button, and learns better only over one of its windows.)
  local dpi=${DESK_XFT_DPI_AT_2:-96}
  desk_move $(((CX + $(edge 375 "$dpi")) / DESK_X_PER_POINT)) $(((CY + $(edge 100 "$dpi")) / DESK_X_PER_POINT))
  sleep 0.5
  if [ -n "$DESK_XFT_DPI_AT_2" ]; then
    judge scaled "$N_SCALED" eval 'WHY="${CW}x$CH"; [ "$CW $CH" = "770 436" ]'
    # The compositor's own picture of its output, where the driver has one
    # apart from its screenshot (mutter's screenshot is made of X windows).
    if declare -F desk_output_picture >/dev/null; then
      missing=$(desk_output_picture_missing)
      if [ -n "$missing" ]; then
        skip "$N_SHARP" "$missing"
        stop_menu
        return
      fi
      SHOT=$E2E_WORK/scaled.png
      desk_output_picture "$SHOT" && [ -s "$SHOT" ] || SHOT=''
    else
      shot scaled
    fi
    if [ -z "$SHOT" ] || ! pngtopnm "$SHOT" >"$ppm" 2>/dev/null; then
      fail "$DESK_NAME: $N_SHARP" "no screenshot"
      return
    fi
    JUDGED[$N_SHARP]=1
    local failed=$E2E_FAILED
    cc -O2 -o "$E2E_WORK/xft_ink" "$HERE/../support/xft_ink.c" $(pkg-config --cflags --libs xft fontconfig x11) 2>/dev/null
    SCALE_LABEL="$DESK_NAME: at 200 %" scaled_buttons "$ppm" "~$CX" "~$CY" "$DESK_XFT_DPI_AT_2" \
      "$E2E_WORK/xft_ink" "${SCALE_BUTTONS[@]}"
    [ "$E2E_FAILED" -eq "$failed" ] || { cp "$SHOT" "$HOST_TMP/wayland-$DESKTOP-200.png" &&
      echo "     screenshot: /tmp/wayland-$DESKTOP-200.png"; }
  else
    judge scaled "$N_SCALED" eval 'WHY="${CW}x$CH"; [ "$CW $CH" = "385 218" ]'
    # On the output the window is twice the size: the install button's
    # frame from 2 x 20 to 2 x 366, its face just inside.
    shot scaled && pngtopnm "$SHOT" >"$ppm" 2>/dev/null
    x0=$((2 * (CX + 20))) x1=$((2 * (CX + 366))) y=$((2 * (CY + 38)))
    judge scaled-doubled "$N_SHARP" eval '[ -n "$SHOT" ] &&
      WHY="the face ($FACE) at $((x0 + 4)),$y and $((x1 - 5)),$y: $(shot_pixel "$ppm" $((x0 + 4)) "$y") $(shot_pixel "$ppm" $((x1 - 5)) "$y"); outside at $((x1 + 8)): $(shot_pixel "$ppm" $((x1 + 8)) "$y")" &&
      [ "$(shot_pixel "$ppm" $((x0 + 4)) "$y")" = "$FACE" ] && [ "$(shot_pixel "$ppm" $((x1 - 5)) "$y")" = "$FACE" ] &&
      [ "$(shot_pixel "$ppm" $((x1 + 8)) "$y")" != "$FACE" ]'
  fi
  stop_menu
}

# --- The desktop, then the program: once for Enter at once, once for the rest.
desk_start || give_up "$DESK_NAME did not start"
medium=$(new_medium)
touch "$medium/Handbuch.pdf"
record_target "$medium/INST.EXE" "$E2E_WORK/started-1"
if launch "$medium"; then
  desk_key Return
  judge enter "$N_ENTER" exit_zero
  judge enter "$N_ENTER_NOTHING" started_nothing "$E2E_WORK/started-1"
else
  stop_menu
  judge enter "$N_ENTER" no_window
fi

record_target "$medium/INST.EXE" "$E2E_WORK/started-2"
launch "$medium" || give_up "no menu window painted within 60 s"
[ "$DESK_FRAMES" = yes ] && await 20 framed "$WIN"
settled "$WIN"
shot menu
judge centred "$N_CENTRED" centred
if [ "$DESK_FRAMES" != yes ]; then
  skip "$N_FRAME" "the compositor draws no frame that X knows of"
elif ! await 10 has_actions "$WIN"; then
  skip "$N_FRAME" "the compositor publishes no _NET_WM_ALLOWED_ACTIONS"
else
  # (The compositor may weigh the program's size hints a moment later.)
  [ "${DESK_OWN_BUTTONS:-no}" = yes ] &&
    N_FRAME="its frame offers a close box ($DESK_NAME chooses the other buttons itself)"
  judge frame "$N_FRAME" await 10 close_only
fi

read -r x y <<<"$MENU_SPOT"
client "$WIN"
x=$((CX + x)) y=$((CY + y))
if desk_move "$x" "$y" && desk_click 3 && await 20 menu_shows; then
  shot context-menu
  judge context-menu "$N_MENU" menu_at
  desk_key Down
  desk_key Return
else
  judge context-menu "$N_MENU" no_menu "$x" "$y"
fi
judge about "$N_ABOUT" await 20 about_shows || give_up "no About box"
[ "$DESK_FRAMES" = yes ] && await 20 framed "$ABOUT"
judge about-focus "$N_ABOUT_FOCUS" await 20 about_focused
judge about-top "$N_ABOUT_TOP" await 20 about_on_top
if command -v pngtopnm >/dev/null; then
  judge about-seen "$N_ABOUT_SEEN" await 10 about_seen
else
  skip "$N_ABOUT_SEEN" "pngtopnm (netpbm) is not installed"
fi

# A click on the main window while the modal About box is up, then keys.
spot=$(free_spot) || give_up "no spot of the main window clear of the About box"
# shellcheck disable=SC2086  # X and Y
desk_move $spot && desk_click 1 || give_up "the click on the main window at $spot did not go through"
sleep 1
calm
shot after-click
judge click-top "$N_CLICK_TOP" about_on_top
judge click-focus "$N_CLICK_FOCUS" about_focused
desk_key Return
await 20 about_gone
judge close "$N_CLOSE" closed_running
judge close "$N_UNTOUCHED" untouched "$E2E_WORK/started-2"
if running; then
  desk_key Return
  judge end "$N_END" exit_zero
else
  collect
  judge end "$N_END" ended_already
fi
at_200_percent
finish
