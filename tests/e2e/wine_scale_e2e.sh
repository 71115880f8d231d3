#!/bin/bash
# The Windows program under Wine at the display scales users have: 100, 125,
# 150 and 200 % (96 to 192 dpi, set as a user's Windows sets it). At each,
# the client areas as Windows reports them and as the X server shows them
# (Wine never stretches a window), every button where its scaled edges put
# it, its glyph exactly the rendering for that scale, its caption wholly
# inside it, and the About box the same. Wine never sends WM_DPICHANGED, the
# message of a window moved to a monitor of another scale: the test sends
# it, and the window follows, the About box with it. A screenshot of each
# scale is kept in WINE-PREFIX-screens/.
# Usage: wine_scale_e2e.sh CDSTART.EXE TOOL-FOLDER WINE-RUN WINE-ARCH WINE-PREFIX (see wine_lib.sh)
. "$(dirname "$0")/wine_lib.sh"
# The buttons as designed, edge, scaled_buttons and the screenshot.
. "$(dirname "$0")/scale_lib.sh"
FACE=auto  # the face is what Wine's theme makes it: read off the first button
SHOTS=$PREFIX-screens
rm -rf "$SHOTS"
mkdir -p "$SHOTS"

MAIN="CD-ROM Tarvolin"
declare -A CLIENT=([96]="385 218" [120]="481 273" [144]="578 327" [192]="770 436")
declare -A ABOUT_CLIENT=([96]="274 141" [120]="343 176" [144]="411 212" [192]="548 282")

set_dpi() {  # as the display settings do: for the session that starts next
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  end_wine_session
}
keep_screenshot() { pnmtopng <"$1" >"$SHOTS/$2.png" 2>/dev/null; }
client_origin() { probe "$1" | awk '$1 == "window" {print $2, $3}'; }
client_size() { probe "$1" | awk '$1 == "window" {print $4, $5}'; }
# How far each text's ink reaches in its font, as Windows draws it
# (FAMILY HEIGHT STYLE TEXT, four arguments a text): a width a line.
windows_ink() { wine_run "$TOOLS/win_probe.exe" --ink "$@" | tr -d '\r'; }

# Every check of scaled_window.py on the window titled $1 at $2 dpi, for the
# buttons given after them, each counted in the tally. The pointer rests in
# a corner meanwhile, so that no tooltip covers a button.
check_buttons() {
  local title=$1 dpi=$2 ox oy
  shift 2
  xdotool mousemove 1900 1190 sleep 0.3
  read -r ox oy <<<"$(client_origin "$title")"
  x_screenshot "$E2E_WORK/shot.ppm"
  scaled_buttons "$E2E_WORK/shot.ppm" "$ox" "$oy" "$dpi" windows_ink "$@"
}

wait_scaled_paint() {  # the install button's face at its scaled place
  local dpi=$1 i ox oy x y
  for i in $(seq 100); do
    read -r ox oy <<<"$(client_origin "$MAIN")"
    x=$((ox + $(edge 26 "$dpi"))) y=$((oy + $(edge 16 "$dpi")))
    [ -n "$ox" ] && [ "$(screen_pixel "$x" "$y")" = "$(screen_pixel $((x + 4)) $((y + 4)))" ] &&
      [ "$(screen_pixel "$x" "$y")" != 000000 ] && return 0
    sleep 0.1
  done
  return 1
}

open_about() {  # the context menu's Info, at a point where the picture shows
  local dpi=$1 ox oy
  read -r ox oy <<<"$(client_origin "$MAIN")"
  xdotool mousemove $((ox + $(edge 375 "$dpi"))) $((oy + $(edge 100 "$dpi"))) sleep 0.2 click 3 \
    sleep 0.5 key Down Return
  wait_for About
}

start_x 1920x1200x24 || exit 1
medium=$(new_medium)
touch "$medium/NetClient.EXE" "$medium/Handbuch.pdf" "$medium/Prospekt.pdf"

