#!/bin/bash
# The Linux menu at the display scales users have: 100, 125, 150 and 200 %
# (Xft.dpi 96, 120, 144 and 192, announced as a desktop's settings daemon
# announces them), on a bare X server and under a window manager (openbox),
# all in one X server. At each: the client area, every button at its scaled
# edges with its glyph exactly the rendering for that scale and its caption
# whole and inside it, a tooltip's text and margins, the context menu's
# text and size, and the About box: its client area, its labels and its OK
# button. Xft.dpi absent or nonsense counts as 96; an odd one (130 %) is
# drawn at its own scale. A screenshot of each scale is kept in
# SCREENS-FOLDER (the menu, its tooltip, its context menu, the About box).
# Usage: scale_e2e.sh CDSTART TOOL-FOLDER SCREENS-FOLDER
CDSTART=$1
TOOLS=$2
SCREENS=$3
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
. "$HERE/scale_lib.sh"

declare -A CLIENT=([96]="385 218" [120]="481 273" [144]="578 327" [192]="770 436")
declare -A ABOUT_CLIENT=([96]="274 141" [120]="343 176" [144]="411 212" [192]="548 282")
# The About box's labels as designed: name, left, top, text, font, colour.
LABELS=("Label1|65|10|CD-Quendal 98|Arial|19|bolditalic|FF0000"
        "Label2|25|45|Copyright 1998 Tarvolin Software GmbH|MS Sans Serif|11|regular|000000"
        "Label3|60|70|Internet: www.tarvolin.example|MS Sans Serif|11|regular|000000")
INSTALL_TOOLTIP="installieren Sie die Software"
# FLTK's own font and size for menus and tooltips (FL_HELVETICA, 14 px),
# and its tooltips' margins, all drawn at the display's scale.
FLTK_FONT="sans|14|regular"
TOOLTIP_MARGIN=3
PICTURE_SPOT="375 100"  # a client point where only the picture shows
INSTALL="193 38"        # "Programm installieren"
CORNER="1900 1190"      # a screen point clear of every window

rm -rf "$SCREENS"
mkdir -p "$SCREENS"
cc -O2 -o "$E2E_WORK/xft_ink" "$HERE/../support/xft_ink.c" $(pkg-config --cflags --libs xft fontconfig x11) ||
  exit 1
ink_of() { "$E2E_WORK/xft_ink" "$@"; }  # FAMILY SIZE STYLE TEXT: "WIDTH HEIGHT"
keep() { pnmtopng <"$1" >"$SCREENS/$2.png" 2>/dev/null; }
# Ink boxes on a screenshot: ink_boxes SHOT COLOUR|X|Y|W|H...; a line each.
ink_boxes() { python3 "$SCALED_WINDOW" --ink "$@"; }
near() { [ $(($1 - $2)) -ge "$3" ] && [ $(($1 - $2)) -le "$4" ]; }  # near A B LOW HIGH: LOW <= A - B <= HIGH

# The program's windows other than the main window and the About box.
popups() { xdotool search --all --pid "$PID" --onlyvisible 2>/dev/null | grep -vx -e "$WIN" -e "${ABOUT:-0}"; }
await() {  # await SECONDS COMMAND...
  local tries=$(($1 * 20)); shift
  until "$@"; do tries=$((tries - 1)); [ "$tries" -gt 0 ] || return 1; sleep 0.05; done
}
has_popup() { POPUP=$(popups | head -1); [ -n "$POPUP" ]; }
no_popup() { [ -z "$(popups)" ]; }
about_shows() {
  ABOUT=$(xdotool search --all --pid "$PID" --onlyvisible --name '^About$' 2>/dev/null | head -1)
  [ -n "$ABOUT" ]
}
painted_at() {  # painted_at DPI: the install button's face at its scaled place
  WIN=$(xdotool search --all --pid "$PID" --onlyvisible --name '^CD-ROM Tarvolin$' 2>/dev/null | head -1)
  [ -n "$WIN" ] && [ "$(pixel "$WIN" "$(edge 26 "$1")" "$(edge 16 "$1")")" = "$FACE" ]
}
launch() {  # launch DPI: the menu on the medium, painted at that scale
  "$MEDIUM/cdstart" &
  PID=$! WIN='' ABOUT=''
  await 30 painted_at "$1"
}
pointer_to() { xdotool mousemove --window "$WIN" "$(edge "$1" "$DPI")" "$(edge "$2" "$DPI")"; }

# The main window: its client area, then its buttons on a screenshot.
main_window() {
  local shot=$E2E_WORK/menu.ppm
  client_of "$WIN"
  check "$LABEL: the client area is ${CLIENT[$DPI]/ / x }" test "$CW $CH" = "${CLIENT[$DPI]}"
  # shellcheck disable=SC2086  # X Y
  xdotool mousemove $CORNER sleep 0.3
  x_screenshot "$shot"
  scaled_buttons "$shot" "$CX" "$CY" "$DPI" ink_of "${SCALE_BUTTONS[@]}"
  keep "$shot" "menu-$DPI-$DESK"
}

