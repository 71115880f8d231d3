#!/bin/bash
# What the program reads from its medium: a direct start and a menu start,
# each from a cold page cache, counted as the pages of the (stripped)
# program that the page cache holds afterwards (mincore, page_cache.c).
#
# A CD-ROM drive reads ahead 128 KB around each page that is missed, so two
# figures for each start: with no read-ahead, the pages the program itself
# touches; and with a drive's 128 KB, what a drive would deliver. As root
# the medium is an ext4 image on a loop device of this benchmark's own,
# whose read-ahead it sets; otherwise a folder under BUILD-FOLDER, whose
# disk reads ahead as it does (said in the output), and only once.
#
# Time at 1x, 8x and 24x: the bytes at 150 KB/s per x, plus a seek of 100 ms
# for each separate run of pages.
# Usage: bench/medium_reads.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "$build/bench-reads-XXXXXX")
xvfb=
mounted=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "$mounted" ] && umount "$work/medium"
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/page_cache" "$here/page_cache.c"
cc -O2 -o "$work/x_probe" "$here/x_probe.c" -lX11 -lXtst
mkdir "$work/medium"
modes=("none")
if [ "$(id -u)" -eq 0 ] && truncate -s 16M "$work/medium.img" && mkfs.ext4 -q "$work/medium.img" \
   && mount -o loop "$work/medium.img" "$work/medium" 2>/dev/null; then
  mounted=yes
  device=$(findmnt -n -o SOURCE "$work/medium")
  modes=(0 256)  # read-ahead in 512-byte sectors: none, and a CD drive's 128 KB
fi
medium=$work/medium
strip -o "$medium/cdstart" "$build/cdstart"
cp /bin/true "$medium/INST.EXE"
size=$(stat -c %s "$medium/cdstart")

. "$here/x_server.sh"
start_x_server "$work"
xvfb=$XVFB
display=$X_DISPLAY

# start MODE: runs the program once from a cold cache, prints what it read.
start() {
  "$work/page_cache" drop "$medium/cdstart"
  if [ "$1" = menu ]; then
    touch "$medium/Handbuch.pdf"
    DISPLAY=$display "$work/x_probe" --expect 26 16 D4D0C8 -- "$medium/cdstart" >/dev/null
    rm "$medium/Handbuch.pdf"
  else
    env -u DISPLAY "$medium/cdstart"
  fi
  "$work/page_cache" count "$medium/cdstart"
}

for ahead in "${modes[@]}"; do
  if [ "$ahead" = none ]; then
    label="this disk's read-ahead ($(basename "$(df --output=source "$medium" | tail -1)"))"
  else
    blockdev --setra "$ahead" "$device"
    [ "$ahead" -eq 0 ] && label="no read-ahead" || label="$((ahead / 2)) KB read-ahead"
  fi
  for mode in direct menu; do
    echo "$mode $label $(start "$mode")"
  done
done | python3 -c '
import sys
size = int(sys.argv[1])
for line in sys.stdin:
    head, fields = line.split(" bytes=")
    mode, label = head.split(" ", 1)
    values = dict(f.split("=") for f in ("bytes=" + fields).split())
    read, runs = int(values["bytes"]), int(values["runs"])
    times = "  ".join(f"{x}x {read / (150 * 1024 * x) + 0.1 * runs:5.2f} s" for x in (1, 8, 24))
    goal = "goal <= 64 KB" if mode == "direct" else f"goal <= 80 % ({size * 8 // 10 // 1024} KB)"
    share = f"{100 * read / size:3.0f} %"
    print(f"medium reads  {mode:6} {read / 1024:5.0f} KB {share} in {runs} run(s), {label}: {times}   ({goal})")
' "$size"
