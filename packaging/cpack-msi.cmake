# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# CPack runs this after it packed the zip: the installer keldan-<version>.msi,
# beside the zip, from the very tree the zip holds (signed when the zip's
# files are), then signed itself when a certificate is named.
set(msi ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
file(REMOVE ${msi})
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/build-msi --version ${CPACK_PACKAGE_VERSION}
    --output ${msi} ${CPACK_TEMPORARY_DIRECTORY}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the installer failed (see above)")
endif()
if(NOT "$ENV{KELDAN_SIGN_CERT}" STREQUAL "")
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/sign ${msi} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE ${msi})
    message(FATAL_ERROR "signing the installer failed (see above)")
  endif()
endif()
