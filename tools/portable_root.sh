#!/bin/bash
# Prints the path of the Debian 11 root that the shipped Linux program is
# built against (cmake/toolchain-linux-portable.cmake), making it first
# where it is missing (a minute or so; tools/debian_root.sh says where it
# is kept). Its headers and libraries: the C library, GCC 10's C++ runtime,
# and the X11, fontconfig and FreeType libraries that every desktop has,
# with libdeflate, Xft and Xfixes, which are linked in or used by the tests,
# and libdbus's headers (the program opens libdbus itself, where it is there).
set -euo pipefail
exec "$(dirname "$0")/debian_root.sh" --relative-links bullseye \
  libc6-dev libstdc++-10-dev libx11-dev libxext-dev libxrender-dev libxft-dev libxfixes-dev \
  libfontconfig1-dev libfreetype6-dev libdeflate-dev libxcursor-dev \
  libdbus-1-dev
