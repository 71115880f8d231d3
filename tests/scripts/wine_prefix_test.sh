#!/bin/bash
# tools/wine_run.sh and a Wine prefix whose making was cut short, as by a
# make test stopped with Ctrl-C while a test made its prefix: the next run
# makes the prefix anew and runs its program, rather than fail on the half
# made one for ever after.
# Usage: wine_prefix_test.sh REPO-ROOT
ROOT=$1
. "$ROOT/tests/e2e/lib.sh"
WINE_RUN=$ROOT/tools/wine_run.sh

# Cut short a few seconds in, while wineboot is at work, as Ctrl-C does;
# then run again. A Wine that cannot run here at all answers 127.
tried=()
for arch in win64 win32; do
  prefix=$E2E_WORK/prefix-$arch
  timeout -s INT 4 "$WINE_RUN" --arch "$arch" --prefix "$prefix" cmd.exe /c exit 0 >/dev/null 2>&1
  out=$("$WINE_RUN" --arch "$arch" --prefix "$prefix" cmd.exe /c exit 7 2>&1)
  code=$?
  if [ "$code" -eq 127 ] && [ ! -f "$prefix/.cdstart-ready" ]; then
    tried+=("$arch: $out")
    continue
  fi
  check "$arch: the next run makes the prefix anew and runs its program ($code: $out)" \
    test "$code" -eq 7
  check "$arch: the prefix is ready" test -f "$prefix/.cdstart-ready"
  check "$arch: nothing half made is left beside it" test -z "$(ls -d "$prefix".making* 2>/dev/null)"
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  # What a making cut short a moment later leaves: the registry's file made,
  # nothing in it yet, no ready mark. Wine takes such a folder for a broken
  # 32-bit prefix, and wineboot fails on it every time.
  rm -rf "$prefix"
  mkdir -p "$prefix/drive_c"
  : >"$prefix/system.reg"
  out=$("$WINE_RUN" --arch "$arch" --prefix "$prefix" cmd.exe /c exit 7 2>&1)
  code=$?
  check "$arch: a prefix left half made is made anew ($code: $out)" test "$code" -eq 7
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  finish
  exit
done
echo "SKIPPED: an interrupted Wine prefix (no Wine runs here: ${tried[*]})"
finish
