#!/bin/bash
# The Windows program under Wine as a screen reader and a user of dark
# system colours meet it. What a screen reader gets comes from oleacc, as it
# asks (win_msaa): each button's name, shortcut, description and states, a
# focus event at each Tab, the About box's texts. The colours are set in the
# Wine prefix before the program starts (button face and window black, their
# texts white) and read off the X server's screen: every caption and label
# readable, the focus mark visible. Wine 8 cannot switch high contrast on,
# nor give a running program new colours: the unit tests stand in for the
# system there (win32_colours_test.cpp).
# Usage: wine_a11y_e2e.sh CDSTART.EXE TOOL-FOLDER WINE-RUN WINE-ARCH WINE-PREFIX (see wine_lib.sh)
. "$(dirname "$0")/wine_lib.sh"

MAIN="CD-ROM Tarvolin"
msaa() { wine_run "$TOOLS/win_msaa.exe" "$1" 2>/dev/null | tr -d '\r'; }
# The line for the control named $2 among win_msaa's lines $1.
control_of() { grep -F -- "|$2|" <<<"$1" | head -1; }
field() { cut -d'|' -f"$1" <<<"$2"; }
has_state() { tr ',' '\n' <<<"$(field 6 "$1")" | grep -qx "$2"; }

# The pixels of the rectangle LEFT TOP WIDTH HEIGHT of window $1's client area.
client_area() {
  local title=$1 ox oy
  read -r ox oy <<<"$(probe "$title" | awk '$1 == "window" {print $2, $3}')"
  "$E2E_WORK/xpixel" root --area $((ox + $2)) $((oy + $3)) "$4" "$5"
}
white() { grep -c '^FFFFFF$'; }
red() { grep -cE '^[C-F].[0-3].[0-3].$'; }  # red at least C0, green and blue below 40
# The geometry win_probe gives the control captioned $2 in window $1:
# left top width height text-width.
geometry() {
  grep -F -- " $2" <<<"$(probe "$1" | grep '^child')" | head -1 | awk '{print $3, $4, $5, $6, $7}'
}
# A button's caption, right of its glyph (which lies left of the caption,
# glyph width $3), clear of the button's frame and focus mark.
caption_area() {
  local left top width height text
  read -r left top width height text <<<"$(geometry "$1" "$2")"
  local start=$((left + (width - $3 - 4 - text) / 2 + $3 + 2))
  echo "$start $((top + 5)) $((left + width - 5 - start)) $((height - 10))"
}
# The focus mark's left edge inside the button captioned $2.
focus_edge() {
  local left top width height text
  read -r left top width height text <<<"$(geometry "$1" "$2")"
  echo "$((left + 4)) $((top + 5)) 1 $((height - 10))"
}

# Dark system colours, in the prefix before any program starts (a program
# reads them when it starts; the registry keeps them for later sessions).
for colour in "ButtonFace=0 0 0" "ButtonText=255 255 255" "Window=0 0 0" "WindowText=255 255 255"; do
  wine_run reg add 'HKCU\Control Panel\Colors' /v "${colour%%=*}" /t REG_SZ /d "${colour#*=}" /f \
    >/dev/null 2>&1 || fail "the prefix takes the colour ${colour%%=*}"
done
end_wine_session
start_x || exit 1

# Painted: the picture shows beside the buttons, and the last button drawn
# shows something on its black face.
wait_painted() {
  local i left top width height
  read -r left top width height _ <<<"$(geometry "$MAIN" "Prospekt lesen")"
  for i in $(seq 100); do
    [ "$(client_area "$MAIN" 375 100 1 1)" != 000000 ] &&
      client_area "$MAIN" $((left + 5)) $((top + 5)) $((width - 10)) $((height - 10)) |
        grep -qv '^000000$' && return 0
    sleep 0.1
  done
  return 1
}

