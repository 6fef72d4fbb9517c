# Encodable values, the standard message codec and message channels: pure code,
# built and tested in both builds.
add_library(flutter_codec STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/byte_streams.cc
  ${CMAKE_CURRENT_LIST_DIR}/src/encodable_value.cc
  ${CMAKE_CURRENT_LIST_DIR}/src/standard_codec_serializer.cc
  ${CMAKE_CURRENT_LIST_DIR}/src/standard_message_codec.cc)
target_include_directories(flutter_codec PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)

keldan_test(NAME flutter_codec_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/src/standard_codec_serializer_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/src/encodable_value_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/src/basic_message_channel_test.cc
  LIBS flutter_codec keldan_test_support)
