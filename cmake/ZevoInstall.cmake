# Installation: libraries, the transport modules, tools, headers, a CMake
# package (find_package(ZevoApi): targets ZevoApi::zevo_api, ZevoApi::zevoutil,
# ZevoApi::dylo, the UDP transport module ZevoApi::netsub_udp and the
# variable ZevoApi_MODULE_DIR, its directory) and a pkg-config file
# (zevo_api.pc, variable moduledir).
#
# Headers land under include/zevo/ and are included as <zevo/...> with only
# include/ on the path (cmake/ZevoPackageHeaders.cmake).
install(TARGETS zevoutil dylo zevo_api EXPORT ZevoApiTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET netsub_udp)
  install(TARGETS netsub_udp EXPORT ZevoApiTargets
    LIBRARY DESTINATION ${ZEVO_MODULE_DIR}
    RUNTIME DESTINATION ${ZEVO_MODULE_DIR})
endif()

install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zevo
  FILES_MATCHING PATTERN "*.h")
foreach(dir IN LISTS ZEVO_HEADER_DIRS)
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zevo/${dir}
    FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT ZevoApiTargets NAMESPACE ZevoApi::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZevoApi)
configure_package_config_file(cmake/ZevoApiConfig.cmake.in
  "${CMAKE_BINARY_DIR}/ZevoApiConfig.cmake"
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZevoApi
  PATH_VARS ZEVO_MODULE_DIR)
write_basic_package_version_file("${CMAKE_BINARY_DIR}/ZevoApiConfigVersion.cmake"
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_BINARY_DIR}/ZevoApiConfig.cmake"
  "${CMAKE_BINARY_DIR}/ZevoApiConfigVersion.cmake"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZevoApi)

configure_file(cmake/zevo_api.pc.in "${CMAKE_BINARY_DIR}/zevo_api.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/zevo_api.pc"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(ZevoPackageDeb)
endif()
