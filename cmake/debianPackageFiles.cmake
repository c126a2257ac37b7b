# Run by CPack on the staged files before it makes each package: the Debian
# package gets what Debian's policy asks of one, the man pages compressed,
# the copyright file and the changelog (compressed, as changelog.gz: the
# package is Debian's own format, not a packaging of another's release) in
# /usr/share/doc/<package>/, and the Python package in
# /usr/lib/python3/dist-packages/, where Debian's python3 looks under /usr
# (under /usr/local it looks in lib/python3.X/dist-packages, where the
# install puts it). The install itself and
# the tarball keep the man pages as they are; man reads either.
#
# Compressed with `gzip -9n`: no name and no time stamp in the header, so the
# package's bytes depend on the pages' text alone.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}")
  message(FATAL_ERROR "the staged Debian package has no ${CPACK_PACKAGING_INSTALL_PREFIX}: ${usr}")
endif()

find_program(TABS_GZIP gzip REQUIRED)
file(GLOB pages "${usr}/share/man/man*/*")
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(page IN LISTS pages)
  execute_process(COMMAND "${TABS_GZIP}" -9n "${page}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${page} failed: ${result}")
  endif()
endforeach()

# (What is there, the package's directory tabcompilers/, moves whole.)
file(GLOB python_packages "${usr}/lib/python3.*/dist-packages/*")
if(python_packages)
  file(MAKE_DIRECTORY "${usr}/lib/python3/dist-packages")
  foreach(package_dir IN LISTS python_packages)
    get_filename_component(name "${package_dir}" NAME)
    file(RENAME "${package_dir}" "${usr}/lib/python3/dist-packages/${name}")
  endforeach()
  file(GLOB versioned "${usr}/lib/python3.*")
  file(REMOVE_RECURSE ${versioned})
endif()

set(package "${CPACK_DEBIAN_PACKAGE_NAME}")
if(NOT package)
  string(TOLOWER "${CPACK_PACKAGE_NAME}" package)
endif()
set(doc "${usr}/share/doc/${package}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/copyright" "${doc}/copyright")
file(CHMOD "${doc}/copyright" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/changelog" "${doc}/changelog")
execute_process(COMMAND "${TABS_GZIP}" -9n "${doc}/changelog" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip -9n ${doc}/changelog failed: ${result}")
endif()
file(CHMOD "${doc}/changelog.gz" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