# A tooltip: its text in FLTK's font at the scaled size, inside margins
# that are scaled too, where the program carries the FLTK whose tooltip
# margins can be set (FLTK_SCALED_TOOLTIP_MARGINS=1: the program that ships;
# a sanitizer build links the system's FLTK, which keeps them at 3 pixels).
tooltip() {
  local shot=$E2E_WORK/tooltip.ppm family size style width height l t w h margin
  IFS='|' read -r family size style <<<"$FLTK_FONT"
  read -r width height <<<"$(ink_of "$family" "$(edge "$size" "$DPI")" "$style" "$INSTALL_TOOLTIP")"
  # shellcheck disable=SC2086  # X Y
  pointer_to $PICTURE_SPOT
  await 10 no_popup
  sleep 0.6
  # shellcheck disable=SC2086  # X Y
  pointer_to $INSTALL
  xdotool sleep 0.1 mousemove_relative 2 2
  if ! await 10 has_popup; then
    fail "$LABEL: a mouse resting on the install button shows its tooltip"
    return
  fi
  sleep 0.3  # (drawn once mapped)
  client_of "$POPUP"
  x_screenshot "$shot"
  keep "$shot" "tooltip-$DPI-$DESK"
  # Inside its one-pixel border.
  read -r l t w h <<<"$(ink_boxes "$shot" "000000|$((CX + 2))|$((CY + 2))|$((CW - 4))|$((CH - 4))")"
  check "$LABEL: the tooltip's text is ${width} x $height px, FLTK's font at $(edge "$size" "$DPI") px" \
    eval 'near "${w:-0}" "$width" -3 1 && near "${h:-0}" "$height" -2 1'
  margin=$TOOLTIP_MARGIN
  [ "${FLTK_SCALED_TOOLTIP_MARGINS:-}" = 1 ] && margin=$(edge "$TOOLTIP_MARGIN" "$DPI")
  check "$LABEL: the tooltip holds its text with margins of $margin px (${CW}x$CH, text at +$((l - CX)),+$((t - CY)))" \
    eval '[ -n "$h" ] && [ $((l - CX)) -ge "$margin" ] && [ $((CX + CW - l - w)) -ge "$margin" ] &&
          [ $((t - CY)) -ge "$margin" ] && [ $((CY + CH - t - h)) -ge "$margin" ]'
}

# The context menu: its rows' text in FLTK's font at the scaled size, the
# menu grown with the scale, its rows' leading and margins too (FLTK keeps
# its 3-pixel frame as it is: 8 % short of the scale is allowed). Ends with
# the About box open ("Info").
declare -A MENU_AT_96=()
context_menu() {
  local shot=$E2E_WORK/context-menu.ppm family size style width height l t w h grown
  IFS='|' read -r family size style <<<"$FLTK_FONT"
  read -r width height <<<"$(ink_of "$family" "$(edge "$size" "$DPI")" "$style" Info)"
  # shellcheck disable=SC2086  # X Y
  pointer_to $PICTURE_SPOT
  await 10 no_popup
  xdotool click 3
  if ! await 10 has_popup; then
    fail "$LABEL: a right click on the picture opens the context menu"
    return 1
  fi
  sleep 0.3
  client_of "$POPUP"
  x_screenshot "$shot"
  keep "$shot" "context-menu-$DPI-$DESK"
  # "Info", the upper row: clear of the frame and of the line below it.
  read -r l t w h <<<"$(ink_boxes "$shot" "000000|$((CX + 4))|$((CY + 4))|$((CW - 8))|$((CH / 2 - 8))")"
  check "$LABEL: the context menu's Info is ${width} x $height px, FLTK's font at $(edge "$size" "$DPI") px" \
    eval 'near "${w:-0}" "$width" -3 1 && near "${h:-0}" "$height" -2 1'
  [ "$DPI" = 96 ] && MENU_AT_96[$DESK]="$CW $CH"
  if [ -n "${MENU_AT_96[$DESK]:-}" ]; then
    read -r w h <<<"${MENU_AT_96[$DESK]}"
    grown=$(python3 -c "s = $DPI / 96; print(int($CW >= 0.92 * s * $w and $CH >= 0.92 * s * $h and
                                                 $CW <= 1.1 * s * $w and $CH <= 1.1 * s * $h))")
    check "$LABEL: the context menu is ${CW}x$CH, ${w}x$h at 96 dpi grown with the scale" test "$grown" = 1
  fi
  xdotool key Down Return
}

