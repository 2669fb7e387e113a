# zevo_add_sources(TARGET DIR)
#
# Adds every .cpp file of DIR to TARGET. A file whose name ends in _posix.cpp
# or _win32.cpp belongs to one platform and is added only when building for it;
# this is the whole platform seam of the build.
#
# DIR is relative to the current source directory ("." for the directory itself).
function(zevo_add_sources target dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  foreach(_src IN LISTS _srcs)
    get_filename_component(_name "${_src}" NAME_WE)
    if(_name MATCHES "_(posix|win32)(_test)?$")
      if(NOT CMAKE_MATCH_1 STREQUAL ZEVO_PLATFORM)
        continue()
      endif()
    endif()
    target_sources(${target} PRIVATE "${_src}")
  endforeach()
endfunction()
