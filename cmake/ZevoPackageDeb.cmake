# A Debian package of the libraries, the transport module, the tools, the
# headers and the CMake and pkg-config files, made from this build by
#
#   cpack -G DEB --config <build>/CPackConfig.cmake
#
# into <build>/zevo-api_<version>_<arch>.deb. It holds what `cmake --install`
# installs, under the prefix the build was configured for
# (CMAKE_INSTALL_PREFIX): the libraries and the loader look for the transport
# modules in that prefix's module directory, so the package keeps it.
# The package depends on the libraries its programs link (dpkg-shlibdeps).
# A package for /usr comes from a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr.
set(CPACK_PACKAGE_NAME "zevo-api")
set(CPACK_PACKAGE_VENDOR "ZEVO_API developers")
set(CPACK_PACKAGE_CONTACT "ZEVO_API developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Discovery and configuration of printer network interface cards (LANX and SNMP)")
set(CPACK_PACKAGE_DESCRIPTION
  "ZEVO_API finds the network interface cards of printers on a LAN and reads and changes their settings over LANX (UDP 3289) and SNMP v1 (UDP 161). The package holds the libraries, the UDP transport module, the zevo tool, the zevo-sim virtual cards, the headers (<zevo/zevo.h>), a CMake package (find_package(ZevoApi)) and zevo_api.pc.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own libraries, which its programs and module link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  "${CMAKE_BINARY_DIR}/lib")
# The dynamic linker's cache learns the libraries when the package is
# installed or removed.
file(WRITE "${CMAKE_BINARY_DIR}/cpack-deb/triggers" "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/cpack-deb/triggers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The build keeps its debug information; the package does not.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}")
include(CPack)
