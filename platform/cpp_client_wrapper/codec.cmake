# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Encodable values, the standard message codec and message channels: pure code,
# built and tested in both builds.
keldan_library(NAME flutter_codec
  SRCS src/byte_streams.cc src/encodable_value.cc src/standard_codec_serializer.cc
       src/standard_message_codec.cc)

keldan_test(NAME flutter_codec_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/src/standard_codec_serializer_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/src/encodable_value_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/src/basic_message_channel_test.cc
  LIBS flutter_codec keldan_test_support)