for dpi in 96 120 144 192; do
  set_dpi "$dpi"
  if ! start_menu "$medium" || ! wait_scaled_paint "$dpi"; then
    fail "$dpi dpi: the menu window appears"
    stop_menu
    continue
  fi
  check "$dpi dpi: Windows gives the menu a client area of ${CLIENT[$dpi]/ / x }" \
    test "$(client_size "$MAIN")" = "${CLIENT[$dpi]}"
  info=$(probe "$MAIN")
  eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name "^$MAIN\$" | head -1)")"
  check "$dpi dpi: the X server shows the window at the size Windows gives it, unstretched" \
    grep -q "outer=[0-9-]*,[0-9-]*,$WIDTH,$HEIGHT " <<<"$info"
  check_buttons "$MAIN" "$dpi" "${SCALE_BUTTONS[@]}"
  keep_screenshot "$E2E_WORK/shot.ppm" "menu-$dpi"
  if open_about "$dpi"; then
    check "$dpi dpi: Windows gives the About box a client area of ${ABOUT_CLIENT[$dpi]/ / x }" \
      test "$(client_size About)" = "${ABOUT_CLIENT[$dpi]}"
    # Under Wine on a bare X server the box stays black until it has moved.
    xdotool windowmove --sync "$(xdotool search --onlyvisible --name '^About$' | head -1)" 40 40
    sleep 1
    check_buttons About "$dpi" "$SCALE_OK_BUTTON"
    keep_screenshot "$E2E_WORK/shot.ppm" "about-$dpi"
    # Each label shows its whole text at the scaled font, inside its own width.
    about=$(probe About)
    read -r _ ox oy _ <<<"$(grep '^window' <<<"$about")"
    labels=("CD-Quendal 98|Arial|19|bolditalic"
            "Copyright 1998 Tarvolin Software GmbH|MS Sans Serif|11|regular"
            "Internet: www.tarvolin.example|MS Sans Serif|11|regular")
    queries=()
    for label in "${labels[@]}"; do
      IFS='|' read -r text family height style <<<"$label"
      queries+=("$family" "$(edge "$height" "$dpi")" "$style" "$text")
    done
    mapfile -t wholes < <(windows_ink "${queries[@]}")
    for i in 0 1 2; do
      IFS='|' read -r text _ <<<"${labels[i]}"
      whole=${wholes[i]:-0}
      read -r _ _ left top width lheight _ <<<"$(grep -F -- " $text" <<<"$about" | head -1)"
      seen=$("$E2E_WORK/xpixel" root --ink $((ox + left)) $((oy + top)) $((width + 40)) "$lheight")
      check "$dpi dpi: the label \"$text\" shows its whole text inside itself" \
        test "$seen" -ge $((whole - 1)) -a "$seen" -le "$width"
    done
    xdotool key Return
    wait_for About gone
  else
    fail "$dpi dpi: Info shows the About box"
  fi
  stop_menu
done

# Moved to a monitor at 200 %: Windows tells the window so and suggests a
# rectangle; the window takes it and lays itself out at 200 %. (Wine keeps
# its frame at 100 %: the rectangle suggested is 770 x 436 inside it.)
set_dpi 96
if start_menu "$medium" && wait_scaled_paint 96; then
  read -r frame_width frame_height <<<"$(probe "$MAIN" |
    awk '$1 == "window" {split($6, o, /[=,]/); print o[4] - $4, o[5] - $5}')"
  suggested="30 20 $((770 + frame_width)) $((436 + frame_height))"
  wine_run "$TOOLS/win_probe.exe" --dpi-changed "$MAIN" 192 $suggested
  sleep 1
  check "WM_DPICHANGED: the window takes the rectangle Windows suggests" \
    grep -q "outer=${suggested// /,} " <<<"$(probe "$MAIN")"
  check "WM_DPICHANGED: its client area is 770 x 436" test "$(client_size "$MAIN")" = "770 436"
  check_buttons "$MAIN" 192 "${SCALE_BUTTONS[@]}"
  keep_screenshot "$E2E_WORK/shot.ppm" "menu-moved-to-192"
  if open_about 192; then
    check "WM_DPICHANGED: the About box follows its owner to 200 %" \
      test "$(client_size About)" = "${ABOUT_CLIENT[192]}"
    xdotool key Return
    wait_for About gone
  else
    fail "WM_DPICHANGED: Info shows the About box"
  fi
  wine_run "$TOOLS/win_probe.exe" --dpi-changed "$MAIN" 96 30 20 $((385 + frame_width)) \
    $((218 + frame_height))
  sleep 1
  check "WM_DPICHANGED back to 100 %: the client area is 385 x 218 again" \
    test "$(client_size "$MAIN")" = "385 218"
  check_buttons "$MAIN" 96 "${SCALE_BUTTONS[@]}"
else
  fail "WM_DPICHANGED: the menu window appears"
fi
stop_menu

finish
