# Deflate::Deflate for Windows: libdeflate's decompressor alone, built from
# Debian's source package with the build's own toolchain. The program
# inflates the pictures it carries with it; it never compresses anything.
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)

cdstart_debian_source(bookworm libdeflate libdeflate-*/libdeflate.h deflate_source_dir)
add_library(deflate_decoder STATIC
  ${deflate_source_dir}/lib/deflate_decompress.c
  ${deflate_source_dir}/lib/utils.c
  ${deflate_source_dir}/lib/x86/cpu_features.c)
target_include_directories(deflate_decoder PUBLIC ${deflate_source_dir})
# Small, and without exceptions to unwind through (see win32_deps.cmake).
target_compile_options(deflate_decoder PRIVATE -w -ffunction-sections -fdata-sections)
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  target_compile_options(deflate_decoder PRIVATE -fno-asynchronous-unwind-tables)
endif()
add_library(Deflate::Deflate ALIAS deflate_decoder)
