#!/bin/bash
# Makes a root of a Debian release with debootstrap (--variant=minbase) from
# the machine's Debian mirror, holding the given packages and what they
# need, and prints its path. Roots are kept in $CDSTART_ROOTS (default
# /var/cache/cdstart/roots), one per suite and package list, and made again
# only when missing: the first time takes a minute or two, after that
# nothing. Needs root (debootstrap) and the debootstrap package.
# Usage: tools/debian_root.sh SUITE [PACKAGE...]
#   --relative-links  also turn the root's absolute links into relative ones,
#                     so that a compiler given it as --sysroot follows them
#                     inside the root rather than out into the host
set -euo pipefail
arguments=("$@")
relative=false
if [ "${1:-}" = --relative-links ]; then relative=true; shift; fi
[ $# -ge 1 ] || { echo "usage: $0 [--relative-links] SUITE [PACKAGE...]" >&2; exit 2; }
suite=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
roots=${CDSTART_ROOTS:-/var/cache/cdstart/roots}

packages=$(printf '%s\n' "$@" | sort -u | paste -sd, -)
key=$(printf '%s %s %s' "$suite" "$packages" "$relative" | sha256sum | cut -c1-12)
root=$roots/$suite-$key
if [ -f "$root/.complete" ]; then echo "$root"; exit 0; fi

command -v debootstrap >/dev/null ||
  { echo "$0: debootstrap is not installed (tools/install_deps.sh test)" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null ||
    { echo "$0: making a Debian root needs root (debootstrap), and there is no sudo" >&2; exit 1; }
  exec sudo CDSTART_ROOTS="$roots" "$0" "${arguments[@]}"
fi
mkdir -p "$roots"
# One maker at a time for each root; a second one waits and then finds it.
exec 9>"$root.lock"
flock 9
if [ -f "$root/.complete" ]; then echo "$root"; exit 0; fi

rm -rf "$root.new" "$root"
echo "making a Debian $suite root in $root${packages:+ with $packages}" >&2
log=$root.log
include=()
[ -z "$packages" ] || include=(--include="$packages")
if ! debootstrap --variant=minbase "${include[@]}" "$suite" "$root.new" "$("$here/debian_mirror.sh")" \
     >"$log" 2>&1; then
  echo "$0: debootstrap $suite failed; the last lines of $log:" >&2
  tail -n 5 "$log" >&2
  rm -rf "$root.new"
  exit 1
fi
# What debootstrap downloaded is not part of the root.
rm -rf "$root.new"/var/cache/apt/archives/*.deb "$root.new"/var/lib/apt/lists/*_Packages
if $relative; then
  find "$root.new" -type l -lname '/*' -print0 |
    while IFS= read -r -d '' link; do
      target=$(readlink "$link")
      ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root.new$target")" "$link"
    done
fi
touch "$root.new/.complete"
mv "$root.new" "$root"
echo "$root"