# The About box: its client area, its OK button, each label's whole text in
# its font at the scaled size where the label is placed.
about_box() {
  local shot=$E2E_WORK/about.ppm label name left top text family size style colour queries=() rects=()
  local inks=() boxes=() i l t w h width height
  if ! await 10 about_shows; then
    fail "$LABEL: Info shows the About box"
    return
  fi
  sleep 0.3
  client_of "$ABOUT"
  check "$LABEL: the About box's client area is ${ABOUT_CLIENT[$DPI]/ / x }" \
    test "$CW $CH" = "${ABOUT_CLIENT[$DPI]}"
  # shellcheck disable=SC2086  # X Y
  xdotool mousemove $CORNER sleep 0.3
  x_screenshot "$shot"
  keep "$shot" "about-$DPI-$DESK"
  scaled_buttons "$shot" "$CX" "$CY" "$DPI" ink_of "$SCALE_OK_BUTTON"
  for label in "${LABELS[@]}"; do
    IFS='|' read -r name left top text family size style colour <<<"$label"
    queries+=("$family" "$(edge "$size" "$DPI")" "$style" "$text")
    # From a little above the label to well below its text's height.
    t=$(edge $((top - 4)) "$DPI")
    rects+=("$colour|$CX|$((CY + t))|$CW|$(($(edge $((top + size * 8 / 5)) "$DPI") - t))")
  done
  mapfile -t inks < <(ink_of "${queries[@]}")
  mapfile -t boxes < <(ink_boxes "$shot" "${rects[@]}")
  for i in "${!LABELS[@]}"; do
    IFS='|' read -r name left top text family size style colour <<<"${LABELS[i]}"
    read -r width height <<<"${inks[i]}"
    read -r l t w h <<<"${boxes[i]}"
    [ "$l" = none ] && l=0 t=0 w=0 h=0
    l=$((l - CX)) t=$((t - CY))
    check "$LABEL: $name shows \"$text\" whole, ${width} x $height px ($family at $(edge "$size" "$DPI") px)" \
      eval 'near "$w" "$width" -3 1 && near "$h" "$height" -2 1'
    check "$LABEL: $name's text lies where it is placed, at $(edge "$left" "$DPI"),$(edge "$top" "$DPI") (ink at $l,$t)" \
      eval 'near "$l" "$(edge "$left" "$DPI")" 0 "$(edge 4 "$DPI")" &&
            near "$t" "$(edge "$top" "$DPI")" 0 "$(edge $((size / 2)) "$DPI")"'
    check "$LABEL: $name's text ends inside the box" test $((l + w)) -le $((CW - $(edge 2 "$DPI")))
  done
}

# Every check at one scale, on the desktop in DESK.
at_scale() {
  DPI=$1 LABEL="$DESK_NAME, $1 dpi"
  set_xft_dpi "$DPI"
  if ! launch "$DPI"; then
    fail "$LABEL: the menu appears, painted at its scale"
    stop_menu
    return
  fi
  main_window
  tooltip
  context_menu && about_box
  stop_menu
}

# Xft.dpi absent or not a resolution: drawn as designed, 385 x 218; an odd
# one (130 %, 124.8 dpi) at its own scale, every edge rounded on its own.
fallbacks() {
  local case resources shot=$E2E_WORK/odd.ppm
  for case in "no resources at all|" "resources without Xft.dpi|Xft.antialias: 1" \
      "Xft.dpi: abc|Xft.dpi: abc" "Xft.dpi: 0|Xft.dpi: 0" "Xft.dpi: 72|Xft.dpi: 72" \
      "Xft.dpi: -192|Xft.dpi: -192"; do
    resources=${case#*|}
    if [ -z "$resources" ]; then xrdb -remove; else echo "$resources" | xrdb -nocpp -load; fi
    if launch 96; then
      client_of "$WIN"
      check "${case%%|*}: drawn as designed, 385 x 218" test "$CW $CH" = "385 218"
    else
      fail "${case%%|*}: the menu appears, painted as designed"
    fi
    stop_menu
  done
  DPI=124.8 LABEL="130 %"
  echo "Xft.dpi: $DPI" | xrdb -nocpp -load
  if launch "$DPI"; then
    client_of "$WIN"
    check "Xft.dpi: 124.8: the client area is $(edge 385 "$DPI") x $(edge 218 "$DPI")" \
      test "$CW $CH" = "$(edge 385 "$DPI") $(edge 218 "$DPI")"
    # shellcheck disable=SC2086  # X Y
    xdotool mousemove $CORNER sleep 0.3
    x_screenshot "$shot"
    SCALE_LABEL="bare X, Xft.dpi: 124.8" scaled_buttons "$shot" "$CX" "$CY" "$DPI" ink_of "${SCALE_BUTTONS[@]}"
    keep "$shot" "menu-124.8-bare"
  else
    fail "Xft.dpi: 124.8: the menu appears, painted at its scale"
  fi
  stop_menu
}

start_x 1920x1200x24 || exit 1
MEDIUM=$(new_medium)
touch "$MEDIUM/NetClient.EXE" "$MEDIUM/Handbuch.pdf" "$MEDIUM/Prospekt.pdf"

DESK=bare DESK_NAME="bare X" SCALE_LABEL="bare X"
for dpi in 96 120 144 192; do at_scale "$dpi"; done
fallbacks

DESK=openbox DESK_NAME=openbox SCALE_LABEL=openbox
set_xft_dpi 96
if start_wm; then
  for dpi in 96 120 144 192; do at_scale "$dpi"; done
else
  fail "openbox starts"
fi

[ "$E2E_FAILED" -eq 0 ] || echo "screenshots: $SCREENS"
finish
