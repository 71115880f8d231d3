#!/bin/bash
# Lays out a sample medium under the build folder and opens the start menu
# on it. Without a display it shows the menu on a private X server and saves
# a screenshot, BUILD-FOLDER/demo.png. Given a resolution (make demo
# DPI=192), it shows the menu on a private X server whose desktop announces
# that resolution (Xft.dpi), display or not, and saves BUILD-FOLDER/demo-DPI.png.
# Usage: tools/demo.sh [BUILD-FOLDER [DPI]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
dpi=${2:-}
medium="$build/demo-medium"
case $dpi in
  '' | [1-9] | [1-9][0-9] | [1-9][0-9][0-9]) ;;
  *) echo "demo: DPI must be a whole number of dots per inch, such as 96 or 192 (not \"$dpi\")" >&2
     exit 2 ;;
esac

# The sample product (stand-in installers that say where they ran, two
# small real PDF documents) beside the program.
rm -rf "$medium"
mkdir -p "$medium"
cp -R sample_product/. "$medium/"
cp "$build/cdstart" "$medium/cdstart"

echo "sample medium: $medium"
if [ -n "${DISPLAY:-}" ] && [ -z "$dpi" ]; then
  exec "$medium/cdstart"
fi

# No display, or a resolution to show: the menu on a private X server,
# framed by a window manager as on a desktop, and a screenshot of it.
tools/install_deps.sh demo
screenshot="$build/demo${dpi:+-$dpi}.png"
# Room for the menu and its frame, as much at every scale.
scaled() { echo $((($1 * ${dpi:-96} + 48) / 96)); }
work=$(mktemp -d "${TMPDIR:-/tmp}/cdstart-demo-XXXXXX")
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Each waited for, so that none is left behind as a zombie.
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 "$(scaled 480)x$(scaled 320)x24" -br -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "cannot start Xvfb: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
# As a desktop's settings daemon announces the display's resolution.
[ -z "$dpi" ] || echo "Xft.dpi: $dpi" | xrdb -merge
HOME=$work XDG_CONFIG_HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do  # a screenshot without a frame is better than none
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

"$medium/cdstart" &
pids+=($!)
# Shown once the install button's face is painted at its place.
face_at() {  # face_at WINDOW X Y
  xwd -silent -id "$1" 2>/dev/null | xwdtopnm 2>/dev/null |
    pnmcut -left "$2" -top "$3" -width 1 -height 1 2>/dev/null | pnmtoplainpnm 2>/dev/null |
    grep -q '^212 208 200'
}
shown=false
for _ in $(seq 200); do
  # Not there yet is no error (xwininfo fails until the window exists).
  window=$(xwininfo -name "CD-ROM Tarvolin" 2>/dev/null |
           sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p') || true
  if [ -n "$window" ] && face_at "$window" "$(scaled 26)" "$(scaled 16)"; then
    shown=true
    break
  fi
  sleep 0.05
done
$shown || { echo "the menu did not appear on the private X server" >&2; exit 1; }
sleep 0.3  # the window manager's frame
xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot"
if [ -n "$dpi" ]; then
  echo "the menu at $dpi dpi on a private X server (Xvfb): screenshot $screenshot"
else
  echo "no display here, so the menu ran on a private X server (Xvfb): screenshot $screenshot"
  echo "to use the menu live, run it where there is a display: $medium/cdstart"
  echo "  (for example make demo in a desktop's terminal, or over ssh -X)"
fi
