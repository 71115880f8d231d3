# JPEG::JPEG: libjpeg-turbo, static, built from Debian's source package with
# the build's own toolchain, only the library and its public headers (no
# tools, no TurboJPEG, no arithmetic coding). Set before including:
#   jpeg_c_flags   the C flags to build it with
#   jpeg_options   further options for its CMake (may be empty)
#   jpeg_without   features of the decoder's jmorecfg.h to leave out (may be
#                  empty), e.g. IDCT_SCALING_SUPPORTED
# It lands in the build tree under _deps/; nothing is fetched twice and
# nothing is rebuilt unless its sources or settings change.
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)

cdstart_debian_source(bookworm libjpeg-turbo libjpeg-turbo-*/CMakeLists.txt jpeg_source_dir)
set(jpeg_dir ${CMAKE_BINARY_DIR}/_deps/libjpeg-turbo)
set(jpeg_install_dir ${jpeg_dir}/install)

get_filename_component(jpeg_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR ${CMAKE_BINARY_DIR})
set(jpeg_library ${jpeg_install_dir}/lib/libjpeg.a)
set(jpeg_headers jpeglib.h jmorecfg.h jerror.h)
list(TRANSFORM jpeg_headers PREPEND ${jpeg_source_dir}/)
# A feature left out is #undef'd where jmorecfg.h #defines it, in the
# build's own copy of the source; the decoder then neither has nor links it.
set(jpeg_patch "")
foreach(feature ${jpeg_without})
  list(APPEND jpeg_patch COMMAND sed -i "s/^#define ${feature}\\b/#undef ${feature}/"
       <SOURCE_DIR>/jmorecfg.h)
endforeach()
if(jpeg_patch)
  list(REMOVE_AT jpeg_patch 0)  # the first COMMAND is PATCH_COMMAND's own
else()
  set(jpeg_patch "")
endif()
ExternalProject_Add(libjpeg_turbo
  PREFIX ${jpeg_dir}
  SOURCE_DIR ${jpeg_source_dir}
  BINARY_DIR ${jpeg_dir}/build
  INSTALL_DIR ${jpeg_install_dir}
  DOWNLOAD_COMMAND ""
  UPDATE_COMMAND ""
  PATCH_COMMAND ${jpeg_patch}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${jpeg_toolchain}
    -DCDSTART_SYSROOT=${CDSTART_SYSROOT}
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    "-DCMAKE_C_FLAGS=${jpeg_c_flags}"
    -DWITH_ARITH_DEC=OFF
    -DWITH_ARITH_ENC=OFF
    -DENABLE_SHARED=OFF
    -DENABLE_STATIC=ON
    -DWITH_SIMD=OFF
    -DWITH_TURBOJPEG=OFF
    -DWITH_JAVA=OFF
    -DWITH_MEM_SRCDST=ON
    ${jpeg_options}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static
  INSTALL_COMMAND
    ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/libjpeg.a <INSTALL_DIR>/lib/libjpeg.a
    COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/jconfig.h ${jpeg_headers}
            <INSTALL_DIR>/include
  BUILD_BYPRODUCTS ${jpeg_library}
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_INSTALL ON
  LOG_OUTPUT_ON_FAILURE ON)

# An imported target names files that must exist when the build is generated;
# the library itself appears when libjpeg_turbo has been built.
file(MAKE_DIRECTORY ${jpeg_install_dir}/include ${jpeg_install_dir}/lib)
add_library(JPEG::JPEG STATIC IMPORTED GLOBAL)
set_target_properties(JPEG::JPEG PROPERTIES
  IMPORTED_LOCATION ${jpeg_library}
  INTERFACE_INCLUDE_DIRECTORIES ${jpeg_install_dir}/include)
add_dependencies(JPEG::JPEG libjpeg_turbo)
