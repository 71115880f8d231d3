#!/bin/bash
# The size of the program as it would ship: stripped, pictures included.
# Usage: bench/size.sh BUILD-FOLDER
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strip -o "$work/cdstart" "$1/cdstart"
size=$(stat -c %s "$work/cdstart")
# The Linux program carries FLTK, Xft, the JPEG decoder and a C++ runtime in
# its window module, compressed; its goal is what was left of the 250 KB
# that it weighed with the toolkit loaded from the system.
echo "binary size      build/cdstart stripped $((size / 1024)) KB ($size bytes)       (goal <= 420 KB)"
module=$1/generated/fltk_module_bytes.so
if [ -f "$module" ] && [ -f "$module.gz" ]; then
  echo "binary size      its window module $(($(stat -c %s "$module.gz") / 1024)) KB compressed," \
       "$(($(stat -c %s "$module") / 1024)) KB inflated"
fi
# The Windows programs are linked stripped; the 32-bit one is what ships.
for bits in 32 64; do
  [ -f "${1}-win$bits/cdstart.exe" ] || continue
  size=$(stat -c %s "${1}-win$bits/cdstart.exe")
  echo "binary size      cdstart.exe ($bits-bit) stripped $((size / 1024)) KB ($size bytes)  (goal <= 300 KB)"
done
