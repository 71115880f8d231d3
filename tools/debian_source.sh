#!/bin/bash
# Fetches and unpacks one Debian source package from a named suite, with an
# apt state of its own, so that the machine's apt sources stay as they are
# (they need not even list that suite, nor any deb-src entry).
# Usage: tools/debian_source.sh SUITE PACKAGE DESTINATION
# Leaves the unpacked tree, Debian's patches applied, in
# DESTINATION/<package>-<upstream version>/. Where the mirror serves the
# package's upstream tarball but not its Debian description (it happens: a
# mirror that lags behind its own index), the upstream tarball alone is
# unpacked there, and a line says so. Needs apt-get, and dpkg-source
# (dpkg-dev) for a whole package; no root.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 SUITE PACKAGE DESTINATION" >&2; exit 2; }
suite=$1 package=$2 destination=$3
here=$(cd "$(dirname "$0")" && pwd)
mirror=$("$here/debian_mirror.sh")

state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$destination"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" \
  >"$state/sources.list"
apt_options=(-qq -o "Dir::Etc::SourceList=$state/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache"
             -o Debug::NoLocking=1)
# As root apt hands downloads to its _apt user, which cannot write here.
[ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" update
cd "$destination"
if apt-get "${apt_options[@]}" source "$package" >"$state/log" 2>&1; then exit 0; fi
shopt -s nullglob
tarballs=(*.orig.tar.*)
if [ ${#tarballs[@]} -ne 1 ]; then
  cat "$state/log" >&2
  echo "$0: cannot fetch the source of $package from $suite" >&2
  exit 1
fi
echo "$0: $package from $suite: only its upstream tarball could be fetched; unpacking that" >&2
tar -xf "${tarballs[0]}"
