# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# CPack runs this last, after the zip and the installer are made:
#  - the zip's entries are put in the order of their names, with the time
#    SOURCE_DATE_EPOCH, neither owner nor group, and modes 644 or 755 (Debian's
#    strip-nondeterminism), so that every build of the commit gives its bytes;
#  - the bill of materials of the tree (keldan-<version>.spdx.json and
#    .cdx.json) is copied beside the packages;
#  - SHA256SUMS beside them lists the SHA-256 of the packages and of the bill
#    of materials, as sha256sum --check reads it.
include(${CMAKE_CURRENT_LIST_DIR}/source-date.cmake)
keldan_source_date_epoch(epoch ${CPACK_KELDAN_SOURCE_DIR})
set(out ${CPACK_PACKAGE_DIRECTORY})
set(name ${CPACK_PACKAGE_FILE_NAME})
# CPack copies the zip from its work folder to ${out} after this script.
list(FILTER CPACK_PACKAGE_FILES INCLUDE REGEX "\\.zip$")
list(GET CPACK_PACKAGE_FILES 0 zip)

find_program(strip_nondeterminism strip-nondeterminism)
if(NOT strip_nondeterminism)
  message(FATAL_ERROR "strip-nondeterminism is missing; run scripts/install-deps (as root) "
    "and try again")
endif()
# The zip's times are local times: UTC, so that every machine writes the same.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${strip_nondeterminism} --type zip
    --timestamp ${epoch} ${zip}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "normalizing the zip ${zip} failed (see above)")
endif()

set(sums "")
foreach(file ${name}.spdx.json ${name}.cdx.json)
  file(COPY_FILE ${CPACK_TEMPORARY_DIRECTORY}/${file} ${out}/${file})
endforeach()
foreach(path ${zip} ${out}/${name}.msi ${out}/${name}.spdx.json ${out}/${name}.cdx.json)
  cmake_path(GET path FILENAME file)
  file(SHA256 ${path} hash)
  string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${out}/SHA256SUMS "${sums}")
message(STATUS "Release files: ${out}/SHA256SUMS, ${out}/${name}.spdx.json")
