# The library's headers as applications see them: <zevo/...>, with only the
# prefix's include/ on their path (<zevo/zevo.h>, <zevo/api/NetAPI.h>,
# <zevo/util/ZEVOOption.h>, ...).
#
# The sources keep their own layout: one folder per subsystem and include/
# for the headers that every part shares. The build tree gets the installed
# view through links, so that the project's own code includes the headers
# exactly as an application does:
#
#   <build>/include/zevo/api         -> <source>/api       (and each folder below)
#   <build>/include/zevo/ZevoTypes.h -> <source>/include/ZevoTypes.h (each file of include/)
#
# ZEVO_HEADER_DIRS      the subsystem folders whose headers are installed
# ZEVO_BUILD_INCLUDE_DIR the build tree's include directory (holds zevo/)
set(ZEVO_HEADER_DIRS api lanx snmp records version runtime util loader)
set(ZEVO_BUILD_INCLUDE_DIR "${CMAKE_BINARY_DIR}/include")

function(zevo_make_build_include_tree)
  set(_root "${ZEVO_BUILD_INCLUDE_DIR}/zevo")
  file(MAKE_DIRECTORY "${_root}")
  foreach(_dir IN LISTS ZEVO_HEADER_DIRS)
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${_dir}" "${_root}/${_dir}" SYMBOLIC)
  endforeach()
  # A header added to include/ is linked at the next configure, which the
  # glob's CONFIGURE_DEPENDS starts by itself.
  file(GLOB _shared CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/include/*.h")
  foreach(_file IN LISTS _shared)
    get_filename_component(_name "${_file}" NAME)
    file(CREATE_LINK "${_file}" "${_root}/${_name}" SYMBOLIC)
  endforeach()
endfunction()
zevo_make_build_include_tree()

# zevo_public_headers(TARGET): TARGET's users include the headers as
# <zevo/...>, in the build tree and after installation.
function(zevo_public_headers target)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${ZEVO_BUILD_INCLUDE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endfunction()
