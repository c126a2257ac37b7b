# What `cmake --install` puts in place, and the packages CPack makes of it:
#   cpack -G TGZ    a tarball of bin/ and share/man/
#   cpack -G DEB    a Debian package installing to /usr
include(GNUInstallDirs)

install(TARGETS waretab reltab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/waretab.1 ${PROJECT_SOURCE_DIR}/man/reltab.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/man/waretab.5 ${PROJECT_SOURCE_DIR}/man/reltab.5
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "tabcompilers team")
set(CPACK_PACKAGE_CONTACT "tabcompilers team <tabcompilers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "\
waretab compiles an item list (items.txt) into 66-byte item records \
(items.dat), reltab a version list (versions.ini) into 1064-byte version \
records (versions.dat). Both read INI text, take -o, -C and - for the \
standard streams, and fit into Make and CMake builds.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR TGZ)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, as dpkg-shlibdeps finds them where it is
# installed (dpkg-dev); else those of the C++ runtime they are built with.
find_program(TABS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TABS_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
