# The Linux program that ships: built on the oldest Debian the package mirror
# serves (11, glibc 2.31, GCC 10's C++ runtime), so that it runs on that and
# on every newer system, the way AppImage and Python's manylinux wheels are
# built. The host's clang compiles against a Debian 11 root that
# tools/portable_root.sh makes: its C library, its libstdc++ and unwinder,
# its X11 headers. (The host's own g++ cannot: its static runtime asks for
# the host's newer glibc.)
#   cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-portable.cmake \
#         -DCDSTART_SYSROOT=$(tools/portable_root.sh)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CDSTART_PORTABLE ON)

if(NOT CDSTART_SYSROOT)
  set(CDSTART_SYSROOT "$ENV{CDSTART_SYSROOT}")
endif()
if(NOT CDSTART_SYSROOT OR NOT EXISTS "${CDSTART_SYSROOT}/usr/include/stdio.h")
  message(FATAL_ERROR "No Debian 11 root to build against (CDSTART_SYSROOT=${CDSTART_SYSROOT}): "
                      "tools/portable_root.sh makes one and prints its path")
endif()
# The builds that CMake starts inside this one (checks, the libraries built
# from source) see the same root.
set(ENV{CDSTART_SYSROOT} "${CDSTART_SYSROOT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CDSTART_SYSROOT)

set(CMAKE_SYSROOT "${CDSTART_SYSROOT}")
set(triple x86_64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${triple})

# Headers and libraries from the root only; programs from the host.
set(CMAKE_FIND_ROOT_PATH "${CDSTART_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config (FLTK's build asks it) reads the root's .pc files.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CDSTART_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${CDSTART_SYSROOT}/usr/lib/${triple}/pkgconfig:${CDSTART_SYSROOT}/usr/share/pkgconfig")
