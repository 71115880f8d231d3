#!/bin/bash
# The menu on a private X server (no window manager): from exec until its
# window is mapped and until it is painted, against a minimal Xlib client
# mapping a window of the same size and a minimal Xft client that also draws
# one line of text, all in the same run; the click on "Programm installieren"
# until the installer runs; peak RSS. Where they are installed, two peers in
# the same run: Tk (wish) with the same five buttons and a GTK 3 dialog
# (yad) with five buttons, each until its window is mapped. Then the same at
# 200 %, on the same server with Xft.dpi 192, against the Xft floor at that
# scale (a 770 x 436 window, its text twice the size). BASELINE=PROGRAM adds
# another build of the menu, painted at 100 % in the same runs: a change's
# cost, measured against the same floor. Medians over RUNS runs (default 21).
# Usage: [BASELINE=PROGRAM] bench/menu_start.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-21}
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb; rm -rf "$work"' EXIT

cc -O2 -o "$work/x_probe" "$here/x_probe.c" -lX11 -lXtst
cc -O2 -o "$work/floor_xlib" "$here/floor_xlib.c" -lX11
cc -O2 -o "$work/floor_xft" "$here/floor_xft.c" $(pkg-config --cflags --libs xft x11)
mkdir "$work/medium"
cp "$build/cdstart" "$work/medium/cdstart"
cc -O2 -o "$work/medium/INST.EXE" "$here/stamp.c"
touch "$work/medium/Handbuch.pdf"
if [ -n "${BASELINE:-}" ]; then
  mkdir "$work/baseline"
  cp "$BASELINE" "$work/baseline/cdstart"
  touch "$work/baseline/Handbuch.pdf"
fi

. "$here/x_server.sh"
start_x_server "$work"
xvfb=$XVFB
export DISPLAY=$X_DISPLAY

# Painted: the window's face shows at a point that every client paints last.
for _ in $(seq "$runs"); do
  "$work/x_probe" --expect 5 5 D4D0C8 -- "$work/floor_xlib" | sed 's/^/xlib /'
  "$work/x_probe" --expect 0 0 000000 --expect 5 5 D4D0C8 -- "$work/floor_xft" | sed 's/^/xft /'
  "$work/x_probe" --expect 26 16 D4D0C8 --click 193 38 --stamp "$work/medium/stamp" \
    -- "$work/medium/cdstart" | sed 's/^/cdstart /'
  if command -v wish >/dev/null; then
    "$work/x_probe" -- "$(command -v wish)" "$here/five_buttons.tcl" | sed 's/^/wish /'
  fi
  if command -v yad >/dev/null; then
    NO_AT_BRIDGE=1 "$work/x_probe" -- "$(command -v yad)" --title="CD-ROM Tarvolin" \
      --text=Tarvolin --width=385 --height=218 --button="Programm installieren:0" \
      --button="Netzwerkarbeitsplatztreiber installieren:1" --button="Handbuch lesen:2" \
      --button="Prospekt lesen:3" --button="Beenden:4" 2>/dev/null | sed 's/^/yad /'
  fi
  if [ -n "${BASELINE:-}" ]; then
    "$work/x_probe" --expect 26 16 D4D0C8 -- "$work/baseline/cdstart" | sed 's/^/baseline /'
  fi
done >"$work/results"

# At 200 %, as a desktop announces it; the server keeps it (-noreset).
echo 'Xft.dpi: 192' | xrdb -merge
for _ in $(seq "$runs"); do
  "$work/x_probe" --expect 0 0 000000 --expect 10 10 D4D0C8 -- "$work/floor_xft" 192 |
    sed 's/^/xft200 /'
  "$work/x_probe" --expect 52 32 D4D0C8 -- "$work/medium/cdstart" | sed 's/^/cdstart200 /'
done >>"$work/results"

python3 - "$work/results" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, *fields = line.split()
    values = dict(f.split("=") for f in fields)
    for key, value in values.items():
        rows.setdefault((name, key), []).append(int(value))
m = {key: statistics.median(values) for key, values in rows.items()}
ms = lambda us: f"{us / 1000:6.2f} ms"
floor = m["xft", "painted"]
print(f"menu mapped        cdstart {ms(m['cdstart', 'mapped'])}   xlib floor {ms(m['xlib', 'mapped'])}"
      f"   ratio {m['cdstart', 'mapped'] / m['xlib', 'mapped']:4.2f}")
print(f"menu painted       cdstart {ms(m['cdstart', 'painted'])}   xft floor  {ms(floor)}"
      f"   ratio {m['cdstart', 'painted'] / floor:4.2f}   (goal <= 1.5)")
if ("baseline", "painted") in m:
    before, after = m["baseline", "painted"] / floor, m["cdstart", "painted"] / floor
    print(f"  against BASELINE baseline {ms(m['baseline', 'painted'])}   xft floor  {ms(floor)}"
          f"   ratio {before:4.2f}   (this build's ratio {after / before - 1:+.1%})")
floor200 = m["xft200", "painted"]
print(f"painted at 200 %   cdstart {ms(m['cdstart200', 'painted'])}   xft floor  {ms(floor200)}"
      f"   ratio {m['cdstart200', 'painted'] / floor200:4.2f}   (goal <= 1.6; 770 x 436)")
print(f"mapped to painted  cdstart {ms(m['cdstart', 'painted'] - m['cdstart', 'mapped'])}"
      f"   xft floor  {ms(floor - m['xft', 'mapped'])}           (goal <= 3 ms)")
print(f"click to start     cdstart {ms(m['cdstart', 'click_to_start'])}"
      f"                                     (goal < 3 ms, quiet machine)")
print(f"menu RSS           cdstart {m['cdstart', 'hwm_kb'] / 1024:6.2f} MB   xft floor "
      f"{m['xft', 'hwm_kb'] / 1024:5.2f} MB                (goal < 15 MB)")
for peer, what in (("wish", "Tk, five buttons"), ("yad", "GTK 3 dialog")):
    if (peer, "mapped") in m:
        print(f"peer mapped        {peer:7} {ms(m[peer, 'mapped'])}   against the xft floor painted"
              f"   ratio {m[peer, 'mapped'] / floor:4.2f}   ({what})")
PY
