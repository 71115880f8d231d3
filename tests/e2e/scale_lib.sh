# The Linux menu at a display's scale, for the end-to-end tests that set one
# (scale_e2e.sh, distros_e2e.sh, the Wayland desktops): the display's scale
# announced as a desktop's settings daemon announces it, the menu's design
# (96 dpi) rectangles, and the checks of a screenshot that
# scaled_window.py makes. Sourced after lib.sh; needs python3 and netpbm.

SCALED_WINDOW=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/scaled_window.py
RENDERED=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../resources/rendered" && pwd)
FACE=D4D0C8  # the button face
# Each button as designed: name, rectangle, glyph, caption, its font
# (family, pixel height, style) and colour.
SCALE_BUTTONS=(
  "BitBtn15|10|170|131|36|abort|Beenden|MS Sans Serif|11|regular|FF0000"
  "BB_PRG_INST|20|10|346|56|program|Programm installieren|Arial|21|bolditalic|000000"
  "BB_NET_INST|20|75|346|36|network|Netzwerkarbeitsplatztreiber installieren|Arial|16|bolditalic|000000"
  "BB_HANDBUCH|20|120|346|36|manual|Handbuch lesen|Arial|16|bolditalic|000000"
  "BB_PROSPEKT|150|170|216|36|brochure|Prospekt lesen|Arial|16|bolditalic|000000")
SCALE_OK_BUTTON="BitBtn1|55|105|161|25|ok|OK|MS Sans Serif|11|regular|000000"

# Where an edge x design pixels from the origin lands at a resolution:
# round(x * dpi / 96), halves away from zero; a fractional resolution
# computed as the program computes it, in doubles.
edge() {
  if [[ $2 =~ ^[0-9]+$ ]] && [ "$1" -ge 0 ]; then
    echo $(((2 * $1 * $2 + 96) / 192))
  else
    python3 -c "v = $1 * $2 / 96; print(int(v + 0.5) if v >= 0 else -int(-v + 0.5))"
  fi
}

# Announces the display's resolution to X11 programs that start from now on,
# as GNOME's, KDE's, Xfce's and Cinnamon's settings daemons do: Xft.dpi in
# the root window's resource database. (The X server must run with
# -noreset, or the database goes when xrdb leaves.)
set_xft_dpi() { echo "Xft.dpi: $1" | xrdb -nocpp -merge; }

# client_of WINDOW: sets CX CY CW CH, its client area in root coordinates.
client_of() {
  read -r CX CY CW CH < <(xwininfo -id "$1" 2>/dev/null | awk -F: '/Absolute upper-left X/ {x = $2}
    /Absolute upper-left Y/ {y = $2} /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}')
}

# The whole screen as a PPM (for scaled_window.py), from the X server.
x_screenshot() { xwd -root -silent | xwdtopnm 2>/dev/null >"$1"; }

# scaled_buttons SCREENSHOT.ppm LEFT TOP DPI INKS|- BUTTON...: every check of
# scaled_window.py on the buttons given, each counted in the tally; the
# window's client area at LEFT TOP on the screenshot. With INKS, how wide
# each caption's ink must be is asked of xft_ink (INKS names it); with -,
# not checked (fonts other than this host's). SCALE_LABEL, where set, goes
# before each check's name.
scaled_buttons() {
  local shot=$1 left=$2 top=$3 dpi=$4 inks=$5 button buttons=() queries=() widths=() i=0
  local name l t w h glyph caption family size style colour status check
  shift 5
  if [ "$inks" != - ]; then
    for button in "$@"; do
      IFS='|' read -r _ _ _ _ _ _ caption family size style _ <<<"$button"
      queries+=("$family" "$(edge "$size" "$dpi")" "$style" "$caption")
    done
    mapfile -t widths < <("$inks" "${queries[@]}" | cut -d' ' -f1)
  fi
  for button in "$@"; do
    IFS='|' read -r name l t w h glyph _ _ _ _ colour <<<"$button"
    buttons+=("$name|$l|$t|$w|$h|$glyph|$colour|${widths[i]:-0}")
    i=$((i + 1))
  done
  local checked=0
  while read -r status check; do
    check="${SCALE_LABEL:+$SCALE_LABEL: }$check"
    if [ "$status" = ok ]; then pass "$check"; else fail "$check"; fi
    checked=$((checked + 1))
  done < <(python3 "$SCALED_WINDOW" "$shot" "$left" "$top" "$dpi" "$RENDERED" "$FACE" "${buttons[@]}")
  [ "$checked" -gt 0 ] || fail "${SCALE_LABEL:+$SCALE_LABEL: }$dpi dpi: scaled_window.py read the screenshot"
}
