#!/bin/bash
# make demo where there is no display: the demo script shows the menu on a
# private X server, saves a screenshot of it with its five buttons, says
# where it is and how to run the menu live, and ends with 0, leaving no
# process behind, not even a zombie. make demo DPI=192 does the same as a
# desktop at 200 % shows the menu, into demo-192.png.
# Usage: demo_e2e.sh CDSTART
CDSTART=$1
. "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)

build="$E2E_WORK/build"
mkdir "$build"
cp "$CDSTART" "$build/cdstart"

# Runs the demo script as the child of a process that takes on the orphans
# of its descendants (a subreaper, as a desktop session's manager is), and
# prints how many processes the script left to it half a second after it
# ended; the script's own exit code goes to $E2E_WORK/code.
run_demo() {
  env -u DISPLAY python3 - "$repo/tools/demo.sh" "$@" >"$E2E_WORK/out" 2>&1 <<'EOF'
import ctypes, os, subprocess, sys, time
PR_SET_CHILD_SUBREAPER = 36
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
code = subprocess.call(sys.argv[1:])
time.sleep(0.5)
left = []
for pid in filter(str.isdigit, os.listdir("/proc")):
    try:
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    except OSError:
        continue
    if int(fields[1]) == os.getpid():
        left.append(f"{pid} ({fields[0]})")
open(os.environ["E2E_WORK"] + "/left", "w").write(" ".join(left))
open(os.environ["E2E_WORK"] + "/code", "w").write(str(code))
EOF
}

# How many pixels of a PNG have the button face's colour (212 208 200).
face_pixels() {
  [ -s "$1" ] || { echo 0; return; }
  pngtopnm "$1" 2>/dev/null | python3 -c '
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
'
}
png_size() { pngtopnm "$1" 2>/dev/null | head -c 20 | sed -n 2p; }

export E2E_WORK
run_demo "$build"
check "without a display the demo ends with 0" test "$(cat "$E2E_WORK/code")" -eq 0
check "it leaves a screenshot" test -s "$build/demo.png"
check "it says where the screenshot is" grep -q "screenshot $build/demo.png" "$E2E_WORK/out"
check "it says how to run the menu live" grep -q "run it where there is a display" "$E2E_WORK/out"
check "it leaves no process behind, not even a zombie ($(cat "$E2E_WORK/left"))" \
  test -z "$(cat "$E2E_WORK/left")"

# The five buttons' faces cover 56,780 pixels less their frames, glyphs and
# captions: about 41,700 here, against about 37,500 with Beenden, the
# smallest, missing. The picture around them is of other colours.
faces=$(face_pixels "$build/demo.png")
check "the screenshot shows the five buttons ($faces button-face pixels)" test "${faces:-0}" -ge 39000
[ "$E2E_FAILED" -eq 0 ] || cat "$E2E_WORK/out"

# At 200 %: a screen twice the size, the five buttons with four times the
# pixels, whether or not there is a display.
run_demo "$build" 192
check "make demo DPI=192 ends with 0" test "$(cat "$E2E_WORK/code")" -eq 0
check "it leaves demo-192.png" test -s "$build/demo-192.png"
check "it says where the screenshot is" grep -q "screenshot $build/demo-192.png" "$E2E_WORK/out"
check "the screenshot is 960 x 640" test "$(png_size "$build/demo-192.png")" = "960 640"
faces=$(face_pixels "$build/demo-192.png")
check "it shows the five buttons at twice the size ($faces button-face pixels)" \
  test "${faces:-0}" -ge $((4 * 39000))
check "it leaves no process behind, not even a zombie ($(cat "$E2E_WORK/left"))" \
  test -z "$(cat "$E2E_WORK/left")"
env -u DISPLAY "$repo/tools/demo.sh" "$build" 1.5 >"$E2E_WORK/out" 2>&1
code=$?
check "a resolution that is no whole number is refused with 2" test "$code" -eq 2
check "with one line that says so" test "$(wc -l <"$E2E_WORK/out")" -eq 1
finish