# Every button shows: names, descriptions, states, focus, and every caption.
medium=$(new_medium)
touch "$medium/NetClient.EXE" "$medium/Handbuch.pdf" "$medium/Prospekt.pdf"
if start_menu "$medium" && wait_painted; then
  controls=$(msaa "$MAIN")
  beenden=$(control_of "$controls" Beenden)
  check "Beenden is named without its \"&\"" test -n "$beenden"
  check "its shortcut is Alt+B" test "$(field 4 "$beenden")" = "Alt+B"
  check "it has the focus, as the window opens" has_state "$beenden" focused
  check "it has no description (it has no tooltip)" test "$(field 5 "$beenden")" = -
  for button in "Programm installieren|installieren Sie die Software" \
                "Netzwerkarbeitsplatztreiber installieren|installieren Sie den Treiber für den Netzwerkarbeitsplatz" \
                "Handbuch lesen|lesen Sie das Handbuch zur Software" \
                "Prospekt lesen|lesen Sie den Prospekt zur Software"; do
    name=${button%%|*}
    line=$(control_of "$controls" "$name")
    check "\"$name\" is there by its caption" test -n "$line"
    check "\"$name\" is described by its tooltip" test "$(field 5 "$line")" = "${button#*|}"
    check "\"$name\" is visible and focusable" \
      eval '! has_state "$line" invisible && has_state "$line" focusable'
  done
  [ "$E2E_FAILED" -eq 0 ] || sed 's/^/     /' <<<"$controls"

  # Tab walks the buttons in tab order, and each step says where it went.
  focus_file=$E2E_WORK/focus.txt
  wine_run "$TOOLS/win_msaa.exe" --focus 5 60 "$(windows_path "$focus_file")" >/dev/null 2>&1 &
  listener=$!
  for i in $(seq 300); do grep -q listening "$focus_file" 2>/dev/null && break; sleep 0.1; done
  for i in 1 2 3 4 5; do xdotool key Tab; sleep 0.3; done
  wait "$listener"
  heard=$(grep '^focus|' "$focus_file" | cut -d'|' -f2 | tr -d '\r' | paste -sd '>')
  expected="Programm installieren>Netzwerkarbeitsplatztreiber installieren>Handbuch lesen>Prospekt lesen>Beenden"
  check "a focus event names each button Tab lands on" test "$heard" = "$expected"
  [ "$heard" = "$expected" ] || echo "     heard: $heard"

  # On dark colours: the system's black face, white captions where the
  # layout's black would vanish, the red "Beenden" kept (5.25:1 on black).
  read -r left top _ <<<"$(geometry "$MAIN" "Handbuch lesen")"
  check "the buttons have the system's black face" test "$(client_area "$MAIN" $((left + 6)) $((top + 6)) 1 1)" = 000000
  for button in "Programm installieren" "Netzwerkarbeitsplatztreiber installieren" \
                "Handbuch lesen" "Prospekt lesen"; do
    seen=$(client_area "$MAIN" $(caption_area "$MAIN" "$button" 32) | white)
    check "\"$button\" is written in the system's white" test "$seen" -ge 40
    [ "$seen" -ge 40 ] || echo "     $seen white pixels"
  done
  seen=$(client_area "$MAIN" $(caption_area "$MAIN" "&Beenden" 32) | red)
  check "\"Beenden\" stays red, which stands out from black" test "$seen" -ge 20
  [ "$seen" -ge 20 ] || echo "     $seen red pixels"
  # Back on Beenden after five Tabs.
  check "the focus mark on Beenden is visible" \
    test "$(client_area "$MAIN" $(focus_edge "$MAIN" "&Beenden") | white)" -ge 8
  check "no other button shows one" \
    test "$(client_area "$MAIN" $(focus_edge "$MAIN" "Handbuch lesen") | white)" -eq 0

  # The About box: its texts and OK, to a screen reader and on the screen.
  read -r x y <<<"$(probe "$MAIN" | awk '$1 == "window" {print $2 + 375, $3 + 100}')"
  xdotool mousemove "$x" "$y" sleep 0.2 click 3 sleep 0.5 key Down Return
  if wait_for About; then
    # Under Wine on a bare X server the box is painted once it has moved
    # (see wine_screen_e2e.sh).
    xdotool windowmove --sync "$(xdotool search --onlyvisible --name '^About$' | head -1)" 100 100
    sleep 1
    about=$(msaa About)
    for text in "CD-Quendal 98" "Copyright 1998 Tarvolin Software GmbH" \
                "Internet: www.tarvolin.example" "OK"; do
      check "the About box says \"$text\" to a screen reader" test -n "$(control_of "$about" "$text")"
    done
    check "its OK has the focus" has_state "$(control_of "$about" OK)" focused
    for label in "Copyright 1998 Tarvolin Software GmbH" "Internet: www.tarvolin.example"; do
      read -r left top width height _ <<<"$(geometry About "$label")"
      seen=$(client_area About "$left" "$top" "$width" "$height" | white)
      check "\"$label\" is written in the system's white" test "$seen" -ge 40
    done
    read -r left top width height _ <<<"$(geometry About "CD-Quendal 98")"
    check "the title stays red, which stands out from black" \
      test "$(client_area About "$left" "$top" "$width" "$height" | red)" -ge 40
    check "OK is written in the system's white" \
      test "$(client_area About $(caption_area About OK 16) | white)" -ge 10
    check "the focus mark on OK is visible" \
      test "$(client_area About $(focus_edge About OK) | white)" -ge 4
    xdotool key Return
    check "Enter closes the About box" wait_for About gone
  else
    fail "Info shows the About box"
  fi
else
  fail "the menu appears and is painted"
fi
stop_menu

# Hidden buttons are not there for a screen reader either.
medium=$(new_medium)
touch "$medium/NetClient.EXE"
if start_menu "$medium"; then
  controls=$(msaa "$MAIN")
  for button in "Handbuch lesen" "Prospekt lesen"; do
    check "the hidden \"$button\" is invisible to a screen reader" \
      has_state "$(control_of "$controls" "$button")" invisible
  done
  check "the shown driver button is not" \
    eval '! has_state "$(control_of "$controls" "Netzwerkarbeitsplatztreiber installieren")" invisible'
else
  fail "the menu appears with the driver button only"
fi
stop_menu

finish
