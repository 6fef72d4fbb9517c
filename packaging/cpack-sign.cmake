# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# CPack runs this after it installed the tree it packs, before it packs it.
# When scripts/package --sign asked for signatures (KELDAN_SIGN_CERT names the
# certificate), every Windows image of the tree is signed here: after
# stripping, which would break a signature, and before the zip and the
# installer take the files; the bill of materials is then written again, with
# the hashes of the signed files. Last, every file and folder of the tree
# gets the time SOURCE_DATE_EPOCH, which the zip's entries and the
# installer's cabinet take over.
include(${CMAKE_CURRENT_LIST_DIR}/source-date.cmake)
keldan_source_date_epoch(epoch ${CPACK_KELDAN_SOURCE_DIR})
set(tree ${CPACK_TEMPORARY_DIRECTORY})

if(NOT "$ENV{KELDAN_SIGN_CERT}" STREQUAL "")
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/sign --images ${tree}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "signing the programs and libraries failed (see above)")
  endif()
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/sbom --components ${CPACK_KELDAN_COMPONENTS}
      --epoch ${epoch} ${tree}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "writing the bill of materials of the signed files failed (see above)")
  endif()
endif()

execute_process(COMMAND find ${tree} -exec touch -h -d @${epoch} {} +
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "setting the times of the files in ${tree} failed (see above)")
endif()
