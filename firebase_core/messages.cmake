# The bridge's records, their codec and the reply envelopes (pure): built and
# tested in both builds.
add_library(firebase_core_messages STATIC
  ${CMAKE_CURRENT_LIST_DIR}/records.cc
  ${CMAKE_CURRENT_LIST_DIR}/bridge_codec.cc
  ${CMAKE_CURRENT_LIST_DIR}/envelopes.cc)
target_link_libraries(firebase_core_messages PUBLIC flutter_codec)

keldan_test(NAME firebase_core_messages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/messages_test.cc
  LIBS firebase_core_messages keldan_test_support)

# Floor: a 30 s run from the seeds reached 1,360 edges; 15% less.
keldan_fuzzer(NAME bridge_codec_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/codec_fuzzer.cc
  LIBS firebase_core_messages keldan_allocation_meter FLOOR 1156
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/codec_seeds DICT ${CMAKE_CURRENT_LIST_DIR}/fuzz/codec.dict)

# Replaces the global allocator to measure decoding, so it is a program of its own.
keldan_test(NAME bridge_codec_memory_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/messages_memory_test.cc
  LIBS firebase_core_messages keldan_test_support keldan_allocation_meter)
