# cdstart_debian_source(SUITE PACKAGE GLOB OUT_VAR): the unpacked source of a
# Debian source package, fetched once into the build tree's _deps/ by
# tools/debian_source.sh (from that suite, whatever the machine's own apt
# sources list). GLOB names a file of the unpacked tree, relative to the
# fetch folder (say libjpeg-turbo-*/CMakeLists.txt); OUT_VAR receives the
# folder that holds it.
function(cdstart_debian_source suite package glob out_var)
  set(fetch_dir ${CMAKE_BINARY_DIR}/_deps/${package}/debian-source)
  file(GLOB found LIST_DIRECTORIES true ${fetch_dir}/${glob})
  if(NOT found)
    message(STATUS "Fetching Debian's ${package} source package (${suite})")
    file(REMOVE_RECURSE ${fetch_dir})
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/debian_source.sh ${suite} ${package} ${fetch_dir}
                    RESULT_VARIABLE fetch_result OUTPUT_VARIABLE fetch_log ERROR_VARIABLE fetch_log)
    file(GLOB found LIST_DIRECTORIES true ${fetch_dir}/${glob})
    if(NOT fetch_result EQUAL 0 OR NOT found)
      file(REMOVE_RECURSE ${fetch_dir})
      message(FATAL_ERROR "Cannot fetch Debian's ${package} source package (${suite}):\n${fetch_log}")
    endif()
    if(fetch_log)
      message(STATUS "${fetch_log}")
    endif()
  endif()
  list(GET found 0 found)
  get_filename_component(found ${found} DIRECTORY)
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()
