# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# CPack runs this after it installed the tree it packs, before it packs it.
# When scripts/package --sign asked for signatures (KELDAN_SIGN_CERT names the
# certificate), every Windows image of the tree is signed here: after
# stripping, which would break a signature, and before the zip and the
# installer take the files.
if("$ENV{KELDAN_SIGN_CERT}" STREQUAL "")
  return()
endif()
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/sign --images ${CPACK_TEMPORARY_DIRECTORY}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "signing the programs and libraries failed (see above)")
endif()
