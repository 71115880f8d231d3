#!/bin/bash
# Instructions from exec until the window is painted, counted by callgrind:
# the menu against the minimal Xft client, on a private X server. Unlike
# times, the counts come out the same on a busy machine, so they show what
# a change to the start-up path bought.
# Usage: bench/instructions.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
valgrind=$(command -v valgrind) || { echo "instructions     (valgrind is not installed)"; exit 0; }
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb; rm -rf "$work"' EXIT

cc -O2 -o "$work/x_probe" "$here/x_probe.c" -lX11 -lXtst
cc -O2 -o "$work/floor_xft" "$here/floor_xft.c" $(pkg-config --cflags --libs xft x11)
mkdir "$work/medium"
strip -o "$work/medium/cdstart" "$build/cdstart"
touch "$work/medium/Handbuch.pdf"

. "$here/x_server.sh"
start_x_server "$work"
xvfb=$XVFB
export DISPLAY=$X_DISPLAY

# count NAME PIXEL... -- COMMAND: instructions until the pixels show.
count() {
  local name=$1; shift
  "$work/x_probe" "$@" -- "$valgrind" --tool=callgrind --callgrind-out-file="$work/$name.out" \
    "${command[@]}" >/dev/null 2>&1
  sed -n 's/^summary: //p' "$work/$name.out"
}
command=("$work/floor_xft")
floor=$(count floor --expect 0 0 000000 --expect 5 5 D4D0C8)
command=("$work/medium/cdstart")
ours=$(count cdstart --expect 26 16 D4D0C8)
awk -v ours="$ours" -v floor="$floor" 'BEGIN {
  printf "instructions     cdstart %5.1f M   xft floor %5.1f M   ratio %4.2f   (exec to painted)\n",
         ours / 1e6, floor / 1e6, ours / floor }'
