# Install rules, the CMake package for consumers, and the Debian package.
#   bin/kxvalid                          the validator
#   bin/kxvalid-draft                    drafts instruction files from known-good outputs
#   share/man/man1/kxvalid.1             the manual pages, carrying the project version
#   share/man/man1/kxvalid-draft.1
#   share/doc/kxvalid/instruction-language.md   the guide to writing instruction files
#   <libdir>/cmake/KXValid/              find_package(KXValid): the imported target
#                                        KXValid::kxvalid and the function kxvalid_add_test
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KXVALID_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KXValid
  CACHE STRING "Where the CMake package of KXValid is installed, relative to the prefix")
# The guide goes where a Debian package keeps its documentation, under the package's name.
set(KXVALID_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kxvalid
  CACHE STRING "Where the guide to instruction files is installed, relative to the prefix")

# The manual page names the version it documents.
configure_file(${PROJECT_SOURCE_DIR}/man/kxvalid.1 ${PROJECT_BINARY_DIR}/man/kxvalid.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/man/kxvalid-draft.1 ${PROJECT_BINARY_DIR}/man/kxvalid-draft.1 @ONLY)

install(TARGETS kxvalid EXPORT KXValidTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/man/kxvalid.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The companion program is not part of the exported CMake package: it is run by hand.
install(TARGETS kxvalid-draft
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/man/kxvalid-draft.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/instruction-language.md ${PROJECT_SOURCE_DIR}/docs/kxvalid-explain.schema.json
  DESTINATION ${KXVALID_INSTALL_DOCDIR})

install(EXPORT KXValidTargets
  NAMESPACE KXValid::
  DESTINATION ${KXVALID_INSTALL_CMAKEDIR})
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/KXValidConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/KXValidConfig.cmake
  INSTALL_DESTINATION ${KXVALID_INSTALL_CMAKEDIR}
  NO_SET_AND_CHECK_MACRO)
# The package holds a program, not a library: any consumer's architecture may use it.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/cmake/KXValidConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion
  ARCH_INDEPENDENT)
install(FILES
  ${PROJECT_BINARY_DIR}/cmake/KXValidConfig.cmake
  ${PROJECT_BINARY_DIR}/cmake/KXValidConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/kxvalid_check.cmake
  ${PROJECT_SOURCE_DIR}/cmake/kxvalid_reasons.cmake
  DESTINATION ${KXVALID_INSTALL_CMAKEDIR})

# Debian package: the same files under /usr. `make package` builds it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kxvalid)
set(CPACK_PACKAGE_VENDOR "KXValid developers")
set(CPACK_PACKAGE_CONTACT "KXValid developers <kxvalid@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION [=[
kxvalid checks the text output of a benchmark run against an instruction
file that says where the values stand, what they should be and how close
they must come, and reports each benchmark as PASSED or FAILED.
The package also holds the CMake package KXValid, whose function
kxvalid_add_test turns such a check into a CTest test.]=])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(KXVALID_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KXVALID_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)

# kxvalid-explain beside kxvalid, with its manual page; the imported target
# KXValid::kxvalid-explain lets kxvalid_add_test explain a failed test.
configure_file(${PROJECT_SOURCE_DIR}/man/kxvalid-explain.1 ${PROJECT_BINARY_DIR}/man/kxvalid-explain.1 @ONLY)
install(TARGETS kxvalid-explain EXPORT KXValidTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/man/kxvalid-explain.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
