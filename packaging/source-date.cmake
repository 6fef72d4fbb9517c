# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# keldan_source_date_epoch(OUT SOURCE_DIR): the one time that a reproducible
# build writes wherever a time is asked for (the bill of materials, the zip's
# entries, the installer's summary): SOURCE_DATE_EPOCH when the user set it,
# else the time of the last commit of SOURCE_DIR. It is also put into the
# environment as SOURCE_DATE_EPOCH, for the tools that the calling script runs.
# Included by the install rules and CPack's scripts (packaging/).
function(keldan_source_date_epoch out source_dir)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    execute_process(COMMAND git -C ${source_dir} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      string(TIMESTAMP epoch "%s" UTC)
      message(WARNING "${source_dir} is no git checkout and SOURCE_DATE_EPOCH is not set: "
        "the packages carry the time of this build, so a second build will differ; set "
        "SOURCE_DATE_EPOCH (seconds since 1970) to the release's time")
    endif()
  elseif(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\": set it to a number of seconds "
      "since 1970, or unset it to take the time of the last commit")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
