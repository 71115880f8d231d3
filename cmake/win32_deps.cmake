# The libraries the Windows build links, built for the target with the same
# toolchain, from sources that Debian provides (tools/install_deps.sh win32
# installs what is needed):
#   JPEG::JPEG                    libjpeg-turbo, static, from Debian's source package
#                                 (cmake/jpeg_turbo.cmake)
#   Deflate::Deflate              libdeflate's decompressor, from Debian's source package
#                                 (cmake/deflate_decoder.cmake)
#   GTest::gtest_main, GTest::gmock  GoogleTest from /usr/src/googletest (tests only)
# Everything lands in the build tree under _deps/; nothing is fetched twice and
# nothing is rebuilt unless its sources or settings change.

# ---- libjpeg-turbo -------------------------------------------------------

if(NOT CMAKE_TOOLCHAIN_FILE)
  message(FATAL_ERROR "The Windows build needs a toolchain file, e.g. cmake/toolchain-mingw-i686.cmake")
endif()
# Small: sections the program's linker can drop, and no JPEGMEM from the
# environment (the program reads no environment, and it spares the scanf
# machinery). On 32-bit Windows C that never sees an exception needs no
# unwind tables either; 64-bit Windows unwinds every frame by its tables, and
# the longjmp that ends a failed decode is such an unwinding, so there libjpeg
# keeps them.
set(jpeg_c_flags "-ffunction-sections -fdata-sections -DNO_GETENV -D__USE_MINGW_ANSI_STDIO=0")
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  string(APPEND jpeg_c_flags " -fno-asynchronous-unwind-tables")
endif()
set(jpeg_options "")
set(jpeg_without "")
include(${CMAKE_CURRENT_LIST_DIR}/jpeg_turbo.cmake)

# ---- libdeflate's decompressor --------------------------------------------

include(${CMAKE_CURRENT_LIST_DIR}/deflate_decoder.cmake)

# ---- GoogleTest ----------------------------------------------------------

# GoogleTest uses Windows' own threads there; winpthreads would only add weight.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
include(${CMAKE_CURRENT_LIST_DIR}/googletest.cmake)
