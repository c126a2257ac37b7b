# What `cmake --install` puts in place, and the packages CPack makes of it:
#   cpack -G TGZ    a tarball of bin/, share/man/, include/, lib/ and
#                   lib/cmake/
#   cpack -G DEB    a Debian package installing to /usr, its man pages
#                   gzipped, with /usr/share/doc/tabcompilers/copyright
#                   and changelog.gz
include(CMakePackageConfigHelpers)

install(TARGETS waretab reltab EXPORT tabcompilersTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The library: its header, and its static library with the libraries of the
# tree it takes in, which a program linking tabcompilers::core links too
# (they are kept apart in lib/tabcompilers/, under names of their own).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/core/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS tabcompilers_core EXPORT tabcompilersTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
set(tabs_taken_in tabs_report tabs_text tabs_files tabs_ini tabs_check tabs_decompile tabs_program
    waretab_conversion waretab_check waretab_decompile waretab_program
    reltab_conversion reltab_check reltab_decompile reltab_program)
foreach(library ${tabs_taken_in})
  set_target_properties(${library} PROPERTIES EXPORT_NAME internal_${library})
endforeach()
install(TARGETS ${tabs_taken_in} EXPORT tabcompilersTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/tabcompilers)
# The man pages as the build makes them (man/CMakeLists.txt).
install(FILES ${PROJECT_BINARY_DIR}/man/waretab.1 ${PROJECT_BINARY_DIR}/man/reltab.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/man/waretab.5 ${PROJECT_BINARY_DIR}/man/reltab.5
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

# The CMake package: find_package(tabcompilers) gives the programs as
# tabcompilers::waretab and tabcompilers::reltab, and the functions in
# tabcompilersFunctions.cmake. find_package looks in lib/<multiarch>/cmake/
# (Debian's lib/x86_64-linux-gnu under the prefix /usr) only for projects
# that enable a language, and a project that only compiles tables needs
# none; nothing here depends on the architecture, so a multiarch libdir
# gives way to lib/.
set(tabs_cmakedir ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE AND tabs_cmakedir STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
  set(tabs_cmakedir lib)
endif()
set(TABS_INSTALL_CMAKEDIR ${tabs_cmakedir}/cmake/tabcompilers CACHE STRING
    "Where the CMake package is installed, under the prefix")
install(EXPORT tabcompilersTargets NAMESPACE tabcompilers:: DESTINATION ${TABS_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tabcompilersConfig.cmake.in
  ${PROJECT_BINARY_DIR}/tabcompilersConfig.cmake INSTALL_DESTINATION ${TABS_INSTALL_CMAKEDIR})
# The version, and the architecture of the library: a project that enables
# no language (one that only compiles tables) is not asked about it.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tabcompilersConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tabcompilersConfig.cmake
              ${PROJECT_BINARY_DIR}/tabcompilersConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/tabcompilersFunctions.cmake
        DESTINATION ${TABS_INSTALL_CMAKEDIR})

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "tabcompilers team")
set(CPACK_PACKAGE_CONTACT "tabcompilers team <tabcompilers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# (In lines: the Debian package's description keeps them, and asks for
# lines of 80 characters at most.)
set(CPACK_PACKAGE_DESCRIPTION "\
waretab compiles an item list (items.txt) into 66-byte item records
(items.dat), reltab a version list (versions.ini) into 1064-byte version
records (versions.dat). Both read INI text, take -o, -C and - for the
standard streams, and fit into Make and CMake builds.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR TGZ)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Its man pages gzipped and its copyright file (cmake/copyright), added to
# the staged files of that package only.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debianPackageFiles.cmake)
# The libraries the programs link, as dpkg-shlibdeps finds them where it is
# installed (dpkg-dev); else those of the C++ runtime they are built with.
find_program(TABS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TABS_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
# The Python module, where it is built, loads only into the Python of the
# version it was built for (its file is named for it): the package depends
# on that python3, in the form Debian's own Python packages use.
if(TARGET tabcompilers)
  get_target_property(tabs_python_version tabcompilers TABS_PYTHON_VERSION)
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" tabs_python_major "${tabs_python_version}")
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" tabs_python_minor "${tabs_python_version}")
  math(EXPR tabs_python_next "${tabs_python_minor} + 1")
  set(tabs_python_depends
      "python3 (>= ${tabs_python_version}~), python3 (<< ${tabs_python_major}.${tabs_python_next})")
  if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${tabs_python_depends}")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${tabs_python_depends}")
  endif()
endif()
# The package's changelog (cmake/changelog, Debian's format) has an entry
# for each release; its newest must be of this version, so that a new
# version cannot be packaged without one.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/changelog tabs_changelog_top LIMIT_COUNT 1)
if(NOT tabs_changelog_top MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/changelog does not begin with an entry for ${PROJECT_NAME} ${PROJECT_VERSION}: "
                      "'${tabs_changelog_top}'")
endif()

include(CPack)
