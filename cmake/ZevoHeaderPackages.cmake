# zevo_header_package(TARGET PACKAGE HEADER [VERSION V] [REQUIRED])
#
# Gives TARGET a header-only package of the build machine (CLI11,
# nlohmann_json). Natively that is the package's CMake configuration and its
# target PACKAGE::PACKAGE. A cross-build takes the directory that holds
# HEADER instead; that directory (/usr/include) also holds the build
# machine's C library, so it is searched after the target's own headers and
# the cross compiler's.
#
# Sets ZEVO_HEADER_PACKAGE_FOUND in the caller's scope.
function(zevo_header_package target package header)
  cmake_parse_arguments(_arg "REQUIRED" "VERSION" "" ${ARGN})
  set(_required)
  if(_arg_REQUIRED)
    set(_required REQUIRED)
  endif()
  set(_found FALSE)
  if(CMAKE_CROSSCOMPILING)
    string(TOUPPER "${package}" _var)
    set(_var "ZEVO_${_var}_INCLUDE")
    find_path(${_var} ${header} NO_CMAKE_FIND_ROOT_PATH ${_required})
    if(${_var})
      target_compile_options(${target} PRIVATE "-idirafter${${_var}}")
      set(_found TRUE)
    endif()
  else()
    find_package(${package} ${_arg_VERSION} CONFIG QUIET ${_required})
    if(${package}_FOUND)
      target_link_libraries(${target} PRIVATE ${package}::${package})
      set(_found TRUE)
    endif()
  endif()
  set(ZEVO_HEADER_PACKAGE_FOUND ${_found} PARENT_SCOPE)
endfunction()
