#!/bin/bash
# make demo where there is no display: the demo script shows the menu on a
# private X server, saves a screenshot of it with its five buttons, says
# where it is and how to run the menu live, and ends with 0.
# Usage: demo_e2e.sh CDSTART
CDSTART=$1
. "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)

build="$E2E_WORK/build"
mkdir "$build"
cp "$CDSTART" "$build/cdstart"
env -u DISPLAY "$repo/tools/demo.sh" "$build" >"$E2E_WORK/out" 2>&1
code=$?
check "without a display the demo ends with 0" test "$code" -eq 0
check "it leaves a screenshot" test -s "$build/demo.png"
check "it says where the screenshot is" grep -q "screenshot $build/demo.png" "$E2E_WORK/out"
check "it says how to run the menu live" grep -q "run it where there is a display" "$E2E_WORK/out"

# The five buttons' faces (212 208 200) cover 56,780 pixels less their
# frames, glyphs and captions: about 41,700 here, against about 37,500 with
# Beenden, the smallest, missing. The picture around them is of other colours.
faces=$(pngtopnm "$build/demo.png" 2>/dev/null | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, maximum, each after white space
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
pixels = data[at + 1:]
print(sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == bytes((212, 208, 200))))
')
check "the screenshot shows the five buttons ($faces button-face pixels)" test "${faces:-0}" -ge 39000
[ "$E2E_FAILED" -eq 0 ] || cat "$E2E_WORK/out"
finish
