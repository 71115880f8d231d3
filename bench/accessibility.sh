#!/bin/bash
# The menu's first paint without an accessibility bus, and with one and
# Orca running, against the minimal Xft client, on a private X server (no
# window manager), all in the same run: the accessibility layer connects
# only after the first paint, so neither may cost the paint anything. With
# a second build folder, that build's menu is measured beside it without a
# bus (the program before a change, say), and the change in its paint
# printed, the median of the two menus' ratio round by round. Medians over RUNS runs (default 21).
# Usage: bench/accessibility.sh BUILD-FOLDER [EARLIER-BUILD-FOLDER]
set -euo pipefail
build=$(cd "$1" && pwd)
earlier=
[ -n "${2:-}" ] && earlier=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-21}
launcher=/usr/libexec/at-spi-bus-launcher
for needed in dbus-run-session orca "$launcher"; do
  command -v "$needed" >/dev/null ||
    { echo "accessibility    ($needed is not installed: tools/install_deps.sh bench)"; exit 0; }
done
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb; rm -rf "$work"' EXIT

cc -O2 -o "$work/x_probe" "$here/x_probe.c" -lX11 -lXtst
cc -O2 -o "$work/floor_xft" "$here/floor_xft.c" $(pkg-config --cflags --libs xft x11)
medium() {  # medium NAME BUILD
  mkdir "$work/$1"
  cp "$2/cdstart" "$work/$1/cdstart"
  touch "$work/$1/Handbuch.pdf" "$work/$1/INST.EXE"
}
medium now "$build"
[ -z "$earlier" ] || medium earlier "$earlier"

. "$here/x_server.sh"
start_x_server "$work"
xvfb=$XVFB
export DISPLAY=$X_DISPLAY WORK=$work RUNS=$runs
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$HOME"

# measure LABEL ROUND: one round of the floor and each menu, painted; the
# menus take turns at going first.
cat >"$work/measure" <<'MEASURE'
label=$1
menus="now earlier"
[ $(($2 % 2)) -eq 0 ] || menus="earlier now"
"$WORK/x_probe" --expect 0 0 000000 --expect 5 5 D4D0C8 -- "$WORK/floor_xft" |
  sed "s/^/xft-$label $2 /"
for menu in $menus; do
  [ -d "$WORK/$menu" ] || continue
  "$WORK/x_probe" --expect 26 16 D4D0C8 -- "$WORK/$menu/cdstart" | sed "s/^/$menu-$label $2 /"
done
MEASURE

# Without a bus: no session bus either, and no name on the root window.
for round in $(seq "$runs"); do
  env -u DBUS_SESSION_BUS_ADDRESS bash "$work/measure" none "$round"
done >"$work/results"

# With the accessibility bus and Orca, on a private session bus.
cat >"$work/with_orca" <<'WITH'
set -eu
LAUNCHER=$1
"$LAUNCHER" --launch-immediately >/dev/null 2>&1 &
launcher=$!
for _ in $(seq 200); do xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix: && break; sleep 0.05; done
orca -u "$WORK/orca-settings" -d speech >/dev/null 2>&1 &
orca=$!
for _ in $(seq 120); do
  /usr/bin/python3 -c 'import pyatspi, sys
d = pyatspi.Registry.getDesktop(0)
sys.exit(0 if any(d[i] is not None and d[i].name == "orca" for i in range(d.childCount)) else 1)' \
    2>/dev/null && break
  sleep 0.25
done
for round in $(seq "$RUNS"); do bash "$WORK/measure" orca "$round"; done
kill "$orca" "$launcher"
wait 2>/dev/null || true
WITH
dbus-run-session -- bash "$work/with_orca" "$launcher" >>"$work/results" 2>/dev/null

python3 - "$work/results" <<'PY'
import statistics, sys
rows = {}
by_round = {}
for line in open(sys.argv[1]):
    name, round_number, *fields = line.split()
    for field in fields:
        key, value = field.split("=")
        rows.setdefault((name, key), []).append(int(value))
        by_round[name, round_number, key] = int(value)
m = {key: statistics.median(values) for key, values in rows.items()}
ms = lambda us: f"{us / 1000:6.2f} ms"
ratio = lambda menu, bus: m[f"{menu}-{bus}", "painted"] / m[f"xft-{bus}", "painted"]
print(f"menu painted       no bus          cdstart {ms(m['now-none', 'painted'])}"
      f"   xft floor {ms(m['xft-none', 'painted'])}   ratio {ratio('now', 'none'):4.2f}")
if ("earlier-none", "painted") in m:
    # Round by round, as the machine's load drifts: the two menus ran
    # within a few milliseconds of each other.
    change = statistics.median(
        by_round["now-none", r, "painted"] / by_round["earlier-none", r, "painted"]
        for (name, r, key) in by_round if name == "now-none" and key == "painted"
        and ("earlier-none", r, "painted") in by_round) - 1
    print(f"menu painted       no bus, earlier cdstart {ms(m['earlier-none', 'painted'])}"
          f"   ratio {ratio('earlier', 'none'):4.2f}   change {change:+.1%}   (goal within 5 %)")
print(f"menu painted       bus and Orca    cdstart {ms(m['now-orca', 'painted'])}"
      f"   xft floor {ms(m['xft-orca', 'painted'])}   ratio {ratio('now', 'orca'):4.2f}")
PY
