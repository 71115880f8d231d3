#!/bin/bash
# The Windows program under Wine as a person sees it on the screen: the
# window's size and place, the buttons each medium gets, the picture
# stretched with the window, tooltips, and the About box with its labels and
# OK button. Places come from Windows (win_probe), colours from the X server.
# Usage: wine_screen_e2e.sh CDSTART.EXE TOOL-FOLDER WINE-RUN WINE-ARCH WINE-PREFIX (see wine_lib.sh)
. "$(dirname "$0")/wine_lib.sh"

MAIN="CD-ROM Tarvolin"
# Client-area rectangles of the buttons: left top width height.
declare -A BUTTON=(
  [BitBtn15]="10 170 131 36" [BB_PRG_INST]="20 10 346 56" [BB_NET_INST]="20 75 346 36"
  [BB_HANDBUCH]="20 120 346 36" [BB_PROSPEKT]="150 170 216 36")

x_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
# The colours at client points X Y [X Y ...] of the window titled $1.
client_pixel() {
  local title=$1 ox oy points=()
  shift
  read -r ox oy <<<"$(probe "$title" | awk '$1 == "window" {print $2, $3}')"
  while [ $# -ge 2 ]; do points+=($((ox + $1)) $((oy + $2))); shift 2; done
  screen_pixel "${points[@]}"
}
# A point inside a button's face, clear of its glyph, caption and focus mark.
face_point() { set -- ${BUTTON[$1]}; echo "$(($1 + 6)) $(($2 + 6))"; }
face_colour() { client_pixel "$MAIN" $(face_point BitBtn15); }
# Painted: the two buttons that always show have the same face.
wait_painted() {
  local i
  for i in $(seq 100); do
    [ "$(client_pixel "$MAIN" $(face_point BitBtn15) $(face_point BB_PRG_INST) | sort -u | wc -l)" = 1 ] &&
      return 0
    sleep 0.1
  done
  return 1
}
start_painted_menu() { start_menu "$1" && wait_painted; }

start_x || exit 1

# Size and place, as the X server shows the window and as Windows has it:
# the client area as designed, the frame around it the system's.
medium=$(new_medium)
touch "$medium/Handbuch.pdf"
if start_painted_menu "$medium"; then
  eval "$(xdotool getwindowgeometry --shell "$(x_window "$MAIN")")"
  info=$(probe "$MAIN")
  check "the window is 385 x 218 inside" grep -q '^window [0-9-]* [0-9-]* 385 218 ' <<<"$info"
  # Its frame is the system's: as wide as Windows makes it around 385 x 218.
  check "the screen shows it at the size Windows gives it" \
    grep -q "outer=[0-9-]*,[0-9-]*,$WIDTH,$HEIGHT " <<<"$info"
  check "the window is centred on the screen" \
    test "$X,$Y" = "$(((1024 - WIDTH) / 2)),$(((768 - HEIGHT) / 2))"
  check "Windows has it there too" grep -q "outer=$X,$Y,$WIDTH,$HEIGHT " <<<"$info"
else
  fail "the menu window appears"
fi
stop_menu

# Which buttons show, seen on the screen: a button's face, or the picture.
check_buttons() {  # check_buttons NAME "FILES" "VISIBLE BUTTONS"
  local medium name=$1 files=$2 visible=$3 button face seen
  medium=$(new_medium)
  for f in $files; do echo x >"$medium/$f"; done
  if ! start_painted_menu "$medium"; then fail "$name: the window appears"; stop_menu; return; fi
  face=$(face_colour)
  for button in BitBtn15 BB_PRG_INST BB_NET_INST BB_HANDBUCH BB_PROSPEKT; do
    seen=$(client_pixel "$MAIN" $(face_point "$button"))
    if [[ " $visible " == *" $button "* ]]; then
      check "$name: $button shows" test "$seen" = "$face"
    else
      check "$name: $button leaves an empty place" test "$seen" != "$face"
    fi
  done
  stop_menu
}
check_buttons "all three" "NetClient.EXE Handbuch.pdf Prospekt.pdf" \
  "BitBtn15 BB_PRG_INST BB_NET_INST BB_HANDBUCH BB_PROSPEKT"
check_buttons "only the brochure" "Prospekt.pdf" "BitBtn15 BB_PRG_INST BB_PROSPEKT"
check_buttons "only the driver" "NETCLIENT.EXE" "BitBtn15 BB_PRG_INST BB_NET_INST"
check_buttons "only the manual" "handbuch.PDF" "BitBtn15 BB_PRG_INST BB_HANDBUCH"

# A mouse resting on a button shows its tooltip, a window of its own.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
tooltip_width() {  # the width of the window that appears while the mouse rests on button $1
  local before id i x y
  read -r x y <<<"$(centre_of "$MAIN" "$1")"
  xdotool mousemove 5 5 sleep 0.6
  before=$(visible_windows)
  xdotool mousemove "$x" "$y" sleep 0.1 mousemove_relative 2 2
  for i in $(seq 60); do
    id=$(comm -13 <(echo "$before") <(visible_windows) | head -1)
    [ -n "$id" ] && { xwininfo -id "$id" | sed -n 's/^ *Width: //p'; return; }
    sleep 0.1
  done
  echo none
}
medium=$(new_medium)
touch "$medium/NetClient.EXE" "$medium/Handbuch.pdf" "$medium/Prospekt.pdf"
if start_painted_menu "$medium"; then
  declare -A tip=()
  for button in "Programm installieren" "Netzwerkarbeitsplatztreiber installieren" \
                "Handbuch lesen" "Prospekt lesen"; do
    tip[$button]=$(tooltip_width "$button")
    check "$button shows a tooltip" test "${tip[$button]}" != none
  done
  check "the tooltips differ" test "$(printf '%s\n' "${tip[@]}" | sort -u | wc -l)" -ge 3
else
  fail "the menu window appears"
fi
stop_menu

# Twice as wide: the picture fills the new width, the buttons stay put.
medium=$(new_medium)
touch "$medium/Prospekt.pdf"
if start_painted_menu "$medium"; then
  window=$(x_window "$MAIN")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  wide=$((2 * WIDTH))
  xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "$wide" "$HEIGHT"
  for i in $(seq 100); do
    probe "$MAIN" | grep -q "outer=0,0,$wide,$HEIGHT " && break
    sleep 0.1
  done
  sleep 0.5
  right=$(client_pixel "$MAIN" 700 5 765 100 600 200)
  check "the picture reaches the new right edge" \
    test "$(grep -cvxE "$(face_colour)|outside" <<<"$right")" -eq 3
  check "the buttons keep their places" \
    test "$(client_pixel "$MAIN" $(face_point BB_PRG_INST))" = "$(face_colour)"
  check "the buttons keep their sizes" \
    test "$(client_pixel "$MAIN" $((366 + 6)) 16)" != "$(face_colour)"
else
  fail "the menu window appears"
fi
stop_menu

# The About box: its client size, on top, every label's whole text inside the
# label, and the OK glyph inside its button.
medium=$(new_medium)
touch "$medium/Handbuch.pdf"
if start_painted_menu "$medium"; then
  read -r x y <<<"$(probe "$MAIN" | awk '$1 == "window" {print $2 + 375, $3 + 100}')"
  xdotool mousemove "$x" "$y" sleep 0.2 click 3 sleep 0.5 key Down Return
  if wait_for About; then
    about=$(probe About)
    check "the About box is 274 x 141 inside" grep -q '^window [0-9-]* [0-9-]* 274 141 ' <<<"$about"
    check "Windows keeps it on top" grep -q 'topmost=1' <<<"$about"
    box=$(x_window About)
    check "the X server keeps it above the others" \
      eval "xprop -id $box _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
    outer=$(sed -n 's/.* outer=[0-9-]*,[0-9-]*,\([0-9]*\),\([0-9]*\) .*/\1x\2/p' <<<"$about")
    eval "$(xdotool getwindowgeometry --shell "$box")"
    check "the screen shows it at the size Windows gives it" test "${WIDTH}x$HEIGHT" = "$outer"
    # Under Wine on a bare X server the box stays black until it has moved
    # (the main window, shown the same way at start, is painted at once);
    # the Linux test moves it too.
    xdotool windowmove --sync "$box" 100 100
    sleep 1
    about=$(probe About)
    read -r _ ox oy _ <<<"$(grep '^window' <<<"$about")"
    for label in "CD-Quendal 98|Arial|19|bolditalic" \
                 "Copyright 1998 Tarvolin Software GmbH|MS Sans Serif|11|regular" \
                 "Internet: www.tarvolin.example|MS Sans Serif|11|regular"; do
      IFS='|' read -r text family height style <<<"$label"
      read -r _ _ left top width lheight _ <<<"$(grep -F -- " $text" <<<"$about" | head -1)"
      whole=$(wine_run "$TOOLS/win_probe.exe" --ink "$family" "$height" "$style" "$text" | tr -d '\r')
      seen=$("$E2E_WORK/xpixel" root --ink $((ox + left)) $((oy + top)) $((width + 40)) "$lheight")
      check "the label \"$text\" shows its whole text" test "$seen" -ge $((whole - 1))
      check "the label \"$text\" holds its whole text" test "$seen" -le "$width"
      [ "$seen" -ge $((whole - 1)) ] && [ "$seen" -le "$width" ] ||
        echo "     ink reaches $seen px, the whole text $whole px, the label is $width px"
    done
    # The button's frame: its two outer rows and columns, all round.
    read -r _ _ left top width height _ <<<"$(grep -F -- ' OK' <<<"$about" | head -1)"
    frame=()
    for ((i = 0; i < width; i += 2)); do
      frame+=($((left + i)) "$top" $((left + i)) $((top + 1)) $((left + i)) $((top + height - 1))
              $((left + i)) $((top + height - 2)))
    done
    for ((i = 0; i < height; i += 2)); do
      frame+=("$left" $((top + i)) $((left + 1)) $((top + i)) $((left + width - 1)) $((top + i)))
    done
    green=0
    while read -r colour; do
      r=$((16#${colour:0:2})) g=$((16#${colour:2:2})) b=$((16#${colour:4:2}))
      [ $g -gt $((r + 40)) ] && [ $g -gt $((b + 40)) ] && green=$((green + 1))
    done < <(client_pixel About "${frame[@]}")
    check "the OK glyph stays inside its button's frame" test "$green" -eq 0
    xdotool key Return
    check "Enter closes the About box" wait_for About gone
  else
    fail "Info shows the About box"
  fi
else
  fail "the menu window appears"
fi
stop_menu

finish
