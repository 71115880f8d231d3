#!/bin/bash
# Installs the Debian 12 packages that building, testing or demonstrating
# cdstart needs. Quiet and quick when everything is there already.
# Usage: tools/install_deps.sh [build|test|asan|bench|win32|demo|medium]
#   build: the program and, as the default build compiles them, its tests:
#          clang and debootstrap, which build it against a Debian 11 root
#          (tools/portable_root.sh), dpkg-dev, which unpacks the source
#          packages of FLTK, Xft and libjpeg-turbo, zopfli, which compresses
#          the window module the program carries, and GoogleTest's sources.
#   asan:  the sanitizer build, against the host's own libraries.
#   demo:  what tools/demo.sh needs without a display: a private X server,
#          a window manager and the means to save a screenshot.
#   win32: the MinGW-w64 cross compilers (32- and 64-bit), GoogleTest's
#          sources, dpkg-dev for libjpeg-turbo's Debian source package,
#          and Wine to run the results: 64-bit Wine (wine64) for the 64-bit
#          build, 32-bit Wine (wine32:i386) for the 32-bit one. "test"
#          includes it, as make test runs the Windows tests too.
#   medium: what tools/make_medium.sh needs beyond the two builds: xorriso,
#          and osslsigncode and openssl to sign a medium.
# 32-bit Wine needs the i386 architecture; when it cannot be installed the
# script says so and carries on, and make test tests the 64-bit build only
# (a kernel without 32-bit support cannot run 32-bit Wine either way).
set -euo pipefail

build=(cmake make clang debootstrap dpkg-dev zopfli googletest fonts-liberation)
host_libraries=(g++ pkg-config libfltk1.3-dev libjpeg62-turbo-dev libx11-dev libxcursor-dev
                libxft-dev libdeflate-dev libgtest-dev libgmock-dev libxfixes-dev libdbus-1-dev)
test=(xvfb xdotool x11-utils xdg-utils shared-mime-info desktop-file-utils file util-linux
      clang-tidy openbox xorriso osslsigncode openssl fuseiso python3 x11-apps netpbm
      # the Wayland desktops (tests/e2e/desktops/): GNOME's, KDE's and wlroots' compositors
      mutter kwin-wayland kwin-style-breeze sway xwayland dbus python3-gi python3-dbus
      plasma-wayland-protocols libwayland-dev gcc libc6-dev grim wtype xinput x11-xserver-utils
      imagemagick procps
      # text measured in the fonts the menu gets (tests/support/xft_ink.c)
      libxft-dev
      # mutter's own picture of its monitor: a screen cast through PipeWire
      pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base
      gstreamer1.0-plugins-good
      # the accessibility bus, its Python client (what Orca uses) and Orca itself
      at-spi2-core dbus-x11 python3-pyatspi orca speech-dispatcher)
demo=(xvfb x11-utils x11-apps netpbm openbox)
medium=(xorriso osslsigncode openssl)
bench=(hyperfine time g++ pkg-config libx11-dev libxft-dev libxtst-dev python3 valgrind e2fsprogs tk yad)
win32=(g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
       googletest dpkg-dev wine wine64)
wine=(wine32:i386)

wanted=("${build[@]}")
with_win32=false
case "${1:-build}" in
  build) ;;
  test) wanted+=("${test[@]}" "${win32[@]}"); with_win32=true ;;
  asan) wanted+=("${test[@]}" "${host_libraries[@]}") ;;
  bench) wanted+=("${test[@]}" "${bench[@]}") ;;
  win32) wanted+=("${win32[@]}"); with_win32=true ;;
  demo) wanted+=("${demo[@]}") ;;
  medium) wanted+=("${medium[@]}") ;;
  *) echo "usage: $0 [build|test|asan|bench|win32|demo|medium]" >&2; exit 2 ;;
esac

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = "install ok installed" ]
}

missing=()
for package in "${wanted[@]}"; do
  installed "$package" || missing+=("$package")
done

missing_wine=()
need_i386=false
if $with_win32; then
  for package in "${wine[@]}"; do
    installed "$package" || missing_wine+=("$package")
  done
  if [ ${#missing_wine[@]} -gt 0 ] && [ "$(dpkg --print-architecture)" != i386 ] &&
     ! dpkg --print-foreign-architectures | grep -qx i386; then
    need_i386=true
  fi
fi

[ ${#missing[@]} -eq 0 ] && [ ${#missing_wine[@]} -eq 0 ] && exit 0

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive

if $need_i386; then
  echo "adding the i386 architecture (for wine32)"
  $sudo dpkg --add-architecture i386 || echo "warning: could not add the i386 architecture" >&2
fi

if ! $sudo apt-get update -qq; then
  # A mirror without i386 fails the update; give up Wine rather than everything.
  $need_i386 || exit 1
  echo "warning: apt-get update failed with the i386 architecture; leaving 32-bit Wine out" >&2
  $sudo dpkg --remove-architecture i386 || true
  $sudo apt-get update -qq
  missing_wine=()
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ ${#missing_wine[@]} -gt 0 ]; then
  echo "installing: ${missing_wine[*]}"
  if ! $sudo apt-get install -y -qq --no-install-recommends "${missing_wine[@]}" >/dev/null; then
    echo "warning: could not install ${missing_wine[*]}; 32-bit Windows programs cannot be run here" >&2
  fi
fi
