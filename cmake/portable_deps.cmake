# The libraries the shipped Linux program links in, built against the
# Debian 11 root (cmake/toolchain-linux-portable.cmake) with its toolchain:
#   JPEG::JPEG       libjpeg-turbo, static, from Debian's source package (cmake/jpeg_turbo.cmake)
#   Fltk::Fltk       FLTK 1.3, static, from Debian's source package: only the core
#                    library, with only what the menu uses (Xft and Xrender)
#   X11::Xft         Xft, static, from Debian's source package (the root's own
#                    libXft.a is not position-independent)
#   Deflate::Deflate libdeflate, the root's static library: the program inflates
#                    its window module with it
#   GTest::...       GoogleTest from /usr/src/googletest (tests only)
# Everything that goes into the window module is position-independent, and
# its symbols stay inside it (the module exports its entry only).
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)

set(portable_c_flags "-ffunction-sections -fdata-sections -fvisibility=hidden")
# The C libraries never have an exception pass through them (the JPEG
# decoder leaves a failed decode by longjmp), so they need no unwind tables.
set(portable_plain_c_flags "${portable_c_flags} -fno-asynchronous-unwind-tables")

# ---- libjpeg-turbo -------------------------------------------------------
# No JPEGMEM from the environment (the program reads no environment, and it
# spares the scanf machinery).
set(jpeg_c_flags "${portable_plain_c_flags} -DNO_GETENV -DNO_PUTENV")
set(jpeg_options -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
# The menu decodes its own 128-pixel baseline picture at full size, with the
# default DCT and fancy upsampling, into RGB: it needs no scaled output, no
# colour quantizing, no merged upsampling and no other DCT.
set(jpeg_without IDCT_SCALING_SUPPORTED UPSAMPLE_MERGING_SUPPORTED QUANT_1PASS_SUPPORTED
    QUANT_2PASS_SUPPORTED DCT_IFAST_SUPPORTED DCT_FLOAT_SUPPORTED)
include(${CMAKE_CURRENT_LIST_DIR}/jpeg_turbo.cmake)

# ---- FLTK ----------------------------------------------------------------
# Debian's fltk1.3 source as the mirror serves it (bookworm's source package
# cannot be fetched from it; trixie's upstream tarball, 1.3.11, can).
cdstart_debian_source(trixie fltk1.3 fltk-1.3.*/CMakeLists.txt fltk_source_dir)
set(fltk_dir ${CMAKE_BINARY_DIR}/_deps/fltk)
set(fltk_library ${fltk_dir}/build/lib/libfltk.a)
get_filename_component(portable_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE
                       BASE_DIR ${CMAKE_BINARY_DIR})
ExternalProject_Add(fltk_static
  PREFIX ${fltk_dir}
  SOURCE_DIR ${fltk_source_dir}
  BINARY_DIR ${fltk_dir}/build
  DOWNLOAD_COMMAND ""
  UPDATE_COMMAND ""
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${portable_toolchain}
    -DCDSTART_SYSROOT=${CDSTART_SYSROOT}
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    "-DCMAKE_C_FLAGS=${portable_c_flags}"
    "-DCMAKE_CXX_FLAGS=${portable_c_flags} -fvisibility-inlines-hidden"
    -DOPTION_BUILD_SHARED_LIBS=OFF
    # FLTK 1.3's later ABI: tooltips whose margins and wrapping width can be
    # set, which the menu scales with the display.
    -DOPTION_ABI_VERSION=10304
    -DOPTION_USE_XFT=ON
    -DOPTION_USE_XRENDER=ON
    -DOPTION_USE_XINERAMA=OFF
    -DOPTION_USE_XDBE=OFF
    -DOPTION_USE_XFIXES=OFF
    -DOPTION_USE_XCURSOR=OFF
    -DOPTION_USE_GL=OFF
    -DOPTION_USE_THREADS=OFF
    -DOPTION_CAIRO=OFF
    -DOPTION_USE_SYSTEM_LIBJPEG=OFF
    -DOPTION_USE_SYSTEM_LIBPNG=OFF
    -DOPTION_USE_SYSTEM_ZLIB=OFF
    -DFLTK_BUILD_TEST=OFF
    -DFLTK_BUILD_EXAMPLES=OFF
    -DOPTION_BUILD_HTML_DOCUMENTATION=OFF
    -DOPTION_BUILD_PDF_DOCUMENTATION=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target fltk
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${fltk_library}
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_OUTPUT_ON_FAILURE ON)
# FLTK's headers, and the one its build generates (FL/abi-version.h).
file(MAKE_DIRECTORY ${fltk_dir}/build)
add_library(Fltk::Fltk STATIC IMPORTED GLOBAL)
set_target_properties(Fltk::Fltk PROPERTIES
  IMPORTED_LOCATION ${fltk_library}
  INTERFACE_INCLUDE_DIRECTORIES "${fltk_source_dir};${fltk_dir}/build")
add_dependencies(Fltk::Fltk fltk_static)

# ---- Xft -----------------------------------------------------------------
# Sixteen C files, built here like the program's own; FLTK compiles against
# the root's Xft.h, which describes the same interface.
cdstart_debian_source(bookworm xft xft-*/src/xftint.h xft_source_dir)
file(GLOB xft_sources ${xft_source_dir}/*.c)
add_library(xft_static STATIC ${xft_sources})
set_target_properties(xft_static PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden)
target_include_directories(xft_static PRIVATE ${xft_source_dir}/../include/X11/Xft
                           ${CDSTART_SYSROOT}/usr/include/freetype2)
target_compile_definitions(xft_static PRIVATE HAVE_STRING_H=1 HAVE_STRINGS_H=1)
# Its warnings are its maintainers' business, not this build's.
target_compile_options(xft_static PRIVATE -w -fno-asynchronous-unwind-tables)
add_library(X11::Xft ALIAS xft_static)

# ---- From the root: libdeflate -------------------------------------------
# Its header is in the root's /usr/include, where the compiler looks anyway
# (named again, it would come before the C++ headers' own #include_next).
find_library(DEFLATE_LIBRARY libdeflate.a REQUIRED)
add_library(Deflate::Deflate STATIC IMPORTED GLOBAL)
set_target_properties(Deflate::Deflate PROPERTIES IMPORTED_LOCATION ${DEFLATE_LIBRARY})

include(${CMAKE_CURRENT_LIST_DIR}/googletest.cmake)
