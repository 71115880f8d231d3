# The checks of the Wayland desktop test (wayland_e2e.sh), sourced by it:
# what the program did, and what X and the compositor's screenshots say of
# its windows. Each check answers by its exit status and, when it fails,
# says in WHY what it found. They read the test's state: PID, the main
# window WIN, the About box ABOUT, the context menu MENU, FREE_SPOTS, and
# the desktop driver's DESK_* settings.

records() { find "$1" -type f 2>/dev/null | wc -l; }
started_nothing() {  # started_nothing RECORDS: INST.EXE has not run (a second's grace)
  sleep 1
  WHY="INST.EXE started $(records "$1") times"
  [ "$(records "$1")" -eq 0 ]
}
exit_zero() { collect; WHY="exit code $EXIT_CODE"; [ "$EXIT_CODE" = 0 ]; }
no_window() { WHY="no menu window painted within 60 s"; return 1; }
no_menu() { WHY="no context menu after a right click at $1,$2"; return 1; }
ended_already() { WHY="the program had ended already (exit code $EXIT_CODE)"; return 1; }

# client WINDOW: sets CX CY CW CH, its client area in root coordinates.
client() {
  read -r CX CY CW CH < <(xwininfo -id "$1" 2>/dev/null | awk -F: '/Absolute upper-left X/ {x = $2}
    /Absolute upper-left Y/ {y = $2} /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}')
}
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =; }
place() { frame_geometry "$1"; echo "$FX $FY $FW $FH"; }
settled() {  # the window has kept its place and size for a second (30 s at most)
  local before i
  for i in $(seq 30); do before=$(place "$1"); sleep 1; [ "$(place "$1")" = "$before" ] && return 0; done
  return 1
}
centred() {
  local sx sy sw sh dx dy extents
  # The first desktop's work area; the screen where there is none (KWin).
  read -r sx sy sw sh < <(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' | tr -d , | cut -d' ' -f1-4)
  [ -n "$sh" ] || read -r sx sy sw sh <<<"0 0 1024 768"
  frame_geometry "$WIN"
  dx=$((FX - sx - (sw - FW) / 2)) dy=$((FY - sy - (sh - FH) / 2))
  extents=$(xprop -id "$WIN" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
  WHY="frame ${FW}x$FH at $FX,$FY (extents: ${extents:-none}) lies $dx,$dy px off the centre of ${sw}x$sh at $sx,$sy"
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
has_actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q =; }
close_only() {
  local actions
  actions=$(allowed_actions "$WIN")
  WHY="allowed: $(paste -sd' ' <<<"$actions")"
  grep -qx _NET_WM_ACTION_CLOSE <<<"$actions" || return 1
  # KWin takes neither minimising nor maximising from a program's Motif
  # hints: it offers both on every normal, resizable window. There only the
  # close box is the program's to ask for; what else it offers is shown.
  if [ "${DESK_OWN_BUTTONS:-no}" = yes ]; then
    echo "     $DESK_NAME offers beside the close box: $(grep -vx _NET_WM_ACTION_CLOSE <<<"$actions" |
      sed 's/_NET_WM_ACTION_//' | paste -sd' ')"
    return 0
  fi
  ! grep -qxE '_NET_WM_ACTION_(MINIMIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT)' <<<"$actions"
}

# --- The context menu and the About box.
menu_shows() { MENU=$(xdotool search --all --pid "$PID" --onlyvisible 2>/dev/null | grep -vx "$WIN" | head -1); [ -n "$MENU" ]; }
menu_at() {  # menu_at: the pointer well inside the main window, the menu's corner on it
  local X=0 Y=0
  eval "$(xdotool getmouselocation --shell 2>/dev/null | grep -E '^[XY]=')"
  client "$WIN"
  WHY="the pointer at $X,$Y is not 30 px inside the window ${CW}x$CH at $CX,$CY"
  ((X - CX >= 30 && CX + CW - X >= 30 && Y - CY >= 30 && CY + CH - Y >= 30)) || return 1
  client "$MENU"
  WHY="menu at $CX,$CY, the pointer at $X,$Y"
  ((CX - X <= 3 && X - CX <= 3 && CY - Y <= 3 && Y - CY <= 3))
}
about_shows() { ABOUT=$(xdotool search --all --pid "$PID" --onlyvisible --name '^About$' 2>/dev/null | head -1); [ -n "$ABOUT" ]; }
about_gone() { ! about_shows; }
name_of() {
  if same_window "$1" "$WIN"; then echo "the main window"
  elif same_window "$1" "$ABOUT"; then echo "the About box"
  elif [ -n "$1" ]; then echo "window $1"
  else echo "no window (PointerRoot or None)"; fi
}
about_focused() {  # the X input focus lies on the About box or a window inside it
  local focus window i
  focus=$(xdotool getwindowfocus 2>/dev/null) window=$focus
  WHY="the focus is on $(name_of "$focus")"
  for i in 1 2 3 4 5 6; do
    [ -n "$window" ] && [ $((window)) -ne 0 ] || return 1
    same_window "$window" "$ABOUT" && return 0
    window=$(xwininfo -id "$window" -tree 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  done
  return 1
}
about_on_top() {
  local top
  top=$(stacking "$ABOUT" "$WIN" | head -1)
  WHY="on top: $(name_of "$top")"
  [ "$top" = "$ABOUT" ]
}
# The compositor's picture shows the About box's own pixels wherever they
# differ from the main window's below them: most of them (a pointer may
# hide some). Read through pngtopnm (netpbm).
about_seen() {
  local ppm="$E2E_WORK/screen.ppm" header width offset x y bx by i n=0 hits=0 spots=() below=() own under
  shot about && pngtopnm "$SHOT" >"$ppm" 2>/dev/null || { WHY="no screenshot to read"; return 1; }
  header=$(head -n 3 "$ppm")  # P6, width height, 255
  width=$(sed -n 2p <<<"$header" | cut -d' ' -f1)
  client "$WIN"; local mx=$CX my=$CY mw=$CW mh=$CH
  client "$ABOUT"
  for ((y = 12; y < CH - 8; y += 25)); do
    for ((x = 12; x < CW - 8; x += 40)); do
      bx=$((CX + x - mx)) by=$((CY + y - my))  # the same place in the main window
      ((bx >= 0 && by >= 0 && bx < mw && by < mh)) && spots+=("$x" "$y") below+=("$bx" "$by")
    done
  done
  mapfile -t own < <(pixel "$ABOUT" "${spots[@]}")
  mapfile -t under < <(pixel "$WIN" "${below[@]}")
  for ((i = 0; i < ${#own[@]}; i++)); do
    [ "${own[i]}" != "${under[i]:-${own[i]}}" ] || continue
    n=$((n + 1))
    offset=$((${#header} + 1 + ((CY + spots[2 * i + 1]) * width + CX + spots[2 * i]) * 3))
    [ "$(od -An -tx1 -j "$offset" -N3 "$ppm" | tr -d ' \n' | tr a-f A-F)" = "${own[i]}" ] && hits=$((hits + 1))
  done
  WHY="$hits of the $n points where the two windows differ show the About box"
  [ "$n" -ge 3 ] && [ $((hits * 10)) -ge $((n * 8)) ]
}
# A spot on the main window's picture clear of the About box, in root
# coordinates; the margin also clears frames that X knows nothing of (sway's).
free_spot() {
  local spot x y
  frame_geometry "$ABOUT"
  client "$WIN"
  for spot in "${FREE_SPOTS[@]}"; do
    read -r x y <<<"$spot"
    x=$((CX + x)) y=$((CY + y))
    ((x < FX - 32 || x >= FX + FW + 32 || y < FY - 32 || y >= FY + FH + 32)) && echo "$x $y" && return 0
  done
  return 1
}
calm() {  # waits until stacking and focus have kept still for 2 s (40 s at most)
  local last='' now same=0 i
  for i in $(seq 200); do
    now="$(stacking "$ABOUT" "$WIN" | head -1) $(xdotool getwindowfocus 2>/dev/null)"
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0 last=$now; fi
    [ "$same" -ge 10 ] && return 0
    sleep 0.2
  done
}
closed_running() { WHY="the About box is still shown"; running || WHY="the program ended"; running && about_gone; }
untouched() { WHY="the program ended: Beenden was pressed"; running && started_nothing "$1"; }
